#pragma once

class QMenuBar;
class QWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// Appends the plug-in menus registered in the settings file to `menuBar`, one top-level
// menu per registration section with keys. Each item calls its plug-in with `parentWindow`
// as the modal parent; `session` and `parentWindow` must outlive the menu bar.
void AddPluginMenus(QMenuBar *menuBar, Session &session, QWidget *parentWindow);

} // namespace fm::ui
