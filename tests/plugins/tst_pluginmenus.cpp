/*
 * Builds the plug-in menus into a real menu bar from a settings file and triggers every item. The
 * plug-in menus are appended after a menu already on the bar, and each item runs its plug-in
 * through the host, whose messages the recording prompter collects.
 */
#include "core/common/inifile.h"
#include "core/plugins/messages.h"
#include "core/startup/session.h"
#include "recordingprompter.h"
#include "ui/plugins/pluginmenus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
namespace msg = fm::plugins::messages;

class TstPluginMenus : public QObject
{
    Q_OBJECT

private slots:
    void menusFollowTheFixedOnesAndCallTheirPlugins();
};

void TstPluginMenus::menusFollowTheFixedOnesAndCallTheirPlugins()
{
    QTemporaryDir home;
    test::RecordingPrompter prompter;
    Session session{ProgramFolder(home.path())};
    session.prompter = &prompter;
    QVERIFY(QFile::copy(FM_ECHO_PLUGIN,
                        QDir(home.path()).filePath(QFileInfo(FM_ECHO_PLUGIN).fileName())));
    IniFile settings(session.folder.settingsFile());
    // 插件扩展 lists two items, and only 回显 has a library present. 高级功能 lists 缺文件, which has no
    // section of its own.
    settings.setText("[插件扩展]\n1=仓库调拨\n2=回显\n[高级功能]\n1=缺文件\n"
                     "[插件-仓库调拨]\nDLL=stockmove.dll\nADD=show_DLL_From\n"
                     "[插件-回显]\nDLL=echoplugin.dll\nADD=show_DLL_From\n");
    QVERIFY(settings.save());

    QMainWindow window;
    // A fixed menu placed first, so the result shows the plug-in menus are appended after it.
    window.menuBar()->addMenu("系统设置");
    ui::AddPluginMenus(window.menuBar(), session, &window);

    QStringList menus;
    QList<QAction *> items;
    for (QAction *topLevel : window.menuBar()->actions()) {
        QStringList captions;
        for (QAction *item : topLevel->menu()->actions()) {
            captions << item->text();
            items << item;
        }
        menus << topLevel->text() + ":" + captions.join(',');
    }
    // 系统设置 has no actions of its own, and 插件扩展 appears under the caption 其他.
    QCOMPARE(menus, (QStringList{"系统设置:", "其他:仓库调拨,回显", "高级功能:缺文件"}));

    // The messages are compared right after the loop, so each call completes inside trigger().
    for (QAction *item : items)
        item->trigger();
    // The echo plug-in answers silently; the other two are reported by their own family.
    QCOMPARE(prompter.messages(), (QStringList{"stockmove.dll文件错误", msg::kNoFunctionFile}));
}

QTEST_MAIN(TstPluginMenus)
#include "tst_pluginmenus.moc"
