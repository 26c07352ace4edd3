#pragma once

class QCoreApplication;

namespace fm::ui {

// Qt's own Chinese texts for standard buttons and dialogs (是, 否, 确定, 取消…), from the
// system's Qt translations. False, with a warning, when they are not installed.
bool InstallChineseTranslations(QCoreApplication &app);

// The whole run of the program foodmgr: program folder, start-up, login window, main
// window. Returns the process exit code.
int RunFoodMgr(int argc, char *argv[]);

} // namespace fm::ui
