// A stand-in for the outside print engine: every entry appends one line describing its call
// to the file named by FM_FAKE_PRINT_LOG, so a test can read back the exact call order. Built
// a second time with FM_FAKE_PRINT_PARTIAL, lacking AddGrid and ShowPreview.
#include "plugin-abi/fm_print_engine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Log(const std::string &line)
{
    const char *path = std::getenv("FM_FAKE_PRINT_LOG");
    if (!path)
        return;
    if (std::FILE *file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

} // namespace

#if defined(_WIN32)
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

FAKE_EXPORT void SetInit(void *application, const char *template_name, int32_t flag,
                         const char *extra)
{
    Log(std::string("SetInit|") + (application ? "app" : "null") + "|" + template_name + "|"
        + std::to_string(flag) + "|" + extra);
}

#ifndef FM_FAKE_PRINT_PARTIAL
FAKE_EXPORT void AddGrid(const char *name, int32_t rows, int32_t columns)
{
    Log(std::string("AddGrid|") + name + "|" + std::to_string(rows) + "|"
        + std::to_string(columns));
}
#endif

FAKE_EXPORT void SetGridCells(const char *name, int32_t column, int32_t row, const char *text)
{
    Log(std::string("SetGridCells|") + name + "|" + std::to_string(column) + "|"
        + std::to_string(row) + "|" + text);
}

FAKE_EXPORT void ShowDesign()
{
    Log("ShowDesign");
}

#ifndef FM_FAKE_PRINT_PARTIAL
FAKE_EXPORT void ShowPreview()
{
    Log("ShowPreview");
}
#endif

FAKE_EXPORT void ShowPrint(int32_t flag)
{
    Log("ShowPrint|" + std::to_string(flag));
}
