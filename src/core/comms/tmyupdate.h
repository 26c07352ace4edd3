#pragma once

#include "commssettings.h"

#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace fm::comms {

// The folder under the program folder that receives the copies of the installed files.
inline const QString kUpdateFolder = QStringLiteral("updata");

// Walks the program folder (not into sub-folders named "updata" or "data" in any letter
// case, not along symbolic links), copies every file to updata/<relative path>.up!
// (overwriting; failures are silent) and returns the manifest: one line per readable file,
// its relative path with "\" separators, "=", its CRC-32 as 8 upper-case hex digits, CR LF.
// Stops early, with what it has, once `cancelled` says so.
QString BuildManifest(const QString &home, const CancelCheck &cancelled = {});

// The request the update server reads: the fixed first line, CR LF, the manifest.
QString UpdateRequest(const QString &manifest);

// True when the reply's 状态 line says "升级".
bool UpdateAvailable(const QString &reply);

// The updater's absolute path in the program folder, or empty when `name` is not a bare
// file name or no such program is there.
QString UpdaterPath(const QString &home, const QString &name);

// The start-up update check: builds the manifest, sends it to the update server and starts
// the updater when the server says so. Runs on its own thread and touches no window.
// Destroying the object asks the thread to stop and waits for it; every wait of the exchange
// is cut into short slices, so that takes a fraction of a second.
class TMyUPdate : public QThread
{
public:
    // Starts a program detached; false when it could not be started.
    using Launcher = std::function<bool(const QString &program, const QString &workingFolder)>;

    TMyUPdate(QString home, UpdateSettings settings, QObject *parent = nullptr);
    ~TMyUPdate() override;

    // Waiting limits of the exchange; set before start().
    ChannelTimings timings;
    // Replaces the detached start of the updater (tests); set before start().
    Launcher launch;

protected:
    void run() override;

private:
    QString m_home;
    UpdateSettings m_settings;
};

// Reads the update settings of the program folder's settings file and starts the check.
std::unique_ptr<TMyUPdate> StartUpdateCheck(const QString &home);

} // namespace fm::comms
