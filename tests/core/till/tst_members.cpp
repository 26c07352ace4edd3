/*
 * Tests member point exchange, consumption passwords and the gift catalogue, on each engine and
 * with members held either in the main database or kept separate. The Shop fixture seeds one
 * member with 100 points and two gifts whose goods have stock. state() joins every value an
 * exchange can change, so a refused exchange can be shown to leave all of them as they were.
 * Answers stands in for the password dialog: it hands out queued replies in order and records each
 * prompt.
 */
#include "core/common/passworddigest.h"
#include "core/till/members.h"
#include "postingfixture.h"

#include <QTest>

using namespace fm;
using namespace fm::till;
using fm::db::Dialect;

namespace {

// A member with 100 points and two gifts in the catalogue, their goods in stock.
struct Shop : test::PostingFixture
{
    Shop(Dialect dialect, bool separate)
        : PostingFixture(dialect)
    {
        // With separate set, members live apart from the main database, so member() and main() are
        // different connections.
        if (separate)
            separateMembers();
        exec(member(), "insert into 对象管理 (对象类型, 名称, 积分, 密码) values ('顾客', '老王', "
                       "100, '')");
        addGoods("保温杯");
        addGoods("雨伞");
        addStock("保温杯", 10);
        addStock("雨伞", 10);
        // The gift catalogue is kept in 临时数据表 under 表类 礼品表: here 单价 holds the points per unit and
        // 数量 the units left open, 5 of 保温杯 and 1 of 雨伞.
        exec(main(), "insert into 临时数据表 (表类, 名称, 单价, 数量, 单位) values ('礼品表', "
                     "'保温杯', 40, 5, '件'), ('礼品表', '雨伞', 30, 1, '件')");
    }

    static ExchangeLine Line(const QString &gift, double quantity, double points)
    {
        ExchangeLine line;
        line.name = gift;
        line.quantity = quantity;
        line.points = points;
        // Each line takes its goods from 主仓库, where the constructor's stock was added. The
        // refusals test points one line at another warehouse.
        line.unit = QStringLiteral("件");
        line.warehouse = QStringLiteral("主仓库");
        return line;
    }

    double points()
    {
        return scalar(member(), "select 积分 from 对象管理 where 名称 = '老王'").toDouble();
    }
    double open(const QString &gift)
    {
        return scalar("select 数量 from 临时数据表 where 表类 = '礼品表' and 名称 = :n",
                      {{"n", gift}})
            .toDouble();
    }

    // Everything an exchange may touch, to see a refusal changed nothing.
    QString state()
    {
        // The last field counts rows in 临时数据表 whose 表类 starts with 积分兑换, which the exchange leaves
        // as a record.
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(points())
            .arg(open("保温杯"))
            .arg(open("雨伞"))
            .arg(stock("保温杯"))
            .arg(stock("雨伞"))
            .arg(count(main(), "临时数据表", "表类 like '积分兑换%'"));
    }
};

// Answers the password dialog from a list, one answer per question.
SecretAsker Answers(QList<std::optional<QString>> answers, QStringList *asked)
{
    // The list is captured by value and the lambda is mutable, so each call takes the next answer.
    // Once the list is empty it returns nullopt, which a caller sees the same way as a cancelled
    // dialog. Every prompt is recorded even when no answer is left.
    return [answers, asked](const QString &, const QString &prompt,
                            const QString &) mutable -> std::optional<QString> {
        asked->append(prompt);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    };
}

} // namespace

class TestMembers : public QObject
{
    Q_OBJECT

private slots:
    void exchange_data() { test::AddEngineAndMemberRows(); }

    // Points, the gift's open units, the stock and the record all move together.
    void exchange()
    {
        QFETCH(Dialect, dialect);
        QFETCH(bool, separateMembers);
        Shop shop(dialect, separateMembers);
        const ExchangeResult done = ExchangePoints(
            shop.session, "老王", {Shop::Line("保温杯", 2, 40), Shop::Line("雨伞", 1, 12.5)});
        QVERIFY(done.ok);
        QVERIFY(done.number.startsWith("DH-"));
        QCOMPARE(done.points, 8.0); // 100 − whole(92.5)
        QCOMPARE(shop.points(), 8.0);
        // The open units drop by the amounts exchanged, 5−2 = 3 and 1−1 = 0, and the stock drops
        // from 10 to 8.
        QCOMPARE(shop.open("保温杯"), 3.0);
        QCOMPARE(shop.open("雨伞"), 0.0);
        QCOMPARE(shop.stock("保温杯"), 8.0);
        // The name filter 王 matches 老王. There is one row per gift line, and the first row's total
        // is 2×40 = 80.
        const auto records =
            ExchangeRecords(shop.session, QDate(2026, 12, 13), QDate(2026, 12, 13), "王");
        QVERIFY(records);
        QCOMPARE(records->rows.size(), 2);
        QCOMPARE(records->value(0, "总积分").toDouble(), 80.0);
        QCOMPARE(records->value(0, "单号").toString(), done.number);
        QVERIFY(ExchangeRecords(shop.session, QDate(2026, 12, 14), QDate(2026, 12, 20), "")
                    ->rows.isEmpty());
    }

    void refusals_data() { test::AddEngineAndMemberRows(); }

    // Points short, too few units open, no stock row, a fraction: told, nothing changed.
    void refusals()
    {
        QFETCH(Dialect, dialect);
        QFETCH(bool, separateMembers);
        Shop shop(dialect, separateMembers);
        const QString before = shop.state();
        ExchangeLine elsewhere = Shop::Line("保温杯", 1, 40);
        elsewhere.warehouse = "二号仓";
        // The checks run in order: 3×40 = 120 is more than 100 points, 雨伞 has 1 open unit, 二号仓 has
        // no stock row, and 0.5 is not a whole number. In the mixed cases the valid 保温杯 line must
        // not be applied either.
        const QList<std::pair<QList<ExchangeLine>, QString>> cases{
            {{Shop::Line("保温杯", 3, 40)}, "当前积分不足，兑换取消！        "},
            {{Shop::Line("保温杯", 1, 40), Shop::Line("雨伞", 2, 10)},
             "雨伞 兑换数量超出礼品剩余数量,操作取消！   "},
            {{Shop::Line("保温杯", 1, 40), elsewhere},
             "商品信息库里未找到对应的商品，无法更新库存，兑换取消！        "},
            {{Shop::Line("保温杯", 0.5, 40)}, "保温杯 兑换数量必须是正整数，操作取消！"},
        };
        for (const auto &[lines, message] : cases) {
            shop.prompter.clear();
            QVERIFY(!ExchangePoints(shop.session, "老王", lines).ok);
            QCOMPARE(shop.prompter.messages(), QStringList{message});
            QCOMPARE(shop.state(), before);
        }
    }

    // Set (no old password asked the first time), change (old one checked), clear (its
    // right), and a password older versions kept in clear.
    void consumptionPassword()
    {
        Shop shop(Dialect::Sqlite, false);
        QStringList asked;
        // Both answers go to the new password; with no password stored yet, no old one is asked
        // for.
        QVERIFY(SetConsumptionPassword(shop.session, "老王", Answers({"1234", "1234"}, &asked)));
        QCOMPARE(asked, (QStringList{"请输入会员消费时的密码", "请再次输入新密码"}));
        QVERIFY(IsPasswordDigest(
            shop.scalar(shop.member(), "select 密码 from 对象管理 where 名称 = '老王'")
                .toString()));
        QVERIFY(CheckConsumptionPassword(shop.session, "老王", "1234"));

        asked.clear();
        // Now that a password exists, the first answer is checked as the old one.
        QVERIFY(!SetConsumptionPassword(shop.session, "老王", Answers({"9999"}, &asked)));
        QCOMPARE(shop.prompter.messages().last(),
                 QStringLiteral("对不起，您输入的旧密码不正确，操作取消！"));
        // The old password passes, but the two new ones differ, so the stored password stays 1234.
        QVERIFY(!SetConsumptionPassword(shop.session, "老王", Answers({"1234", "5", "6"}, &asked)));
        QCOMPARE(shop.prompter.messages().last(),
                 QStringLiteral("对不起，您两次输入的新密码不一致，操作取消！"));
        QVERIFY(CheckConsumptionPassword(shop.session, "老王", "1234"));

        // Clearing is refused until the right 清空会员消费密码 is granted.
        QVERIFY(!ClearConsumptionPassword(shop.session, "老王"));
        shop.grant("清空会员消费密码");
        QVERIFY(ClearConsumptionPassword(shop.session, "老王"));
        QCOMPARE(shop.prompter.messages().last(), QStringLiteral("操作成功，当前该会员密码为空！"));
        QVERIFY(!HasConsumptionPassword(shop.session, "老王"));

        // Writes a plain-text password straight into the table, the way it was kept before
        // digests.
        shop.exec(shop.member(), "update 对象管理 set 密码 = 'abc' where 名称 = '老王'");
        QVERIFY(!CheckConsumptionPassword(shop.session, "老王", "abd"));
        QVERIFY(CheckConsumptionPassword(shop.session, "老王", "abc"));
        // A successful check against a plain-text password replaces it with its digest, and the
        // same password still passes afterwards.
        QVERIFY(IsPasswordDigest(
            shop.scalar(shop.member(), "select 密码 from 对象管理 where 名称 = '老王'")
                .toString()));
        QVERIFY(CheckConsumptionPassword(shop.session, "老王", "abc"));
    }

    void giftCatalogue()
    {
        Shop shop(Dialect::Sqlite, false);
        // Arguments are id, name, points, open units and unit. The three refusals show the
        // messages in that order: no name, no open units, no points.
        QVERIFY(!SaveGift(shop.session, {}, "", "10", "5", "件"));
        QVERIFY(!SaveGift(shop.session, {}, "雨伞", "10", "", "件"));
        QVERIFY(!SaveGift(shop.session, {}, "雨伞", "", "5", "件"));
        QCOMPARE(shop.prompter.messages(), (QStringList{"请选择要参与兑换的商品名称     ",
                                                        "请输入开放该礼品兑换的总数量     ",
                                                        "请输入兑换该礼品所需的积分数量     "}));
        QVERIFY(SaveGift(shop.session, {}, "雨伞", "10", "5", "件"));
        QList<Gift> gifts = LoadGifts(shop.session).value();
        // The two seeded gifts plus the new one make three.
        QCOMPARE(gifts.size(), 3);
        QCOMPARE(gifts.last().points, 10.0);
        // Passing the existing id updates that gift in place, setting it to 12 points and 4 open
        // units.
        QVERIFY(SaveGift(shop.session, gifts.last().id, "雨伞", "12", "4", "件"));
        QCOMPARE(LoadGifts(shop.session).value().last().open, 4.0);
        // Deleting asks for confirmation; the prompter is set to answer yes.
        shop.prompter.answerAsk(true);
        QVERIFY(DeleteGift(shop.session, gifts.last()));
        QCOMPARE(LoadGifts(shop.session).value().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMembers)
#include "tst_members.moc"
