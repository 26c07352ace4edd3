/*
 * Drives the operator and role windows with real key and mouse events against a business database,
 * then checks both the widgets and the rows the windows wrote. Fixture seeds two roles and a
 * logged-in operator, and its roleRows and operatorRow helpers read back what a window saved.
 * ButtonWithText, Type and Child find widgets and feed them text. Each test builds its own Fixture
 * first, so a window sees only that fixture's rows. Questions go to the fixture's prompter, whose
 * answer is set with answerAsk before the action that asks; the messages it recorded are compared
 * afterwards.
 */
#include "core/access/permissions.h"
#include "core/common/checksums.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/mainwindow/messages.h"
#include "recordingprompter.h"
#include "sessionfixture.h"
#include "testdb.h"
#include "ui/mainwindow/tform_czygl.h"
#include "ui/mainwindow/tform_qxfp.h"
#include "ui/mainwindow/tquanxianshezhi1.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace fm;
using namespace fm::db;
using fm::ui::TForm_czygl;
using fm::ui::TForm_QXfp;
using fm::ui::Tquanxianshezhi1;
namespace msg = fm::mainwindow::messages;

namespace {

// A business database with the roles 总经理 (everything) and 收银员 (nothing ticked) and
// the operator 管理员, logged in.
struct Fixture : test::SessionFixture
{
    Fixture()
    {
        // Each role gets a row with empty 内容, and 总经理 also gets a row holding 全部权限. The save test
        // expects the saved 收银员 rows to keep that empty row first in ID order.
        for (const auto &[role, content] :
             {std::pair{"总经理", ""}, {"总经理", "全部权限"}, {"收银员", ""}})
            RunSql(main(), "insert into 常用对象 (对象类型, 名称, 内容) values ('角色', :r, :c)",
                   {{"r", QString::fromUtf8(role)}, {"c", QString::fromUtf8(content)}});
        // 权限1 holds the operator's role, which must match session.user.role set below.
        RunSql(main(), "insert into 操作员 (用户名, 密码, 姓名, 权限1, 操作仓库) values "
                       "('管理员', 'x', '管理员', '总经理', '全部')");
        // The windows read the logged-in user from the session, so it must name the operator row
        // inserted above.
        session.user.userName = QStringLiteral("管理员");
        session.user.role = QStringLiteral("总经理");
    }

    // Lists every 内容 stored under the role name in ID order, so a saved role can be compared row
    // by row. The filter is on 名称 alone, and an unknown role gives an empty list.
    QStringList roleRows(const QString &role)
    {
        QStringList contents;
        SqlRun run =
            RunSql(main(), "select 内容 from 常用对象 where 名称 = :r order by ID", {{"r", role}});
        while (run.next())
            contents.append(run.value("内容").toString());
        return contents;
    }

    // Gives 密码, 姓名, 权限1 and 操作仓库 of the operator, or an empty list when no row has that login. The
    // login itself is left out because the caller already knows it.
    QStringList operatorRow(const QString &login)
    {
        SqlRun run = RunSql(main(), "select * from 操作员 where 用户名 = :l", {{"l", login}});
        if (!run.next())
            return {};
        QStringList values;
        for (const char *column : {"密码", "姓名", "权限1", "操作仓库"})
            values.append(run.value(QString::fromUtf8(column)).toString());
        return values;
    }
};

// Searches all descendants and returns the first push button whose text matches exactly, or
// nullptr; callers check the pointer before clicking.
QPushButton *ButtonWithText(QWidget *window, const QString &text)
{
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// QTest::keyClicks sends Latin-1 only; Chinese text arrives as one key event per character.
void Type(QWidget *widget, const QString &text)
{
    // Key_unknown with the character as text makes the widget insert the character without acting
    // on a key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Looks a child up by objectName; the result is null when no child has that name or its type
// differs.
template<typename T> T *Child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class TstOperatorWindows : public QObject
{
    Q_OBJECT

private slots:
    void roleEditorTicksAGroupAndSavesIt();
    void operatorListTabsToItsButtons();
    void operatorEditorAddsWithTheKeyboard();
    void operatorEditorChangesThePasswordOnlyWhenAsked();
};

void TstOperatorWindows::roleEditorTicksAGroupAndSavesIt()
{
    Fixture f;
    QPointer<TForm_QXfp> window = new TForm_QXfp(f.session);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *roles = Child<QTreeWidget>(window, "roleTree");
    auto *permissions = Child<QTreeWidget>(window, "permissionTree");
    QPushButton *save = ButtonWithText(window, msg::kSaveRole);
    QVERIFY(roles && permissions && save);
    // The permission tree stays disabled until a role is current.
    QVERIFY(!permissions->isEnabled());

    roles->setFocus();
    roles->setCurrentItem(roles->topLevelItem(0));
    QTest::keyClick(roles, Qt::Key_Down);
    QTest::keyClick(roles, Qt::Key_Down);
    QCOMPARE(roles->currentItem()->text(0), QStringLiteral("收银员"));
    QVERIFY(permissions->isEnabled());
    // 收银员 has nothing ticked, so the root shows Unchecked, and Save stays off while nothing has
    // changed.
    QTreeWidgetItem *root = permissions->topLevelItem(0);
    QCOMPARE(root->checkState(0), Qt::Unchecked);
    QVERIFY(!save->isEnabled());

    permissions->setFocus();
    permissions->setCurrentItem(root);
    QTest::keyClick(permissions, Qt::Key_Down);
    QCOMPARE(permissions->currentItem()->text(0), QStringLiteral("采购管理"));
    // Space on a group ticks all of its leaves, so the fourth leaf is Checked. Because the other
    // groups stay unticked, the root becomes PartiallyChecked.
    QTest::keyClick(permissions, Qt::Key_Space);
    QCOMPARE(root->child(0)->child(3)->checkState(0), Qt::Checked);
    QCOMPARE(root->checkState(0), Qt::PartiallyChecked);
    QVERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(f.prompter.messages(), QStringList{msg::kRoleSaved});
    // Six rows are expected: the seeded empty row, the group name, then its four leaves.
    QCOMPARE(f.roleRows("收银员"), (QStringList{"", "采购管理", "物品采购入库", "物品退还供应商",
                                                "物品入库记录查询", "物品退货记录查询"}));
    QVERIFY(!save->isEnabled());

    // An unsaved change is offered for saving when another role is chosen; No drops it.
    QTest::keyClick(permissions, Qt::Key_Down);
    // Down enters the ticked group's first leaf, and Space unticks it, which leaves the group
    // partly ticked.
    QTest::keyClick(permissions, Qt::Key_Space);
    QCOMPARE(root->child(0)->checkState(0), Qt::PartiallyChecked);
    // The answer must be set before the key press that switches roles, because the question is
    // asked during that press.
    f.prompter.clear();
    f.prompter.answerAsk(false);
    roles->setFocus();
    QTest::keyClick(roles, Qt::Key_Up);
    QCOMPARE(f.prompter.messages(), QStringList{msg::kPermissionsChanged});
    // Answering No keeps the six rows saved earlier untouched.
    QCOMPARE(f.roleRows("收银员").size(), 6);
    QCOMPARE(roles->currentItem()->text(0), QStringLiteral("总经理"));
    // The tree now shows 总经理, whose 全部权限 row ticks everything.
    QCOMPARE(root->checkState(0), Qt::Checked);

    // Unticking everything leaves no group ticked over empty leaves.
    permissions->setFocus();
    permissions->setCurrentItem(root);
    // Space on the fully ticked root unticks every group and leaf.
    QTest::keyClick(permissions, Qt::Key_Space);
    for (int group = 0; group < root->childCount(); ++group)
        QCOMPARE(root->child(group)->checkState(0), Qt::Unchecked);

    // The window was made with new and is held only by a QPointer. QTRY_VERIFY keeps the event
    // loop running until closing has destroyed it.
    window->close();
    QTRY_VERIFY(window.isNull());
}

void TstOperatorWindows::operatorListTabsToItsButtons()
{
    Fixture f;
    Tquanxianshezhi1 list(f.session);
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    auto *table = Child<QTableWidget>(&list, "operators");
    table->setFocus();
    // A QTableWidget can take Tab for moving between cells. The check is that Tab leaves the table
    // for one of the window's buttons.
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
}

void TstOperatorWindows::operatorEditorAddsWithTheKeyboard()
{
    Fixture f;
    TForm_czygl editor(f.session, OperatorEditMode::Add);
    QCOMPARE(editor.windowTitle(), msg::kAddOperator);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto *login = Child<QLineEdit>(&editor, "login");
    auto *password = Child<QLineEdit>(&editor, "password");
    auto *fullName = Child<QLineEdit>(&editor, "fullName");
    auto *role = Child<QComboBox>(&editor, "role");
    QVERIFY(login && password && fullName && role);
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    fullName->setFocus();
    // Return with an empty login refuses to save, reports kEmptyLogin and puts the focus on the
    // login box.
    QTest::keyClick(fullName, Qt::Key_Return);
    QCOMPARE(f.prompter.messages(), QStringList{msg::kEmptyLogin});
    QCOMPARE(QApplication::focusWidget(), login);

    Type(login, "王五");
    QTest::keyClick(login, Qt::Key_Tab);
    // Whatever Tab focuses after the login receives the password. The stored 密码 is then checked as
    // Md5Hex("abc"), not the typed text.
    Type(QApplication::focusWidget(), "abc");
    Type(fullName, "王五");
    // One Down in the role box moves from 总经理 to 收银员, the second role seeded.
    QTest::keyClick(role, Qt::Key_Down);
    QCOMPARE(role->currentText(), QStringLiteral("收银员"));
    QTest::keyClick(fullName, Qt::Key_Return);
    QVERIFY(editor.isSaved());
    QVERIFY(!editor.isVisible());
    // 操作仓库 comes out as 全部 although the test never typed it.
    QCOMPARE(f.operatorRow("王五"), (QStringList{Md5Hex("abc"), "王五", "收银员", "全部"}));
}

void TstOperatorWindows::operatorEditorChangesThePasswordOnlyWhenAsked()
{
    Fixture f;
    TForm_czygl editor(f.session, OperatorEditMode::Change,
                       {"管理员", "管理员", "总经理", "全部", "全部"});
    QCOMPARE(editor.windowTitle(), msg::kChangeOperator);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto *login = Child<QLineEdit>(&editor, "login");
    auto *password = Child<QLineEdit>(&editor, "password");
    QVERIFY(login->isReadOnly());
    QVERIFY(!password->isVisible());

    // The password box is hidden in Change mode and appears only after kChangePassword is clicked,
    // with the focus already inside it.
    QTest::mouseClick(ButtonWithText(&editor, msg::kChangePassword), Qt::LeftButton);
    QVERIFY(password->isVisible());
    QCOMPARE(QApplication::focusWidget(), password);
    Type(password, "新密码");
    QTest::keyClick(password, Qt::Key_Return);
    QVERIFY(editor.isSaved());
    // Only 密码 changes, stored as the MD5 hex of the new text; name, role and warehouse keep their
    // values.
    QCOMPARE(f.operatorRow("管理员"), (QStringList{Md5Hex("新密码"), "管理员", "总经理", "全部"}));
}

QTEST_MAIN(TstOperatorWindows)
#include "tst_operatorwindows.moc"
