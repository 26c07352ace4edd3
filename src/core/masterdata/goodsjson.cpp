/*
 * Builds a GoodsRecord from a JSON object. The stored goods, found by old_name or else by 名称, is
 * loaded first, and only the keys present in the object overwrite its fields. Reader wraps the
 * object and applies per-key rules for text, numbers, integers and flags. A "units" array replaces
 * the extra units and may carry new prices for the main unit. The two price column choices are
 * turned into stored column names through the goodsfields conversions.
 */
#include "goodsjson.h"

#include "goodsfields.h"

#include <QJsonArray>

namespace fm {

namespace {

class Reader
{
public:
    explicit Reader(const QJsonObject &object)
        : m_object(object)
    {}

    void text(const char *key, QString &target) const
    {
        const QJsonValue value = m_object.value(QString::fromUtf8(key));
        if (!value.isUndefined())
            target = value.isString() ? value.toString() : value.toVariant().toString();
    }
    void number(const char *key, double &target, double fallback = 0) const
    {
        const QJsonValue value = m_object.value(QString::fromUtf8(key));
        // JSON numbers are taken as they are. Any other present value goes through toString(),
        // which is empty for non-strings, so a bool or null gives 0, or 1 when the fallback is 1.
        // Only a fallback of exactly 1 selects FactorOrOne.
        if (value.isDouble())
            target = value.toDouble();
        else if (!value.isUndefined())
            target = fallback == 1 ? FactorOrOne(value.toString()) : NumberOrZero(value.toString());
    }
    void integer(const char *key, int &target) const
    {
        // Starting from the current value lets an absent key keep it; the result is truncated
        // toward zero, so 3.9 gives 3.
        double value = target;
        number(key, value);
        target = int(value);
    }
    void flag(const char *key, bool &target) const
    {
        const QJsonValue value = m_object.value(QString::fromUtf8(key));
        // Any other type, strings included, leaves the flag unchanged.
        if (value.isBool())
            target = value.toBool();
        else if (value.isDouble())
            target = value.toDouble() != 0;
    }

private:
    // Only a reference is held, so the object must outlive the Reader.
    const QJsonObject &m_object;
};

void ReadPrices(const Reader &reader, GoodsUnit &unit)
{
    reader.number("采购价", unit.purchasePrice);
    reader.number("销售价", unit.retailPrice);
    reader.number("批发价", unit.wholesalePrice);
    reader.number("特价", unit.memberPrice);
}

void ReadUnits(const QJsonArray &units, GoodsRecord &record)
{
    // The array replaces all extra units, so a unit left out of it is dropped.
    record.otherUnits.clear();
    for (const QJsonValue entry : units) {
        const QJsonObject object = entry.toObject();
        const Reader reader(object);
        GoodsUnit unit;
        reader.text("name", unit.name);
        // An entry named like the main unit, compared trimmed, updates the record's own prices
        // instead. It starts from their current values, so missing price keys keep them, and its
        // ratio is not read.
        if (unit.name.trimmed() == record.unit.trimmed()) {
            GoodsUnit main{record.unit,           1,
                           record.purchasePrice,  record.retailPrice,
                           record.wholesalePrice, record.memberPrice};
            ReadPrices(reader, main);
            record.purchasePrice = main.purchasePrice;
            record.retailPrice = main.retailPrice;
            record.wholesalePrice = main.wholesalePrice;
            record.memberPrice = main.memberPrice;
            continue;
        }
        reader.number("ratio", unit.ratio);
        ReadPrices(reader, unit);
        record.otherUnits.append(unit);
    }
}

// Scripts may name a base price by its column ("特价") or by what the user sees ("会员价").
QString PriceColumn(const QString &given)
{
    // A column name goes to its display name and back: 特价 gives 会员价 and then 特价, while anything
    // unknown, 销售价 and the empty string included, ends at 销售价.
    if (given == QStringLiteral("零售价") || given == QStringLiteral("会员价"))
        return PriceColumnOf(given);
    return PriceColumnOf(PriceDisplayName(given));
}

} // namespace

GoodsRecord GoodsRecordFromJson(db::Connection &connection, const QJsonObject &object)
{
    const Reader reader(object);
    QString oldName;
    reader.text("old_name", oldName);
    QString name;
    reader.text("名称", name);
    GoodsRecord record;
    // old_name takes precedence so that a rename finds the stored goods under its previous name;
    // with no stored goods the record keeps its defaults.
    if (std::optional<GoodsRecord> stored =
            ReadGoods(connection, oldName.isEmpty() ? name : oldName))
        record = *stored;
    reader.text("名称", record.name);
    reader.text("编码", record.code);
    reader.text("条形码", record.secondCode);
    reader.text("单位", record.unit);
    reader.text("类型", record.categoryName);
    reader.integer("类别", record.categoryValue);
    reader.text("规格", record.specification);
    reader.number("采购价", record.purchasePrice);
    reader.number("销售价", record.retailPrice);
    reader.number("批发价", record.wholesalePrice);
    reader.number("特价", record.memberPrice);
    reader.number("成本", record.cost);
    reader.integer("库存下限", record.lowerLimit);
    reader.text("生产单位", record.producer);
    // 保质期 arrives as stored days, so the unit is set to 天 whenever the key is present.
    if (object.contains(QStringLiteral("保质期"))) {
        reader.text("保质期", record.shelfLifeNumber);
        record.shelfLifeUnit = QStringLiteral("天");
    }
    reader.flag("参与折扣", record.takesDiscount);
    reader.flag("参与积分", record.earnsPoints);
    reader.flag("批量颜色尺码", record.colourSizeEntry);
    reader.text("颜色组", record.colourGroup);
    reader.text("尺码组", record.sizeGroup);
    reader.flag("启用价格策略", record.strategyEnabled);
    reader.text("普客售价", record.walkInPriceColumn);
    reader.text("会员售价", record.memberPriceColumn);
    // The conversion runs after reading, so a value the object left out is converted too.
    record.walkInPriceColumn = PriceColumn(record.walkInPriceColumn);
    record.memberPriceColumn = PriceColumn(record.memberPriceColumn);
    // A factor that is not a number falls back to 1 rather than 0.
    reader.number("普客折扣", record.walkInFactor, 1);
    reader.number("会员折扣", record.memberFactor, 1);
    // Units are read last, after 单位 and the prices, so the main-unit match and its price updates
    // see the object's values.
    if (object.value(QStringLiteral("units")).isArray())
        ReadUnits(object.value(QStringLiteral("units")).toArray(), record);
    return record;
}

} // namespace fm
