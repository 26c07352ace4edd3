// The warehouse from scripts: stock-row changes and disassembly through the same checks
// as their windows, with what a script can send that no window would.

#include "core/warehouse/messages.h"
#include "foodctlprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using test::Foodctl;
namespace msg = fm::warehouse::messages;

namespace {

QJsonObject Json(const test::FoodctlRun &run)
{
    return QJsonDocument::fromJson(run.output.toUtf8()).object();
}

QByteArray Compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// 可乐 of the sample shop, 500ml, counted in 瓶, in one of the stock rows of the test.
QJsonObject Cola(const char *mode, const QJsonValue &quantity, const char *warehouse = "门店")
{
    return {{"mode", mode},    {"名称", "可乐"}, {"仓库", warehouse}, {"单位", "瓶"},
            {"规格", "500ml"}, {"批号", "T1"},   {"数量", quantity}};
}

QStringList Messages(const QJsonObject &answer)
{
    QStringList texts;
    for (const QJsonValue &text : answer.value("messages").toArray())
        texts << text.toString();
    return texts;
}

} // namespace

class TstFoodctlWarehouse : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QStringList m_as;

    QJsonObject run(const QString &command, const QJsonObject &input)
    {
        return Json(Foodctl(m_as + QStringList{command, "-"}, Compact(input)));
    }
    // What the stock rows of batch T1 of 可乐 hold in a warehouse.
    double stock(const char *warehouse)
    {
        const test::FoodctlRun rows = Foodctl(
            m_as + QStringList{"stock", "可乐", "--warehouse", QString::fromUtf8(warehouse)});
        double total = 0;
        for (const QString &line : rows.output.split('\n', Qt::SkipEmptyParts)) {
            const QJsonObject row = QJsonDocument::fromJson(line.toUtf8()).object();
            if (row.value("批号").toString() == "T1")
                total += row.value("库存").toDouble();
        }
        return total;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QCOMPARE(Foodctl({"--home", m_home.path(), "init"}).exitCode, 0);
        m_as = {"--home", m_home.path(), "--user", "管理员", "--password", "888888"};
        QCOMPARE(Foodctl(m_as + QStringList{"demo"}).exitCode, 0);
    }

    // Added, counted and moved stock of one row, each logged; a move beyond the row and
    // values no window accepts are refused before anything is written.
    void stockRowChanges()
    {
        QVERIFY(run("stock-row", Cola("增加", 10)).value("ok").toBool());
        const QJsonObject counted = run("stock-row", Cola("盘点", 7));
        QVERIFY(counted.value("ok").toBool());
        QCOMPARE(counted.value("before").toDouble(), 10.0);
        QJsonObject move = Cola("调拨", 3);
        move.insert("目标仓库", "仓库二");
        QVERIFY(run("stock-row", move).value("ok").toBool());
        QCOMPARE(stock("门店"), 4.0);
        QCOMPARE(stock("仓库二"), 3.0);

        move.insert("数量", 5);
        QCOMPARE(Messages(run("stock-row", move)), QStringList{msg::kTransferTooLarge});
        for (const QJsonValue &bad : {QJsonValue(-2), QJsonValue("3"), QJsonValue()})
            QCOMPARE(Messages(run("stock-row", Cola("增加", bad))),
                     QStringList{msg::EnterQuantity(msg::kAddedLabel)});
        QJsonObject badDate = Cola("增加", 1);
        badDate.insert("生产日期", "2026-13-40");
        QCOMPARE(Messages(run("stock-row", badDate)), QStringList{msg::kBadProductionDate});
        QVERIFY(!run("stock-row", Cola("删除", 1)).value("ok").toBool());
        QCOMPARE(stock("门店"), 4.0);
        QCOMPARE(stock("仓库二"), 3.0);
    }

    // A disassembly posts its lines and answers its number; a script lacking a side or
    // sending a quantity no window takes posts nothing.
    void assembly()
    {
        const QJsonObject out{{"名称", "可乐"}, {"数量", 2},       {"单位", "瓶"},
                              {"仓库", "门店"}, {"规格", "500ml"}, {"批号", "T1"}};
        const QJsonObject in{{"名称", "可乐"},   {"数量", 1},       {"单位", "瓶"}, {"单价", 2},
                             {"仓库", "仓库二"}, {"规格", "500ml"}, {"批号", "T1"}};
        const double before = stock("门店");
        const QJsonObject done = run("assembly", {{"出", QJsonArray{out}}, {"入", QJsonArray{in}}});
        QVERIFY2(done.value("ok").toBool(), Compact(done).constData());
        QVERIFY(done.value("number").toString().startsWith("CZ-"));
        QCOMPARE(stock("门店"), before - 2);

        QCOMPARE(Messages(run("assembly", {{"出", QJsonArray{out}}})),
                 QStringList{msg::kFillDocumentFirst});
        QJsonObject negative = in;
        negative.insert("数量", -1);
        QVERIFY(!run("assembly", {{"出", QJsonArray{out}}, {"入", QJsonArray{negative}}})
                     .value("ok")
                     .toBool());
        QVERIFY(!run("assembly",
                     {{"单据日期", "昨天"}, {"出", QJsonArray{out}}, {"入", QJsonArray{in}}})
                     .value("ok")
                     .toBool());
        QCOMPARE(stock("门店"), before - 2);
    }
};

QTEST_GUILESS_MAIN(TstFoodctlWarehouse)
#include "tst_foodctl_warehouse.moc"
