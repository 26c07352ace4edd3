// The statistics from scripts: the same figures the windows show, as JSON.

#include "foodctlprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using test::Foodctl;

namespace {

QJsonObject Json(const test::FoodctlRun &run)
{
    return QJsonDocument::fromJson(run.output.toUtf8()).object();
}

// Builds a fully paid document for 统计测试客户: the chained arg calls fill %1 and %2 with the type and
// number, %3 with bottles and %4 with bottles × 3. For example, 10 bottles at 3 each gives paid
// 30.
QByteArray Document(const char *type, const char *number, int bottles)
{
    return QStringLiteral(R"({"type": "%1", "number": "%2",
        "header": {"对象": "统计测试客户", "仓库": "主仓库"},
        "lines": [{"名称": "可乐", "规格": "500ml", "数量": %3, "单位": "瓶", "单价": 3}],
        "settlement": {"paid": %4, "method": "现金"}})")
        .arg(QString::fromUtf8(type), QString::fromUtf8(number))
        .arg(bottles)
        .arg(bottles * 3)
        .toUtf8();
}

} // namespace

class TstFoodctlStats : public QObject
{
    Q_OBJECT

private slots:
    void summariesRankingAndBusiness()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        const QStringList as{"--home", home.path(), "--user", "管理员", "--password", "888888"};
        QCOMPARE(Foodctl(as + QStringList{"demo"}).exitCode, 0);
        // These figures are taken before posting because the demo already contributes to them;
        // only the differences are checked.
        const QJsonObject before = Json(Foodctl(as + QStringList{"stats", "business"}));
        QVERIFY(before.value("ok").toBool());
        QCOMPARE(Foodctl(as + QStringList{"post", "-"}, Document("销售单", "XS-S1", 10)).exitCode,
                 0);
        QCOMPARE(
            Foodctl(as + QStringList{"post", "-"}, Document("销售退货单", "XT-S1", 3)).exitCode, 0);

        // With these filters the summary nets sale against return: 10 − 3 = 7 bottles and 7 × 3 =
        // 21.
        const test::FoodctlRun sales = Foodctl(
            as + QStringList{"stats", "sales", "--counterpart", "统计测试客户", "--goods", "可乐"});
        QCOMPARE(sales.exitCode, 0);
        const QJsonObject summary = Json(sales);
        const QJsonArray rows = summary.value("rows").toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toObject().value("数量").toDouble(), 7.0);
        QCOMPARE(rows[0].toObject().value("金额").toDouble(), 21.0);
        QCOMPARE(summary.value("quantity").toDouble(), 7.0);
        // The footer text, spacing included, must match exactly.
        QVERIFY(summary.value("footer").toString().contains("销售总数：7      销售总额：21元 "));

        const QJsonObject ranking = Json(Foodctl(as + QStringList{"stats", "ranking"}));
        bool found = false;
        for (const QJsonValue &row : ranking.value("rows").toArray())
            found = found || row.toObject().value("名称").toString() == "可乐";
        QVERIFY(found);

        const QJsonObject after = Json(Foodctl(as + QStringList{"stats", "business"}));
        // Gives after minus before for one figure.
        const auto delta = [&](const char *figure) {
            return after.value("figures").toObject().value(figure).toDouble()
                   - before.value("figures").toObject().value(figure).toDouble();
        };
        // Sales out is 10 × 3 = 30, returns are 3 × 3 = 9, and the total is 30 − 9 = 21.
        QCOMPARE(delta("销售出库"), 30.0);
        QCOMPARE(delta("销售退货"), 9.0);
        QCOMPARE(delta("销售总额"), 21.0);

        // An unknown stats kind is refused with exactly one message.
        const test::FoodctlRun wrong = Foodctl(as + QStringList{"stats", "profit"});
        QCOMPARE(wrong.exitCode, 1);
        QCOMPARE(Json(wrong).value("messages").toArray().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstFoodctlStats)
#include "tst_foodctl_stats.moc"
