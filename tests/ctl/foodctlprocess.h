#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fm::test {

// One run of the foodctl binary built beside the test, as a script runs it.
struct FoodctlRun
{
    int exitCode = -1;
    QString output;
    QString errors;
};

inline FoodctlRun Foodctl(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("foodctl")),
                  arguments);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace fm::test
