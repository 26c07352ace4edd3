#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLineEdit;

namespace fm::ui {

// The OK and Cancel buttons of a till dialog, labelled in Chinese whether or not Qt's own
// translations are installed, wired to accept and reject. OK is the default button, so
// Enter in a field confirms.
QDialogButtonBox *OkCancelButtons(QDialog *dialog, const QString &okText);

// Hides what is typed behind "*", whatever mask character the style would draw.
void MaskWithStars(QLineEdit *field);

} // namespace fm::ui
