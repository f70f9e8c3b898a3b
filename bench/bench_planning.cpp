// Budgets and recurring templates on a large ledger: the dashboard refresh with ten budgets set,
// opening the budget window, and the due check at login over 1,000 templates. Runs on a copy of
// the ledger, which it writes budgets and templates into.
#include "bench/bench_main.h"
#include "planning/budget_ops.h"
#include "planning/budget_window.h"
#include "planning/schedule_ops.h"
#include "reports/main_window.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"

#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using store::Money;

int main(int argc, char** argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QString ledger = bench::ledgerArgument(argc, argv, QStringLiteral(YUNSHAN_BENCH_LEDGER));
    if (ledger.isEmpty()) return 1;
    // The copy lives in a temporary folder deleted with dir at the end of main, so the budgets and
    // templates written below never reach the generated ledger.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("ledger.ysn"));
    if (!QFile::copy(ledger, copy)) return 1;
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    // A fixed clock makes today the same day on every run, so the due check and the month's use
    // see identical data; it must outlive every benchmark, hence it is cleared before return.
    const store::FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(9, 41, 26)));
    store::setClock(&clock);
    store::Tdmod1 dm;
    dm.open(copy);
    const QSqlDatabase db = dm.con1();
    std::printf("ledger %s: %lld entries\n", qPrintable(ledger),
                store::scalar(db, QStringLiteral("SELECT COUNT(*) FROM 收支表")).toLongLong());

    // Ten budgets: the whole month and nine Categories (three of them without entries).
    for (const char* c : {"通讯", "教育", "旅行"})
        store::exec(db, QStringLiteral("INSERT OR IGNORE INTO 支出项目 VALUES (?)"), {QString::fromUtf8(c)});
    // One budget with an empty Category at 500,000.00, then Categories in insertion order at
    // 50,000.00 until ten are set; fewer than nine Categories leave fewer budgets, which the
    // printed count shows.
    int budgets = 0;
    (void)planning::setBudget(db, QString(), 2026, 1, Money::fromFen(50000000));
    ++budgets;
    QSqlQuery cats = store::exec(db, QStringLiteral("SELECT 支出项目 FROM 支出项目 ORDER BY rowid"));
    while (cats.next() && budgets < 10) {
        (void)planning::setBudget(db, cats.value(0).toString(), 2025, 12, Money::fromFen(5000000));
        ++budgets;
    }
    std::printf("budgets set: %d\n", budgets);

    // 1,000 templates: a few with occurrences due, the rest starting within the next weeks.
    const QString account =
        store::scalar(db, QStringLiteral("SELECT 账户名称 FROM 账户 ORDER BY id LIMIT 1")).toString();
    const QString sub =
        store::scalar(db, QStringLiteral("SELECT 支出名称 FROM 支出名称 WHERE 支出项目 = '饮食' LIMIT 1"))
            .toString();
    // Skipping the sync to disk on commit speeds up the 1,000 inserts; FULL is restored before
    // anything is measured.
    store::exec(db, QStringLiteral("PRAGMA synchronous = OFF"));
    for (int i = 0; i < 1000; ++i) {
        planning::Template t;
        t.kind = entries::Kind::Expense;
        t.category = QStringLiteral("饮食");
        t.subcategory = sub;
        // Amounts run from 10.00 to 19.99, one per template.
        t.amount = Money::fromFen(1000 + i);
        t.account = account;
        // The first ten start on 2026-03-01 to 03-10, before today, so they can have occurrences
        // due; the rest start 1 to 40 days after today. For i = 41: Unit(1), then 3, then 11,
        // start 2026-05-17.
        const QDate start = i < 10 ? QDate(2026, 3, 1 + i) : clock.today().addDays(1 + i % 40);
        t.schedule = {planning::Unit(i % 4), 1 + i % 3, 1 + i % 31, start, QDate(), 0};
        (void)planning::addTemplate(db, t);
    }
    store::exec(db, QStringLiteral("PRAGMA synchronous = FULL"));
    std::printf("templates: %lld, due today: %zu\n",
                store::scalar(db, QStringLiteral("SELECT COUNT(*) FROM 定期收支")).toLongLong(),
                planning::dueOccurrences(db, clock.today()).size());

    // Twenty passes of the event loop let events queued while Tzjzkfrm is built run before any
    // measurement.
    Tzjzkfrm w;
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    // The peak is the process's so far, so it also counts the setup and earlier benchmarks.
    const auto rss = [](benchmark::State& state) { state.counters["peak_rss_MiB"] = bench::peakRssMiB(); };
    benchmark::RegisterBenchmark("DashboardRefresh/ten_budgets", [&](benchmark::State& state) {
        for (auto _ : state)
            QMetaObject::invokeMethod(w.tmr2, "timeout");
        rss(state);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MonthBudgetUse/all_ten", [&](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(planning::monthUse(db, 2026, 5));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BudgetWindow/open", [&](benchmark::State& state) {
        for (auto _ : state) {
            // A new window each iteration, destroyed at the end of the scope; reading tbl1's row
            // count keeps its construction from being optimized away.
            Tysglfrm ysglfrm(nullptr, 2026, 5);
            benchmark::DoNotOptimize(ysglfrm.tbl1->rowCount());
        }
        rss(state);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DueCheck/1000_templates", [&](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(planning::dueOccurrences(db, clock.today()));
    })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak RSS of the process: %.1f MiB\n", bench::peakRssMiB());
    // The clock lives on main's stack, so the pointer is cleared before it goes out of scope.
    store::setClock(nullptr);
    return 0;
}
