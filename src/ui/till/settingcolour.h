#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace fm::ui {

// Colours as the settings file keeps them: a colour name ("clBlack", "clBtnFace"), or a
// colour number, decimal or "$" hexadecimal, whose low
// three bytes are red, green and blue from the lowest up (0x00BBGGRR). Numbers with the
// high byte 0xFF name a system colour by its index.

// Nothing for a text that is neither a known name nor a number of a known colour.
std::optional<QColor> ColourFromSetting(const QString &text);

// The name when the colour has one, else "$00BBGGRR", the forms the settings file has
// always held.
QString SettingFromColour(const QColor &colour);

} // namespace fm::ui
