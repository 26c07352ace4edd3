#include "coloursizeentry.h"

#include "core/documents/documentsession.h"
#include "core/documents/messages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = documents::messages;

bool EnterColourSizes(DocumentSession &session, QWidget *parent)
{
    const QStringList colours = session.colourChoices();
    const QStringList sizes = session.sizeChoices();
    QDialog dialog(parent);
    dialog.setWindowTitle(msg::kColourSizeCaption);
    auto *table = new QTableWidget(int(colours.size()), int(sizes.size()), &dialog);
    table->setObjectName(QStringLiteral("quantities"));
    table->setVerticalHeaderLabels(colours);
    table->setHorizontalHeaderLabels(sizes);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(msg::kConfirm, QDialogButtonBox::AcceptRole);
    buttons->addButton(msg::kBack, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // Cells that are empty or not a number count as no quantity.
    QList<std::tuple<QString, QString, double>> quantities;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            const double quantity = item ? item->text().toDouble() : 0;
            if (quantity > 0)
                quantities.append({colours[row], sizes[column], quantity});
        }
    }
    session.addColourSizeLines(quantities);
    return !quantities.isEmpty();
}

} // namespace fm::ui
