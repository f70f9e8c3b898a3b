// Taking a ledger of an earlier version to this program's version: the upgrade steps, in order, and
// the runner. The steps are the one place where the program creates or alters tables.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace store {

// The oldest ledger version the steps start from.
constexpr int kOldestUpgradable = 2;

// One step takes a ledger of version `version - 1` to `version`: the statements of its file (a
// resource, ":/store/upgrade_v<N>.sql"), then, when SQL cannot express all of the work, a function
// on the same connection and in the same transaction. A released step is never edited.
struct UpgradeStep {
    int version;
    const char* file;
    void (*finish)(const QSqlDatabase& db);
};

// Every step, oldest first; the last one's version is kSchemaVersion.
const UpgradeStep* upgradeStepsBegin();
const UpgradeStep* upgradeStepsEnd();

// PRAGMA user_version of the ledger behind a connection.
int ledgerVersion(const QSqlDatabase& db);

// The release of the program, as the ledger records it after an upgrade.
QString programRelease();

// Runs every step from the ledger's version up to kSchemaVersion in one transaction, which also
// records each step in 元数据 and sets the new version. Before it commits, the ledger is compared
// with the newest schema (every table, column, index and trigger): an upgrade that would leave
// anything different rolls back. On any failure throws DbError with the engine's or the check's
// text, and the ledger is as it was. shownPath names the file in messages. A ledger of the current
// version is left alone.
void upgradeLedger(const QSqlDatabase& db, const QString& shownPath);

} // namespace store
