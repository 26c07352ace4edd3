#pragma once

#include <QList>
#include <QString>

namespace fm {

namespace db {
class Connection;
}

// One stored column of a grid layout (the rows of 字段设置 for a grid key, in ID order).
// The layouts and the display aliases live in this workstation's settings database.
struct ColumnSetting
{
    QString field;
    QString alias;
    bool visible = true;
    int width = 0;

    bool operator==(const ColumnSetting &) const = default;
};

// The alias stored for a column name, shared by all grids; `defaultTitle` when there is
// none or the settings database cannot be read.
QString FieldAlias(db::Connection &settings, const QString &column, const QString &defaultTitle);

// Stores the alias of a column name, replacing an earlier one.
bool SetFieldAlias(db::Connection &settings, const QString &column, const QString &alias);

// The stored layout of a grid in column order; empty when the grid has none yet.
QList<ColumnSetting> ReadColumnSettings(db::Connection &settings, const QString &gridKey);

// Appends one column at the end of a grid's layout.
bool AppendColumnSetting(db::Connection &settings, const QString &gridKey,
                         const ColumnSetting &column);

// Replaces a grid's whole layout in one transaction: a failure keeps the old one.
bool ReplaceColumnSettings(db::Connection &settings, const QString &gridKey,
                           const QList<ColumnSetting> &columns);

// Forgets a grid's layout; the next load starts again from the grid's design.
bool ClearGridSettings(db::Connection &settings, const QString &gridKey);

// "|name|name|" over the attribute names that must never appear as a grid column (the
// 常用对象 rows of type 隐藏属性 in the business database).
QString HiddenFieldList(db::Connection &main);
bool IsHiddenField(const QString &hiddenFieldList, const QString &column);

} // namespace fm
