/*
 * Edits a stock row's warehouse and its six attributes. Each text attribute gets a QLineEdit
 * labelled with its field alias when a settings connection exists. confirm checks both date boxes
 * with DayOf before it accepts. attributes() reads the boxes back, and the caller is expected to
 * call it only after confirmed() returns true.
 */
#include "tform_editkc.h"

#include "core/common/prompter.h"
#include "core/common/textutil.h"
#include "core/layout/columnsettings.h"
#include "core/startup/session.h"
#include "core/warehouse/messages.h"
#include "ui/documents/dialogbutton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = warehouse::messages;

// Empty text is no date; anything else must be a "yyyy-MM-dd" day.
std::optional<QDateTime> DayOf(const QString &text)
{
    // There are three outcomes: blank text gives a null QDateTime, which still passes as valid; a
    // good date gives midnight of that day; anything else gives nullopt.
    if (text.trimmed().isEmpty())
        return QDateTime();
    // The pattern "yyyy-M-d" accepts months and days with or without a leading zero.
    const QDate day = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
    return day.isValid() ? std::optional(QDateTime(day, QTime(0, 0))) : std::nullopt;
}

} // namespace

TForm_editKC::TForm_editKC(Session &session, const QStringList &warehouses,
                           const masterdata::StockRowAttributes &row, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kAttributeDialogCaption);
    setModal(true);
    m_warehouse = new QComboBox;
    m_warehouse->setObjectName(QStringLiteral("warehouse"));
    m_warehouse->addItems(warehouses);
    // A warehouse missing from the list is added, so setCurrentText can still show the row's own
    // value.
    if (!warehouses.contains(row.warehouse))
        m_warehouse->addItem(row.warehouse);
    m_warehouse->setCurrentText(row.warehouse);

    auto *form = new QFormLayout;
    form->addRow(msg::kWarehouseLabel, m_warehouse);
    // Without a settings connection, each label is the raw column name.
    db::Connection *settings = session.connections.settings.get();
    const auto add = [&](const char *field, const QString &text, const char *name) {
        auto *edit = new QLineEdit(text);
        edit->setObjectName(QString::fromLatin1(name));
        const QString column = QString::fromUtf8(field);
        // Each label is the field's alias followed by ":".
        form->addRow((settings ? FieldAlias(*settings, column, column) : column)
                         + QStringLiteral(":"),
                     edit);
        return edit;
    };
    m_specification = add("规格", row.specification, "specification");
    m_batch = add("批号", row.batch, "batch");
    m_size = add("尺码", row.size, "size");
    m_colour = add("颜色", row.colour, "colour");
    m_production = add("生产日期", DateText(row.productionDate), "productionDate");
    m_expiry = add("有效日期", DateText(row.expiryDate), "expiryDate");

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = AddDialogButton(buttons, this, QStringLiteral("确定"), "confirm");
    ok->setDefault(true);
    QPushButton *cancel = AddDialogButton(buttons, this, QStringLiteral("取消"), "cancel");
    connect(ok, &QPushButton::clicked, this, &TForm_editKC::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_warehouse->setFocus();
}

masterdata::StockRowAttributes TForm_editKC::attributes() const
{
    // value_or turns bad date text into a null date. Only confirm rejects such text, so this reads
    // correctly only after confirmation.
    return {m_warehouse->currentText(),
            m_specification->text(),
            m_batch->text(),
            m_size->text(),
            m_colour->text(),
            DayOf(m_production->text()).value_or(QDateTime()),
            DayOf(m_expiry->text()).value_or(QDateTime())};
}

void TForm_editKC::confirm()
{
    // The production date is checked before the expiry date. The first bad box gets the hint,
    // focus and full selection, and the dialog stays open.
    for (const auto &[edit, refusal] : {std::pair{m_production, &msg::kBadProductionDate},
                                        std::pair{m_expiry, &msg::kBadExpiryDate}}) {
        if (!DayOf(edit->text())) {
            m_session.prompter->info(*refusal, msg::kSystemHint);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    // The flag is set only here, after both dates passed.
    m_confirmed = true;
    accept();
}

} // namespace fm::ui
