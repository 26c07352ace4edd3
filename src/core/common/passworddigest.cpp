/*
 * Makes and checks salted PBKDF2-SHA256 digests. MakePasswordDigest draws a fresh salt each time
 * and joins scheme, iteration count, salt and hash with '$'. MatchesPasswordDigest splits that
 * text and derives again with the stored salt and count, so digests made with another count still
 * check.
 */
#include "passworddigest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace fm {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray Derive(const QString &secret, const QByteArray &salt, int iterations)
{
    // The secret goes in as UTF-8 bytes, so the same text gives the same key whatever the
    // workstation's locale.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt,
                                              iterations, kHashBytes);
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    // Only this length check may return early; the byte loop always runs over the whole length.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString MakePasswordDigest(const QString &secret)
{
    if (secret.isEmpty())
        return {};
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // A new salt per call makes two digests of one secret differ, so they are checked by deriving
    // again, never by comparing text.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(Derive(secret, salt, kIterations).toBase64())}
        .join(u'$');
}

bool IsPasswordDigest(const QString &stored)
{
    return stored.startsWith(kScheme + u'$');
}

bool MatchesPasswordDigest(const QString &stored, const QString &typed)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1());
    // The upper bound keeps a damaged count from making a single check run for very long.
    if (!ok || iterations < 1 || iterations > 10'000'000 || salt.isEmpty() || hash.isEmpty())
        return false;
    return SameBytes(Derive(typed, salt, iterations), hash);
}

} // namespace fm
