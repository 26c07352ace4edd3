#pragma once

#include "core/warehouse/batchstocktake.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// "库存盘点": the open batches of one goods in one warehouse, one row per batch and
// production date, with a column for the counted quantity. Confirming posts every counted
// difference as its own gain or loss document; the document numbers of one window count on
// across confirms.
class Tform_PanDian : public QDialog
{
    Q_OBJECT

public:
    Tform_PanDian(Session &session, const QString &goods, const QString &warehouse,
                  QWidget *parent = nullptr);

    QLineEdit *goodsBox() const { return m_goods; }
    QTableWidget *grid() const { return m_grid; }
    // The grid column of a key of stocktake::kColumns; -1 for an unknown key.
    int column(const QString &key) const;

    // Writes the count's spreadsheet to `path` with ".xls" (added when missing) and tells
    // the outcome; false when nothing was written.
    bool exportTo(const QString &path);

public slots:
    // "确定": closes once at least one row was counted.
    void confirm();
    // "导出Excel文件": asks for the file, then writes it.
    void exportSheet();

private:
    void load();
    void fitToRows();
    QString cellText(int row, const QString &key) const;
    QList<warehouse::CountedBatch> countedRows() const;

    Session &m_session;
    QString m_warehouse;
    warehouse::BatchStocktake m_stocktake;
    QList<warehouse::BatchCountRow> m_rows; // one per grid row, in grid order
    QLineEdit *m_goods = nullptr;
    QTableWidget *m_grid = nullptr;
};

// Shows the stocktake of `goods` in `warehouse` modally.
void OpenBatchStocktake(Session &session, QWidget *parent, const QString &goods,
                        const QString &warehouse);

} // namespace fm::ui
