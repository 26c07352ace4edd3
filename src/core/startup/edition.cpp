/*
 * Reads and rewrites the edition descriptor. ReadEdition loads the whole file as Latin-1,
 * unscrambles it with the fixed edition key and takes three key values from the result.
 * WriteEdition first reads the old file so its industry and banner survive, then writes all three
 * lines scrambled. QSaveFile replaces the file only on commit(), so a failed write leaves the old
 * descriptor in place.
 */
#include "edition.h"

#include "core/common/fixedkeys.h"
#include "core/common/scrambler.h"
#include "core/common/textutil.h"

#include <QFile>
#include <QSaveFile>

namespace fm {

TproInfo ReadEdition(const QString &path)
{
    QFile file(path);
    TproInfo edition;
    // An unreadable file yields a default TproInfo with every field empty.
    if (!file.open(QIODevice::ReadOnly))
        return edition;
    edition.raw =
        UnscrambleText(QString::fromLatin1(file.readAll()).trimmed(), fixedkeys::kEditionKey);
    edition.industry = ValueOfKey(edition.raw, QStringLiteral("行业"));
    edition.database = ValueOfKey(edition.raw, QStringLiteral("数据库"));
    edition.banner = ValueOfKey(edition.raw, QStringLiteral("横幅"));
    return edition;
}

bool WriteEdition(const QString &path, const QString &database)
{
    const TproInfo old = ReadEdition(path);
    const QString text = QStringLiteral("行业=%1\r\n数据库=%2\r\n横幅=%3\r\n")
                             .arg(old.industry, database, old.banner);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ScrambleText(text, fixedkeys::kEditionKey).toLatin1());
    return file.commit();
}

} // namespace fm
