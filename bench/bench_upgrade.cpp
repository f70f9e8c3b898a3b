// Opening a large ledger of version 2 as the start does: the checked snapshot before the upgrade
// (online backup, flush, quick check, rename) and the upgrade in one transaction. Each iteration
// starts from a fresh copy of the version-2 file in a program folder beside it, on the same disk.
//   yunshan_bench_upgrade [benchmark flags] [VERSION-2 LEDGER]
// Without a version-2 ledger at the given path, one is made there from the generated ledger of
// the current version: the version-2 schema, filled with the rows of its tables.
#include "admin/ledger_files.h"
#include "bench/bench_main.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/upgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

bool run(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    std::fprintf(stderr, "%s\n", err);
    sqlite3_free(err);
    return false;
}

// A version-2 ledger at path with the rows of the current ledger's version-2 tables.
bool makeVersion2(const QString& current, const QString& path) {
    QFile schemaFile(QStringLiteral(YUNSHAN_SCHEMA_V2));
    if (!schemaFile.open(QIODevice::ReadOnly)) return false;
    const QByteArray schema = schemaFile.readAll();
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(part).constData(), &db) == SQLITE_OK &&
              run(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF") && run(db, schema.constData()) &&
              run(db, "PRAGMA foreign_keys=OFF"); // the tables are copied in name order, children first
    if (ok) {
        sqlite3_stmt* attach = nullptr;
        sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS cur", -1, &attach, nullptr);
        const QByteArray name = QFile::encodeName(current);
        sqlite3_bind_text(attach, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(attach) == SQLITE_DONE;
        if (!ok) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_finalize(attach);
    }
    // The pristine rows go first; every version-2 table then takes the current ledger's rows in its
    // own columns.
    ok = ok &&
         run(db, "BEGIN; DELETE FROM 用户; DELETE FROM flag; DELETE FROM dlcount; DELETE FROM 借贷合计;");
    if (ok) {
        sqlite3_stmt* tables = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT m.name, group_concat('\"' || c.name || '\"', ',') FROM main.sqlite_master m, "
            "pragma_table_info(m.name) c WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' "
            "GROUP BY m.name",
            -1, &tables, nullptr);
        QList<QByteArray> names, columns;
        while (sqlite3_step(tables) == SQLITE_ROW) {
            names << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
            columns << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(tables, 1)));
        }
        sqlite3_finalize(tables);
        for (qsizetype i = 0; i < names.size(); ++i) {
            // The loan totals are taken as stored, below, after the triggers have counted the loans.
            if (names[i] == "借贷合计") continue;
            const QByteArray sql = "INSERT INTO main.\"" + names[i] + "\" (" + columns[i] + ") SELECT " +
                                   columns[i] + " FROM cur.\"" + names[i] + "\" ORDER BY rowid";
            ok = ok && run(db, sql.constData());
        }
        ok =
            ok && run(db, "DELETE FROM main.借贷合计; INSERT INTO main.借贷合计 SELECT * FROM cur.借贷合计;");
        ok = ok && run(db, "DELETE FROM main.sqlite_sequence; INSERT INTO main.sqlite_sequence SELECT * FROM "
                           "cur.sqlite_sequence; COMMIT; DETACH cur; VACUUM;");
    }
    sqlite3_close(db);
    QFile::remove(path);
    return ok && QFile::rename(part, path);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString ledger =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(YUNSHAN_BENCH_LEDGER_V2);
    if (!QFileInfo::exists(ledger)) {
        std::printf("making a version-2 ledger at %s from %s\n", qPrintable(ledger), YUNSHAN_BENCH_LEDGER);
        if (!QFileInfo::exists(QStringLiteral(YUNSHAN_BENCH_LEDGER)) ||
            !makeVersion2(QStringLiteral(YUNSHAN_BENCH_LEDGER), ledger)) {
            std::fprintf(stderr, "cannot make a version-2 ledger: build the bench target first\n");
            return 1;
        }
    }
    QTemporaryDir dir(QStringLiteral(YUNSHAN_BENCH_DATA) + QStringLiteral("/upgrade-XXXXXX"));
    const QString programDir = dir.path();
    const QString data = store::Tdmod1::dataFilePath(programDir);

    // A fresh copy for each run.
    const auto fresh = [&] {
        QFile::remove(admin::beforeUpgradePath(programDir, 2));
        if (!bench::placeLedger(ledger, programDir)) qFatal("cannot copy %s", qPrintable(ledger));
    };
    fresh();
    {
        store::Tdmod1 dm;
        dm.open(data, store::Versions::Upgradable);
        std::printf("ledger %s: version %d, %lld entries, %.1f MiB\n", qPrintable(ledger),
                    store::ledgerVersion(dm.con1()),
                    store::scalar(dm.con1(), QStringLiteral("SELECT COUNT(*) FROM 收支表")).toLongLong(),
                    QFileInfo(ledger).size() / 1048576.0);
    }
    benchmark::RegisterBenchmark("OpenVersion2/snapshot+upgrade",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         fresh();
                                         state.ResumeTiming();
                                         store::Tdmod1 dm;
                                         try {
                                             admin::openLedger(dm, programDir);
                                         } catch (const store::DbError& e) {
                                             state.SkipWithError(qPrintable(e.text()));
                                             break;
                                         }
                                         if (store::ledgerVersion(dm.con1()) != store::kSchemaVersion)
                                             state.SkipWithError("not upgraded");
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory %.0f MiB\n", bench::peakRssMiB());
    return 0;
}
