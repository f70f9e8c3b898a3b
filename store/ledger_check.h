// Whether a file or an open connection holds a ledger of this program: the one check behind opening
// the ledger and behind every whole-file operation (backup, restore, initialise).
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace store {

enum class Integrity {
    Skip, // version, tables and columns only: cheap, for opening the ledger
    // Also SQLite's quick check, which reads every page: the b-trees, their records and the free
    // list. (The full integrity check also matches every index with its table; on a ledger of a
    // million entries that costs several seconds more than the whole copy.)
    Verify
};

// Which schema versions pass.
enum class Versions {
    Current, // this program's version only
    // Also an earlier version the upgrade steps start from. Such a ledger is checked only for its
    // version (and the quick check when asked): its tables are compared once it is upgraded.
    Upgradable
};

// The file-level part: the file exists, can be read and is not empty. Throws DbError naming the
// file. (SQLite takes an empty file for an empty database of version 0, which would hide what is
// really wrong.)
void checkLedgerPath(const QString& path);

// The database-level part on an open connection: our schema version, every table of the schema
// with exactly its columns (names and declared types, in order), and SQLite's quick check when
// asked. Throws DbError naming shownPath and saying what is wrong; a ledger of a newer version than
// this program's is refused with a message of its own that names both versions.
void checkLedgerSchema(const QSqlDatabase& db, const QString& shownPath, Integrity integrity,
                       Versions versions = Versions::Current);

// Both parts over a short-lived read-only connection of its own: nothing is written to the file.
void checkLedgerFile(const QString& path, Integrity integrity, Versions versions = Versions::Current);

// The stricter comparison an upgraded ledger passes before its upgrade commits: our version, and
// every table, index and trigger with the statement that made it, as the schema file writes it
// (comments, blanks and line breaks aside), so a step that forgets a column, a default, a
// constraint, an index or a trigger is caught. Throws DbError naming shownPath.
void checkUpgradedSchema(const QSqlDatabase& db, const QString& shownPath);

// A statement of sqlite_master as the comparison sees it: comments dropped, blanks and line breaks
// folded to one blank and dropped next to brackets and commas.
QString normalisedSql(const QString& sql);

} // namespace store
