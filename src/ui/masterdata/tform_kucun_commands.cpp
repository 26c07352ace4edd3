// The commands and context menus of the goods window "物品管理".

#include "categorytree.h"
#include "core/common/messages.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/common/textutil.h"
#include "core/masterdata/goods.h"
#include "core/masterdata/goodsexport.h"
#include "core/masterdata/goodsimport.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/keys.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/stockrows.h"
#include "core/startup/session.h"
#include "core/warehouse/stockrowchanges.h"
#include "tform_dwzh.h"
#include "tform_kucun.h"
#include "tform_plsetjiagecl.h"
#include "tform_sp.h"
#include "ui/common/datagrid.h"
#include "ui/common/gridexport.h"
#include "ui/printing/reportoutput.h"
#include "ui/warehouse/tform_editkc.h"
#include "ui/warehouse/tform_pd.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

namespace fm::ui {

namespace {

namespace msg = masterdata::messages;
namespace keys = masterdata::keys;
using masterdata::DisplayRatios;
using warehouse::StockRowMode;

// The attribute columns a count lists in its attribute grid when the stock grid shows them.
const char *const kGridAttributes[] = {"规格", "批号", "颜色", "尺码", "生产日期"};

// Shared by the stock-grid and size-grid exports. An empty grid is reported and no path is asked
// for, and an empty path from the dialog ends quietly. A failed write names only the file name,
// and the file is shown only after a successful write.
void ExportRows(Session &session, QWidget *parent, const DataGrid &grid, const QString &suggested)
{
    if (grid.recordCount() == 0) {
        session.prompter->info(messages::kNothingToExport, msg::kHint);
        return;
    }
    const QString path = AskSpreadsheetPath(parent, suggested);
    if (path.isEmpty())
        return;
    if (!WriteGridSpreadsheet(grid, path)) {
        session.prompter->info(messages::ExportFailed(QFileInfo(path).fileName()),
                               msg::kSystemHint);
        return;
    }
    ShowExportedFile(session, path);
}

// A QDate value is formatted directly as yyyy-MM-dd. Any other value goes through DateText as a
// date-time.
QString DayText(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate
               ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
               : DateText(value.toDateTime());
}

// Cuts a date or date-time down to midnight of its day; for example, 14:30 becomes 00:00 of the
// same day. An invalid or null value gives a null QDateTime, so an empty date stays empty.
QDateTime DayValue(const QVariant &value)
{
    const QDate day =
        value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
}

} // namespace

// The ratio submenus are added only when display ratios were loaded. The basic import action is
// created hidden and is exposed through basicImportAction().
void TForm_kucun::buildGoodsMenu()
{
    QMenu *menu = m_goods->contextMenu();
    if (m_ratios)
        addRatioMenus(menu);
    menu->addSeparator();
    m_basicImport = menu->addAction(msg::kImportBasicCommand, this, &TForm_kucun::importBasicGoods);
    m_basicImport->setVisible(false);
    menu->addAction(msg::kImportFullCommand, this, &TForm_kucun::importGoodsWithStock);
}

void TForm_kucun::addRatioMenus(QMenu *menu)
{
    QMenu *categories = menu->addMenu(msg::kCategoryRatioMenu);
    QMenu *goods = menu->addMenu(msg::kGoodsRatioMenu);
    // Each display-ratio column gets one item in each of the two submenus. The column is captured
    // by value, so each action keeps its own column after the loop.
    for (const QString &column : DisplayRatios::Columns()) {
        const QString shown = DisplayRatios::ShownColumn(column);
        categories->addAction(msg::CategoryRatioItem(shown), this,
                              [this, column] { setCategoryRatio(column); });
        goods->addAction(msg::GoodsAmountItem(shown), this,
                         [this, column] { setGoodsAmount(column); });
    }
}

void TForm_kucun::buildStockMenu()
{
    QMenu *menu = m_stock->contextMenu();
    QAction *ratio = menu->addAction(msg::kSetUnitRatioCommand, this, &TForm_kucun::setUnitRatio);
    menu->addAction(msg::kExportFileCommand, this, &TForm_kucun::exportStockRows);
    menu->addAction(msg::kPrintStockRowsCommand, this, &TForm_kucun::printStockRows);
    menu->addAction(msg::kEditAttributesCommand, this, &TForm_kucun::editStockAttributes);
    menu->addAction(msg::kDeleteStockRowCommand, this, &TForm_kucun::deleteStockRow);
    // Offered only on a row whose unit has no ratio.
    connect(menu, &QMenu::aboutToShow, this, [this, ratio] {
        // Visibility is worked out again each time the menu opens, because the current row changes
        // between openings. With no current row (-1) the item is hidden.
        const int row = m_stock->currentRecord();
        ratio->setVisible(row >= 0 && masterdata::IsUnratedRow(m_stock->rowSet(), row));
    });
    // The size grid's menu has only the export item. It uses the same export right and the same
    // suggested name as the stock rows.
    m_sizes->contextMenu()->addAction(msg::kExportFileCommand, this, [this] {
        if (allowed(keys::kExportGoodsPermission))
            ExportRows(m_session, this, *m_sizes, msg::kStockRowsExportName);
    });
}

void TForm_kucun::buildTreeMenu()
{
    // The editor's items are fetched again on every request, so the menu follows whatever the
    // editor offers at that moment. The position arrives in viewport coordinates and is mapped
    // from the viewport.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        for (const QString &item : m_treeEditor->menuItems())
            menu.addAction(item, this, [this, item] { m_treeEditor->runMenuItem(item); });
        menu.addSeparator();
        menu.addAction(msg::kBatchStrategyCommand, this, &TForm_kucun::setBatchStrategy);
        menu.exec(m_tree->viewport()->mapToGlobal(at));
    });
}

// The editor starts in the remembered category. After a save, the list switches to the 20 most
// recently added goods instead of re-reading the old query, and the tree is rebuilt. The
// remembered query keeps a reference to the session's main connection, so that connection must
// outlive any later re-read.
void TForm_kucun::createGoods()
{
    if (!allowed(keys::kNewGoodsPermission))
        return;
    TForm_SP editor(m_session, this);
    editor.startNew(m_categoryName, m_categoryValue, msg::kNewGoodsCaption);
    editor.exec();
    if (!editor.isSaved())
        return;
    m_session.prompter->status(msg::kUpdatingData);
    db::Connection &main = m_session.connections.MainConnection();
    runQuery([&main] { return masterdata::RecentGoods(main, 20); }, -1);
    rebuildTree();
    m_session.prompter->status(QString());
}

// The editor is loaded by goods name. The status text is cleared before any message appears, and a
// failed load is reported as empty or closed data. The list and the tree are refreshed only after
// a save.
void TForm_kucun::modifyGoods()
{
    if (!allowed(keys::kModifyGoodsPermission))
        return;
    if (currentGoods() < 0) {
        m_session.prompter->info(msg::kChooseGoodsToModify, msg::kSystemHint);
        return;
    }
    m_session.prompter->status(msg::kReadingData);
    TForm_SP editor(m_session, this);
    const bool loaded = editor.loadGoods(currentGoodsText(QStringLiteral("名称")));
    m_session.prompter->status(QString());
    if (!loaded) {
        m_session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
        return;
    }
    editor.exec();
    if (!editor.isSaved())
        return;
    m_session.prompter->status(msg::kUpdatingData);
    rereadKeepingPositions();
    rebuildTree();
    m_session.prompter->status(QString());
}

// Deletion goes by goods name. The list is re-read only when DeleteGoods reports success.
void TForm_kucun::deleteGoods()
{
    if (!allowed(keys::kDeleteGoodsPermission))
        return;
    if (currentGoods() < 0) {
        m_session.prompter->info(msg::kChooseGoodsToDelete, msg::kSystemHint);
        return;
    }
    if (masterdata::DeleteGoods(m_session, currentGoodsText(QStringLiteral("名称"))))
        rereadKeepingPositions();
}

// Unlike ExportRows, this passes the goods row set to the core ExportGoods with no suggested name.
// The exported file is shown only when a path was chosen and ExportGoods returned true.
void TForm_kucun::exportGoods()
{
    if (!allowed(keys::kExportGoodsPermission))
        return;
    if (m_goods->recordCount() == 0) {
        m_session.prompter->info(messages::kNothingToExport, msg::kHint);
        return;
    }
    const QString path = AskSpreadsheetPath(this, QString());
    if (!path.isEmpty() && masterdata::ExportGoods(m_session, m_goods->rowSet(), path))
        ShowExportedFile(m_session, path);
}

// The window title becomes the report caption.
void TForm_kucun::printGoods()
{
    if (!allowed(keys::kPrintGoodsPermission))
        return;
    if (m_goods->recordCount() == 0) {
        m_session.prompter->info(msg::kNothingToPrint, msg::kHint);
        return;
    }
    PrintReport(m_session, this, keys::kGoodsReport,
                masterdata::GoodsReportData(m_session, m_goods->rowSet(), windowTitle()));
}

// The stock rows print under the print-goods right, with the stock caption as the report caption.
void TForm_kucun::printStockRows()
{
    if (!allowed(keys::kPrintGoodsPermission))
        return;
    if (m_stock->recordCount() == 0) {
        m_session.prompter->info(msg::kNothingToPrint, msg::kHint);
        return;
    }
    PrintReport(m_session, this, keys::kStockRowsReport,
                masterdata::GoodsReportData(m_session, m_stock->rowSet(), m_stockCaption->text()));
}

void TForm_kucun::exportStockRows()
{
    if (allowed(keys::kExportGoodsPermission))
        ExportRows(m_session, this, *m_stock, msg::kStockRowsExportName);
}

// Returns false in the garment edition and when no stock row is current. Callers then do nothing
// and show no message.
bool TForm_kucun::requireStockRow() const
{
    return !m_garment && m_stock->currentRecord() >= 0;
}

void TForm_kucun::stocktake()
{
    // The right is tested before the row, so a missing right is reported even when no row is
    // chosen.
    if (allowed(keys::kStocktakePermission) && requireStockRow())
        runStockDialog(int(StockRowMode::Stocktake));
}

void TForm_kucun::transferStock()
{
    if (allowed(keys::kTransferPermission) && requireStockRow())
        runStockDialog(int(StockRowMode::Transfer));
}

// Added stock needs only a current goods, not a stock row, and is not blocked in the garment
// edition.
void TForm_kucun::addStock()
{
    if (!allowed(keys::kAddStockPermission))
        return;
    if (currentGoods() < 0) {
        m_session.prompter->info(msg::kChooseGoodsToAddStock, msg::kSystemHint);
        return;
    }
    runStockDialog(int(StockRowMode::AddStock));
}

// Fills the stock-row dialog from the current stock row (a count or a move) or from the
// current goods (added stock), and re-reads both lists after a committed change.
void TForm_kucun::runStockDialog(int modeValue)
{
    const auto mode = StockRowMode(modeValue);
    db::Connection &main = m_session.connections.MainConnection();
    StockRowSetup setup;
    setup.mode = mode;
    setup.goods = currentGoodsText(QStringLiteral("名称"));
    setup.warehouses = masterdata::StockWarehouses(main);
    // The unit choices are the main unit first, then the other units in their stored order. If the
    // goods cannot be read, the list stays empty.
    if (const std::optional<GoodsRecord> goods = ReadGoods(main, setup.goods)) {
        setup.units.append(goods->unit);
        for (const GoodsUnit &unit : goods->otherUnits)
            setup.units.append(unit.name);
    }
    // Added stock takes its unit and specification from the goods row. Counts and moves copy every
    // attribute of the current stock row, so the dialog works on exactly that row.
    if (mode == StockRowMode::AddStock) {
        setup.unit = currentGoodsText(QStringLiteral("单位"));
        setup.specification = currentGoodsText(QStringLiteral("规格"));
    } else {
        const int row = m_stock->currentRecord();
        const auto value = [&](const char *field) {
            return m_stock->value(row, QString::fromUtf8(field));
        };
        setup.goodsId = value("商品ID").toInt();
        setup.warehouse = value("仓库").toString();
        setup.unit = value("单位").toString();
        setup.specification = value("规格").toString();
        setup.batch = value("批号").toString();
        setup.size = value("尺码").toString();
        setup.colour = value("颜色").toString();
        setup.productionDate = DayText(value("生产日期"));
        setup.expiryDate = DayText(value("有效日期"));
        setup.rowQuantity = value("库存数量").toDouble();
        const QList<GridColumn> shown = m_stock->columns();
        // Only those of the five attributes that are visible in the stock grid are listed. They
        // keep kGridAttributes order, take the grid's column title, and a date is shown as day
        // text.
        for (const char *field : kGridAttributes) {
            const auto column = std::find_if(shown.begin(), shown.end(), [&](const GridColumn &c) {
                return c.visible && c.field == QString::fromUtf8(field);
            });
            if (column != shown.end())
                setup.attributeGrid.append({column->title, value(field).typeId() == QMetaType::QDate
                                                               ? DayText(value(field))
                                                               : value(field).toString()});
        }
    }
    // Both lists are re-read only when the dialog reports a committed change.
    if (RunStockRowDialog(m_session, this, setup))
        rereadKeepingPositions();
}

void TForm_kucun::setUnitRatio()
{
    const int row = m_stock->currentRecord();
    if (row < 0)
        return;
    // The unrated test is repeated here, so reaching the slot on a row whose unit already has a
    // ratio gives a message instead of the wizard.
    if (!masterdata::IsUnratedRow(m_stock->rowSet(), row)) {
        m_session.prompter->info(msg::kUnitNeedsNoRatio, msg::kSystemHint);
        return;
    }
    const QString name = currentGoodsText(QStringLiteral("名称"));
    // The wizard gets the goods name and main unit, with the unit fixed to the row's own. The list
    // is re-read only when SetUnratedUnit returns Set.
    TForm_DWZH wizard(m_session, name, currentGoodsText(QStringLiteral("单位")), this);
    wizard.fixUnit(m_stock->value(row, QStringLiteral("单位")).toString());
    if (wizard.exec() != QDialog::Accepted)
        return;
    if (masterdata::SetUnratedUnit(m_session, name, wizard.unit())
        == masterdata::UnitRatioResult::Set)
        rereadKeepingPositions();
}

void TForm_kucun::editStockAttributes()
{
    if (!allowed(keys::kStocktakePermission))
        return;
    const int row = m_stock->currentRecord();
    if (row < 0)
        return;
    const auto value = [&](const char *field) {
        return m_stock->value(row, QString::fromUtf8(field));
    };
    // The row's current attributes seed the dialog, with both dates cut down to their day. The
    // change is written by the row ID and re-read only when it is both confirmed and written.
    const masterdata::StockRowAttributes current{
        value("仓库").toString(),   value("规格").toString(), value("批号").toString(),
        value("尺码").toString(),   value("颜色").toString(), DayValue(value("生产日期")),
        DayValue(value("有效日期"))};
    TForm_editKC dialog(m_session,
                        masterdata::StockWarehouses(m_session.connections.MainConnection()),
                        current, this);
    dialog.exec();
    if (dialog.confirmed()
        && masterdata::WriteStockRowAttributes(m_session, value("ID").toLongLong(),
                                               dialog.attributes()))
        rereadKeepingPositions();
}

void TForm_kucun::deleteStockRow()
{
    // Deleting a stock row uses the delete-goods right. With no current row nothing happens and no
    // message is shown.
    if (!allowed(keys::kDeleteGoodsPermission))
        return;
    const int row = m_stock->currentRecord();
    if (row >= 0
        && masterdata::DeleteStockRow(m_session,
                                      m_stock->value(row, QStringLiteral("ID")).toLongLong(),
                                      currentGoodsText(QStringLiteral("名称"))))
        rereadKeepingPositions();
}

void TForm_kucun::setCategoryRatio(const QString &column)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // A category item keeps its number under Qt::UserRole. No item gives -1, and any number at or
    // below kRootCategory is refused.
    const int value = item ? item->data(0, Qt::UserRole).toInt() : -1;
    if (value <= kRootCategory) {
        m_session.prompter->info(msg::kChooseCategoryForRatio, msg::kSystemHint);
        return;
    }
    const QString category = item->text(0);
    // The prompt offers the current factor in the quantity format. A cancelled or empty answer
    // stores nothing, and a false store result is reported as an unwritable ratio file.
    const std::optional<QString> answer = m_session.prompter->input(
        msg::CategoryRatioTitle(category, DisplayRatios::ShownColumn(column)),
        msg::kCategoryRatioPrompt,
        QuantityText(m_ratios->factor(category, column), m_session.settings.quantityFormat));
    if (!answer || answer->isEmpty())
        return;
    if (!m_ratios->storeCategoryFactor(category, column, *answer))
        m_session.prompter->info(msg::RatioFileUnwritable(m_ratios->path()), msg::kSystemHint);
}

void TForm_kucun::setGoodsAmount(const QString &column)
{
    if (currentGoods() < 0)
        return;
    const QString name = currentGoodsText(QStringLiteral("名称"));
    // The prompt shows an amount rather than the factor: the goods' price in that column times its
    // factor. For example, price 20 and factor 1.5 offer 30. Unlike the category prompt, an empty
    // answer is not filtered here and goes to storeGoodsAmount together with the price.
    const double price = m_goods->currentValue(column).toDouble();
    const std::optional<QString> answer = m_session.prompter->input(
        msg::GoodsAmountTitle(name, DisplayRatios::ShownColumn(column)), msg::kGoodsAmountPrompt,
        QuantityText(price * m_ratios->factor(name, column), m_session.settings.quantityFormat));
    if (!answer)
        return;
    switch (m_ratios->storeGoodsAmount(name, column, price, *answer)) {
    case DisplayRatios::AmountResult::Stored:
        break;
    case DisplayRatios::AmountResult::NotANumber:
        m_session.prompter->info(msg::kBadAmount, msg::kSystemHint);
        break;
    case DisplayRatios::AmountResult::Unwritable:
        m_session.prompter->info(msg::RatioFileUnwritable(m_ratios->path()), msg::kSystemHint);
        break;
    }
}

void TForm_kucun::setBatchStrategy()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // The category name and number are passed as they stand, so any tree item is accepted. The
    // list is re-read after the dialog is accepted.
    TForm_plsetJIAGECL dialog(m_session, item->text(0), item->data(0, Qt::UserRole).toInt(), this);
    if (dialog.exec() == QDialog::Accepted)
        rereadKeepingPositions();
}

void TForm_kucun::importBasicGoods()
{
    // The intro and the basic field list appear before the file dialog. The import's outcome is
    // not checked: afterImport runs whenever a file was chosen.
    m_session.prompter->info(msg::kGoodsImportIntro + msg::kBasicImportFields, msg::kSystemHint);
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), QString(), msg::kGoodsImportFilter);
    if (path.isEmpty())
        return;
    masterdata::ImportBasicGoods(m_session, path);
    afterImport();
}

void TForm_kucun::importGoodsWithStock()
{
    m_session.prompter->info(msg::kGoodsImportIntro, msg::kSystemHint);
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), QString(), msg::kGoodsImportFilter);
    if (path.isEmpty())
        return;
    // The full import passes an ImportedStockBooker for the stock it brings in.
    masterdata::ImportGoodsWithStock(m_session, path, warehouse::ImportedStockBooker(m_session));
    afterImport();
}

// Imported goods may name new categories; the category repair places them before the tree
// shows them.
void TForm_kucun::afterImport()
{
    // A failed CategoryInit is reported, but the tree and the list are still rebuilt, the tree
    // first.
    if (!CategoryInit(m_session.connections.MainConnection()))
        m_session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
    rebuildTree();
    rereadKeepingPositions();
}

} // namespace fm::ui
