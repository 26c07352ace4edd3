/*
 * Two helpers for member windows. ChooseMember runs the chooser dialog over customer counterparts
 * with a fixed set of columns and returns the chosen name. Heading builds an enlarged, bold,
 * centred label.
 */
#include "memberwidgets.h"

#include "core/documents/chooser.h"
#include "core/documents/keys.h"
#include "core/documents/messages.h"
#include "ui/documents/tform_find.h"

#include <QLabel>

namespace fm::ui {

QString ChooseMember(Session &session, QWidget *parent)
{
    TForm_find chooser(session, parent);
    chooser.setWindowTitle(documents::messages::kChooseMember);
    QList<GridColumn> columns;
    // Each field serves as its own title; every column is visible at the given width.
    const QList<std::pair<const char *, int>> design{{"名称", 140},  {"联系人", 80},
                                                     {"电话", 110},  {"地址", 160},
                                                     {"会员号", 80}, {"会员类型", 60}};
    for (const auto &[field, width] : design)
        columns.append({QString::fromUtf8(field), QString::fromUtf8(field), true, width});
    chooser.setColumns(columns);
    chooser.setSource(CounterpartChooserSource(session, documents::keys::kCustomerKind));
    // Cancelling returns an empty name; an accepted result without a name also yields empty.
    if (chooser.exec() != QDialog::Accepted)
        return {};
    return chooser.result().name.value_or(QString());
}

QLabel *Heading(const QString &text, QWidget *parent)
{
    auto *heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    // pointSize is not positive when the font size is set in pixels, so the size is only raised
    // when it is given in points.
    if (font.pointSize() > 0)
        font.setPointSize(font.pointSize() + 8);
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

} // namespace fm::ui
