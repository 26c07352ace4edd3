/*
 * Reads and writes the price display factors kept in one INI file. Open returns an object only
 * when that file already exists. factor reads a key with 1 as the default, and shownPrice tries
 * the goods' factor before the category's. The two store methods set one factor and save the whole
 * file, reporting whether the write succeeded.
 */
#include "displayratios.h"

#include "core/common/numberformat.h"

#include <QDir>
#include <QFileInfo>

namespace fm::masterdata {

const QStringList &DisplayRatios::Columns()
{
    // Built on the first call and shared by every later caller.
    static const QStringList columns{QStringLiteral("采购价"), QStringLiteral("销售价"),
                                     QStringLiteral("批发价"), QStringLiteral("特价"),
                                     QStringLiteral("成本")};
    return columns;
}

QString DisplayRatios::ShownColumn(const QString &column)
{
    return column == QStringLiteral("成本") ? QStringLiteral("平均成本") : column;
}

std::unique_ptr<DisplayRatios> DisplayRatios::Open(const QString &home)
{
    const QString path = QDir(home).filePath(QStringLiteral("data/pz.dll"));
    if (!QFileInfo(path).isFile())
        return nullptr;
    return std::unique_ptr<DisplayRatios>(new DisplayRatios(path));
}

DisplayRatios::DisplayRatios(const QString &path)
    : m_file(path)
{}

double DisplayRatios::factor(const QString &section, const QString &column) const
{
    return m_file.readFloat(section, column, 1);
}

double DisplayRatios::shownPrice(const QString &goods, const QString &category,
                                 const QString &column, double price) const
{
    // Any goods factor equal to 1, whether stored or defaulted, falls through to the category.
    // With no goods key and a category factor of 0.9, a price of 10 shows as 9. A goods factor of
    // 1.2 shows it as 12, whatever the category holds.
    const double own = factor(goods, column);
    if (own == 1 && !category.isEmpty())
        return price * factor(category, column);
    return price * own;
}

bool DisplayRatios::storeCategoryFactor(const QString &category, const QString &column,
                                        const QString &answer)
{
    m_file.writeFloat(category, column, NumberFromText(answer).value_or(1.0));
    return m_file.save();
}

DisplayRatios::AmountResult DisplayRatios::storeGoodsAmount(const QString &goods,
                                                            const QString &column, double price,
                                                            const QString &answer)
{
    const std::optional<double> amount = NumberFromText(answer);
    if (!amount || price == 0)
        return AmountResult::NotANumber;
    // The amount is stored as a factor so that shownPrice gives back what was typed: answering 15
    // for a price of 10 stores 1.5, and 10 × 1.5 shows 15.
    m_file.writeFloat(goods, column, *amount / price);
    return m_file.save() ? AmountResult::Stored : AmountResult::Unwritable;
}

} // namespace fm::masterdata
