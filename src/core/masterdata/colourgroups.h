#pragma once

#include <QStringList>

#include <optional>

namespace fm {

namespace db {
class Connection;
}

// Colour and size groups: 常用对象 rows of type "颜色组" (or "尺码组"), one per member, 名称
// the group and 内容 the member, in entry order. `kind` is "颜色" or "尺码".
QStringList GroupNames(db::Connection &connection, const QString &kind);
QStringList GroupMembers(db::Connection &connection, const QString &kind, const QString &group);
// Replaces the group's members in one transaction; false (nothing changed) on an error.
bool ReplaceGroup(db::Connection &connection, const QString &kind, const QString &group,
                  const QStringList &members);

// The combination barcode layout of 常用对象 type "条码规则": 0 = goods code + 2-digit colour
// code + 2-digit size code, 1 = goods code + size code + colour code. 0 when no row exists.
int ReadBarcodeRule(db::Connection &connection);
// Writes the layout into the first rule row, appending one when there is none.
bool WriteBarcodeRule(db::Connection &connection, int rule);

// A combination barcode read with a layout: the goods code or barcode (longer than one
// character) and the names of its colour and size codes (常用对象 types "颜色编码" and
// "尺码编码", code in 内容). Empty when the text is too short or a code is unknown.
struct CombinationBarcode
{
    QString base;
    QString colour;
    QString size;
};
std::optional<CombinationBarcode> ReadCombinationBarcode(db::Connection &connection,
                                                         const QString &text, int rule);

} // namespace fm
