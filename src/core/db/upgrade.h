#pragma once

#include "connection.h"
#include "schema.h"

#include <QStringList>

#include <functional>

namespace fm::db {

// Brings one database up to the data model: creates the tables it lacks, adds the columns
// its tables lack (a key column on SQLite by rebuilding the table), runs `beforeIndexes`,
// and creates the indexes. Tables that live only on the shared server are skipped on
// SQLite. Runs inside the caller's transaction; a statement that fails is undone alone and
// listed with "失败: " in front. Returns what it did, one line per change.
QStringList EnsureTables(Connection &connection, Database database,
                         const std::function<void(QStringList *)> &beforeIndexes = {});

// The print database of this workstation: structure brought up to the model when its
// version marker differs from `version`, then the marker stored, all in one transaction
// (an interrupted upgrade leaves the old marker, so the next start runs it again).
QStringList UpgradePrintSchema(Connection &print, const QString &version);

// The business database, when its version marker differs from `version`: structure, the
// summary function on the shared server, the one-time cost conversion of lines entered in
// a secondary unit, the counterparties of the older tables moved into 对象管理, and the
// marker, in one transaction. An unchanged version costs the
// marker read. Without a company settings row the marker cannot be stored, so the upgrade
// runs again at the next start.
QStringList UpgradeBusinessSchema(Connection &main, const QString &version);

// Called once at start-up: the print database, then the business database.
QStringList UpgradeSchema(Connection &main, Connection &print, const QString &version);

// The first rows of a new business database: one empty company settings row, the role
// "总经理" with every right, and the operator "管理员" of that role whose password digest is
// given. Only what is missing is added.
QStringList SeedBusinessDatabase(Connection &main, const QString &administratorDigest);

// The one front-counter settings row of a new print database, with the shipped defaults.
QStringList SeedPrintDatabase(Connection &print);

} // namespace fm::db
