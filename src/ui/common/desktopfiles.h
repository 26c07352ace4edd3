#pragma once

#include <QString>

namespace fm::ui {

// Opens a file the program wrote (an exported spreadsheet, a PDF) with the desktop's
// default application for its type. False when no application could be started; the file
// stays where it is either way.
bool OpenWithDesktop(const QString &path);

} // namespace fm::ui
