#include "ui/startup/applicationwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("foodmgr"));
    fm::ui::ApplicationWindow window;
    window.show();
    return QApplication::exec();
}
