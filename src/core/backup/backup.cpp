/*
 * Backs up and restores a single-user installation's working files through a ZIP archive, and
 * dumps the shared database with pg_dump. Placement() is the one table of bare archive names and
 * their places under the program folder, and backup, restore and BackupFiles all walk it in its
 * order. BackupData copies each file into a temporary folder, zips the copies, hands the archive
 * to StoreBackupCopy for each configured folder to rotate generations, then deletes it. A restore
 * first has ReadBackup load and check every expected entry into memory, then writes all files
 * through QSaveFile and commits them only after every write succeeded.
 */
#include "backup.h"

#include "core/common/inifile.h"
#include "core/common/prompter.h"
#include "core/common/scrambler.h"
#include "core/db/dblog.h"
#include "core/startup/passwordstore.h"
#include "core/startup/programfolder.h"
#include "keys.h"
#include "messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>

#include <memory>
#include <vector>

namespace fm::backup {

namespace {

namespace msg = backup::messages;

// Where each file of a backup lives, relative to the program folder.
const QList<std::pair<QString, QString>> &Placement()
{
    // The first name is both the archive entry and the staged file's name; the second is the
    // working place, which LocationOf can redirect for data.sdb.
    static const QList<std::pair<QString, QString>> files{
        {QStringLiteral("setinfo.dll"), QStringLiteral("setinfo.dll")},
        {QStringLiteral("setinfo.sdb"), QStringLiteral("setinfo.sdb")},
        {QStringLiteral("print.sdb"), QStringLiteral("data/print.sdb")},
        {QStringLiteral("data.sdb"), QStringLiteral("data/data.sdb")},
        {QStringLiteral("销售出库单.prt"), QStringLiteral("print/销售出库单.prt")},
    };
    return files;
}

bool IsDatabase(const QString &name)
{
    // Chooses between SQLite's backup and a plain copy, and decides whether a missing file is a
    // failure.
    return name.endsWith(QStringLiteral(".sdb"));
}

// A consistent copy of a SQLite file through SQLite's own backup, which a program writing
// the file at the same moment does not disturb.
bool CopyDatabase(const QString &source, const QString &target)
{
    // Both handles start null so the guard can close them on every return; sqlite3_close accepts
    // null, and a handle from a failed open must still be closed.
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    const auto close = qScopeGuard([&] {
        sqlite3_close(from);
        sqlite3_close(to);
    });
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK
        || sqlite3_open(QFile::encodeName(target).constData(), &to) != SQLITE_OK)
        return false;
    // A writer holding the source gets up to 5000 ms before a step reports busy.
    sqlite3_busy_timeout(from, 5000);
    sqlite3_backup *copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy)
        return false;
    int step = SQLITE_OK;
    do {
        // A page count of -1 copies all remaining pages in one step; a busy or locked step waits
        // 50 ms and retries, and any other code, SQLITE_DONE included, ends the loop.
        step = sqlite3_backup_step(copy, -1);
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED);
    // Finish runs even after an error to release the backup object; success needs both a clean
    // finish and a loop that reached SQLITE_DONE.
    return sqlite3_backup_finish(copy) == SQLITE_OK && step == SQLITE_DONE;
}

struct ZipCloser
{
    // Discarding frees the archive without writing it, so an early return in WriteArchive never
    // writes a partial archive.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

// Writes the archive from the staged copies; false on any error (nothing is left behind).
bool WriteArchive(const QString &path, const QDir &staged, const QString &password)
{
    // An earlier archive under the same name is removed first; ZIP_TRUNCATE also starts the
    // archive empty.
    QFile::remove(path);
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive)
        return false;
    const QByteArray secret = password.toUtf8();
    for (const auto &[name, place] : Placement()) {
        // A file that was never staged, such as an absent settings file, is simply left out of the
        // archive.
        if (!staged.exists(name))
            continue;
        const QByteArray file = QFile::encodeName(staged.filePath(name));
        // Offset 0 and length -1 take the whole staged file; libzip reads it only at zip_close, so
        // the staging folder must outlive the close.
        zip_source_t *source = zip_source_file(archive.get(), file.constData(), 0, -1);
        if (!source)
            return false;
        const zip_int64_t index = zip_file_add(archive.get(), name.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // libzip takes over the source only when the add succeeds, so a failed add frees it here.
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        // Each entry is encrypted on its own with the traditional PKWARE method; an empty password
        // leaves every entry plain.
        if (!password.isEmpty()
            && zip_file_set_encryption(archive.get(), zip_uint64_t(index), ZIP_EM_TRAD_PKWARE,
                                       secret.constData())
                   != 0)
            return false;
    }
    // zip_close writes the file and frees the archive; after a failure it is still ours.
    zip_t *written = archive.release();
    if (zip_close(written) != 0) {
        zip_discard(written);
        return false;
    }
    return true;
}

// A name with a folder or a parent reference would write outside the program folder.
bool UnsafeName(const QString &name)
{
    // Entries are stored under bare names, so even "print/销售出库单.prt" is refused, though its
    // working file lives in that folder.
    return name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral(".."))
           || QDir::isAbsolutePath(name);
}

// Where a file of the backup lives: the business database may be kept elsewhere.
QString LocationOf(const QDir &home, const QString &name, const QString &place,
                   const QString &dataFile)
{
    // Only data.sdb can be redirected; an empty dataFile keeps it under the program folder.
    return name == QStringLiteral("data.sdb") && !dataFile.isEmpty() ? dataFile
                                                                     : home.filePath(place);
}

} // namespace

QString DefaultBackupFolder()
{
    return QDir(QDir::homePath()).filePath(QStringLiteral("Quoral软件数据备份"));
}

BackupSettings ReadBackupSettings(const ProgramFolder &folder, PasswordStore *store)
{
    const IniFile file(folder.settingsFile());
    BackupSettings settings;
    settings.firstFolder =
        file.readString(keys::kSection, keys::kFirstFolderKey, DefaultBackupFolder());
    settings.secondFolder = file.readString(keys::kSection, keys::kSecondFolderKey, QString());
    // Missing keys fall back to the default folder, no second folder and kDefaultGenerations; a
    // negative count is raised to 0.
    settings.generations = std::max(
        0, file.readInteger(keys::kSection, keys::kGenerationsKey, keys::kDefaultGenerations));
    const std::optional<QString> kept =
        store && store->available() ? store->read(keys::kPasswordAccount) : std::nullopt;
    // A value in the keyring wins; otherwise the scrambled password of the settings file is
    // unscrambled.
    settings.password =
        kept ? *kept
             : UnscrambleText(file.readString(keys::kSection, keys::kPasswordKey, QString()),
                              QString());
    return settings;
}

bool WriteBackupSettings(const ProgramFolder &folder, PasswordStore *store,
                         const BackupSettings &settings)
{
    IniFile file(folder.settingsFile());
    file.writeString(keys::kSection, keys::kFirstFolderKey, settings.firstFolder);
    file.writeString(keys::kSection, keys::kSecondFolderKey, settings.secondFolder);
    file.writeString(keys::kSection, keys::kGenerationsKey, QString::number(settings.generations));
    // With a keyring the file's password key is written empty, so no copy stays in the file.
    const bool keyring = store && store->available();
    if (keyring)
        store->write(keys::kPasswordAccount, settings.password);
    // Without a keyring the password stays in the file, scrambled as older installations
    // read it, and the file becomes readable by its owner only.
    file.writeString(keys::kSection, keys::kPasswordKey,
                     keyring ? QString() : ScrambleText(settings.password, QString()));
    if (!file.save())
        return false;
    // The permissions matter only when the password went into the file, so with a keyring a
    // successful save is enough.
    return keyring
           || QFile::setPermissions(folder.settingsFile(),
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString BackupArchiveName(const QString &password)
{
    // No password gives the bare prefix; otherwise the first 8 hex digits of the SHA-256 of the
    // UTF-8 password are appended, so each password gets its own name and thus its own generation
    // chain.
    if (password.isEmpty())
        return keys::kArchivePrefix;
    const QByteArray digest =
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex();
    return keys::kArchivePrefix + QString::fromLatin1(digest.left(8));
}

const QStringList &BackupFiles()
{
    // Built once, in Placement order, from the working places rather than the bare names.
    static const QStringList files = [] {
        QStringList list;
        for (const auto &[name, place] : Placement())
            list.append(place);
        return list;
    }();
    return files;
}

bool BackupData(const ProgramFolder &folder, const BackupSettings &settings, Prompter &prompter,
                const QString &dataFile)
{
    // The archive is built in the program folder and removed there at the end, whether or not a
    // folder took it.
    const QString archive = QDir(folder.home).filePath(BackupArchiveName(settings.password));
    QTemporaryDir staging;
    // staged turns false at the first file that cannot be taken, which stops the loop and skips
    // the archive; an unusable temporary folder stops it before any file.
    bool staged = staging.isValid();
    const QDir home(folder.home);
    for (const auto &[name, place] : Placement()) {
        if (!staged)
            break;
        prompter.status(msg::BackingUp(name));
        const QString source = LocationOf(home, name, place, dataFile);
        const QString target = QDir(staging.path()).filePath(name);
        // The settings file and the template appear only once settings were saved and a
        // template was used; an installation without them is backed up without them.
        if (!IsDatabase(name) && !QFileInfo::exists(source))
            continue;
        // A database has to exist: a missing .sdb fails the backup, while a missing other file was
        // skipped above.
        staged = QFileInfo::exists(source)
                 && (IsDatabase(name) ? CopyDatabase(source, target) : QFile::copy(source, target));
        if (!staged)
            qCWarning(lcDb) << "backup could not take" << place;
    }
    prompter.status(QString());
    bool stored = false;
    if (staged && WriteArchive(archive, QDir(staging.path()), settings.password)) {
        // Both folders are tried even after the first fails, and `|| stored` keeps a success from
        // either; a blank folder is not tried.
        for (const QString &target : {settings.firstFolder, settings.secondFolder}) {
            if (!target.trimmed().isEmpty())
                stored = StoreBackupCopy(target, archive, settings.generations) || stored;
        }
    }
    QFile::remove(archive);
    if (!stored)
        prompter.info(msg::kBackupFailed, msg::kSystemPrompt);
    return stored;
}

bool StoreBackupCopy(const QString &folder, const QString &archive, int generations)
{
    if (folder.trimmed().isEmpty())
        return false;
    const QDir dir(folder);
    QDir().mkpath(folder);
    const QString target = dir.filePath(QFileInfo(archive).fileName());
    // The archive is copied under its plain name first and only renamed to .bak0 once the older
    // generations have moved up.
    QFile::remove(target);
    if (!QFile::copy(archive, target))
        return false;
    const auto generation = [&](int k) { return target + QStringLiteral(".bak%1").arg(k); };
    // With generations 2: .bak3 is removed, then .bak2 becomes .bak3, .bak1 .bak2 and .bak0 .bak1;
    // the copy becomes .bak0 and .bak3 is removed again, leaving .bak0 to .bak2. Moving from the
    // highest number keeps each rename's target free.
    QFile::remove(generation(generations + 1));
    for (int k = generations; k >= 0; --k) {
        if (QFile::exists(generation(k)))
            QFile::rename(generation(k), generation(k + 1));
    }
    const bool placed = QFile::rename(target, generation(0));
    QFile::remove(generation(generations + 1));
    return placed;
}

QList<BackupEntry> ListBackups(const QString &folder)
{
    QList<BackupEntry> entries;
    // Only plain files, sorted by name; a file counts as a backup when kBackupMarker occurs
    // anywhere in its name.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        if (file.fileName().contains(keys::kBackupMarker))
            entries.append({file.fileName(), file.lastModified().toLocalTime()});
    }
    return entries;
}

QString DumpSharedDatabase(const QString &host, int port, const QString &user,
                           const QString &password, const QString &database, const QString &folder,
                           QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = msg::kBackupFailed;
        return {};
    }
    // The name is the database, then _yyyyMMdd_HHmmss of the local time, then .dump.
    QString file = QDir(folder).filePath(
        database + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_HHmmss"))
        + QStringLiteral(".dump"));
    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), password);
    dump.setProcessEnvironment(environment);
    // --no-password keeps pg_dump from prompting, so a password it cannot use ends the process
    // instead of waiting for input.
    dump.start(QStringLiteral("pg_dump"),
               {QStringLiteral("--format=custom"), QStringLiteral("--file"), file,
                QStringLiteral("--host"), host, QStringLiteral("--port"), QString::number(port),
                QStringLiteral("--username"), user, QStringLiteral("--no-password"), database});
    // A large database takes its time; the dump reports when it cannot go on.
    if (!dump.waitForFinished(-1) || dump.exitStatus() != QProcess::NormalExit
        || dump.exitCode() != 0) {
        // A program that never started has no error output, so Qt's error text is the reason;
        // otherwise pg_dump's own error output is. The partial dump is removed either way.
        const QString reason = dump.error() == QProcess::FailedToStart
                                   ? dump.errorString()
                                   : QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        *error = msg::kBackupFailed + QStringLiteral("\r\n\r\n") + reason;
        QFile::remove(file);
        return {};
    }
    return file;
}

namespace {

// Reads the expected entries of a backup into memory, checking names and password; tells
// every outcome but NoArchive and success.
RestoreResult ReadBackup(const QString &archivePath, const QString &password, Prompter &prompter,
                         QHash<QString, QByteArray> *contents)
{
    if (!QFileInfo::exists(archivePath))
        return RestoreResult::NoArchive;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error));
    if (!archive) {
        prompter.info(msg::kRestoreFailed, msg::kSystemPrompt);
        return RestoreResult::Failed;
    }
    const QByteArray secret = password.toUtf8();
    // The default password applies to every entry opened afterwards; null reads entries as
    // unencrypted.
    zip_set_default_password(archive.get(), password.isEmpty() ? nullptr : secret.constData());
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(i), 0));
        // Every name is checked, unexpected ones too, so one unsafe name refuses the whole archive
        // even if that entry would have been skipped.
        if (UnsafeName(name)) {
            prompter.info(msg::kUnsafeArchive, msg::kSystemPrompt);
            return RestoreResult::Unsafe;
        }
        const bool expected = std::any_of(Placement().begin(), Placement().end(),
                                          [&](const auto &file) { return file.first == name; });
        if (!expected)
            continue;
        zip_stat_t stat;
        zip_file_t *entry = zip_fopen_index(archive.get(), zip_uint64_t(i), 0);
        // Any failure to open or stat an expected entry is told as a wrong password, whatever its
        // cause.
        if (!entry || zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0) {
            if (entry)
                zip_fclose(entry);
            prompter.info(msg::kWrongPassword, msg::kWrongPasswordCaption);
            return RestoreResult::WrongPassword;
        }
        // The whole entry is held in memory at its uncompressed size.
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(entry, data.data(), stat.size);
        // A wrong traditional password is caught by the check byte, or else by the CRC at
        // the end of the entry.
        const bool whole = read == zip_int64_t(stat.size) && zip_fclose(entry) == 0;
        if (!whole) {
            prompter.info(msg::kWrongPassword, msg::kWrongPasswordCaption);
            return RestoreResult::WrongPassword;
        }
        // A later entry with the same name replaces the earlier one in the hash.
        contents->insert(name, data);
    }
    return RestoreResult::Restored;
}

} // namespace

RestoreResult CheckBackup(const QString &archive, const QString &password, Prompter &prompter)
{
    QHash<QString, QByteArray> contents;
    // The entries are read in full and then dropped; only the result of the checks is kept.
    return ReadBackup(archive, password, prompter, &contents);
}

RestoreResult RestoreBackup(const ProgramFolder &folder, const QString &archivePath,
                            const QString &password, Prompter &prompter, const QString &dataFile)
{
    QHash<QString, QByteArray> contents;
    const RestoreResult read = ReadBackup(archivePath, password, prompter, &contents);
    if (read != RestoreResult::Restored)
        return read;
    // All files are written beside their working files first; only then does each replace
    // its working file, so a full disk stops the restore before anything changed.
    const QDir home(folder.home);
    // The save files stay alive until the commits; one destroyed without a commit discards its
    // temporary file, so an early return leaves the working files untouched.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (const auto &[name, place] : Placement()) {
        if (!contents.contains(name))
            continue;
        const QString target = LocationOf(home, name, place, dataFile);
        // The target's folder is created first, e.g. data/ or print/ after a fresh installation.
        QDir().mkpath(QFileInfo(target).path());
        auto file = std::make_unique<QSaveFile>(target);
        if (!file->open(QIODevice::WriteOnly) || file->write(contents.value(name)) < 0) {
            prompter.info(msg::kRestoreFailed, msg::kSystemPrompt);
            return RestoreResult::Failed;
        }
        files.push_back(std::move(file));
    }
    // Commits run in Placement order and stop at the first failure; files committed before it stay
    // replaced and the rest are discarded.
    for (const auto &file : files) {
        if (!file->commit()) {
            prompter.info(msg::kRestoreFailed, msg::kSystemPrompt);
            return RestoreResult::Failed;
        }
    }
    prompter.info(msg::kRestored, msg::kSystemPrompt);
    return RestoreResult::Restored;
}

} // namespace fm::backup
