/*
 * Shows one modal information box with an OK button, its text forced to plain text.
 */
#include "messagebox.h"

#include <QMessageBox>

namespace fm::recview {

void ShowInfo(QWidget *owner, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace fm::recview
