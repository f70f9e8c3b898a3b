// The search on a large ledger: the first screen of results and the counts and sums for words of
// one, two and more characters, common, rare and absent ones, and an amount; recording an entry
// with a remark while the index is kept; and what the index adds to the file.
#include "bench/bench_main.h"
#include "entries/entry_ops.h"
#include "search/search_ops.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

using entries::Kind;
using SearchKind = search::Kind;

namespace {

double cpuMs() {
    return 1e3 * double(std::clock()) / CLOCKS_PER_SEC;
}

// Words and what makes each one a case: how many characters, how often it matches.
const char* const kWords[][2] = {
    {"one/common-subcategory", "甲"},
    {"one/common-remark", "注"},
    {"one/absent", "薪"},
    {"two/common-remark", "备注"},
    {"two/category", "交通"},
    {"two/absent", "早餐"},
    {"three/accounts", "账户1"},
    {"three/rare-remark", "备注12345"},
    {"three/absent", "没有的词"},
    {"words/subcategory+account", "饮食甲 账户3"},
    {"amount", "123.45"},
};

void registerAll(const QSqlDatabase& db) {
    for (const auto& [name, word] : kWords) {
        const QString text = QString::fromUtf8(word);
        benchmark::RegisterBenchmark(
            QStringLiteral("FirstScreen/%1").arg(QString::fromUtf8(name)).toUtf8().constData(),
            [db, text](benchmark::State& state) {
                search::Filter f;
                f.text = text;
                qsizetype rows = 0;
                int through = 0;
                for (auto _ : state) {
                    search::Search s(db, f);
                    rows = s.next(60).size();
                    through = s.throughCandidates(SearchKind::Expense) * 2 +
                              s.throughCandidates(SearchKind::Income);
                }
                state.counters["rows"] = double(rows);
                // 1: income through candidates, 2: expense, 3: both.
                state.counters["candidates"] = through;
            })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            QStringLiteral("Totals/%1").arg(QString::fromUtf8(name)).toUtf8().constData(),
            [db, text](benchmark::State& state) {
                search::Filter f;
                f.text = text;
                search::Totals t;
                for (auto _ : state) {
                    search::Search s(db, f);
                    t = s.totals();
                }
                state.counters["matches"] = double(t.count());
            })
            ->Unit(benchmark::kMillisecond);
    }

    // Scrolling on through a common word's results, a screen at a time.
    benchmark::RegisterBenchmark("NextScreen/one/common-remark", [db](benchmark::State& state) {
        search::Filter f;
        f.text = QStringLiteral("注");
        search::Search s(db, f);
        for (auto _ : state)
            benchmark::DoNotOptimize(s.next(60));
    })->Unit(benchmark::kMillisecond);

    // Recording with a remark: the entry, its account and its remark's pieces in the index.
    benchmark::RegisterBenchmark("RecordEntry/expense-with-remark", [db](benchmark::State& state) {
        const QString category = entries::categories(db, Kind::Expense).first();
        const entries::EntryValues v{QDate(2026, 5, 15),
                                     category,
                                     entries::subcategories(db, Kind::Expense, category).first(),
                                     store::Money::fromFen(1234),
                                     QStringLiteral("账户0"),
                                     QStringLiteral("和同事在公司楼下吃午饭 AA制")};
        QList<qint64> made;
        double cpu = 0;
        for (auto _ : state) {
            qint64 id = 0;
            const double c0 = cpuMs();
            if (entries::recordEntry(db, Kind::Expense, v, &id) != entries::Outcome::Done)
                state.SkipWithError("not recorded");
            cpu += cpuMs() - c0;
            made << id;
        }
        state.counters["cpu_ms"] = cpu / double(std::max<qsizetype>(made.size(), 1));
        for (qint64 id : made)
            (void)entries::deleteEntry(db, Kind::Expense, id);
    })->Unit(benchmark::kMillisecond);
}

// What the search's index and amount indexes take of the file, from the engine's page counts.
void reportSize(const QSqlDatabase& db, const QString& file) {
    try {
        const qint64 pageSize = store::scalar(db, QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 pages = store::scalar(db, QStringLiteral("PRAGMA page_count")).toLongLong();
        const qint64 index =
            store::scalar(db,
                          QStringLiteral("SELECT count(*) FROM dbstat WHERE name LIKE '备注检索%' OR "
                                         "name IN ('收支表_收入金额', '收支表_支出金额', '收支表_账户类别')"))
                .toLongLong();
        std::printf("ledger %.1f MiB; search index %.1f MiB, %.1f %% over the ledger without it\n",
                    double(QFileInfo(file).size()) / 1048576.0, double(index * pageSize) / 1048576.0,
                    100.0 * double(index) / double(pages - index));
    } catch (const store::DbError& e) {
        std::printf("index size not measured: %s\n", qPrintable(e.text()));
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::preferOffscreen();
    QCoreApplication app(argc, argv);
    const QString ledger = bench::ledgerArgument(argc, argv, QStringLiteral(YUNSHAN_BENCH_LEDGER));
    if (ledger.isEmpty()) return 1;
    const store::FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(9, 41, 26)));
    store::setClock(&clock);
    store::Tdmod1 dm;
    dm.open(ledger);
    reportSize(dm.con1(), ledger);
    registerAll(dm.con1());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak RSS of the process: %.1f MiB\n", bench::peakRssMiB());
    store::setClock(nullptr);
    return 0;
}
