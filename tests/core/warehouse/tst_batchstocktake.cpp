// The batch stocktake: the open batches listed, gains and losses posted row by row, the
// refusals and failures, the numbers and the spreadsheet export.

#include "core/db/runner.h"
#include "core/warehouse/batchstocktake.h"
#include "core/warehouse/messages.h"
#include "sessionfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::db;
using namespace fm::warehouse;
namespace msg = fm::warehouse::messages;

namespace {

const QDateTime kProduced(QDate(2026, 1, 1), QTime(0, 0));

// 牛奶 in 件 (a 箱 is 12 件). Open in 总仓: B1 made 2026-01-01 in two lines, 6 of 10 left at 2
// and then 2 at 4; B2 without a date, 5 at 3; 3 without a batch (one line with an empty
// batch, one with none) at 1. Not counted: a closed batch, a sale, another warehouse, a unit with
// ratio 0.
struct Shop : test::SessionFixture
{
    explicit Shop(Dialect dialect)
        : SessionFixture(dialect)
    {
        session.user.userName = "张三";
        session.user.fullName = "张三丰";
        session.clock = SessionClock([] { return qint64(0); });
        session.clock.setBase(QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15)));
        exec("insert into 商品基本信息 (名称, 单位, 编码, 类型, 保质期) values ('牛奶', '件', "
             "'N1', '乳品', '30')");
        exec("insert into 商品单位 (商品名称, 单位名称, 比率) values ('牛奶', '件', 1), ('牛奶', "
             "'箱', 0.0833333333333333)");
        exec("insert into 库存 (编码, 名称, 类型, 规格, 数量, 单位, 仓库, 采购价) values ('N1', "
             "'牛奶', '乳品', '1L', '14', '件', '总仓', 9.5)");
        batch("采购入库", "总仓", "B1", kProduced, 10, 4, 1, 2, 1);
        batch("采购入库", "总仓", "B1", kProduced, 2, 0, 1, 4, 9);
        batch("采购入库", "总仓", "B2", {}, 5, 0, 1, 3, 2);
        batch("成品入库", "总仓", "", {}, 2, 0, 1, 1, 3);
        batch("成品入库", "总仓", QString(), {}, 1, 0, 1, 1, 4);
        batch("采购入库", "总仓", "B3", kProduced, 3, 3, 1, 2, 5);
        batch("销售单", "总仓", "B1", kProduced, 100, 0, 1, 2, 6);
        batch("采购入库", "分仓", "B1", kProduced, 7, 0, 1, 2, 7);
        batch("采购入库", "总仓", "B4", kProduced, 50, 0, 0, 2, 8);
    }

    void exec(const QString &sql, const Params &params = {})
    {
        QVERIFY2(Run(main(), sql, params), qPrintable(sql));
    }
    void batch(const QString &type, const QString &warehouse, const QString &batchName,
               const QDateTime &produced, double quantity, double issued, double ratio,
               double price, int day)
    {
        exec("insert into 出入库表 (单据编号, 单据类型, 名称, 仓库, 批号, 生产日期, 数量, "
             "已出数量, 比率, 单位, 采购价, 操作时间) values ('X', :t, '牛奶', :w, :b, :pd, :q, "
             ":o, :r, '件', :p, :at)",
             {{"t", type},
              {"w", warehouse},
              {"b", batchName.isNull() ? QVariant(QMetaType(QMetaType::QString)) : batchName},
              {"pd",
               produced.isValid() ? QVariant(produced) : QVariant(QMetaType(QMetaType::QDateTime))},
              {"q", quantity},
              {"o", issued},
              {"r", ratio},
              {"p", price},
              {"at", QDateTime(QDate(2026, 2, day), QTime(8, 0))}});
    }
    QList<BatchCountRow> countRows()
    {
        const auto rows = BatchCountRows(session, "牛奶", "总仓");
        return rows.value_or(QList<BatchCountRow>());
    }
    // Every posted line, "number|type|batch|quantity|ratio|cost|sale|remark|operator".
    QStringList postedLines()
    {
        QStringList shown;
        SqlRun run = RunSql(main(), "select 单据编号, 单据类型, 批号, 数量, 比率, 采购价, 销售价, "
                                    "备注, 操作员 from 出入库表 where 对象 = '盘点' order by ID");
        while (run.next()) {
            QStringList cells;
            for (const char *column : {"单据编号", "单据类型", "批号", "数量", "比率", "采购价",
                                       "销售价", "备注", "操作员"})
                cells << run.value(QString::fromUtf8(column)).toString();
            shown << cells.join(u'|');
        }
        return shown;
    }
    QStringList headers()
    {
        QStringList shown;
        SqlRun run = RunSql(main(), "select 单据号, 单据类型, 品种数, 结算方式 from 出入库集 "
                                    "order by ID");
        while (run.next())
            shown << QStringLiteral("%1|%2|%3|%4")
                         .arg(run.value("单据号").toString(), run.value("单据类型").toString(),
                              run.value("品种数").toString(), run.value("结算方式").toString());
        return shown;
    }
    QString summaryQuantity()
    {
        return scalar("select 数量 from 库存 where 名称 = '牛奶' and 仓库 = '总仓'").toString();
    }
};

CountedBatch Counted(const BatchCountRow &row, const QString &counted)
{
    return {row, counted};
}

} // namespace

class TestBatchStocktake : public QObject
{
    Q_OBJECT

private slots:
    // One row per open batch and date; a missing and an empty batch are one; closed
    // batches, outbound lines, other warehouses and unknown ratios count nothing.
    void openBatchesListed_data() { test::AddEngineRows(); }
    void openBatchesListed()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        QStringList shown;
        for (const BatchCountRow &row : shop.countRows())
            shown << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(row.warehouse, row.batch, row.productionDate.toString("yyyy-MM-dd"))
                         .arg(row.quantity)
                         .arg(row.unit);
        QCOMPARE(shown, QStringList({"总仓|B1|2026-01-01|8|件", "总仓|B2||5|件", "总仓|||3|件"}));
    }

    // A loss leaves the oldest lines of its batch first, across two lines, at their cost; a
    // gain comes in at what the open batches then cost on average; an equal count writes
    // nothing but still takes its place in the numbering.
    void gainEqualAndLoss_data() { test::AddEngineRows(); }
    void gainEqualAndLoss()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        const QList<BatchCountRow> rows = shop.countRows();
        QCOMPARE(rows.size(), 3);
        BatchStocktake count(shop.session, "牛奶");
        QVERIFY(count.confirm({Counted(rows[0], " 1 "), Counted(rows[1], "5"),
                               Counted(rows[2], "5"), Counted(rows[2], "")}));

        // What the loss took: 6 at 2 and 1 at 4; what stayed open for the gain: 1 at 4, 5
        // at 3 and 3 at 1.
        const QString issued = QVariant(16.0 / 7).toString();
        const QString average = QVariant(22.0 / 9).toString();
        QCOMPARE(shop.postedLines(), QStringList({"261213093015-1|报损出库|B1|7|1|" + issued
                                                      + "|9.5|电脑：8盘点：1|张三[张三丰]",
                                                  "261213093015-3|报益入库||2|1|" + average
                                                      + "|0|电脑：3盘点：5|张三[张三丰]"}));
        QCOMPARE(shop.headers(),
                 QStringList({"261213093015-1|报损出库|1|现金", "261213093015-3|报益入库|1|现金"}));
        QCOMPARE(shop.summaryQuantity(), QString("9"));
        QStringList issuedPerLine;
        SqlRun run = RunSql(shop.main(), "select 已出数量 from 出入库表 where 批号 = 'B1' and "
                                         "仓库 = '总仓' and 单据类型 = '采购入库' order by ID");
        while (run.next())
            issuedPerLine << run.value("已出数量").toString();
        QCOMPARE(issuedPerLine, QStringList({"10", "1"}));
        QCOMPARE(shop.prompter.messages(), QStringList({msg::kStocktakeDone}));
    }

    // Refusals and failures leave everything as it was and say which row and step.
    void refusalsChangeNothing_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        for (const Dialect dialect : test::TestDb::Engines()) {
            const char *engine = dialect == Dialect::Sqlite ? "SQLite" : "PostgreSQL";
            const auto row = [&](const char *name, const char *situation, const QString &text) {
                QTest::addRow("%s %s", engine, name) << dialect << situation << text;
            };
            row("goods not in summary", "no summary", msg::kGoodsNotInSummary);
            row("loss beyond stock", "short",
                "牛奶 - B1 - 2026-01-01" + msg::Shortfall("12", "件"));
            row("gain without open batches", "empty warehouse",
                "牛奶 - B1 - 2026-01-01" + msg::WriteFailed(100000));
            row("header not written", "no headers",
                "牛奶 - B1 - 2026-01-01" + msg::WriteFailed(100002));
        }
    }
    void refusalsChangeNothing()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, situation);
        QFETCH(QString, message);
        Shop shop(dialect);
        BatchCountRow row = shop.countRows().value(0);
        QString counted = "9";
        if (situation == "no summary") {
            shop.exec("delete from 库存");
        } else if (situation == "short") {
            row.quantity = 20; // another workstation issued most of it meanwhile
            counted = "0";
        } else if (situation == "empty warehouse") {
            row.warehouse = "空仓";
        } else {
            shop.exec("drop table 出入库集");
        }
        const int linesBefore = shop.scalar("select count(*) from 出入库表").toInt();
        BatchStocktake count(shop.session, "牛奶");
        QVERIFY(count.countRow(Counted(row, counted)).has_value());
        QCOMPARE(shop.prompter.messages(), QStringList({message}));
        QCOMPARE(shop.scalar("select count(*) from 出入库表").toInt(), linesBefore);
        QCOMPARE(shop.scalar("select sum(已出数量) from 出入库表").toDouble(), 7.0);
        if (situation != "no summary")
            QCOMPARE(shop.summaryQuantity(), QString("14"));
    }

    // A number some document already has is passed by a second.
    void numbersSkipThoseInUse()
    {
        Shop shop(Dialect::Sqlite);
        shop.exec("insert into 出入库集 (单据号, 单据类型) values ('261213093015-1', '销售单')");
        BatchStocktake count(shop.session, "牛奶");
        QCOMPARE(count.countRow(Counted(shop.countRows().value(1), "6")), CountResult::Posted);
        QCOMPARE(count.lastNumber(), QString("261213093016-1"));
    }

    // Names and batches holding XML's own characters stay text in the sheet; the program
    // folder's template is used when it has one; a file that cannot be written is told.
    void exportEscapesEveryCell()
    {
        Shop shop(Dialect::Sqlite);
        QTemporaryDir out;
        BatchCountRow row{"总仓", "A&B<1>", kProduced, 2.5, "件"};
        const QString rows = BatchCountSheetRows(shop.session, {row});
        QVERIFY(rows.contains("<Data ss:Type=\"String\">A&amp;B&lt;1&gt;</Data>"));
        QVERIFY(rows.contains("<Data ss:Type=\"Number\">2.5</Data>"));

        QString error;
        QVERIFY(ExportBatchCount(shop.session, "奶&<糖>", rows, 1, out.filePath("count"), &error));
        QFile written(out.filePath("count.xls"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(written.readAll());
        QVERIFY(sheet.contains("奶&amp;&lt;糖&gt;"));
        QVERIFY(sheet.contains("ss:ExpandedRowCount=\"4\""));
        QVERIFY(sheet.contains(rows));
        QVERIFY(!sheet.contains('%'));

        QFile custom(QDir(shop.session.folder.home).filePath("xls.dll"));
        QVERIFY(custom.open(QIODevice::WriteOnly));
        custom.write("<t n=\"%jilushu%\">%biaoti%</t>");
        custom.close();
        QVERIFY(ExportBatchCount(shop.session, "糖", rows, 5, out.filePath("custom"), &error));
        QFile second(out.filePath("custom.xls"));
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(second.readAll()), QString("<t n=\"8\">糖</t>"));

        QVERIFY(!ExportBatchCount(shop.session, "糖", rows, 1, out.filePath("no/such/folder/x"),
                                  &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBatchStocktake)
#include "tst_batchstocktake.moc"
