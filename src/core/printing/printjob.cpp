/*
 * Drives a print job through a PrintEngine in a fixed step order: initialise with the template,
 * declare every grid, fill every cell, then show the design, preview or print window. The engine
 * is either a library in the program folder wrapped by LibraryPrintEngine, or the caller's own
 * engine when no such file exists. CollectingPrintEngine records the grids in memory.
 * ReportDataFromGrids turns such grids into report variables and one detail table.
 */
#include "printjob.h"

#include "core/common/prompter.h"
#include "core/plugins/pluginhost.h"
#include "core/startup/session.h"
#include "messages.h"
#include "plugin-abi/fm_print_engine.h"

#include <QCoreApplication>
#include <QLibrary>

#include <algorithm>

namespace fm::printing {

namespace {

namespace msg = messages;

// A grid with this name supplies only variables and is never chosen as the detail table.
const QString kHeaderGrid = QStringLiteral("表头");

// The engine library behind the PrintEngine interface. Entries are looked up once when
// loaded; the library is released when the object goes, also after errors.
class LibraryPrintEngine : public PrintEngine
{
public:
    explicit LibraryPrintEngine(const QString &path)
        : m_library(path)
    {}
    ~LibraryPrintEngine() override
    {
        if (m_library.isLoaded())
            m_library.unload();
    }

    // Entries are resolved only after a successful load. Any that cannot be found stay null and
    // make provides report false, so a library lacking some entries still loads.
    bool load()
    {
        if (!m_library.load())
            return false;
        m_setInit = reinterpret_cast<FmPrintSetInit>(m_library.resolve("SetInit"));
        m_addGrid = reinterpret_cast<FmPrintAddGrid>(m_library.resolve("AddGrid"));
        m_setGridCells = reinterpret_cast<FmPrintSetGridCells>(m_library.resolve("SetGridCells"));
        m_showDesign = reinterpret_cast<FmPrintShow>(m_library.resolve("ShowDesign"));
        m_showPreview = reinterpret_cast<FmPrintShow>(m_library.resolve("ShowPreview"));
        m_showPrint = reinterpret_cast<FmPrintShowPrint>(m_library.resolve("ShowPrint"));
        return true;
    }

    bool provides(PrintEntry entry) const override
    {
        switch (entry) {
        case PrintEntry::SetInit:
            return m_setInit;
        case PrintEntry::AddGrid:
            return m_addGrid;
        case PrintEntry::SetGridCells:
            return m_setGridCells;
        case PrintEntry::ShowDesign:
            return m_showDesign;
        case PrintEntry::ShowPreview:
            return m_showPreview;
        case PrintEntry::ShowPrint:
            return m_showPrint;
        }
        // Reached only for a value outside the enumerators.
        return false;
    }
    void setInit(const QString &templateName) override
    {
        // The UTF-8 temporaries live until the end of the full expression, so each pointer is
        // valid only during the engine call. The same holds in addGrid and setGridCells.
        m_setInit(QCoreApplication::instance(), templateName.toUtf8().constData(), 1, "");
    }
    void addGrid(const QString &name, int rows, int columns) override
    {
        m_addGrid(name.toUtf8().constData(), rows, columns);
    }
    void setGridCells(const QString &name, int column, int row, const QString &text) override
    {
        m_setGridCells(name.toUtf8().constData(), column, row, text.toUtf8().constData());
    }
    void showDesign() override { m_showDesign(); }
    void showPreview() override { m_showPreview(); }
    void showPrint() override { m_showPrint(1); }

private:
    QLibrary m_library;
    FmPrintSetInit m_setInit = nullptr;
    FmPrintAddGrid m_addGrid = nullptr;
    FmPrintSetGridCells m_setGridCells = nullptr;
    FmPrintShow m_showDesign = nullptr;
    FmPrintShow m_showPreview = nullptr;
    FmPrintShowPrint m_showPrint = nullptr;
};

// True when the step may run; a missing entry is reported once for its whole step.
bool StepAvailable(PrintEngine &engine, PrintEntry entry, Prompter &prompter)
{
    if (engine.provides(entry))
        return true;
    prompter.info(msg::kEngineEntryError, msg::kCaptionHint);
    return false;
}

PrintEntry ModeEntry(PrintMode mode)
{
    switch (mode) {
    case PrintMode::Design:
        return PrintEntry::ShowDesign;
    case PrintMode::Preview:
        return PrintEntry::ShowPreview;
    case PrintMode::Print:
        return PrintEntry::ShowPrint;
    }
    Q_UNREACHABLE();
}

bool IsEmptyRow(const QStringList &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &cell) { return cell.isEmpty(); });
}

} // namespace

const QString kPrintEngineLibrary = QStringLiteral(FM_PRINT_ENGINE_LIBRARY);

// Each step is checked on its own, so a missing entry is reported and only its step is skipped. A
// missing show entry ends the job without showing anything. One job can therefore report up to
// four messages.
void RunPrintJob(PrintEngine &engine, const PrintJob &job, PrintMode mode, Prompter &prompter)
{
    if (StepAvailable(engine, PrintEntry::SetInit, prompter))
        engine.setInit(job.templateName);
    if (StepAvailable(engine, PrintEntry::AddGrid, prompter)) {
        for (const PrintGrid &grid : job.grids)
            engine.addGrid(grid.name, grid.rowCount(), grid.columnCount);
    }
    if (StepAvailable(engine, PrintEntry::SetGridCells, prompter)) {
        for (const PrintGrid &grid : job.grids) {
            // Indices are zero-based; cells are sent row by row, left to right within each row.
            for (int row = 0; row < grid.rowCount(); ++row) {
                for (int column = 0; column < grid.columnCount; ++column)
                    engine.setGridCells(grid.name, column, row, grid.cell(row, column));
            }
        }
    }
    const PrintEntry show = ModeEntry(mode);
    if (!StepAvailable(engine, show, prompter))
        return;
    switch (mode) {
    case PrintMode::Design:
        engine.showDesign();
        break;
    case PrintMode::Preview:
        engine.showPreview();
        break;
    case PrintMode::Print:
        engine.showPrint();
        break;
    }
}

// Looks for the engine file only in the program folder. Without it, the caller's ownEngine runs
// the job and true is returned. A file that exists but fails to load is reported and gives false,
// with no fallback to ownEngine.
bool RunPrintJobWithEngine(Session &session, const PrintJob &job, PrintMode mode,
                           PrintEngine &ownEngine)
{
    const QString path = ResolvePluginFile(session.folder.home, kPrintEngineLibrary);
    if (path.isEmpty()) {
        RunPrintJob(ownEngine, job, mode, *session.prompter);
        return true;
    }
    LibraryPrintEngine library(path);
    if (!library.load()) {
        session.prompter->info(msg::kEngineLoadError, msg::kCaptionHint);
        return false;
    }
    RunPrintJob(library, job, mode, *session.prompter);
    return true;
}

// In every grid, row 0 gives variable names and row 1 gives their values. The first grid that
// names a variable wins, and empty names are skipped. The detail table is the first grid not named
// 表头: its row 0 gives the column names, and its later rows become data rows once all-empty rows
// are dropped.
ReportData ReportDataFromGrids(const QList<PrintGrid> &grids)
{
    ReportData data;
    for (const PrintGrid &grid : grids) {
        for (int column = 0; column < grid.columnCount; ++column) {
            const QString name = grid.cell(0, column);
            if (!name.isEmpty() && !data.variables.contains(name))
                data.variables.insert(name, grid.cell(1, column));
        }
    }
    const auto table = std::find_if(grids.begin(), grids.end(),
                                    [](const PrintGrid &grid) { return grid.name != kHeaderGrid; });
    // With no detail grid, or one without rows, only the variables are returned.
    if (table == grids.end() || table->rows.isEmpty())
        return data;
    for (int column = 0; column < table->columnCount; ++column)
        data.d1.columns.append(table->cell(0, column));
    for (int row = 1; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount; ++column)
            cells.append(table->cell(row, column));
        if (!IsEmptyRow(cells))
            data.d1.rows.append(cells);
    }
    return data;
}

void CollectingPrintEngine::setInit(const QString &templateName)
{
    // Clearing here lets a reused engine start each job without the previous job's grids.
    m_templateName = templateName;
    m_grids.clear();
}

void CollectingPrintEngine::addGrid(const QString &name, int rows, int columns)
{
    // A grid of rows × columns empty cells; zero or negative rows gives a grid with no rows.
    PrintGrid grid{name, columns, {}};
    for (int row = 0; row < rows; ++row)
        grid.rows.append(QStringList(columns, QString()));
    m_grids.append(grid);
}

void CollectingPrintEngine::setGridCells(const QString &name, int column, int row,
                                         const QString &text)
{
    // Writes into the first grid of that name whose bounds hold the cell. Unknown names and
    // out-of-range cells are ignored without notice.
    for (PrintGrid &grid : m_grids) {
        if (grid.name == name && row >= 0 && row < grid.rowCount() && column >= 0
            && column < grid.columnCount) {
            grid.rows[row][column] = text;
            return;
        }
    }
}

} // namespace fm::printing
