/*
 * Writes price settings in bulk: the price strategy into the goods rows of a category tree, and
 * the sales window's default price into the settings file and the session.
 */
#include "pricestrategy.h"

#include "categories.h"
#include "core/common/inifile.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"

namespace fm {

bool SetCategoryPriceStrategy(db::Connection &connection, int value, const PriceStrategy &strategy)
{
    const QList<int> values = CategoryDescendantValues(ReadCategories(connection), value);
    // The category numbers are bound one by one: :c0, :c1, ...
    db::Params params{{"on", strategy.enabled},
                      {"walkin", strategy.walkInPriceColumn},
                      {"member", strategy.memberPriceColumn},
                      {"walkinfactor", strategy.walkInFactor},
                      {"memberfactor", strategy.memberFactor}};
    QStringList placeholders;
    // With three category values the condition becomes 类别 in (:c0, :c1, :c2), each value bound
    // under its own name.
    for (qsizetype i = 0; i < values.size(); ++i) {
        placeholders.append(QStringLiteral(":c%1").arg(i));
        params.insert(QStringLiteral("c%1").arg(i), values[i]);
    }
    db::Transaction transaction(connection);
    const QString sql =
        QStringLiteral("update 商品基本信息 set 启用价格策略 = :on, 普客售价 = :walkin, "
                       "会员售价 = :member, 普客折扣 = :walkinfactor, 会员折扣 = :memberfactor "
                       "where 类别 in (%1)")
            .arg(placeholders.join(QStringLiteral(", ")));
    // commit is reached only when the transaction began and the update succeeded, so a failing
    // update is never committed.
    return transaction.isActive() && db::RunSql(connection, sql, params).ok()
           && transaction.commit();
}

bool SaveDefaultSalePrice(Session &session, const QString &priceColumn, const QString &unitMode)
{
    const QString unit = session.edition.isNetwork() ? unitMode : QStringLiteral("主计量单位");
    IniFile file(session.folder.settingsFile());
    file.writeString(QStringLiteral("调用默认价格"), QStringLiteral("销售开单"), priceColumn);
    file.writeString(QStringLiteral("系统设置"), QStringLiteral("后台计量单位"), unit);
    // The session keeps its old values when saving fails, so memory never shows what the file
    // lacks.
    if (!file.save())
        return false;
    session.settings.salesPriceColumn = priceColumn;
    session.settings.backOfficeUnitMode = unit;
    return true;
}

} // namespace fm
