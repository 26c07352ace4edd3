#pragma once

#include "reportdata.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fm {
class Prompter;
struct Session;
} // namespace fm

namespace fm::printing {

// A named table of text cells. Row 0 holds field names or column titles by convention.
struct PrintGrid
{
    QString name;
    int columnCount = 0;
    QList<QStringList> rows; // a short row reads as empty cells

    int rowCount() const { return int(rows.size()); }
    QString cell(int row, int column) const { return rows.value(row).value(column); }
};

// A template name and the tables handed to the engine, in slot order.
struct PrintJob
{
    QString templateName;
    QList<PrintGrid> grids;
};

enum class PrintMode { Design = 0, Preview = 1, Print = 2 };

enum class PrintEntry { SetInit, AddGrid, SetGridCells, ShowDesign, ShowPreview, ShowPrint };

// What a print job is run on: the outside engine library or the program's own reports.
class PrintEngine
{
public:
    virtual ~PrintEngine() = default;

    // False when the engine lacks this entry; RunPrintJob then reports and skips the step.
    virtual bool provides(PrintEntry entry) const = 0;
    virtual void setInit(const QString &templateName) = 0;
    virtual void addGrid(const QString &name, int rows, int columns) = 0;
    virtual void setGridCells(const QString &name, int column, int row, const QString &text) = 0;
    virtual void showDesign() = 0;
    virtual void showPreview() = 0;
    virtual void showPrint() = 0;
};

// Hands the job to the engine: SetInit, AddGrid per table, SetGridCells per cell (rows
// outer, columns inner), then the mode's entry. A step whose entry is missing shows
// kEngineEntryError once and the next step runs.
void RunPrintJob(PrintEngine &engine, const PrintJob &job, PrintMode mode, Prompter &prompter);

// The engine library's file name as the program folder holds it.
extern const QString kPrintEngineLibrary;

// Runs the job on the engine library when its file lies in the program folder, else on
// `ownEngine`. A library file that cannot be loaded shows kEngineLoadError and runs
// nothing. The library is released when the job ends. False when nothing could run.
bool RunPrintJobWithEngine(Session &session, const PrintJob &job, PrintMode mode,
                           PrintEngine &ownEngine);

// How the program's own engine reads the tables: every table gives variables from its row
// 0 names and row 1 values (an earlier table wins a name twice); the first table not named
// "表头" becomes d1, row 0 its columns and the following rows its rows, without rows that
// are entirely empty.
ReportData ReportDataFromGrids(const QList<PrintGrid> &grids);

// Collects what RunPrintJob hands over; the base of the program's own engine.
class CollectingPrintEngine : public PrintEngine
{
public:
    bool provides(PrintEntry) const override { return true; }
    void setInit(const QString &templateName) override;
    void addGrid(const QString &name, int rows, int columns) override;
    void setGridCells(const QString &name, int column, int row, const QString &text) override;

    const QString &templateName() const { return m_templateName; }
    const QList<PrintGrid> &grids() const { return m_grids; }

private:
    QString m_templateName;
    QList<PrintGrid> m_grids;
};

} // namespace fm::printing
