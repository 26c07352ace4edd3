#pragma once

#include "units.h"

#include <QList>
#include <QString>

#include <optional>

namespace fm {

struct Session;
namespace db {
class Connection;
}

// One goods as the editor (or a script) hands it to the save: the columns of 商品基本信息
// it writes, the other units, and for a change the name and main unit it was loaded with.
struct GoodsRecord
{
    QString oldName; // empty for a new goods
    QString oldUnit; // empty for a new goods

    QString code;              // 编码
    QString secondCode;        // 条形码
    QString name;              // 名称
    QString unit;              // 单位, the main unit
    QString categoryName;      // 类型; empty without category
    int categoryValue = 2;     // 类别; 2 means no category
    QString specification;     // 规格
    double purchasePrice = 0;  // 采购价, per main unit
    double retailPrice = 0;    // 销售价
    double wholesalePrice = 0; // 批发价
    double memberPrice = 0;    // 特价
    double cost = 0;           // 成本; a new goods starts at its purchase price
    int lowerLimit = 0;        // 库存下限
    QString producer;          // 生产单位
    QString shelfLifeNumber;   // as typed; see ShelfLifeDays
    QString shelfLifeUnit = QStringLiteral("天");
    bool takesDiscount = true;    // 参与折扣
    bool earnsPoints = true;      // 参与积分
    bool colourSizeEntry = false; // 批量颜色尺码
    QString colourGroup = QStringLiteral("无");
    QString sizeGroup = QStringLiteral("无");
    bool strategyEnabled = false;                         // 启用价格策略
    QString walkInPriceColumn = QStringLiteral("销售价"); // 普客售价, a column name
    QString memberPriceColumn = QStringLiteral("销售价"); // 会员售价, a column name
    double walkInFactor = 1;                              // 普客折扣; 0.85 = 15 % off
    double memberFactor = 1;                              // 会员折扣

    QList<GoodsUnit> otherUnits;

    bool isNew() const { return oldName.isEmpty(); }
};

// Writes the goods, its units and the ratios of its stock rows, inside the caller's
// transaction on the main connection. A rename first carries the new name into document
// lines, stock rows, the stock summary, adjustment records and units (held documents and
// drafts keep the old name); a changed main unit relabels the stock rows of the old unit
// without converting their quantities. A duplicate name or a main unit already used by
// another unit is told through the prompter; that and any database error return false,
// and the caller must then roll back. Unique names are checked by a read, not an index:
// two workstations saving the same new name at the same moment can both succeed.
bool EDIT_SP(Session &session, const GoodsRecord &record);

enum class GoodsSaveResult { Saved, NameMissing, UnitMissing, Failed };

// The save buttons: removes every "'" from the name (in `record` too, so the caller shows
// what was stored), refuses an empty name or main unit, refuses a unit list a script made
// up wrongly, and runs EDIT_SP in one transaction. Every refusal and failure is told
// through the prompter; on failure nothing is written.
GoodsSaveResult SaveGoods(Session &session, GoodsRecord &record);

// The goods as stored, for the editor's modify mode; nothing when no row has the name.
std::optional<GoodsRecord> ReadGoods(db::Connection &connection, const QString &name);

// The stock of a goods in main units over every warehouse (stock rows in undefined units,
// 比率 0, are left out).
double GoodsStock(db::Connection &connection, const QString &name);

// The cost the modify mode shows: 成本, or the purchase price while a goods that never had
// stock has no cost yet.
double CostShown(double cost, double purchasePrice, double stock);

// The automatic code: the first five characters of the largest 商品基本信息.ID plus one,
// five digits with leading zeros. A six-digit ID contributes only its first five digits, so
// the code can repeat an earlier one; that is the system's rule.
QString NextAutomaticCode(db::Connection &connection);

// A goods of the reference list (sp.sdb) found by its code; nothing when the list is not
// open, the code is empty or unknown. Prices are texts as the editor shows them.
struct ReferenceGoods
{
    QString name; // quotes removed
    QString specification;
    QString unit;
    QString producer;
    QString purchasePrice;
    QString retailPrice;
};
std::optional<ReferenceGoods> LookUpReferenceGoods(Session &session, const QString &code);

// The producers offered in the editor's list, in entry order.
QStringList ProducerNames(db::Connection &connection);
// The names of 常用单位, in entry order, empty names left out.
QStringList CommonUnitNames(db::Connection &connection);

} // namespace fm
