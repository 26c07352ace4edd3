#include "applicationwindow.h"

namespace fm::ui {

QString DefaultApplicationTitle()
{
    return QStringLiteral("Quoral进销存管理系统");
}

ApplicationWindow::ApplicationWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(DefaultApplicationTitle());
    // Fits a 1366x768 screen with the task bar and window frame.
    resize(1280, 680);
}

} // namespace fm::ui
