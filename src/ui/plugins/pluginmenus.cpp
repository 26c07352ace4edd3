/*
 * Builds the plug-in menus listed in the settings file. Each registered menu becomes a top-level
 * menu of the bar, and each of its items becomes an action that hands the item to the plug-in
 * host.
 */
#include "pluginmenus.h"

#include "core/common/inifile.h"
#include "core/plugins/pluginhost.h"
#include "core/startup/session.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace fm::ui {

namespace {

// Captions come from the settings file; a "&" there is text, not a shortcut marker.
QString MenuText(QString caption)
{
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void AddPluginMenus(QMenuBar *menuBar, Session &session, QWidget *parentWindow)
{
    const IniFile settings(session.folder.settingsFile());
    for (const PluginMenu &menu : ReadPluginMenus(settings)) {
        QMenu *topLevel = menuBar->addMenu(MenuText(menu.caption));
        for (const PluginMenuItem &item : menu.items) {
            QAction *action = topLevel->addAction(MenuText(item.caption));
            // The item is captured by value, so each action keeps its own entry after the loop
            // ends. With topLevel as the context, the connection ends when that menu is destroyed.
            QObject::connect(action, &QAction::triggered, topLevel, [&session, item, parentWindow] {
                RunPluginMenuItem(session, item, parentWindow);
            });
        }
    }
}

} // namespace fm::ui
