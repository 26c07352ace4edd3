#pragma once

#include <QList>
#include <QString>

namespace fm {

struct Session;

// One named extra attribute of a document and its value (empty when none is recorded).
struct Attribute
{
    QString name;
    QString value;

    bool operator==(const Attribute &) const = default;
};

// The attribute names stored under `namesKey` (a document type + "属性") in entry order,
// each with the value stored under `valuesKey` (a document number + "属性").
QList<Attribute> LoadAttributes(Session &session, const QString &namesKey,
                                const QString &valuesKey);

// Replaces the values stored under `valuesKey` by the attributes with a non-empty value,
// in one transaction: on failure the previous values stay.
bool SaveAttributes(Session &session, const QString &valuesKey, const QList<Attribute> &attributes);

} // namespace fm
