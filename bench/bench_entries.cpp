// The income and expense browsers and entry operations on a large ledger: opening a browser on
// its default filter, listing with every switch off, scrolling a whole listing, and recording,
// correcting and deleting one entry. Peak memory of the process is reported too.
#include "bench/bench_main.h"
#include "entries/entry_browser.h"
#include "entries/entry_ops.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "ui/footer_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <vector>

using entries::Kind;

namespace {

// Income opens Tsrfrm; every other kind opens Tzcfrm.
std::unique_ptr<TEntryBrowser> openBrowser(Kind kind) {
    if (kind == Kind::Income) return std::make_unique<Tsrfrm>();
    return std::make_unique<Tzcfrm>();
}

// CPU time of the process: what a step costs us, whatever else the machine runs.
double cpuMs() {
    // std::clock counts processor time in CLOCKS_PER_SEC units; for example, 2500 ticks at
    // 1,000,000 per second gives 2.5 ms.
    return 1e3 * double(std::clock()) / CLOCKS_PER_SEC;
}

const char* kindName(Kind kind) {
    return kind == Kind::Income ? "income" : "expense";
}

// Builds an expense dated 2026-05-15 under the first expense category and its first subcategory,
// on account 账户0, with an empty note. The amount is in fen, so 1234 gives 12.34. The ledger needs
// at least one expense category that has a subcategory.
entries::EntryValues someExpense(const QSqlDatabase& db, qint64 fen) {
    const QString category = entries::categories(db, Kind::Expense).first();
    return {QDate(2026, 5, 15),
            category,
            entries::subcategories(db, Kind::Expense, category).first(),
            store::Money::fromFen(fen),
            QStringLiteral("账户0"),
            QString()};
}

// The connection is captured by value in the lambdas below, and every benchmark works on the
// ledger behind it.
void registerAll(const QSqlDatabase& db) {
    for (const Kind kind : {Kind::Income, Kind::Expense}) {
        // Opening time covers building a browser and destroying it at the end of each iteration.
        benchmark::RegisterBenchmark(
            QStringLiteral("BrowserOpen/%1").arg(kindName(kind)).toUtf8().constData(),
            [kind](benchmark::State& state) {
                for (auto _ : state) {
                    auto w = openBrowser(kind);
                    benchmark::DoNotOptimize(w.get());
                }
            })
            ->Unit(benchmark::kMillisecond);

        benchmark::RegisterBenchmark(
            QStringLiteral("ListEverything/%1").arg(kindName(kind)).toUtf8().constData(),
            [kind](benchmark::State& state) {
                // One browser serves every iteration. Only the click that switches the filter off
                // is timed; the click back on is paused, so each iteration starts from the default
                // filter.
                auto w = openBrowser(kind);
                auto* chk1 = w->findChild<QCheckBox*>(QStringLiteral("chk1"));
                for (auto _ : state) {
                    chk1->click(); // off: every entry of the kind
                    state.PauseTiming();
                    chk1->click();
                    state.ResumeTiming();
                }
                // A single further click leaves the switch off, so the grid lists every entry of
                // the kind when the footer is read.
                chk1->click();
                // The row count comes from SQL, independent of the grid, so it can be compared
                // with what the browser shows.
                state.counters["rows"] =
                    double(store::scalar(store::dmod1->con1(),
                                         QStringLiteral("SELECT COUNT(*) FROM 收支表 WHERE 收支类别 = ?"),
                                         {entries::columnsOf(kind).kind})
                               .toLongLong());
                // The footer's first character is dropped before the number is parsed.
                state.counters["footer"] =
                    w->grid()->footerText(entries::columnsOf(kind).amount).remove(0, 1).toDouble();
            })
            ->Unit(benchmark::kMillisecond);

        // Passes from the first row to the last, a page a step. A step's cost is the CPU time it
        // took, the least over the passes: this shared virtual machine now and then charges a
        // process tens of milliseconds of CPU for a step of fixed work (see FixedWorkSteps), at
        // moments that have nothing to do with the step, whereas a step that is dear by itself is
        // dear in every pass. The first pass's own figures are reported beside.
        benchmark::RegisterBenchmark(
            QStringLiteral("ScrollWholeListing/%1").arg(kindName(kind)).toUtf8().constData(),
            [kind](benchmark::State& state) {
                // The pass count comes from YUNSHAN_BENCH_PASSES when that is positive; otherwise
                // three passes are made.
                const int passes = qEnvironmentVariableIntValue("YUNSHAN_BENCH_PASSES") > 0
                                       ? qEnvironmentVariableIntValue("YUNSHAN_BENCH_PASSES")
                                       : 3;
                // least[step] holds the lowest CPU cost of that step over all passes. Pass 0
                // creates the entries, and later passes can only lower them.
                std::vector<double> least;
                double firstSlowest = 0, slowestWall = 0;
                qint64 firstOver = 0;
                for (auto _ : state) {
                    for (int pass = 0; pass < passes; ++pass) {
                        auto w = openBrowser(kind);
                        // Each pass uses a fresh browser with the date switch off, resized and
                        // shown so the view has a viewport and a page step before scrolling
                        // starts.
                        w->findChild<QCheckBox*>(QStringLiteral("chk1"))->click();
                        w->resize(900, 600);
                        w->show();
                        // Pending layout and paint events are handled first, so the scroll bar's
                        // range is final before the first step.
                        QApplication::processEvents();
                        QScrollBar* bar = w->grid()->view()->verticalScrollBar();
                        QElapsedTimer t;
                        for (std::size_t step = 0;; ++step) {
                            const double cpu0 = cpuMs();
                            t.start();
                            const int before = bar->value();
                            // Moves one page, handles the events it causes, then repaints the
                            // viewport synchronously, so the step's painting is counted in its
                            // cost.
                            bar->setValue(before + bar->pageStep());
                            QApplication::processEvents();
                            w->grid()->view()->viewport()->repaint();
                            const double cpu = cpuMs() - cpu0;
                            // The wall-clock maximum is kept over every pass, not only the first.
                            slowestWall = std::max(slowestWall, t.nsecsElapsed() / 1e6);
                            if (pass == 0) {
                                least.push_back(cpu);
                                firstSlowest = std::max(firstSlowest, cpu);
                                firstOver += cpu > 16 ? 1 : 0;
                            } else if (step < least.size()) {
                                least[step] = std::min(least[step], cpu);
                            }
                            if (qEnvironmentVariableIsSet("YUNSHAN_BENCH_TRACE") && cpu > 16)
                                std::fprintf(stderr, "pass %d step %zu cpu %.1f\n", pass, step, cpu);
                            // Stops when a step no longer moves the bar, that is at the bottom.
                            // That last step is still timed and recorded.
                            if (bar->value() == before) break;
                        }
                    }
                }
                double slowest = 0;
                qint64 over = 0;
                // The summary is taken from the per-step minimums. A step counts as over when even
                // its best pass took more than 16 ms of CPU.
                for (std::size_t step = 0; step < least.size(); ++step) {
                    slowest = std::max(slowest, least[step]);
                    over += least[step] > 16 ? 1 : 0;
                    if (qEnvironmentVariableIsSet("YUNSHAN_BENCH_TRACE") && least[step] > 16)
                        std::fprintf(stderr, "least of step %zu cpu %.1f\n", step, least[step]);
                }
                state.counters["passes"] = passes;
                state.counters["steps"] = double(least.size());
                state.counters["slowest_step_cpu_ms"] = slowest;
                state.counters["steps_over_16ms_cpu"] = double(over);
                state.counters["first_pass_slowest_cpu_ms"] = firstSlowest;
                state.counters["first_pass_over_16ms_cpu"] = double(firstOver);
                state.counters["slowest_step_wall_ms"] = slowestWall;
                state.counters["peak_rss_MiB"] = bench::peakRssMiB();
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }

    // The machine's own share: steps of a fixed amount of arithmetic (about what a scrolling step
    // costs), timed the same way. Every step over 16 ms of CPU here is the machine's, not the work's.
    benchmark::RegisterBenchmark("FixedWorkSteps",
                                 [](benchmark::State& state) {
                                     // steps is declared outside the state loop, so with
                                     // Iterations(1) the loop runs its 11112 steps once.
                                     double slowest = 0, total = 0;
                                     qint64 over = 0, steps = 0;
                                     // volatile keeps the compiler from removing or folding the
                                     // two million additions of each step.
                                     volatile double x = 0;
                                     for (auto _ : state) {
                                         for (; steps < 11112; ++steps) {
                                             const double cpu0 = cpuMs();
                                             for (int i = 0; i < 2000000; ++i)
                                                 x = x + i * 0.5;
                                             const double cpu = cpuMs() - cpu0;
                                             total += cpu;
                                             slowest = std::max(slowest, cpu);
                                             over += cpu > 16 ? 1 : 0;
                                         }
                                     }
                                     state.counters["steps"] = double(steps);
                                     state.counters["mean_step_cpu_ms"] = total / double(steps);
                                     state.counters["slowest_step_cpu_ms"] = slowest;
                                     state.counters["steps_over_16ms_cpu"] = double(over);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);

    // Every recorded id is collected, and all of them are deleted after the measured loop, so the
    // ledger keeps its size.
    benchmark::RegisterBenchmark("RecordEntry/expense", [db](benchmark::State& state) {
        QList<qint64> made;
        for (auto _ : state) {
            qint64 id = 0;
            if (entries::recordEntry(db, Kind::Expense, someExpense(db, 1234), &id) != entries::Outcome::Done)
                state.SkipWithError("not recorded");
            made << id;
        }
        for (qint64 id : made)
            (void)entries::deleteEntry(db, Kind::Expense, id);
    })->Unit(benchmark::kMillisecond);

    // One entry is recorded outside the loop, then corrected on each iteration. The amount
    // alternates, 4321 then 1234 fen, so every correction really changes the entry. The entry is
    // deleted at the end.
    benchmark::RegisterBenchmark("CorrectEntry/expense", [db](benchmark::State& state) {
        qint64 id = 0;
        (void)entries::recordEntry(db, Kind::Expense, someExpense(db, 1234), &id);
        qint64 fen = 1234;
        for (auto _ : state) {
            fen = fen == 1234 ? 4321 : 1234;
            if (entries::correctEntry(db, Kind::Expense, id, someExpense(db, fen)) != entries::Outcome::Done)
                state.SkipWithError("not corrected");
        }
        (void)entries::deleteEntry(db, Kind::Expense, id);
    })->Unit(benchmark::kMillisecond);

    // Recording is done with the timer paused, so only the delete is measured.
    benchmark::RegisterBenchmark("DeleteEntry/expense", [db](benchmark::State& state) {
        for (auto _ : state) {
            state.PauseTiming();
            qint64 id = 0;
            (void)entries::recordEntry(db, Kind::Expense, someExpense(db, 1234), &id);
            state.ResumeTiming();
            if (entries::deleteEntry(db, Kind::Expense, id) != entries::Outcome::Done)
                state.SkipWithError("not deleted");
        }
    })->Unit(benchmark::kMillisecond);
}

} // namespace

// The clock is fixed before the ledger opens, and it is cleared before the clock object goes out
// of scope.
int main(int argc, char** argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QString ledger = bench::ledgerArgument(argc, argv, QStringLiteral(YUNSHAN_BENCH_LEDGER));
    if (ledger.isEmpty()) return 1;
    const store::FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(9, 41, 26)));
    store::setClock(&clock);
    store::Tdmod1 dm;
    dm.open(ledger);
    registerAll(dm.con1());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak RSS of the process: %.1f MiB\n", bench::peakRssMiB());
    store::setClock(nullptr);
    return 0;
}
