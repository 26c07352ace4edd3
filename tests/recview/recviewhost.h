#pragma once

#include "core/db/runner.h"
#include "core/startup/session.h"
#include "recordingprompter.h"
#include "testdb.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

class QDialog;
class QTableView;

namespace fm::test {

// The record-query plug-in as the build left it, beside the test programs.
inline const QString kRecviewBuilt = QStringLiteral(FM_RECVIEW_PLUGIN);

inline const QString kStocktakeEntry = QStringLiteral("show_DLL_From");
inline const QString kTransferEntry = QStringLiteral("show_DLL_TBJL");

// One row of the adjustment log.
struct LogRecord
{
    QString operation; // "物品盘点" or "物品库存调拨"
    QDateTime time;
    QString goods;
    QString source;
    QString target;
    double before = 0;
    double quantity = 0;
};

// A logged-in host with the connections a plug-in menu item passes: the business database
// on `dialect`, setinfo.sdb and the print database in a temporary program folder. Like the
// program, it finds recview.dll beside its own program file, not in the program folder.
struct RecviewHost
{
    explicit RecviewHost(db::Dialect dialect = db::Dialect::Sqlite);

    TestDb testDb;
    RecordingPrompter prompter;
    Session session;

    db::Connection &main() { return session.connections.MainConnection(); }
    db::Connection &settings() { return session.connections.SettingsConnection(); }

    // Calls an entry of recview.dll the way the plug-in menu does; the entry's result.
    QString call(const QString &entry, void *parentWindow = nullptr);

    void addWarehouse(const QString &name);
    void addHiddenAttribute(const QString &name);
    void addRecord(const LogRecord &record);
    // The stored layout rows of a key as "字段|别名|显示|宽度".
    QStringList storedLayout(const QString &key);
    void runOnSettings(const QString &sql, const db::Params &params = {});
};

// The parts of an open record window, found by their object names.
QTableView *Grid(QDialog &window);
// The captions of the grid's columns, hidden ones included.
QStringList Captions(QTableView *grid);
// The texts of the column captioned `caption`, top to bottom.
QStringList ColumnTexts(QTableView *grid, const QString &caption);
// Sets the period, the name and the warehouse boxes (in order) and presses "查询".
void Query(QDialog &window, const QDate &from, const QDate &to, const QString &name,
           const QStringList &warehouses);

} // namespace fm::test
