#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Values as the document tables store them: texts are never NULL (an empty text is '', so
// equality matches it), an absent date is NULL.
namespace fm::documents {

inline QString Text(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

inline QVariant DateOrNull(const QDateTime &date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDateTime));
}

} // namespace fm::documents
