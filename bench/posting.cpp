// Posting throughput: N sales documents of K lines each through the entry windows' posting
// command, on a SQLite program folder (WAL, synchronous FULL) or on PostgreSQL.
//
//   bench_posting N K sqlite
//   bench_posting N K postgres "host=127.0.0.1 port=5432 user=postgres dbname=postgres"
//
// PostgreSQL runs in a schema of its own that is dropped afterwards.

#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/documents/doctypes.h"
#include "core/documents/numbering.h"
#include "core/documents/posting.h"
#include "core/documents/stock.h"
#include "core/startup/programfolder.h"
#include "core/startup/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace fm;

namespace {

class SilentPrompter : public Prompter
{
public:
    void info(const QString &text, const QString &) override { last = text; }
    bool ask(const QString &, const QString &) override { return false; }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void status(const QString &) override {}
    QString last;
};

std::optional<db::ServerAddress> ParseConnInfo(const QString &text)
{
    db::ServerAddress address;
    for (const QString &pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = pair.section(u'=', 0, 0);
        const QString value = pair.section(u'=', 1);
        if (key == QLatin1String("host"))
            address.host = value;
        else if (key == QLatin1String("port"))
            address.port = value.toInt();
        else if (key == QLatin1String("user"))
            address.user = value;
        else if (key == QLatin1String("password"))
            address.password = value;
        else if (key == QLatin1String("dbname"))
            address.database = value;
    }
    if (address.host.isEmpty() || address.database.isEmpty())
        return std::nullopt;
    return address;
}

bool Exec(db::Connection &connection, const QString &sql)
{
    QSqlQuery query(connection.database());
    return query.exec(sql);
}

int Usage()
{
    QTextStream(stderr) << "usage: bench_posting N K sqlite|postgres [CONNINFO]\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return Usage();
    const int documents = args[1].toInt();
    const int lines = args[2].toInt();
    const QString engine = args[3];
    if (documents <= 0 || lines <= 0)
        return Usage();

    QTemporaryDir home;
    Session session{ProgramFolder(home.path())};
    SilentPrompter prompter;
    session.prompter = &prompter;
    session.user.userName = QStringLiteral("bench");
    session.user.rolePermissions = QStringLiteral("%开启过账权限%");
    session.settings.sequentialNumbers = true;
    QString error;
    QString schema;
    if (engine == QLatin1String("sqlite")) {
        PrepareProgramFolder(session.folder, QCoreApplication::applicationDirPath(), &error);
        if (!error.isEmpty() || !OpenLocalConnections(session.folder, &session.connections, &error))
            return QTextStream(stderr) << error << '\n', 1;
    } else if (engine == QLatin1String("postgres")) {
        const auto address = ParseConnInfo(args.value(4, qEnvironmentVariable("FOODMGR_TEST_PG")));
        if (!address)
            return Usage();
        session.connections.main = db::Connection::OpenPostgres(QStringLiteral("bench"), *address, &error);
        if (!session.connections.main)
            return QTextStream(stderr) << error << '\n', 1;
        schema = QStringLiteral("bench_%1").arg(QRandomGenerator::global()->generate());
        Exec(session.connections.MainConnection(), QStringLiteral("create schema ") + schema);
        Exec(session.connections.MainConnection(), QStringLiteral("set search_path to ") + schema);
        session.connections.print = db::Connection::OpenSqlite(
            QStringLiteral("bench-print"), home.filePath(QStringLiteral("print.sdb")), &error);
        if (!session.connections.print)
            return QTextStream(stderr) << error << '\n', 1;
    } else {
        return Usage();
    }
    db::Connection &main = session.connections.MainConnection();
    db::EnsureTables(main, db::Database::Business);
    db::EnsureTables(session.connections.PrintConnection(), db::Database::Print);

    QList<DocumentLine> documentLines;
    for (int k = 0; k < lines; ++k) {
        DocumentLine line;
        line.name = QStringLiteral("商品%1").arg(k + 1);
        line.code = QStringLiteral("%1").arg(k + 1, 5, 10, QLatin1Char('0'));
        line.unit = QStringLiteral("件");
        line.quantity = 1;
        line.price = line.listPrice = 3.5;
        line.warehouse = QStringLiteral("主仓库");
        EnsureGoods(session, {line.name, line.code, {}, 3.5, 2, {}, {}, line.unit, {}});
        AdjustStockRow(session, 0, line.warehouse, line.name, 1e9, line.unit, {});
        documentLines.append(line);
    }
    const DocumentType &sale = *FindDocumentType(QStringLiteral("销售单"));
    QElapsedTimer timer;
    timer.start();
    int posted = 0;
    for (int i = 0; i < documents; ++i) {
        WorkingDocument document;
        const DocumentNumber number = NextDocumentNumber(session, sale.name, sale.prefix);
        document.header.number = number.number;
        document.header.counterpart = QStringLiteral("散客");
        document.header.warehouse = QStringLiteral("主仓库");
        document.header.preparer = session.user.userName;
        document.lines = documentLines;
        Settlement settlement;
        settlement.due = settlement.paid = 3.5 * lines;
        settlement.paymentMethod = QStringLiteral("现金");
        if (PostWorkingDocument(session, sale, document, number.sequence, &settlement).ok())
            ++posted;
        else
            QTextStream(stderr) << "refused: " << prompter.last << '\n';
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    QTextStream(stdout) << QStringLiteral("%1: %2 documents of %3 lines in %4 s: %5 documents/s, %6 lines/s\n")
                               .arg(engine)
                               .arg(posted)
                               .arg(lines)
                               .arg(seconds, 0, 'f', 2)
                               .arg(posted / seconds, 0, 'f', 1)
                               .arg(posted * lines / seconds, 0, 'f', 1);
    if (!schema.isEmpty())
        Exec(main, QStringLiteral("drop schema ") + schema + QStringLiteral(" cascade"));
    return posted == documents ? 0 : 1;
}
