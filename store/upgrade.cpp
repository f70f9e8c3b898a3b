// The upgrade steps and their runner.
#include "store/upgrade.h"

#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger_check.h"

#include <QFile>
#include <QSqlDriver>
#include <iterator>
#include <sqlite3.h>

namespace store {

namespace {

// Version 3: a version-2 ledger that was never logged into has no first-login date; its creation
// is then known only as far back as this upgrade.
void recordCreation(const QSqlDatabase& db) {
    exec(db, QStringLiteral("INSERT OR IGNORE INTO 元数据 (键, 值) VALUES ('创建时间', ?)"),
         {clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

// Version 5: transfers, repayments and collections made before it left no row of their own. The
// statement says where the recorded history of a ledger that had moved money begins: today.
void recordMovesStart(const QSqlDatabase& db) {
    exec(db,
         QStringLiteral("INSERT INTO 往来起点 (日期) SELECT ? WHERE EXISTS (SELECT 1 FROM 账户 WHERE 转入 <> 0 "
                        "OR 转出 <> 0 OR 付还款 <> 0 OR 收借款 <> 0)"),
         {clock().today().toString(QStringLiteral("yyyy-MM-dd"))});
}

// The steps, in order. A new version appends its row here, adds its file store/upgrade_v<N>.sql
// (the build picks it up) and sets kSchemaVersion to N; schema.sql gets the same tables, columns,
// indexes and triggers, written the same way. Steps run with foreign keys enforced, so a step
// never drops or rebuilds a table that others refer to with a cascade: ADD COLUMN, new tables,
// indexes and triggers, and rows filled by INSERT ... SELECT, are what the steps use.
constexpr UpgradeStep kSteps[] = {
    {3, ":/store/upgrade_v3.sql", recordCreation},
    {4, ":/store/upgrade_v4.sql", nullptr},
    {5, ":/store/upgrade_v5.sql", nullptr},
    {6, ":/store/upgrade_v6.sql", recordMovesStart},
    {7, ":/store/upgrade_v7.sql", nullptr},
    {8, ":/store/upgrade_v8.sql", nullptr},
    {9, ":/store/upgrade_v9.sql", nullptr},
};
static_assert(kSteps[std::size(kSteps) - 1].version == kSchemaVersion,
              "the last upgrade step must bring a ledger to kSchemaVersion");
static_assert(kSteps[0].version == kOldestUpgradable + 1);

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// Runs a step file. Qt SQL runs one statement per call and a trigger's body holds semicolons of
// its own, so the file goes to the engine whole, on the connection's own handle (and so inside its
// transaction).
void runScript(const QSqlDatabase& db, const char* resource) {
    QFile file(QString::fromUtf8(resource));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("程序缺少升级步骤 %1。").arg(QString::fromUtf8(resource)));
    const QByteArray sql = file.readAll();
    sqlite3* handle = handleOf(db);
    if (!handle) throw DbError(QStringLiteral("账本连接不可用。"));
    char* err = nullptr;
    if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : sqlite3_errmsg(handle));
        const int code = sqlite3_extended_errcode(handle);
        sqlite3_free(err);
        throw DbError(text, code);
    }
}

void runSteps(const QSqlDatabase& db, const QString& shownPath) {
    Transaction t(db);
    // Read inside the transaction: another process cannot have upgraded it in between.
    const int from = ledgerVersion(db);
    if (from >= kSchemaVersion) return;
    if (from < kOldestUpgradable) throw DbError(QStringLiteral("版本为 %1 的账本无法升级。").arg(from));
    const QString now = clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const UpgradeStep& step : kSteps) {
        if (step.version <= from) continue;
        runScript(db, step.file);
        if (step.finish) step.finish(db);
        exec(db, QStringLiteral("INSERT OR REPLACE INTO 元数据 (键, 值) VALUES (?, ?)"),
             {QStringLiteral("升级至版本%1").arg(step.version), now});
    }
    exec(db, QStringLiteral("INSERT OR REPLACE INTO 元数据 (键, 值) VALUES ('升级程序版本', ?)"),
         {programRelease()});
    exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    checkUpgradedSchema(db, shownPath);
    t.commit();
}

} // namespace

const UpgradeStep* upgradeStepsBegin() {
    return std::begin(kSteps);
}
const UpgradeStep* upgradeStepsEnd() {
    return std::end(kSteps);
}

int ledgerVersion(const QSqlDatabase& db) {
    return scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
}

QString programRelease() {
    return QStringLiteral(YUNSHAN_RELEASE);
}

void upgradeLedger(const QSqlDatabase& db, const QString& shownPath) {
    if (ledgerVersion(db) >= kSchemaVersion) return;
    try {
        runSteps(db, shownPath);
    } catch (const DbError&) {
        // A commit that failed part-way (its journal could not be removed) leaves the file written
        // and the journal hot; the next read on the connection plays the journal back. Done here,
        // so that the file is as it was, not only as the next program to open it would find it.
        try {
            ledgerVersion(db);
        } catch (const DbError&) {
        }
        throw;
    }
}

} // namespace store
