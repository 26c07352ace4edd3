#pragma once

#include "core/till/members.h"
#include "ui/common/layoutlinesmodel.h"

namespace fm::ui {

// One row of the exchange grid: the line as it goes to the exchange, and the units the gift
// list still had open when the gift was picked (剩余数量).
struct ExchangeRow
{
    till::ExchangeLine line;
    double open = 0;
};

// The rows of the points exchange grid under the columns of its stored layout (fields of
// 临时数据表: 名称, 规格, 积分, 剩余数量, 兑换数量, 单位, 件数, 批号, 尺码, 颜色, 生产日期, 保质期,
// 生产单位, 仓库, 类型; "序号" shows the row number). The last row is always empty and takes the
// next gift. A cell text that does not fit its column (a date, a whole number, a quantity) is
// refused and the cell keeps its value; texts are trimmed. The name is not edited in place:
// the grid fills it from the gift list.
class ExchangeLinesModel : public LayoutLinesModel<ExchangeRow>
{
public:
    ExchangeLinesModel(QString quantityFormat, QObject *parent = nullptr);

    // The gift goes into the last row, one unit of it, and an empty row follows. Returns the
    // row filled.
    int addGift(const till::Gift &gift, const QString &specification, const QString &warehouse);
    // The rows holding a gift, for the exchange.
    QList<till::ExchangeLine> lines() const;
    double totalQuantity() const;
    double totalPoints() const; // Σ quantity × points per unit

    static bool IsChoiceField(const QString &field);
    static bool IsReadOnlyField(const QString &field);

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString text(int row, const QString &field) const;
    bool write(ExchangeRow &row, const QString &field, const QString &text);

    QString m_quantityFormat;
};

} // namespace fm::ui
