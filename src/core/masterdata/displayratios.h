#pragma once

#include "core/common/inifile.h"

#include <QString>
#include <QStringList>

#include <memory>

// Display ratios: the INI file data/pz.dll below the program folder. A section is a category
// name or a goods name; its keys 采购价, 销售价, 批发价, 特价 and 成本 hold factors by which the
// goods query window multiplies the stored prices (1 when absent). No stored price changes.
// The system never creates the file; without it the ratio menus are not offered.
namespace fm::masterdata {

class DisplayRatios
{
public:
    // The five price columns a factor can be set for, in menu order.
    static const QStringList &Columns();
    // The name the menus show for a column (成本 is "平均成本", 特价 "特价").
    static QString ShownColumn(const QString &column);

    // The program folder's ratio file; null when it does not exist.
    static std::unique_ptr<DisplayRatios> Open(const QString &home);

    QString path() const { return m_file.path(); }
    double factor(const QString &section, const QString &column) const;

    // A price as the goods query window shows it: × the goods' own factor, or, when that is
    // 1 and the goods has a category, × the category's factor.
    double shownPrice(const QString &goods, const QString &category, const QString &column,
                      double price) const;

    // The category ratio dialog's answer: a number is stored as it is, other text stores 1.
    // False when the file could not be written.
    bool storeCategoryFactor(const QString &category, const QString &column, const QString &answer);

    enum class AmountResult { Stored, NotANumber, Unwritable };
    // The goods amount dialog's answer A: stores A ÷ price as the goods' factor. Text that
    // is not a number, or a price of 0, stores nothing.
    AmountResult storeGoodsAmount(const QString &goods, const QString &column, double price,
                                  const QString &answer);

private:
    explicit DisplayRatios(const QString &path);

    IniFile m_file;
};

} // namespace fm::masterdata
