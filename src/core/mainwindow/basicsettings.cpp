/*
 * Describes the lists of the basic settings window and loads and saves their rows. A static table
 * gives each category a label, right, table, type and grid columns. Loading goes through the
 * chooser's typed list source. Saving writes each row with WriteListRow inside one transaction
 * over the main and member connections, then reports the outcome through the session's prompter.
 */
#include "basicsettings.h"

#include "core/common/messages.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"

namespace fm {

namespace {

// Takes the title before the field but builds the GridColumn field-first, always visible, decoding
// both texts from UTF-8.
GridColumn Column(const char *title, const char *field, int width)
{
    return {QString::fromUtf8(field), QString::fromUtf8(title), true, width};
}

} // namespace

const QList<SettingsCategory> &SettingsCategories()
{
    using T = ListTable;
    // Built once on first call as a function-local static. The final true marks the 商品类别信息
    // category as hidden, and the order of entries is the order the window lists them in.
    static const QList<SettingsCategory> categories{
        {QStringLiteral("仓库设置"),
         QStringLiteral("仓库信息"),
         T::CommonObjects,
         QStringLiteral("仓库"),
         {Column("名称", "名称", 100), Column("地址", "内容", 250)}},
        {QStringLiteral("计量单位设置"),
         QStringLiteral("计量单位设置"),
         T::CommonObjects,
         QStringLiteral("常用单位"),
         {Column("商品计量单位", "名称", 250)}},
        {QStringLiteral("厂家信息设置"),
         QStringLiteral("生产商信息"),
         T::Objects,
         QStringLiteral("生产单位"),
         {Column("厂家名称", "名称", 130), Column("电话", "电话", 100), Column("地址", "地址", 150),
          Column("营业执照号", "注册号", 100)}},
        {QStringLiteral("会员类型设置"),
         QStringLiteral("会员类型"),
         T::CommonObjects,
         QStringLiteral("会员类型"),
         {Column("会员类型", "名称", 100),
          Column("享受折扣率(例：85折，请输入0.85)", "内容", 250)}},
        {QStringLiteral("片区信息设置"),
         QStringLiteral("片区信息"),
         T::CommonObjects,
         QStringLiteral("所属区域"),
         {Column("片区信息", "名称", 250)}},
        {QStringLiteral("车辆信息设置"),
         QStringLiteral("车辆信息管理"),
         T::CommonObjects,
         QStringLiteral("车辆信息"),
         {Column("车牌号", "名称", 100), Column("车辆信息描述", "内容", 250)}},
        {QStringLiteral("采购业务员信息"),
         QStringLiteral("采购业务员"),
         T::Objects,
         QStringLiteral("供应商业务员"),
         {Column("名称", "名称", 200), Column("电话", "电话", 120), Column("地址", "地址", 150)}},
        {QStringLiteral("销售业务员信息"),
         QStringLiteral("销售业务员"),
         T::Objects,
         QStringLiteral("顾客业务员"),
         {Column("名称", "名称", 200), Column("电话", "电话", 120), Column("地址", "地址", 150)}},
        {QStringLiteral("付款方式设置"),
         QStringLiteral("付款方式"),
         T::CommonObjects,
         QStringLiteral("付款方式"),
         {Column("付款方式", "名称", 250)}},
        {QStringLiteral("商品类别信息"),
         QStringLiteral("商品类别信息"),
         T::CommonObjects,
         QStringLiteral("类别"),
         {Column("商品类别名称", "名称", 250)},
         true},
    };
    return categories;
}

std::optional<db::RowSet> LoadSettingsList(Session &session, const SettingsCategory &category)
{
    return LoadChooserRows(TypedListSource(session, category.table, category.type));
}

SettingsSave SaveSettingsRows(Session &session, const SettingsCategory &category,
                              QList<ListRow> &rows)
{
    // Recorded failures are cleared first so a failure message reflects only this save.
    session.connections.clearFailures();
    // The transaction spans the main connection and the separate member connection.
    db::Transaction transaction(session.connections.MainConnection(),
                                session.connections.separateMember.get());
    bool written = transaction.isActive();
    // Only the 对象管理 lists refuse a name their type already has; the refused row keeps
    // its previous name and is written with its other changes.
    const bool refuseTakenNames = category.table == ListTable::Objects;
    // The loop ends at the first row that is not saved, leaving the rest unwritten.
    for (qsizetype i = 0; written && i < rows.size(); ++i) {
        ListSaveResult result =
            WriteListRow(session, category.table, category.type, rows[i], refuseTakenNames);
        // A name clash is retried once without the refusal; any other result, or a failed retry,
        // ends the save.
        if (result == ListSaveResult::NameExists)
            result = WriteListRow(session, category.table, category.type, rows[i], false);
        written = result == ListSaveResult::Saved;
    }
    // A failed row and a failed commit take the same path: roll back, tell the operator, return
    // Failed.
    if (!written || !transaction.commit()) {
        transaction.rollback();
        session.prompter->info(
            db::messages::WriteFailureMessage(session.connections, db::messages::kUpdateFailed),
            fm::messages::kHintInfoCaption);
        return SettingsSave::Failed;
    }
    // The save still counts as done when member changes are pending; the operator is only told.
    if (transaction.memberPending())
        session.prompter->info(db::messages::kMemberChangesPending, fm::messages::kHintCaption);
    // originalName moves to the saved name only after a successful commit, so after a failure each
    // row still carries the name its next attempt must rename from.
    for (ListRow &row : rows)
        row.originalName = row.values.value(QStringLiteral("名称")).toString();
    return SettingsSave::Saved;
}

} // namespace fm
