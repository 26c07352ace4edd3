#pragma once

#include <QDateTime>
#include <QString>

namespace fm {

// The characters after the first occurrence of key + "=" up to the next CR LF. Empty when
// the key is absent or no CR LF follows it. The search is a plain case-sensitive substring
// search, so "ID" also matches inside "UID=": callers put the keys they read first in
// their messages.
QString ValueOfKey(const QString &text, const QString &key);

// The characters after the first occurrence of startMarker up to the next endMarker;
// empty when either marker is missing.
QString ValueBetween(const QString &text, const QString &startMarker, const QString &endMarker);

// A typed quantity or price: digits with at most one inner ".", and an integer part that
// does not start with "0" while holding more than one "0" ("00", "0.5" and "01" are read
// as such: the last two pass, the first does not).
bool IsDecimalText(const QString &text);

// Replaces every occurrence of `from` in one left-to-right pass. Text inserted for one
// occurrence is not searched again, so a replacement that contains `from` terminates.
QString ReplaceAll(const QString &text, const QString &from, const QString &to);

// The day as shown and printed, "yyyy-MM-dd"; empty for no date.
QString DateText(const QDateTime &date);
// To the second, the way the database stores times ("yyyy-MM-dd HH:mm:ss"), so that equal
// texts mean equal stored times; empty for no date.
QString DateTimeText(const QDateTime &date);

} // namespace fm
