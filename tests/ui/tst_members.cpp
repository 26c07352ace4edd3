#include "core/db/runner.h"
#include "core/documents/messages.h"
#include "core/till/members.h"
#include "core/till/receipt.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/documents/tform_find.h"
#include "ui/masterdata/tform_khinfo.h"
#include "ui/till/exchangegrid.h"
#include "ui/till/exchangelines.h"
#include "ui/till/memberwindowtexts.h"
#include "ui/till/tform_jfdh.h"
#include "ui/till/tform_setxfmm.h"
#include "ui/till/tform_xzlp.h"
#include "whenshown.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace fm;
using namespace fm::ui;
namespace text = fm::ui::membertext;

using fm::test::WhenShown;

namespace {

// A member with 100 points and a gift of 30 points with 5 units open, of a goods with 10
// in stock at the shop's one warehouse.
struct Shop : test::PostingFixture
{
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        session.user.areas = QStringLiteral("全部");
        exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '主仓库')");
        addGoods(QStringLiteral("保温杯"));
        addStock(QStringLiteral("保温杯"), 10);
        addCounterpart(QStringLiteral("顾客"), QStringLiteral("李四"));
        exec(member(), "update 对象管理 set 积分 = 100 where 名称 = '李四'");
        exec(main(), "insert into 临时数据表 (表类, 名称, 单价, 数量, 单位) "
                     "values ('礼品表', '保温杯', 30, 5, '件')");
    }

    double number(db::Connection &connection, const QString &sql)
    {
        const std::optional<db::RowSet> rows = db::QueryRows(connection, sql);
        return rows && !rows->rows.isEmpty() ? rows->rows.first().first().toDouble() : -1;
    }
};

// Keeps the voucher's lines.
struct CapturingPrinter : till::TextPrinter
{
    bool available() const override { return true; }
    bool begin(const QString &) override { return true; }
    void setFont(const QString &, int, bool) override {}
    bool printLine(const QString &text) override
    {
        lines.append(text);
        return true;
    }
    bool end() override { return true; }

    QStringList lines;
};

// Keys go where the operator's keyboard would send them: to the focused widget of the
// window, which gets its activation back after a dialog as on a desktop.
void Key(QWidget &window, Qt::Key key)
{
    if (!window.isActiveWindow()) {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key);
}

// Answers the password boxes shown one after another, each with the next of `answers`,
// and notes what each box showed: caption, prompt and label.
class PasswordBoxes : public QObject
{
public:
    explicit PasswordBoxes(QStringList answers)
        : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, &PasswordBoxes::answer);
        m_timer.start(10);
    }

    QStringList seen;

private:
    void answer()
    {
        auto *box = qobject_cast<TForm_setxfmm *>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool() || m_answers.isEmpty())
            return;
        box->setProperty("answered", true);
        seen << QStringList{box->windowTitle(), box->findChild<QLabel *>("prompt")->text(),
                            box->findChild<QLabel *>("label")->text()}
                    .join(u'|');
        QTest::keyClicks(box->passwordField(), m_answers.takeFirst());
        QTest::keyClick(box->passwordField(), Qt::Key_Return);
    }

    QStringList m_answers;
    QTimer m_timer;
};

} // namespace

class TestMembersUi : public QObject
{
    Q_OBJECT

private slots:
    // The whole exchange by keyboard: the member from the chooser, a gift from the gift
    // list, two units typed, confirmed and the voucher printed. The points, the gift's open
    // units, the stock and the record follow.
    void exchangeByKeyboard()
    {
        Shop shop;
        CapturingPrinter printer;
        TForm_JFDH window(shop.session);
        window.setVoucherPrinter(&printer);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.windowTitle(), text::kExchangeCaption);
        QCOMPARE(window.focusWidget()->objectName(), "chooseMember");

        WhenShown<TForm_find>([](TForm_find &chooser) {
            QCOMPARE(chooser.windowTitle(), documents::messages::kChooseMember);
            QCOMPARE(chooser.grid()->recordCount(), 1);
            QTest::keyClick(chooser.grid(), Qt::Key_Return);
        });
        Key(window, Qt::Key_Space);
        QCOMPARE(window.member(), "李四");
        QCOMPARE(window.findChild<QLabel *>("points")->text(), "100");

        Key(window, Qt::Key_Tab);
        QCOMPARE(window.focusWidget()->objectName(), "warehouse");
        Key(window, Qt::Key_Tab);
        ExchangeGrid *grid = window.grid();
        QCOMPARE(window.focusWidget(), grid);
        QCOMPARE(grid->currentIndex().column(), grid->columnOf("名称"));

        WhenShown<TForm_xzlp>([](TForm_xzlp &list) {
            QCOMPARE(list.windowTitle(), text::kChooseGiftCaption);
            QCOMPARE(list.grid()->recordCount(), 1);
            QTest::keyClick(list.grid(), Qt::Key_Return);
        });
        Key(window, Qt::Key_Return);
        const ExchangeLinesModel *lines = grid->lines();
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->rows().first().line.warehouse, "主仓库");
        QCOMPARE(grid->currentIndex(), lines->index(0, grid->columnOf("兑换数量")));
        auto *footer = window.findChild<QLabel *>("footer");
        QCOMPARE(footer->text(), text::FooterText("1", "30"));

        Key(window, Qt::Key_2);
        QCOMPARE(window.focusWidget()->objectName(), "cellText");
        Key(window, Qt::Key_Return);
        // The cell editor hands its text over once it has seen the key itself.
        QTRY_COMPARE(lines->rows().first().line.quantity, 2.0);
        QCOMPARE(footer->text(), text::FooterText("2", "60"));

        Key(window, Qt::Key_Tab);
        QCOMPARE(window.focusWidget()->objectName(), "confirm");
        shop.prompter.answerAsk(true);
        Key(window, Qt::Key_Space);
        QCOMPARE(shop.prompter.messages(), QStringList{text::kAskPrintVoucher});

        QCOMPARE(shop.number(shop.member(), "select 积分 from 对象管理 where 名称 = '李四'"), 40.0);
        QCOMPARE(
            shop.number(shop.main(),
                        "select 数量 from 临时数据表 where 表类 = '礼品表' and 名称 = '保温杯'"),
            3.0);
        QCOMPARE(shop.stock("保温杯"), 8.0);
        QCOMPARE(shop.count(shop.main(), "临时数据表", "表类 = '积分兑换纪录'"), 1);
        QCOMPARE(window.findChild<QLabel *>("points")->text(), "40");
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(footer->text(), text::FooterText("0", "0"));
        QVERIFY(printer.lines.contains("剩余积分:40"));
    }

    // The customer window's 设置会员消费密码 asks for the new password twice in the password
    // box; from then on the member's password is the one typed.
    void customerWindowSetsThePassword()
    {
        Shop shop;
        TForm_KHinfo window(shop.session);
        window.show();
        DataGrid *customers = window.grid();
        QCOMPARE(customers->recordCount(), 1);
        customers->setCurrentRecord(0);
        QAction *item = nullptr;
        for (QAction *action : customers->contextMenu()->actions())
            if (action->text() == QStringLiteral("设置会员消费密码"))
                item = action;
        QVERIFY(item && item->isEnabled());

        PasswordBoxes boxes({"1234", "1234"});
        item->trigger();
        const QString caption = QStringLiteral("会员消费密码设置");
        QCOMPARE(boxes.seen, QStringList({caption + "|请输入会员消费时的密码|新密码：",
                                          caption + "|请再次输入新密码|新密码："}));
        QVERIFY(till::HasConsumptionPassword(shop.session, "李四"));
        QVERIFY(till::CheckConsumptionPassword(shop.session, "李四", "1234"));
        QVERIFY(shop.prompter.messages().isEmpty());
    }
};

QTEST_MAIN(TestMembersUi)
#include "tst_members.moc"
