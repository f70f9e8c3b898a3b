// Ledgers of version 2, as users hold them when they first start a release that upgrades them,
// built from the version-2 schema kept with the tests (support/schema_v2.sql).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace v2 {

// The user and password the used ledger was changed to.
inline const QString kUser = QStringLiteral("小明");
inline const QString kPassword = QStringLiteral("新密码9");

// Writes a pristine version-2 ledger to path (replacing any file there).
void writePristine(const QString& path);

// Writes a version-2 ledger in use: three accounts (one named with a quote) whose figures moved
// with income, expense, a transfer, a Borrowing partly repaid and a Lending partly collected; a
// classification of two Categories on each side; an entry deleted again (so the ids have moved
// on); the user and password changed, the welcome switch off, 41 logins since 2025-03-02.
void writeUsed(const QString& path);

// Every row of every table of version 2, in its version-2 columns only, table by table and in rowid
// order (sqlite_sequence included): an upgrade must leave it exactly as it was.
QString dump(const QSqlDatabase& db);

} // namespace v2

// The whole structure of a database, one line per item, for a side-by-side comparison: every
// entry of sqlite_master with its statement (normalised as the ledger check sees it), every
// table's columns (name, type, not null, default, key, hidden), foreign keys and every index's
// columns, and the schema version.
QStringList schemaDescription(const QSqlDatabase& db);
