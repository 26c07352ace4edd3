#pragma once

class QLineEdit;

namespace fm::ui {

// Makes `edit` a field for an amount or quantity as the entry windows take them: digits and
// the decimal point only (whether the text is a number is the caller's check); entering
// the field selects its text, and a digit typed over a lone "0" replaces it instead of
// following it ("4.5", not "04.5").
void MakeNumberField(QLineEdit *edit);

} // namespace fm::ui
