// foodctl: maintenance and scripting over the same core the program uses.

#include "core/common/version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("foodctl"));
    QCoreApplication::setApplicationVersion(fm::FileVersionText(true));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("食品进销存系统的命令行工具"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);

    QTextStream(stderr) << parser.helpText();
    return 2;
}
