#pragma once

#include <QString>

namespace fm {

// Salted PBKDF2 (SHA-256) digests of short secrets such as member consumption passwords,
// stored as "pbkdf2-sha256$iterations$salt$hash" (salt and hash in base64). An empty
// secret has the empty digest: nothing to check.
QString MakePasswordDigest(const QString &secret);

// True when `stored` is a digest made by MakePasswordDigest (anything else is an older
// value kept in clear).
bool IsPasswordDigest(const QString &stored);

// Whether `typed` is the secret of a stored digest. A malformed digest matches nothing.
bool MatchesPasswordDigest(const QString &stored, const QString &typed);

} // namespace fm
