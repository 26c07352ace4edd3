#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace fm::recview {

// One column of a record grid: the result field it shows and its caption and width in
// pixels. The row-number column has no field.
struct GridColumn
{
    QString field;
    QString caption;
    int width = 0;
    bool shown = true;

    bool operator==(const GridColumn &) const = default;
};

// The column whose cells show the row's position in the result (from 1) instead of a value:
// the one captioned "序号", blanks aside.
bool IsRowNumberColumn(const GridColumn &column);

// Where the layout rules read and write.
struct LayoutSource
{
    QString settingsConnection; // 字段设置 and 别名
    QString businessConnection; // the hidden attributes in 常用对象
    bool canSeeCost = false;    // the operator holds "显示成本价"
    QWidget *owner = nullptr;   // owns the message of a lost server
};

// The columns a grid with the design columns `design` shows under the layout key `key`.
// With nothing stored yet, the shown design columns are stored in order (field, caption or
// the field's caption override, width) and the design is kept as it is. Otherwise the grid
// is rebuilt from the stored rows: hidden attributes left out, captions overridden by 别名,
// and "成本"/"采购价" hidden from operators without "显示成本价". When the stored layout
// cannot be read the design is kept and nothing is stored.
QList<GridColumn> ApplyColumnLayout(const LayoutSource &source, const QString &key,
                                    const QList<GridColumn> &design);

} // namespace fm::recview
