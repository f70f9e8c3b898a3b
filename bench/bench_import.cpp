// Importing a 支付宝 bill of 10,000 rows into the million-entry ledger: the file read and previewed,
// the import booked in its one transaction, and the undo of it. Peak memory of the process is
// reported too. The ledger is a copy of the benchmark ledger, with the accounts the bill names.
#include "bench/bench_main.h"
#include "imports/import_ops.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "support/generated_bill.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace imports;

namespace {

void registerAll(const QSqlDatabase& db, const QByteArray& bytes) {
    benchmark::RegisterBenchmark("ImportRead/alipay-10000", [bytes](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(readBill(bytes).bill.rows.data());
    })->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("ImportPreview/alipay-10000", [db, bytes](benchmark::State& state) {
        for (auto _ : state) {
            const ReadResult read = readBill(bytes);
            const Preview p = makePreview(db, read.bill, QString());
            benchmark::DoNotOptimize(p.rows.data());
        }
    })->Unit(benchmark::kMillisecond);

    const Preview preview = makePreview(db, readBill(bytes).bill, QString());
    const Totals t = totals(preview);
    std::printf("bill: %d expenses, %d incomes, %d transfers, %d refunds, %d skipped, %d would overdraw\n",
                t.expense.count, t.income.count, t.transfer.count, t.refund.count, t.skip.count,
                overdrawCount(preview));

    // What every change of the user's in the window costs: the marks recomputed.
    benchmark::RegisterBenchmark("ImportRefresh/alipay-10000", [db, preview](benchmark::State& state) {
        Preview p = preview;
        for (auto _ : state)
            refreshPreview(db, p);
    })->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("ImportBook/alipay-10000", [db, preview](benchmark::State& state) {
        for (auto _ : state) {
            const BookResult r = book(db, preview, QStringLiteral("bench.csv"));
            state.PauseTiming();
            if (r.outcome != BookOutcome::Done) state.SkipWithError("the import refused");
            (void)undoLatestImport(db);
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMillisecond)->Iterations(3);

    benchmark::RegisterBenchmark("ImportUndo/alipay-10000", [db, preview](benchmark::State& state) {
        for (auto _ : state) {
            state.PauseTiming();
            (void)book(db, preview, QStringLiteral("bench.csv"));
            state.ResumeTiming();
            if (undoLatestImport(db) != UndoOutcome::Done) state.SkipWithError("the undo refused");
        }
    })->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString ledger = bench::ledgerArgument(argc, argv, QStringLiteral(YUNSHAN_BENCH_LEDGER));
    if (ledger.isEmpty()) return 1;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("ledger.ysn"));
    if (!QFile::copy(ledger, copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(ledger));
        return 1;
    }
    const store::FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(9, 41, 26)));
    store::setClock(&clock);
    {
        store::Tdmod1 dm;
        dm.open(copy);
        const QSqlDatabase db = dm.con1();
        // The accounts the generated bill's methods stand for, each able to carry the whole bill.
        for (const char* name : {"支付宝余额", "余额宝", "招商银行储蓄卡 8705"})
            store::exec(db, QStringLiteral("INSERT INTO 账户 (账户名称, 起始金额, 余额) VALUES (?, 100000000000, 100000000000)"),
                        {QString::fromUtf8(name)});
        store::exec(db, QStringLiteral("INSERT INTO 账户 (账户名称, 起始金额, 余额, 账户类型, 信用额度) "
                                       "VALUES ('花呗', 0, 0, '信用账户', 100000000000)"));
        const QByteArray bytes = billgen::alipayBill(10000).bytes;
        registerAll(db, bytes);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::printf("peak RSS of the process: %.1f MiB\n", bench::peakRssMiB());
    store::setClock(nullptr);
    return 0;
}
