#pragma once

#include <QString>

namespace fm {

struct Session;
namespace db {
class Connection;
}

// The front-counter price strategy of goods: a base price column for walk-in customers
// and for members ("销售价", "特价" or "批发价") times a factor (1 = no discount,
// 0.85 = 15 % off).
struct PriceStrategy
{
    bool enabled = false;
    QString walkInPriceColumn = QStringLiteral("销售价");
    QString memberPriceColumn = QStringLiteral("销售价");
    double walkInFactor = 1;
    double memberFactor = 1;
};

// Writes the strategy into every goods of category `value` and of all its descendants, in
// one transaction; false (nothing written) on a database error.
bool SetCategoryPriceStrategy(db::Connection &connection, int value, const PriceStrategy &strategy);

// The default sale price of the sales document window: the price column ("销售价", "特价"
// or "批发价") and the unit mode ("主计量单位" or "其他计量单位"; single-user mode always uses
// the main unit). Written to the settings file and kept in the session's settings; false
// when the file cannot be written.
bool SaveDefaultSalePrice(Session &session, const QString &priceColumn, const QString &unitMode);

} // namespace fm
