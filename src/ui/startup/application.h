#pragma once

namespace fm::ui {

// The whole run of the program foodmgr: program folder, start-up, login window, main
// window. Returns the process exit code.
int RunFoodMgr(int argc, char *argv[]);

} // namespace fm::ui
