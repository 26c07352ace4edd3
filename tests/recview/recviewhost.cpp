/*
 * Sets up the record-query host for the recview tests and gives them helpers to fill and read its
 * databases and to drive an open record window. The constructor builds a logged-in session on a
 * temporary program folder: the business database on the chosen dialect, plus local settings and
 * print databases. The business and settings databases get their tables before use. call() then
 * invokes recview.dll with three connections. The window helpers find widgets by object name, so
 * they depend on the names the plug-in gives them.
 */
#include "recviewhost.h"

#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/plugins/pluginhost.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace fm::test {

namespace {

// Any open failure ends the test program through qFatal.
std::unique_ptr<db::Connection> OpenLocal(const QString &name, const QString &path)
{
    QString error;
    auto connection = db::Connection::OpenSqlite(name, path, &error);
    if (!connection)
        qFatal("%s", qPrintable(error));
    return connection;
}

// Records a test failure whose text is the SQL that failed.
void Exec(db::Connection &connection, const QString &sql, const db::Params &params)
{
    if (!db::Run(connection, sql, params))
        QTest::qFail(qPrintable(sql), __FILE__, __LINE__);
}

} // namespace

// session is built from testDb's folder, which works because testDb is declared before session in
// the struct.
RecviewHost::RecviewHost(db::Dialect dialect)
    : session(ProgramFolder(testDb.folder()))
{
    session.prompter = &prompter;
    // The host looks for recview.dll beside this path, so the test program's own path lets it find
    // the plug-in built beside it.
    session.executablePath = QCoreApplication::applicationFilePath();
    session.user = {
        "张三", "店长", "%销售%", "全部", "张三丰", "门店", "e10adc3949ba59abbe56e057f20f883e",
        "全部", "",     0};
    session.terminalIdentifier = "终端-甲";
    // A tick source fixed at 0 keeps the session clock at the base time set below.
    session.clock = SessionClock([] { return qint64(0); });
    session.clock.setBase(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    db::Connections &connections = session.connections;
    connections.main = testDb.open(dialect, QStringLiteral("MainConnection"));
    db::EnsureTables(*connections.main, db::Database::Business);
    connections.settings =
        OpenLocal(QStringLiteral("SettingsConnection"), session.folder.settingsDatabase());
    db::EnsureTables(*connections.settings, db::Database::Settings);
    QDir(session.folder.home).mkpath(QStringLiteral("data"));
    connections.print = OpenLocal(QStringLiteral("PrintConnection"), session.folder.printFile());
}

// Shape 3 with the terminal identifier as parameter, the way the plug-in menu calls it. The result
// is empty when the host reported a failure instead.
QString RecviewHost::call(const QString &entry, void *parentWindow)
{
    return CallPlugin(session, {QStringLiteral("recview.dll"), entry, PluginShape::ThreeConnections,
                                session.terminalIdentifier, parentWindow});
}

void RecviewHost::addWarehouse(const QString &name)
{
    Exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', :n)", {{"n", name}});
}

void RecviewHost::addHiddenAttribute(const QString &name)
{
    Exec(main(), "insert into 常用对象 (对象类型, 名称) values ('隐藏属性', :n)", {{"n", name}});
}

// Unit, spec, batch and operator are fixed values; only the fields of LogRecord vary.
void RecviewHost::addRecord(const LogRecord &record)
{
    Exec(main(),
         "insert into 商品调整记录 (时间, 操作类型, 源仓库, 目标仓库, 名称, 单位, 规格, 批号, "
         "操作员, 原数量, 调整量) values (:t, :op, :src, :dst, :g, '瓶', '500ml', 'B1', '张三', "
         ":before, :q)",
         {{"t", record.time},
          {"op", record.operation},
          {"src", record.source},
          {"dst", record.target},
          {"g", record.goods},
          {"before", record.before},
          {"q", record.quantity}});
}

// Rows come in ID order, and 显示 is rendered as 是 or 否.
QStringList RecviewHost::storedLayout(const QString &key)
{
    QStringList rows;
    db::SqlRun run = db::RunSql(settings(),
                                "select 字段, 别名, 显示, 宽度 from 字段设置 where 类型 = :k "
                                "order by ID",
                                {{"k", key}});
    while (run.next()) {
        rows.append(run.value("字段").toString() + u'|' + run.value("别名").toString() + u'|'
                    + (run.value("显示").toBool() ? "是" : "否") + u'|'
                    + run.value("宽度").toString());
    }
    return rows;
}

void RecviewHost::runOnSettings(const QString &sql, const db::Params &params)
{
    Exec(settings(), sql, params);
}

QTableView *Grid(QDialog &window)
{
    return window.findChild<QTableView *>(QStringLiteral("grid"));
}

// Read from the model rather than the view, so hidden columns are included.
QStringList Captions(QTableView *grid)
{
    QStringList captions;
    const QAbstractItemModel *model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column)
        captions.append(model->headerData(column, Qt::Horizontal).toString());
    return captions;
}

// A caption that is not found gives -1, and the loop condition then yields an empty list.
QStringList ColumnTexts(QTableView *grid, const QString &caption)
{
    const int column = int(Captions(grid).indexOf(caption));
    QStringList texts;
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; column >= 0 && row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

void Query(QDialog &window, const QDate &from, const QDate &to, const QString &name,
           const QStringList &warehouses)
{
    window.findChild<QDateEdit *>(QStringLiteral("from"))->setDate(from);
    window.findChild<QDateEdit *>(QStringLiteral("to"))->setDate(to);
    window.findChild<QLineEdit *>(QStringLiteral("name"))->setText(name);
    // A single warehouse goes to the warehouse box; otherwise the names fill source and target in
    // order.
    const QStringList boxNames =
        warehouses.size() == 1 ? QStringList{QStringLiteral("warehouse")}
                               : QStringList{QStringLiteral("source"), QStringLiteral("target")};
    for (int box = 0; box < warehouses.size(); ++box)
        window.findChild<QComboBox *>(boxNames[box])->setEditText(warehouses[box]);
    // The query runs on the button click, after all fields are set.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("query")), Qt::LeftButton);
}

} // namespace fm::test
