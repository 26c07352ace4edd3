/*
 * Tests the goods editor TForm_SP and several small master-data windows on a session fixture whose
 * main database holds the units 件, 箱 and 瓶. Modal windows are driven through OnModal, which must
 * be queued before the click that calls exec(). Refusals are checked through the recording
 * prompter's messages and captions. Results are checked in the database with scalar queries, or
 * through the masterdata helpers.
 */
#include "core/common/inifile.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/masterdata/categories.h"
#include "core/masterdata/colourgroups.h"
#include "core/masterdata/goods.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/pictures.h"
#include "core/startup/session.h"
#include "recordingprompter.h"
#include "sessionfixture.h"
#include "testdb.h"
#include "ui/masterdata/tform_dwzh.h"
#include "ui/masterdata/tform_mrjg.h"
#include "ui/masterdata/tform_plsetjiagecl.h"
#include "ui/masterdata/tform_sp.h"
#include "ui/masterdata/tform_tmzh.h"
#include "ui/masterdata/tform_xzfl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace fm;
using namespace fm::db;
using fm::ui::TForm_SP;
using fm::ui::TForm_xzfl;
namespace msg = fm::masterdata::messages;

namespace {

struct Fixture : test::SessionFixture
{
    Fixture()
    {
        // These become the unit list the editor and the unit wizard offer.
        for (const char *unit : {"件", "箱", "瓶"})
            RunSql(main(), "insert into 常用对象 (对象类型, 名称) values ('常用单位', :u)",
                   {{"u", QString::fromUtf8(unit)}});
    }
};

// Types text character by character, Chinese included (keyClicks takes ASCII only).
void TypeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs `step` on the modal window that the next exec() opens.
void OnModal(std::function<void(QWidget *)> step)
{
    // A zero-delay timer only fires once the event loop runs. That happens inside the modal exec()
    // started by the next click, so activeModalWidget() is that window.
    QTimer::singleShot(0, [step] { step(QApplication::activeModalWidget()); });
}

} // namespace

class TestGoodsEditor : public QObject
{
    Q_OBJECT

private slots:
    // The editor opens on 条码/编码 and Tab runs through the main fields top to bottom, left
    // to right, before the pages below.
    void opensOnTheCodeAndTabsInReadingOrder()
    {
        Fixture f;
        TForm_SP editor(f.session);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QStringList order{QApplication::focusWidget()->objectName()};
        // Seven Tab presses visit the eight expected names, counting the starting field.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            // An editable list's focus is on its line edit.
            order << (focused->objectName().isEmpty() && focused->parentWidget()
                          ? focused->parentWidget()->objectName()
                          : focused->objectName());
        }
        QCOMPARE(order, (QStringList{"code", "autoCode", "secondCode", "name", "category", "unit",
                                     "producer", "purchasePrice"}));
    }

    void newGoodsWithOtherUnit()
    {
        Fixture f;
        TForm_SP editor(f.session);
        editor.show();
        QCOMPARE(editor.windowTitle(), msg::kNewGoodsCaption);
        auto *name = editor.findChild<QLineEdit *>("name");
        name->setFocus();
        TypeText(name, "鲜%奶[1]");
        // Typed "鲜%奶[1]" keeps only "鲜奶1"; %, [ and ] are dropped.
        QCOMPARE(name->text(), "鲜奶1"); // the characters older look-ups cannot take
        editor.findChild<QComboBox *>("unit")->setCurrentText("件");
        auto *retail = editor.findChild<QLineEdit *>("retailPrice");
        retail->clear();
        // "1a2.5" gives "12.5": the letter is refused and the decimal kept.
        QTest::keyClicks(retail, "1a2.5");
        QCOMPARE(retail->text(), "12.5");
        QCOMPARE(retail->alignment(), Qt::AlignCenter);

        OnModal([](QWidget *wizard) {
            QVERIFY(qobject_cast<fm::ui::TForm_DWZH *>(wizard));
            auto *unitBox = wizard->findChild<QComboBox *>("unit");
            unitBox->setCurrentText("箱");
            // The radio button is found by its text, since the test does not look it up by name.
            for (QObject *child : wizard->findChildren<QObject *>())
                if (child->property("text").toString() == "【件】是小单位")
                    child->setProperty("checked", true);
            // Return on the unit box shows the ratio field, and Return there moves on to the
            // prices.
            QTest::keyClick(unitBox, Qt::Key_Return);
            auto *ratio = wizard->findChild<QLineEdit *>("ratio");
            QVERIFY(ratio->isVisible());
            QTest::keyClicks(ratio, "12");
            QTest::keyClick(ratio, Qt::Key_Return);
            auto *retailBox = wizard->findChild<QLineEdit *>("price1");
            retailBox->setText("140");
            wizard->findChild<QPushButton *>("finish")->click();
        });
        editor.findChild<QPushButton *>("addUnit")->click();
        auto *units = editor.findChild<QTableWidget *>("units");
        QCOMPARE(units->rowCount(), 1);
        // 12 件 to a 箱 is stored as the ratio 1/12, shown as 0.0833333333.
        QCOMPARE(units->item(0, 1)->text(), "0.0833333333");
        QCOMPARE(units->item(0, 6)->text(), "一“箱”里面有“12件”");

        // The same unit again is refused after the wizard.
        OnModal([](QWidget *wizard) {
            wizard->findChild<QComboBox *>("unit")->setCurrentText("箱");
            QTest::keyClick(wizard->findChild<QComboBox *>("unit"), Qt::Key_Return);
            QTest::keyClicks(wizard->findChild<QLineEdit *>("ratio"), "6");
            QTest::keyClick(wizard->findChild<QLineEdit *>("ratio"), Qt::Key_Return);
            wizard->findChild<QPushButton *>("finish")->click();
        });
        editor.findChild<QPushButton *>("addUnit")->click();
        // The wizard finishes, but adding 箱 a second time is refused with UnitExists and the table
        // keeps its single row.
        QCOMPARE(f.prompter.messages(), QStringList({msg::UnitExists("箱")}));
        QCOMPARE(units->rowCount(), 1);

        editor.findChild<QPushButton *>("saveExit")->click();
        QVERIFY(editor.isSaved());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The goods keeps the retail price typed in the editor, while the 箱 row keeps the 140
        // entered in the wizard.
        QCOMPARE(f.scalar("select 销售价 from 商品基本信息 where 名称 = '鲜奶1'").toDouble(), 12.5);
        QCOMPARE(f.scalar("select 销售价 from 商品单位 where 单位名称 = '箱'").toDouble(), 140.0);
    }

    void wizardRefusals()
    {
        Fixture f;
        TForm_SP editor(f.session);
        editor.show();
        // Each refusal below adds one prompter message, in this order. First there is no name;
        // then the name is set but the main unit is blank.
        editor.findChild<QPushButton *>("addUnit")->click();
        editor.findChild<QLineEdit *>("name")->setText("糖");
        editor.findChild<QComboBox *>("unit")->setCurrentText("");
        editor.findChild<QPushButton *>("addUnit")->click();
        editor.findChild<QComboBox *>("unit")->setCurrentText("件");
        OnModal([](QWidget *wizard) {
            auto *unitBox = wizard->findChild<QComboBox *>("unit");
            // Inside the wizard, picking the main unit 件 is refused; 箱 is then accepted, but
            // Return on an empty ratio asks for it.
            unitBox->setCurrentText("件");
            QTest::keyClick(unitBox, Qt::Key_Return);
            unitBox->setCurrentText("箱");
            QTest::keyClick(unitBox, Qt::Key_Return);
            QTest::keyClick(wizard->findChild<QLineEdit *>("ratio"), Qt::Key_Return);
            wizard->close();
        });
        editor.findChild<QPushButton *>("addUnit")->click();
        QCOMPARE(f.prompter.messages(),
                 QStringList({msg::kEnterGoodsNameFirst, msg::kSetMainUnitFirst,
                              msg::UnitIsMainUnit("件"),
                              "请输入" + msg::RatioQuestion("件", "糖", "箱")}));
        f.prompter.clear();
        // With no unit row selected, deleting only prompts.
        editor.findChild<QPushButton *>("deleteUnit")->click();
        QCOMPARE(f.prompter.messages(), QStringList({msg::kChooseUnitToDelete}));
    }

    void modifyRenamesAndKeepsFocusRules()
    {
        Fixture f;
        {
            TForm_SP editor(f.session);
            editor.show();
            QApplication::setActiveWindow(&editor);
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            editor.findChild<QLineEdit *>("name")->setText("");
            editor.findChild<QPushButton *>("saveContinue")->click();
            QCOMPARE(f.prompter.messages(), QStringList({msg::kEnterGoodsName}));
            // An empty name is refused and focus goes back to the name field.
            QVERIFY(editor.findChild<QLineEdit *>("name")->hasFocus());
            editor.findChild<QLineEdit *>("name")->setText("汽水");
            editor.findChild<QComboBox *>("unit")->setCurrentText("瓶");
            editor.findChild<QLineEdit *>("purchasePrice")->setText("2");
            // "保存并继续" keeps the window open for the next goods, with the name cleared and the unit
            // kept.
            editor.findChild<QPushButton *>("saveContinue")->click();
            QVERIFY(editor.isVisible()); // continues with the name cleared, unit kept
            QCOMPARE(editor.findChild<QLineEdit *>("name")->text(), "");
            QCOMPARE(editor.findChild<QComboBox *>("unit")->currentText(), "瓶");
        }
        TForm_SP editor(f.session);
        // Loading an existing goods switches the editor to modify mode: a different caption, no
        // "continue" button, and the exit button reads "保 存".
        QVERIFY(editor.loadGoods("汽水"));
        editor.show();
        QCOMPARE(editor.windowTitle(), msg::kModifyGoodsCaption);
        QVERIFY(!editor.findChild<QPushButton *>("saveContinue")->isVisible());
        QCOMPARE(editor.findChild<QPushButton *>("saveExit")->text(), "保 存");
        QCOMPARE(editor.findChild<QLineEdit *>("cost")->text(), "2"); // cost from purchase
        editor.findChild<QLineEdit *>("name")->setText("苏打水");
        editor.findChild<QPushButton *>("saveExit")->click();
        QVERIFY(editor.isSaved());
        // The table holds only this goods, so the unfiltered query reads the renamed row.
        QCOMPARE(f.scalar("select 名称 from 商品基本信息").toString(), "苏打水");
    }

    // Changing the main unit to one of the goods' other units is refused with the save's
    // own texts, under "操作取消".
    void mainUnitTakenByAnOtherUnit()
    {
        Fixture f;
        GoodsRecord record;
        record.name = QStringLiteral("矿泉水");
        record.unit = QStringLiteral("瓶");
        // 矿泉水 is saved directly with 箱 as an other unit at 1/24, so the editor loads it with that
        // unit row.
        record.otherUnits = {{QStringLiteral("箱"), 1.0 / 24, 0, 0, 0, 0}};
        QCOMPARE(SaveGoods(f.session, record), GoodsSaveResult::Saved);
        TForm_SP editor(f.session);
        QVERIFY(editor.loadGoods("矿泉水"));
        editor.show();
        editor.findChild<QComboBox *>("unit")->setCurrentText("箱");
        editor.findChild<QPushButton *>("saveExit")->click();
        QVERIFY(!editor.isSaved());
        QCOMPARE(f.prompter.messages(),
                 QStringList({msg::MainUnitTaken("箱"), msg::kUpdateFailed}));
        // Both messages are shown, and the first carries the kCancelled caption. The stored main
        // unit stays 瓶.
        QCOMPARE(f.prompter.entries().first().caption, msg::kCancelled);
        QCOMPARE(f.scalar("select 单位 from 商品基本信息").toString(), "瓶");
    }

    void categoryChooser()
    {
        Fixture f;
        // CategoryInit prepares the tree the chooser reads; on its root, only adding a subcategory
        // is offered.
        QVERIFY(CategoryInit(f.main()).has_value());
        TForm_xzfl chooser(f.session);
        QTreeWidget *tree = chooser.tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(chooser.menuItems(), QStringList({"增加下级分类"})); // on the root
        // The answered input is trimmed, so the new category appears as "饮料" and becomes current.
        f.prompter.answerInput(QStringLiteral("  饮料 "));
        chooser.runMenuItem("增加下级分类");
        QCOMPARE(tree->currentItem()->text(0), "饮料");
        QCOMPARE(chooser.menuItems(),
                 QStringList({"增加分类", "增加下级分类", "修改分类名称", "删除分类"}));
        f.prompter.answerInput(QStringLiteral(""));
        // Empty input adds nothing, so the stored count stays at 3.
        chooser.runMenuItem("增加分类"); // empty input does nothing
        QCOMPARE(ReadCategories(f.main()).size(), 3);
        QTest::keyClick(tree, Qt::Key_Return);
        // The chooser's only push button confirms the current item, giving its name and its stored
        // value 3.
        chooser.findChild<QPushButton *>()->click();
        QCOMPARE(chooser.chosenName(), "饮料");
        QCOMPARE(chooser.chosenValue(), 3);
        // The delete question is answered yes; the count then drops from 3 to 2.
        f.prompter.answerAsk(true);
        chooser.runMenuItem("删除分类");
        QCOMPARE(f.prompter.messages(), QStringList({msg::kDeleteCategoryQuestion}));
        QCOMPARE(ReadCategories(f.main()).size(), 2);
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        // On 未分类 only a sibling can be added.
        QCOMPARE(chooser.menuItems(), QStringList({"增加分类"})); // on 未分类
    }

    void pictureUpload()
    {
        Fixture f;
        TForm_SP editor(f.session);
        editor.show();
        editor.findChild<QLineEdit *>("name")->setText("蛋糕");
        const QString bad = QDir(f.testDb.folder()).filePath("bad.jpg");
        QFile badFile(bad);
        QVERIFY(badFile.open(QIODevice::WriteOnly));
        badFile.write("not a picture");
        badFile.close();
        const QString good = QDir(f.testDb.folder()).filePath("good.jpg");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(good, "JPG"));

        QString chosen = bad;
        // The chooser replaces the file dialog. chosen is captured by reference, so changing it
        // changes what the next click picks.
        editor.setPictureChooser([&chosen] { return chosen; });
        editor.findChild<QPushButton *>("uploadPicture")->click();
        // A file that is not a picture is refused and nothing is stored under the goods' key.
        QCOMPARE(f.prompter.messages(), QStringList({msg::kBadPicture}));
        QVERIFY(!LoadGoodsPicture(f.session, PictureKey("蛋糕")).has_value());
        chosen = good;
        editor.findChild<QPushButton *>("uploadPicture")->click();
        QVERIFY(LoadGoodsPicture(f.session, PictureKey("蛋糕")).has_value());
        QVERIFY(!editor.findChild<QLabel *>("picture")->pixmap().isNull());
        // Deleting removes the stored picture again.
        editor.findChild<QPushButton *>("deletePicture")->click();
        QVERIFY(!LoadGoodsPicture(f.session, PictureKey("蛋糕")).has_value());
    }

    // A code known to the reference list fills the new goods, again each time a field is
    // left; a changed goods is never filled.
    void referenceAutofillAndFocusColour()
    {
        Fixture f;
        // The reference database gets the same tables and one goods with code 690, which the
        // editor can fill from.
        f.session.connections.reference = f.testDb.open(Dialect::Sqlite, "reference");
        EnsureTables(*f.session.connections.reference, Database::Reference);
        RunSql(*f.session.connections.reference,
               "insert into 商品基本信息 (编码, 名称, 单位, 生产单位, 采购价, 销售价) values "
               "('690', '好米', '袋', '米厂', 2.5, 4)");
        TForm_SP editor(f.session);
        editor.show();
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto *code = editor.findChild<QLineEdit *>("code");
        auto *name = editor.findChild<QLineEdit *>("name");
        code->setFocus();
        QVERIFY(code->styleSheet().contains("rgb(255, 176, 142)")); // 0x8EB0FF read as BGR
        QTest::keyClicks(code, "690");
        // Return on a code the reference knows fills the name, unit, producer and purchase price.
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(name->text(), "好米");
        QCOMPARE(editor.findChild<QComboBox *>("unit")->currentText(), "袋");
        QCOMPARE(editor.findChild<QComboBox *>("producer")->currentText(), "米厂");
        QCOMPARE(editor.findChild<QLineEdit *>("purchasePrice")->text(), "2.5");
        name->setText("别的名字");
        name->setFocus();
        // Once the code field loses focus, its background goes back to white.
        QVERIFY(code->styleSheet().contains("white"));
        editor.findChild<QLineEdit *>("secondCode")->setFocus(); // leaving the name
        // Leaving the changed name fills the new goods from the reference again, restoring 好米.
        QCOMPARE(name->text(), "好米");

        // A goods that already exists with the same code is loaded into a modify editor. Its name
        // stays 旧米 when Return is pressed on the code.
        RunSql(f.main(),
               "insert into 商品基本信息 (名称, 编码, 单位) values ('旧米', '690', '包')");
        TForm_SP modify(f.session);
        QVERIFY(modify.loadGoods("旧米"));
        QTest::keyClick(modify.findChild<QLineEdit *>("code"), Qt::Key_Return);
        QCOMPARE(modify.findChild<QLineEdit *>("name")->text(), "旧米");
    }

    void smallWindows()
    {
        Fixture f;
        RunSql(f.main(),
               "insert into 常用对象 (对象类型, 名称, 值, 内容) values ('类别', '饮料', 5, '1')");
        RunSql(f.main(), "insert into 商品基本信息 (名称, 类别) values ('可乐', 5)");
        fm::ui::TForm_plsetJIAGECL strategy(f.session, "饮料", 5);
        strategy.findChild<QCheckBox *>("enabled")->setChecked(true);
        strategy.findChild<QPushButton *>()->click();
        QCOMPARE(f.prompter.messages(), QStringList({msg::kStrategySaved}));
        // Saving the strategy with the box ticked turns the flag on for the category's goods.
        QVERIFY(f.scalar("select 启用价格策略 from 商品基本信息").toBool());

        fm::ui::TForm_TMZH rule(f.session);
        // The last radio button sets barcode rule 1.
        rule.findChildren<QRadioButton *>().last()->setChecked(true);
        rule.findChild<QPushButton *>()->click();
        QCOMPARE(ReadBarcodeRule(f.main()), 1);

        // Single-user mode always calls the main unit.
        fm::ui::TForm_mrjg price(f.session);
        QCOMPARE(price.findChild<QComboBox *>("unit")->count(), 1);
        price.findChild<QComboBox *>("price")->setCurrentText("会员价");
        price.findChild<QPushButton *>()->click();
        // Picking 会员价 stores "特价" both in the session settings and under "调用默认价格"/"销售开单" in the
        // settings file.
        QCOMPARE(f.session.settings.salesPriceColumn, "特价");
        QCOMPARE(
            IniFile(f.session.folder.settingsFile()).readString("调用默认价格", "销售开单", ""),
            "特价");
    }
};

QTEST_MAIN(TestGoodsEditor)
#include "tst_goodseditor.moc"
