#pragma once

#include <QMainWindow>

namespace fm::ui {

// The program's main window frame. It carries the application title until the login and
// the module pages are in place.
class ApplicationWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ApplicationWindow(QWidget *parent = nullptr);
};

// The application title shown until the settings file supplies another.
QString DefaultApplicationTitle();

} // namespace fm::ui
