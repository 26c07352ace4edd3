/*
 * Keyboard and mouse tests for the customer editor, the customer list, the SMS batch import and
 * the basic settings windows. Each runs on a SQLite posting fixture whose operator sees every area
 * and which already holds one customer. TypeAndTab writes into the focused field and presses Tab,
 * so a test walks a form in its tab order. Modal choosers are driven by WhenShown steps registered
 * before the click that opens them, and results are read from grids, trees, lists and the
 * recording prompter.
 */
#include "core/common/messages.h"
#include "core/mainwindow/basicsettings.h"
#include "core/masterdata/messages.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/comms/tform_duanxun.h"
#include "ui/mainwindow/tform_jichuset.h"
#include "ui/masterdata/tform_dx_edit.h"
#include "ui/masterdata/tform_khinfo.h"
#include "ui/masterdata/tform_pldr.h"
#include "whenshown.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace fm;
using namespace fm::ui;
namespace msg = fm::masterdata::messages;
using Kind = fm::test::RecordingPrompter::Kind;

using fm::test::WhenShown;

namespace {

// An operator who sees every area, with one customer already on file.
struct Shop : test::PostingFixture
{
    // The operator's area setting opens every area; the single seeded customer has zero balance
    // and points.
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        session.user.areas = QStringLiteral("全部");
        exec(main(), "insert into 对象管理 (对象类型, 名称, 电话, 结余, 积分) "
                     "values ('顾客', '李四', '13900000000', 0, 0)");
    }
};

// Types into the field that has the focus, then moves on with Tab as the operator does.
// Chinese arrives as the input method's committed text, digits and letters as keys.
void TypeAndTab(QWidget &window, const QString &text)
{
    // A missing focus widget fails the test, though QVERIFY in this void helper only returns from
    // the helper.
    QWidget *field = window.focusWidget();
    QVERIFY(field);
    bool ascii = true;
    // A single non-ASCII character sends the whole text as one input-method commit. For example,
    // digits go as key clicks, while "东城区" is one commit. Empty text sends nothing, so only the
    // Tab is pressed and the field is skipped.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(field, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
    }
    QTest::keyClick(field, Qt::Key_Tab);
}

QListWidgetItem *CategoryItem(TForm_jichuset &window, const QString &label)
{
    const QList<QListWidgetItem *> items =
        window.categoryList()->findItems(label, Qt::MatchExactly);
    // Only an exact label matches; nullptr means the category is not listed.
    return items.isEmpty() ? nullptr : items.first();
}

void Click(QListWidget *list, QListWidgetItem *item)
{
    // The click lands at the centre of the item's rectangle on the viewport, which is the widget
    // that receives the list's mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

class TestCustomers : public QObject
{
    Q_OBJECT

private slots:
    // A customer entered by keys in the editor is listed by the customer window when the
    // initials of its name are searched, under its new area.
    void newCustomerIsFoundByItsInitials()
    {
        Shop shop;
        TForm_DX_edit editor(shop.session);
        editor.setWindowTitle(msg::kNewCustomerCaption);
        editor.show();
        QCOMPARE(editor.focusWidget()->objectName(), "name");
        TypeAndTab(editor, "张三虎");
        // An empty entry skips a field, here one after the name and one after the phone, which
        // brings focus to the area.
        TypeAndTab(editor, "");
        TypeAndTab(editor, "13812345678");
        TypeAndTab(editor, "");
        QCOMPARE(editor.focusWidget()->objectName(), "area");
        TypeAndTab(editor, "东城区");
        QTest::mouseClick(editor.findChild<QPushButton *>("save"), Qt::LeftButton);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.savedName(), "张三虎");

        TForm_KHinfo window(shop.session);
        window.show();
        QCOMPARE(window.windowTitle(), msg::kCustomersCaption);
        // Two rows: the seeded customer and the one just saved.
        QCOMPARE(window.grid()->recordCount(), 2);
        QTreeWidgetItem *root = window.areaTree()->topLevelItem(0);
        QCOMPARE(root->text(0), msg::kAllAreas);
        QStringList areas;
        for (int i = 0; i < root->childCount(); ++i)
            areas << root->child(i)->text(0);
        // The seeded customer has no area and appears under the unassigned node, followed by the
        // new area.
        QCOMPARE(areas, QStringList({"未划分", "东城区"}));

        auto *search = window.findChild<QLineEdit *>("searchText");
        QCOMPARE(window.focusWidget(), search);
        // Searching "zsh", the initials of the new name, narrows the list to that one customer.
        QTest::keyClicks(search, "zsh");
        QTest::keyClick(search, Qt::Key_Return);
        DataGrid *grid = window.grid();
        QCOMPARE(grid->recordCount(), 1);
        QCOMPARE(grid->value(0, "名称").toString(), "张三虎");
        QCOMPARE(grid->value(0, "电话").toString(), "13812345678");
        QCOMPARE(grid->value(0, "所属区域").toString(), "东城区");
        QVERIFY(shop.prompter.messages().isEmpty());
    }

    // The SMS window takes the mobile numbers of the customers of the chosen member type.
    void smsBatchTakesTheMobileNumbersOfAMemberType()
    {
        Shop shop;
        // Two gold-card customers, one with a landline number and one with a mobile number.
        shop.exec(shop.main(), "insert into 对象管理 (对象类型, 名称, 电话, 会员类型) values "
                               "('顾客', '王五', '02112345678', '金卡'), "
                               "('顾客', '赵六', '13700000000', '金卡')");
        shop.exec(shop.main(), "insert into 常用对象 (对象类型, 名称) values ('会员类型', '金卡')");
        TForm_duanxun window(shop.session);
        window.show();
        // The member-type combo starts with an empty item. Picking the gold card and searching
        // finds both customers before OK returns to the SMS window.
        WhenShown<TForm_pldr>([](TForm_pldr &chooser) {
            QCOMPARE(chooser.windowTitle(), msg::kBatchImportCaption);
            auto *type = chooser.findChild<QComboBox *>("memberType");
            QCOMPARE(type->itemText(0), QString());
            type->setCurrentIndex(type->findText("金卡"));
            QTest::mouseClick(chooser.findChild<QPushButton *>("search"), Qt::LeftButton);
            QCOMPARE(chooser.grid()->recordCount(), 2);
            QTest::mouseClick(chooser.findChild<QPushButton *>("ok"), Qt::LeftButton);
        });
        QTest::mouseClick(window.findChild<QPushButton *>("batchAdd"), Qt::LeftButton);
        auto *recipients = window.findChild<QListWidget *>("recipients");
        // Of the two found, only the mobile number is added as a recipient.
        QCOMPARE(recipients->count(), 1);
        QCOMPARE(recipients->item(0)->text(), "13700000000");
    }

    // Nothing can be done before a category is chosen; a category opens only with its right
    // and then lists its rows.
    void basicSettingsOpenACategoryWithItsRight()
    {
        Shop shop;
        // The first category is used, and the test requires it to be visible. A row is inserted
        // through that category's own connection and table.
        const SettingsCategory &category = SettingsCategories().constFirst();
        QVERIFY(!category.hidden);
        shop.exec(ListConnection(shop.session, category.table, category.type),
                  "insert into " + ListTableName(category.table)
                      + " (对象类型, 名称) values (:type, '测试项')",
                  {{"type", category.type}});
        TForm_jichuset window(shop.session);
        window.show();
        QCOMPARE(window.windowTitle(), msg::kBasicSettingsCaption);
        QCOMPARE(window.focusWidget(), window.categoryList());

        // Pressing add before choosing a category is refused, with a message under the cancelled
        // caption.
        QTest::mouseClick(window.findChild<QPushButton *>("add"), Qt::LeftButton);
        QCOMPARE(shop.prompter.messages(), QStringList({msg::kChooseCategoryFirst}));
        QCOMPARE(shop.prompter.entries().constLast().caption, msg::kCancelled);

        QListWidgetItem *item = CategoryItem(window, category.label);
        QVERIFY(item);
        // Clearing the prompter leaves only the permission refusal for the next check.
        shop.prompter.clear();
        Click(window.categoryList(), item);
        // The refusal names the category's required permission; the table stays hidden and the
        // note shows.
        QCOMPARE(shop.prompter.messages(), QStringList({"对不起，您的权限不够，使用本功能必须要有“"
                                                        + category.permission + "”的权限！"}));
        QCOMPARE(shop.prompter.entries().constFirst().caption, messages::kNoPermissionCaption);
        QVERIFY(!window.table()->isVisible());
        QVERIFY(window.findChild<QLabel *>("note")->isVisible());

        // After the right is granted, the same click opens the category.
        shop.grant(category.permission);
        Click(window.categoryList(), item);
        QVERIFY(window.table()->isVisible());
        QVERIFY(!window.findChild<QLabel *>("note")->isVisible());
        // The table's columns line up with the category's columns minus the row-number column, so
        // the name column's index is looked up in that filtered list.
        QStringList fields;
        for (const GridColumn &column : category.columns)
            if (!IsRowNumberColumn(column))
                fields << column.field;
        const int nameColumn = int(fields.indexOf("名称"));
        QVERIFY(nameColumn >= 0);
        QStringList names;
        for (int r = 0; r < window.table()->rowCount(); ++r)
            names << window.table()->item(r, nameColumn)->text();
        QVERIFY(names.contains("测试项"));
        // An opened category starts read-only, not editing and with no edit triggers.
        QVERIFY(!window.isEditing());
        QCOMPARE(window.table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
};

QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"
