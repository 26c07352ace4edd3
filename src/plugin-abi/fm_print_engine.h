/*
 * The calling interface of the outside print engine, the library QrPrintcrt.dll (on this
 * platform libQrPrintcrt.so or QrPrintcrt.so in the program folder). The engine owns its
 * templates, designer, preview and printer output; the host only hands it named tables of
 * text cells and asks it to design, preview or print. When the library file is absent the
 * host uses its own report engine instead.
 *
 * The entries are plain C functions exported under the names below, looked up one by one.
 * For one print job the host calls, on its user-interface thread and in this order:
 *   1. SetInit(application, template_name, 1, "")
 *   2. AddGrid(name, rows, columns)                   once per table of the job
 *   3. SetGridCells(name, column, row, text)          once per cell of every table, rows
 *                                                     outer and columns inner, from row 0
 *                                                     and column 0
 *   4. ShowDesign() for design, ShowPreview() for preview, or ShowPrint(1) to print.
 * A missing entry is reported to the operator and its step skipped; the next step still
 * runs. The host loads the library for the job and releases it afterwards, so the engine
 * keeps nothing in memory from one job to the next. Windows the engine opens must be modal
 * and closed before the entry returns.
 *
 * Texts are zero-terminated UTF-8, valid only during the call. By convention row 0 of a
 * table holds field names or column titles and the rows after it the values; a table named
 * "表头" holds header fields (row 0 names, row 1 values).
 */
#ifndef FM_PRINT_ENGINE_H
#define FM_PRINT_ENGINE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The file name the host loads, mapped to the platform's library name. */
#define FM_PRINT_ENGINE_LIBRARY "QrPrintcrt.dll"

/* application: the host's QApplication*. template_name: the template to use, a bare name
 * without folder or extension. flag: always 1. extra: always "". */
typedef void (*FmPrintSetInit)(void *application, const char *template_name, int32_t flag,
                               const char *extra);
/* Announces a table before its cells arrive. */
typedef void (*FmPrintAddGrid)(const char *name, int32_t rows, int32_t columns);
/* One cell of an announced table; column and row count from 0. */
typedef void (*FmPrintSetGridCells)(const char *name, int32_t column, int32_t row,
                                    const char *text);
/* Opens the template designer, or the preview, over the tables handed in. */
typedef void (*FmPrintShow)(void);
/* Prints the tables with the template; flag: always 1. */
typedef void (*FmPrintShowPrint)(int32_t flag);

#ifdef __cplusplus
}
#endif

#endif /* FM_PRINT_ENGINE_H */
