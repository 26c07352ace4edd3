/*
 * Keeps login passwords in the desktop keyring through QtKeychain, under the service name kService
 * with the account as key. Each job is made to block by running a local event loop until the job
 * finishes or 3000 ms pass.
 */
#include "keyringpasswordstore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace fm::ui {

namespace {

const QString kService = QStringLiteral("foodmgr-login");
constexpr int kKeyringTimeoutMs = 3000;

// Runs a keyring job to its end or the time-out; false on time-out.
bool Finish(QKeychain::Job &job)
{
    QEventLoop loop;
    bool finished = false;
    // The flag covers a job that finishes during start(): the loop is then never entered. It also
    // tells a real finish apart from the timer's quit.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kKeyringTimeoutMs, &loop, &QEventLoop::quit);
    // Jobs here live on the caller's stack, so the library must not delete them itself.
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        loop.exec();
    return finished;
}

} // namespace

bool KeyringPasswordStore::available() const
{
    if (!m_available) {
        QKeychain::ReadPasswordJob probe(kService);
        probe.setKey(QStringLiteral("probe"));
        const bool finished = Finish(probe);
        // The probe runs once and its result is cached. A missing entry still means the keyring
        // answers, so only a time-out or another error marks the keyring unavailable.
        m_available =
            finished
            && (probe.error() == QKeychain::NoError || probe.error() == QKeychain::EntryNotFound);
    }
    return *m_available;
}

std::optional<QString> KeyringPasswordStore::read(const QString &account)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(account);
    if (!Finish(job) || job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

void KeyringPasswordStore::write(const QString &account, const QString &password)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(account);
    job.setTextData(password);
    Finish(job);
}

void KeyringPasswordStore::remove(const QString &account)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(account);
    Finish(job);
}

} // namespace fm::ui
