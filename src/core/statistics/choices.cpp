/*
 * Lists the goods for the chooser from 商品基本信息 by name, optionally narrowed by a substring match; a
 * failed query yields an empty RowSet.
 */
#include "choices.h"

#include "core/db/runner.h"
#include "core/startup/session.h"

namespace fm::statistics {

db::RowSet GoodsChoices(Session &session, const QString &text)
{
    QString sql = QStringLiteral("select 编码, 名称, 规格, 单位, 销售价 from 商品基本信息");
    db::Params params;
    if (!text.isEmpty()) {
        sql += QStringLiteral(" where 名称 like :text or 编码 like :text or 简码 like :text");
        // One :text binding, wrapped in % for a contains match, serves all three like tests.
        params.insert(QStringLiteral("text"), u'%' + text + u'%');
    }
    return db::QueryRows(session.connections.MainConnection(),
                         sql + QStringLiteral(" order by 名称"), params)
        .value_or(db::RowSet{});
}

} // namespace fm::statistics
