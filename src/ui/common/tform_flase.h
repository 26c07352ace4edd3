#pragma once

#include <QLabel>

namespace fm::ui {

// The borderless status window of long operations: white bold text, centred on the
// screen, 300 x 80.
class TForm_flase : public QLabel
{
    Q_OBJECT

public:
    TForm_flase();

    // Shows the text and lets the window paint before the caller's work goes on.
    void showStatus(const QString &text);
};

} // namespace fm::ui
