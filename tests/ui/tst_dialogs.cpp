// Message boxes belong to the window the operator is working in, and speak Chinese.

#include "ui/common/dialogprompter.h"
#include "ui/startup/application.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace fm::ui;

namespace {

// Runs `look` on the message box once it is up, then closes it.
void WhenBoxShows(const std::function<void(QMessageBox *)> &look)
{
    // A zero-delay timer fires inside the modal loop that the prompter call starts, so the box is
    // the active modal widget; rejecting it lets that call return.
    QTimer::singleShot(0, [look] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        look(box);
        if (box)
            box->reject();
    });
}

} // namespace

class TstDialogs : public QObject
{
    Q_OBJECT

private slots:
    void boxesBelongToTheWindowInUse()
    {
        DialogPrompter prompter;
        QWidget window;
        window.show();
        // Makes the window the active one, so it is the window in use when the box opens.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *owner = nullptr;
        WhenBoxShows([&](QMessageBox *box) { owner = box ? box->parentWidget() : nullptr; });
        prompter.info("保存成功！", "提示");
        QCOMPARE(owner, &window);

        // From inside a dialog of that window, the dialog owns the box.
        QDialog dialog(&window);
        QWidget *ownerInDialog = nullptr;
        // The box is raised from within dialog.exec(), while the dialog is modal; rejecting the
        // dialog afterwards ends exec().
        QTimer::singleShot(0, [&] {
            WhenBoxShows(
                [&](QMessageBox *box) { ownerInDialog = box ? box->parentWidget() : nullptr; });
            prompter.ask("角色创建成功，是否继续？", "提示");
            dialog.reject();
        });
        dialog.exec();
        QCOMPARE(ownerInDialog, &dialog);
    }

    void passwordsAreMasked()
    {
        DialogPrompter prompter;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        // Reads the echo mode while the input dialog is open, then rejects the dialog so
        // inputSecret returns.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            echo = dialog->textEchoMode();
            dialog->reject();
        });
        // Rejecting the input yields an empty result.
        QVERIFY(!prompter.inputSecret("密码", "请输入您的  旧密码！"));
        QCOMPARE(echo, QLineEdit::Password);
    }

    void standardButtonsSpeakChinese()
    {
        // Translations are installed before the box is built, so its standard buttons take the
        // Chinese texts.
        QVERIFY(InstallChineseTranslations(*QCoreApplication::instance()));
        DialogPrompter prompter;
        QStringList texts;
        WhenBoxShows([&](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons())
                texts << button->text();
        });
        prompter.ask("确定要关闭吗？", "提示");
        // ask is expected to show exactly two buttons, each label starting with 是 or 否.
        QCOMPARE(texts.size(), 2);
        for (const QString &text : texts)
            QVERIFY2(text.startsWith("是") || text.startsWith("否"), qPrintable(text));
    }
};

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
