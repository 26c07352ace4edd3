/*
 * Runs the start-up update check: each file of the program folder is copied into the update folder
 * and listed with its CRC-32 in a manifest, the manifest goes to the update server in one text
 * exchange through FileClient, and the updater is started when the reply says an update exists.
 * BuildManifest recurses through Walk, which hands each file to CopySilently and ManifestLine and
 * shares one cancel check with the exchange. TMyUPdate does all of this in run() on its own
 * thread, StartUpdateCheck reads the settings and starts it, and destroying the returned object
 * interrupts the thread and waits for it.
 */
#include "tmyupdate.h"

#include "core/common/inifile.h"
#include "core/common/textutil.h"
#include "core/startup/programfolder.h"
#include "fileclient.h"
#include "messages.h"
#include "wireformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace fm::comms {

namespace {

// Leaving out the update folder keeps the .up! copies of one run from being listed and copied
// again by the next run.
bool IsSkippedFolder(const QString &name)
{
    return name.compare(QStringLiteral("updata"), Qt::CaseInsensitive) == 0
           || name.compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0;
}

void CopySilently(const QString &source, const QString &target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite an existing target, so the old copy is removed first, and
    // mkpath above creates the sub-folders that a nested relative path needs.
    QFile::remove(target);
    QFile::copy(source, target);
}

// The manifest line of one file, or empty when the file cannot be read.
QString ManifestLine(const QString &path, const QString &relative)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<Checksums> sums = ChecksumsOf(file);
    if (!sums)
        return {};
    return QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')) + QLatin1Char('=')
           + sums->whole + QStringLiteral("\r\n");
}

void Walk(const QDir &home, const QString &folder, const CancelCheck &cancelled, QString &manifest)
{
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                              | QDir::System | QDir::NoSymLinks,
                          QDir::Name | QDir::DirsLast);
    const QString copies = home.filePath(kUpdateFolder);
    for (const QFileInfo &entry : entries) {
        // Checked before each entry, so after a cancel every recursion level returns and the
        // manifest keeps the lines it already has.
        if (cancelled && cancelled())
            return;
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!IsSkippedFolder(entry.fileName()))
                Walk(home, entry.filePath(), cancelled, manifest);
            continue;
        }
        const QString relative = home.relativeFilePath(entry.filePath());
        // For example, home/bin/a.dll is copied to home/updata/bin/a.dll.up!; the copy is
        // attempted even when the file then proves unreadable and adds no manifest line.
        CopySilently(entry.filePath(), QDir(copies).filePath(relative + QStringLiteral(".up!")));
        manifest += ManifestLine(entry.filePath(), relative);
    }
}

} // namespace

QString BuildManifest(const QString &home, const CancelCheck &cancelled)
{
    const QDir root(home);
    root.mkpath(kUpdateFolder);
    QString manifest;
    Walk(root, root.absolutePath(), cancelled, manifest);
    return manifest;
}

QString UpdateRequest(const QString &manifest)
{
    return messages::kUpdateRequestHeader + QStringLiteral("\r\n") + manifest;
}

bool UpdateAvailable(const QString &reply)
{
    // A last line without its CR LF counts as well.
    return ValueOfKey(reply + QStringLiteral("\r\n"), QStringLiteral("状态"))
           == messages::kUpdateAvailable;
}

QString UpdaterPath(const QString &home, const QString &name)
{
    // A separator or a dot name would let the setting point outside the program folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    const QFileInfo program(QDir(home).absoluteFilePath(name));
    return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
}

TMyUPdate::TMyUPdate(QString home, UpdateSettings settings, QObject *parent)
    : QThread(parent)
    , m_home(std::move(home))
    , m_settings(std::move(settings))
{}

TMyUPdate::~TMyUPdate()
{
    // The interruption must be requested before waiting: the walk and the exchange poll it through
    // the cancel check in run(), so without it wait() could last as long as a whole check.
    requestInterruption();
    wait();
}

void TMyUPdate::run()
{
    const CancelCheck cancelled = [this] { return isInterruptionRequested(); };
    const QString manifest = BuildManifest(m_home, cancelled);
    FileClient client;
    client.endpoint = m_settings.server;
    client.hooks.timings = timings;
    client.hooks.cancelled = cancelled;
    const QString reply = client.Get_Info(UpdateRequest(manifest));
    // Checking the cancel again here keeps an interrupted thread from starting the updater on a
    // reply that arrived just before the interruption.
    if (cancelled() || !UpdateAvailable(reply))
        return;
    const QString updater = UpdaterPath(m_home, m_settings.updater);
    if (updater.isEmpty())
        return;
    if (launch)
        launch(updater, m_home);
    else
        QProcess::startDetached(updater, {}, m_home);
}

std::unique_ptr<TMyUPdate> StartUpdateCheck(const QString &home)
{
    const IniFile file(ProgramFolder(home).settingsFile());
    auto check = std::make_unique<TMyUPdate>(home, ReadUpdateSettings(file));
    check->start();
    return check;
}

} // namespace fm::comms
