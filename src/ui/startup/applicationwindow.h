#pragma once

#include <QMainWindow>

namespace fm {
struct Session;
}

namespace fm::ui {

// The program's main window frame: the application title with the version, and the
// logged-in operator in the status bar. The module pages and menus build on it.
class ApplicationWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ApplicationWindow(Session &session, QWidget *parent = nullptr);

private:
    Session &m_session;
};

// "操作员:" + login name + "  [" + full name + "]"
QString OperatorLabelText(const Session &session);

} // namespace fm::ui
