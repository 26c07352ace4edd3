/*
 * Builds the dialog for editing one sale line, in which the mode opens exactly one of quantity,
 * unit or price and leaves name and batch for display only. The constructor keeps the starting
 * values, values() reads all fields back with quantity and price trimmed, and accept compares the
 * two to set the modified flag before it closes.
 */
#include "tform_xiugaishulian.h"

#include "okcancel.h"
#include "tillwindowtexts.h"
#include "ui/common/numberfield.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

TForm_xiugaishulian::TForm_xiugaishulian(Mode mode, const LineEditValues &values,
                                         const QStringList &units, QWidget *parent)
    : QDialog(parent)
    , m_initial(values)
{
    setWindowTitle(tilltext::kEditLineCaption);
    m_name = shownField("name", values.name, false);
    m_batch = shownField("batch", values.batch, false);
    m_quantity = shownField("quantity", values.quantity, mode == Mode::Quantity);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->addItems(units);
    // A line unit that is not among the offered units is added to the list, so it can still be
    // shown and kept: two offered units plus an unlisted line unit give three items, with the
    // line's unit selected.
    if (m_unit->findText(values.unit) < 0)
        m_unit->addItem(values.unit);
    m_unit->setCurrentText(values.unit);
    // Outside Unit mode the box is disabled, so currentText stays the line's own unit.
    m_unit->setEnabled(mode == Mode::Unit);
    m_price = shownField("price", values.price, mode == Mode::Price);

    auto *fields = new QFormLayout;
    fields->addRow(tilltext::kGoodsName, m_name);
    fields->addRow(tilltext::kBatch, m_batch);
    fields->addRow(tilltext::kQuantity, m_quantity);
    fields->addRow(tilltext::kUnit, m_unit);
    fields->addRow(tilltext::kUnitPrice, m_price);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(OkCancelButtons(this, tilltext::kOk));

    // Focus goes to the one field the mode opens.
    QWidget *open = mode == Mode::Quantity ? static_cast<QWidget *>(m_quantity)
                    : mode == Mode::Unit   ? static_cast<QWidget *>(m_unit)
                                           : static_cast<QWidget *>(m_price);
    open->setFocus();
}

// Closed fields take no focus, so Tab goes from the open field to the buttons.
QLineEdit *TForm_xiugaishulian::shownField(const char *name, const QString &text, bool open)
{
    auto *field = new QLineEdit(text, this);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(!open);
    if (open)
        MakeNumberField(field);
    else
        field->setFocusPolicy(Qt::NoFocus);
    return field;
}

LineEditValues TForm_xiugaishulian::values() const
{
    // Trimming means spaces typed around an unchanged number do not count as a change, as long as
    // the starting value had none.
    return {m_name->text(), m_batch->text(), m_quantity->text().trimmed(), m_unit->currentText(),
            m_price->text().trimmed()};
}

void TForm_xiugaishulian::accept()
{
    // Cancelling does not pass through here, so only OK updates the flag.
    m_modified = values() != m_initial;
    QDialog::accept();
}

} // namespace fm::ui
