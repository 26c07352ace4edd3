/*
 * Hands the command line to RunFoodMgr and returns its exit status.
 */
#include "ui/startup/application.h"

int main(int argc, char *argv[])
{
    return fm::ui::RunFoodMgr(argc, argv);
}
