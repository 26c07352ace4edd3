#pragma once

#include "core/db/rowset.h"
#include "core/layout/gridlayout.h"

#include <QDate>
#include <QString>

#include <optional>

namespace fm {

struct Session;

// The line-detail query of one production document type: its caption and the titles its
// grid gives the date, warehouse, person and department.
struct ProductionLinesKind
{
    QString recordType;
    QString caption; // also the key of the stored grid layout
    QString personLabel;
    QString dateTitle;
    QString warehouseTitle;
    QString departmentTitle;
};

// Null for a type that is not one of the six production types.
const ProductionLinesKind *FindProductionLinesKind(const QString &recordType);

QList<GridColumn> ProductionLinesColumns(const ProductionLinesKind &kind);

// The warehouse box's entry that filters nothing.
inline const QString kEveryWarehouse = QStringLiteral("全部仓库");

struct ProductionLinesFilter
{
    QDate from;
    QDate to;           // counts in full
    QString goodsText;  // 名称 contains; empty: any
    QString personText; // the header's 业务员 contains; empty: any
    QString warehouse;  // the line's 仓库; empty or kEveryWarehouse: any
};

// Every line of the type's documents in the period with its header's 单据号, person (经手人)
// and department (部门), by date and number. Both text filters apply when both are given.
// Nullopt on a failed read (told).
std::optional<db::RowSet> QueryProductionLines(Session &session, const ProductionLinesKind &kind,
                                               const ProductionLinesFilter &filter);

} // namespace fm
