/*
 * Builds a dialog with two non-editable combo boxes filled from the caller's lists. After exec,
 * the caller reads the choices through colour() and size() or works on the boxes directly.
 */
#include "tform_editshuxin.h"

#include "okcancel.h"
#include "tillwindowtexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace fm::ui {

TForm_EditShuxin::TForm_EditShuxin(const QStringList &colours, const QStringList &sizes,
                                   QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tilltext::kAttributesCaption);
    m_colour = choiceBox("colour", colours);
    m_size = choiceBox("size", sizes);
    auto *fields = new QFormLayout;
    fields->addRow(tilltext::kColour, m_colour);
    fields->addRow(tilltext::kSize, m_size);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(OkCancelButtons(this, tilltext::kAttributesOk));
    m_colour->setFocus();
}

QComboBox *TForm_EditShuxin::choiceBox(const char *name, const QStringList &items)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    // With an empty list the index becomes -1, so nothing is selected and colour() or size()
    // returns empty text.
    box->setCurrentIndex(box->count() - 1);
    // Keeps each box at least twelve characters wide, however short its values are.
    box->setMinimumContentsLength(12);
    return box;
}

QString TForm_EditShuxin::colour() const
{
    return m_colour->currentText();
}

QString TForm_EditShuxin::size() const
{
    return m_size->currentText();
}

} // namespace fm::ui
