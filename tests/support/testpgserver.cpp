/*
 * Reads the test PostgreSQL server from an environment variable in libpq keyword form, split on
 * runs of whitespace into key=value pairs.
 */
#include "testpgserver.h"

#include <QRegularExpression>

namespace fm::test {

std::optional<TestPgServer> TestPgServerFromEnvironment()
{
    const QString spec = qEnvironmentVariable("FOODMGR_TEST_PG").trimmed();
    // An unset or blank variable gives nullopt, so Engines offers SQLite only.
    if (spec.isEmpty())
        return std::nullopt;
    TestPgServer server;
    // The database defaults to postgres and the port keeps the struct default 5432 unless a pair
    // overrides them.
    server.database = QStringLiteral("postgres");
    const QStringList pairs = spec.split(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString &pair : pairs) {
        // The key is taken up to the first '=' and the value is everything after it, so
        // "password=a=b" gives "a=b". Unknown keys are skipped, and a port that is not a number
        // becomes 0.
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            server.host = value;
        else if (key == QLatin1String("port"))
            server.port = value.toInt();
        else if (key == QLatin1String("user"))
            server.user = value;
        else if (key == QLatin1String("password"))
            server.password = value;
        else if (key == QLatin1String("dbname"))
            server.database = value;
    }
    return server;
}

} // namespace fm::test
