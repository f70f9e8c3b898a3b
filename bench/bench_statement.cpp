// The statement of an account on a large ledger: opening the window on this month, switching it to
// the whole history (the first screen with its running balances), walking that whole history to
// its last row, and taking a transfer back.
#include "accounts/account_ops.h"
#include "accounts/statement_model.h"
#include "accounts/statement_ops.h"
#include "accounts/statement_window.h"
#include "bench/bench_main.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "ui/footer_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// What a grid of the window's size shows at once.
constexpr int kScreenRows = 30;

void readScreen(const accounts::StatementModel& m) {
    for (int r = 0; r < kScreenRows && r < m.rowCount(); ++r)
        benchmark::DoNotOptimize(m.rowAt(r).balance);
}

void registerAll(const QSqlDatabase& db, qint64 account) {
    benchmark::RegisterBenchmark("StatementOpen/month", [account](benchmark::State& state) {
        for (auto _ : state) {
            TZHMXfrm w(nullptr, account);
            readScreen(*w.statement());
        }
        TZHMXfrm w(nullptr, account);
        state.counters["rows"] = double(w.statement()->rowCount());
    })->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("StatementOpen/history", [account](benchmark::State& state) {
        TZHMXfrm w(nullptr, account);
        auto* chk1 = w.findChild<QCheckBox*>(QStringLiteral("chk1"));
        for (auto _ : state) {
            chk1->click(); // off: the whole history
            readScreen(*w.statement());
            state.PauseTiming();
            state.counters["rows"] = double(w.statement()->rowCount());
            chk1->click();
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMillisecond);

    // Every row with its balance, the newest to the oldest: what scrolling to the end costs at most.
    benchmark::RegisterBenchmark("StatementWalk/history", [db, account](benchmark::State& state) {
        accounts::StatementModel m;
        for (auto _ : state) {
            m.list(db, account, {false, {}, {}});
            benchmark::DoNotOptimize(m.rowAt(m.rowCount() - 1).balance);
        }
        state.counters["rows"] = double(m.rowCount());
        state.counters["start_balance_fen"] = double(m.rowAt(m.rowCount() - 1).balance);
        state.counters["peak_rss_MiB"] = bench::peakRssMiB();
    })->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("TransferAndUndo", [db](benchmark::State& state) {
        for (auto _ : state) {
            if (accounts::transfer(db, QStringLiteral("账户3"), QStringLiteral("账户4"), store::Money::fromFen(100)) !=
                accounts::Outcome::Done)
                state.SkipWithError("not transferred");
            const qint64 id = store::scalar(db, QStringLiteral("SELECT MAX(id) FROM 资金往来")).toLongLong();
            if (accounts::undoMove(db, id) != accounts::UndoOutcome::Done) state.SkipWithError("not undone");
        }
    })->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QString ledger = bench::ledgerArgument(argc, argv, QStringLiteral(YUNSHAN_BENCH_LEDGER));
    if (ledger.isEmpty()) return 1;
    const store::FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(9, 41, 26)));
    store::setClock(&clock);
    store::Tdmod1 dm;
    dm.open(ledger);
    // The account with the most movements.
    const qint64 account =
        store::scalar(dm.con1(), QStringLiteral("SELECT a.id FROM 账户 a JOIN 收支表 e ON e.结算账户 = a.账户名称 "
                                                "GROUP BY a.id ORDER BY COUNT(*) DESC LIMIT 1"))
            .toLongLong();
    registerAll(dm.con1(), account);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak RSS of the process: %.1f MiB\n", bench::peakRssMiB());
    store::setClock(nullptr);
    return 0;
}
