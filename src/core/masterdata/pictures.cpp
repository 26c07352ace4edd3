/*
 * Stores, reads and deletes goods pictures by key, and the session's edition chooses where:
 * single-user mode uses one file per key under the program folder, and network mode uses a row of
 * 文件 on the main connection. Every entry point first checks the key with IsSafeKey, so only a key
 * of ASCII letters and digits reaches a path or a query. IsStorablePicture is a separate check:
 * SaveGoodsPicture writes whatever bytes it receives.
 */
#include "pictures.h"

#include "core/common/scrambler.h"
#include "core/db/runner.h"
#include "core/startup/session.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace fm {

namespace {

QString PictureFile(const Session &session, const QString &key)
{
    return QDir(session.folder.home)
        .filePath(QStringLiteral("pic/") + key + QStringLiteral(".zhi"));
}

// The key is hexadecimal text made by ScrambleText; anything else could leave the folder.
bool IsSafeKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    // isLetterOrNumber alone would let non-ASCII letters through; the code-point limit keeps only
    // ASCII letters and digits, so no separator or dot can reach the path.
    for (QChar c : key)
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            return false;
    return true;
}

} // namespace

QString PictureKey(const QString &goodsName)
{
    return ScrambleText(goodsName, QString());
}

bool IsStorablePicture(const QByteArray &bytes)
{
    const bool jpeg = bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF"));
    const bool bmp = bytes.size() > 14 && bytes.startsWith("BM");
    return jpeg || bmp;
}

bool SaveGoodsPicture(Session &session, const QString &key, const QByteArray &bytes, bool overwrite)
{
    if (!IsSafeKey(key))
        return false;
    if (!session.edition.isNetwork()) {
        const QString path = PictureFile(session, key);
        // The pic folder is created on first save; an existing file without overwrite is refused
        // before anything is written.
        if (!QDir().mkpath(QFileInfo(path).path()) || (QFile::exists(path) && !overwrite))
            return false;
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // or short write leaves an older picture intact.
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
               && file.commit();
    }
    db::Connection &main = session.connections.MainConnection();
    const db::Params params{
        {"k", key}, {"v", bytes}, {"n", QStringLiteral("")}, {"s", qint64(bytes.size())}};
    db::SqlRun found =
        db::RunSql(main, QStringLiteral("select 编号 from 文件 where 编号 = :k"), {{"k", key}});
    if (!found.ok())
        return false;
    // A found row is updated only with overwrite, otherwise false as in single-user mode; the size
    // column gets the byte count.
    if (found.next()) {
        return overwrite
               && db::RunSql(main,
                             QStringLiteral("update 文件 set 文件名 = :n, 值 = :v, 大小 = :s "
                                            "where 编号 = :k"),
                             params)
                      .ok();
    }
    return db::RunSql(
               main,
               QStringLiteral("insert into 文件 (编号, 文件名, 值, 大小) values (:k, :n, :v, :s)"),
               params)
        .ok();
}

std::optional<QByteArray> LoadGoodsPicture(Session &session, const QString &key)
{
    if (!IsSafeKey(key))
        return std::nullopt;
    if (!session.edition.isNetwork()) {
        QFile file(PictureFile(session, key));
        // A missing file fails to open, so an absent picture and an unreadable one both give
        // nullopt.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    db::SqlRun run =
        db::RunSql(session.connections.MainConnection(),
                   QStringLiteral("select 值 from 文件 where 编号 = :k"), {{"k", key}});
    // next() is false both when no row holds the key and when the query failed, so either gives
    // nullopt.
    if (!run.next())
        return std::nullopt;
    return run.value(QStringLiteral("值")).toByteArray();
}

bool DeleteGoodsPicture(Session &session, const QString &key)
{
    if (!IsSafeKey(key))
        return false;
    if (!session.edition.isNetwork()) {
        const QString path = PictureFile(session, key);
        // A picture that was never saved counts as deleted.
        return !QFile::exists(path) || QFile::remove(path);
    }
    return db::RunSql(session.connections.MainConnection(),
                      QStringLiteral("delete from 文件 where 编号 = :k"), {{"k", key}})
        .ok();
}

} // namespace fm
