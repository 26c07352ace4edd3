#pragma once

#include "core/layout/gridlayout.h"

#include <QAbstractTableModel>

namespace fm::ui {

// The four columns of the column settings window over its rows: name (read-only), alias
// (editable), shown (a check box, none for hidden attributes) and width (editable text).
// While hiding is forbidden the alias and shown cells are locked and shaded.
class FieldSettingsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, AliasColumn, ShownColumn, WidthColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<FieldSettingRow> &rows);
    const QList<FieldSettingRow> &rows() const { return m_rows; }

    void setHidingForbidden(bool forbidden);
    bool hidingForbidden() const { return m_hidingForbidden; }

    // Moves one row so that it ends up at row `to`; false when either is out of range.
    bool moveField(int from, int to);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool isHiddenAttribute(int row) const;

    QList<FieldSettingRow> m_rows;
    bool m_hidingForbidden = false;
};

} // namespace fm::ui
