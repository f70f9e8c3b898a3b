// Automatic snapshots of a large ledger: the snapshot as the program takes it after login (steps of
// the copy from the event loop, check and compression on a worker), with the longest stretch the
// interface thread was held and the longest a write of the user waited; the compressed size; and
// the restore listing over 23 snapshots, read from what was kept beside them and read afresh.
#include "admin/snapshots.h"
#include "bench/bench_main.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

struct SnapshotRun {
    admin::FileOutcome outcome = admin::FileOutcome::Failed;
    double wallMs = 0;
    double longestStepMs = 0; // the copy's own steps
    double longestStepCpuMs = 0;
    double longestGapMs = 0; // the longest the event loop went without serving a 1 ms timer
    double longestWriteMs = 0;
    double copyMs = 0; // until the last step of the copy
    qint64 steps = 0;
    qint64 stepsOver16Cpu = 0;
    double mibStepCpuMs = 0; // what a step of 1 MiB costs, from the median step's cost per page
};

// One snapshot from the event loop while a 1 ms timer watches the loop and, every 20 ms, the user
// writes (a login counted: one transaction on the ledger's connection).
// Without a snapshot (snapshot false) the same watch and writes run for 3 s: the machine's own
// figures to hold the others against.
SnapshotRun takeSnapshot(store::Tdmod1& dm, const QString& programDir, const QDateTime& at,
                         bool snapshot = true, bool withWrites = true) {
    SnapshotRun run;
    admin::SnapshotJob job(dm, programDir, at);
    QEventLoop loop;
    QObject::connect(&job, &admin::SnapshotJob::finished, &loop, [&](admin::FileOutcome o) {
        run.outcome = o;
        loop.quit();
    });
    QElapsedTimer wall;
    QElapsedTimer sinceTick;
    QElapsedTimer sinceWrite;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        run.longestGapMs = std::max(run.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        if (withWrites && sinceWrite.elapsed() >= 20) {
            QElapsedTimer w;
            w.start();
            store::countLogin(dm.con1(), at.date());
            run.longestWriteMs = std::max(run.longestWriteMs, double(w.nsecsElapsed()) / 1e6);
            sinceWrite.restart();
        }
        // The loop's gaps are the snapshot's: the time of the write itself is counted apart.
        sinceTick.restart();
    });
    QObject::connect(&job, &admin::SnapshotJob::stepped,
                     [&] { run.copyMs = double(wall.nsecsElapsed()) / 1e6; });
    wall.start();
    sinceTick.start();
    sinceWrite.start();
    watch.start();
    if (snapshot)
        job.start();
    else
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    run.wallMs = double(wall.nsecsElapsed()) / 1e6;
    // The dear steps, with where they fell in the half second of wall time: this machine charges a
    // process for work it did not do in bursts every half second (see the entries' benchmark), so
    // dear steps of the program's own would fall anywhere, the machine's all at one phase.
    std::vector<double> perPage;
    for (const admin::SnapshotJob::StepRecord& r : job.steps()) {
        ++run.steps;
        run.longestStepMs = std::max(run.longestStepMs, r.wallMs);
        run.longestStepCpuMs = std::max(run.longestStepCpuMs, r.cpuMs);
        if (r.pages > 0) perPage.push_back(r.cpuMs / r.pages);
        if (r.cpuMs <= 16) continue;
        ++run.stepsOver16Cpu;
        if (qEnvironmentVariableIsSet("YUNSHAN_BENCH_TRACE"))
            std::fprintf(stderr,
                         "step of %d pages: %.1f ms CPU, %.1f ms wall, at %lld ms of the half second\n",
                         r.pages, r.cpuMs, r.wallMs, r.startMs % 500);
    }
    if (!perPage.empty()) {
        std::nth_element(perPage.begin(), perPage.begin() + perPage.size() / 2, perPage.end());
        run.mibStepCpuMs = perPage[perPage.size() / 2] * 256;
    }
    return run;
}

void dropSnapshots(const QString& programDir) {
    QDir(admin::snapshotFolder(programDir)).removeRecursively();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString ledger = bench::ledgerArgument(argc, argv, QStringLiteral(YUNSHAN_BENCH_LEDGER));
    if (ledger.isEmpty()) return 1;
    QTemporaryDir dir(QFileInfo(ledger).absolutePath() + QStringLiteral("/snapshots-XXXXXX"));
    const QString programDir = dir.path();
    if (!bench::placeLedger(ledger, programDir)) return 1;
    const QString data = store::Tdmod1::dataFilePath(programDir);
    store::Tdmod1 dm;
    dm.open(data);
    const qint64 ledgerBytes = QFileInfo(data).size();
    std::printf("ledger %s: %lld entries, %.1f MiB\n", qPrintable(ledger),
                store::scalar(dm.con1(), QStringLiteral("SELECT COUNT(*) FROM 收支表")).toLongLong(),
                double(ledgerBytes) / 1048576.0);

    QDateTime at(QDate(2026, 5, 15), QTime(9, 0));
    const auto eventLoopRun = [&](bool snapshot, bool withWrites) {
        return [&, snapshot, withWrites](benchmark::State& state) {
            SnapshotRun worst;
            qint64 compressed = 0;
            for (auto _ : state) {
                state.PauseTiming();
                dropSnapshots(programDir);
                state.ResumeTiming();
                const SnapshotRun run = takeSnapshot(dm, programDir, at, snapshot, withWrites);
                state.SetIterationTime(run.wallMs / 1000.0);
                if (snapshot && run.outcome != admin::FileOutcome::Done)
                    state.SkipWithError("the snapshot did not succeed");
                worst.longestStepMs = std::max(worst.longestStepMs, run.longestStepMs);
                worst.longestStepCpuMs = std::max(worst.longestStepCpuMs, run.longestStepCpuMs);
                worst.longestGapMs = std::max(worst.longestGapMs, run.longestGapMs);
                worst.longestWriteMs = std::max(worst.longestWriteMs, run.longestWriteMs);
                worst.copyMs = std::max(worst.copyMs, run.copyMs);
                worst.steps = std::max(worst.steps, run.steps);
                worst.stepsOver16Cpu = std::max(worst.stepsOver16Cpu, run.stepsOver16Cpu);
                worst.mibStepCpuMs = std::max(worst.mibStepCpuMs, run.mibStepCpuMs);
                const QStringList files = QDir(admin::snapshotFolder(programDir))
                                              .entryList({QStringLiteral("*.ysn.zst")}, QDir::Files);
                if (!files.isEmpty())
                    compressed =
                        QFileInfo(admin::snapshotFolder(programDir) + QLatin1Char('/') + files[0]).size();
            }
            state.counters["longest_loop_gap_ms"] = worst.longestGapMs;
            if (withWrites) state.counters["longest_write_ms"] = worst.longestWriteMs;
            if (!snapshot) return;
            state.counters["longest_step_ms"] = worst.longestStepMs;
            state.counters["longest_step_cpu_ms"] = worst.longestStepCpuMs;
            state.counters["copy_ms"] = worst.copyMs;
            state.counters["copy_steps"] = double(worst.steps);
            state.counters["steps_over_16ms_cpu"] = double(worst.stepsOver16Cpu);
            state.counters["median_MiB_step_cpu_ms"] = worst.mibStepCpuMs;
            state.counters["compressed_MiB"] = double(compressed) / 1048576.0;
            state.counters["size_ratio"] = double(compressed) / double(ledgerBytes);
        };
    };
    benchmark::RegisterBenchmark("Snapshot/event_loop", eventLoopRun(true, false))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    // A write of the user (a login counted) every 20 ms during the snapshot, and the same without one.
    benchmark::RegisterBenchmark("Snapshot/event_loop_with_writes", eventLoopRun(true, true))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("NoSnapshot/writes_for_3_s", eventLoopRun(false, true))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);

    benchmark::RegisterBenchmark("Snapshot/run_to_end",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         dropSnapshots(programDir);
                                         state.ResumeTiming();
                                         if (admin::SnapshotJob::runToEnd(dm, programDir, at) !=
                                             admin::FileOutcome::Done)
                                             state.SkipWithError("the snapshot did not succeed");
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);

    // 23 snapshots: the one just taken under 23 names (hard links share the file and its time, so
    // what was read from it stays valid for each).
    const auto fill23 = [&](bool cached) {
        dropSnapshots(programDir);
        admin::SnapshotJob::runToEnd(dm, programDir, at);
        const QString folder = admin::snapshotFolder(programDir);
        const QString first = folder + at.toString(QStringLiteral("/yyyy-MM-dd_HHmmss"));
        for (int i = 1; i < 23; ++i) {
            const QString name = folder + at.addDays(-i).toString(QStringLiteral("/yyyy-MM-dd_HHmmss"));
            if (::link(QFile::encodeName(first + QStringLiteral(".ysn.zst")).constData(),
                       QFile::encodeName(name + QStringLiteral(".ysn.zst")).constData()) != 0)
                return false;
            if (cached) QFile::copy(first + QStringLiteral(".info"), name + QStringLiteral(".info"));
        }
        return true;
    };
    benchmark::RegisterBenchmark("Listing/23_snapshots", [&](benchmark::State& state) {
        if (!fill23(true)) return state.SkipWithError("cannot lay out 23 snapshots");
        for (auto _ : state) {
            const admin::SnapshotListing listing = admin::listSnapshots(programDir);
            if (listing.snapshots.size() != 23) state.SkipWithError("the listing missed snapshots");
            benchmark::DoNotOptimize(listing.totalSize);
        }
    })->Unit(benchmark::kMillisecond);
    // The first listing of a snapshot nobody read yet: decompressed, checked, counted.
    benchmark::RegisterBenchmark(
        "Listing/one_unread_snapshot",
        [&](benchmark::State& state) {
            for (auto _ : state) {
                state.PauseTiming();
                dropSnapshots(programDir);
                admin::SnapshotJob::runToEnd(dm, programDir, at);
                for (const QString& f :
                     QDir(admin::snapshotFolder(programDir)).entryList({QStringLiteral("*.info")}))
                    QFile::remove(admin::snapshotFolder(programDir) + QLatin1Char('/') + f);
                state.ResumeTiming();
                benchmark::DoNotOptimize(admin::listSnapshots(programDir).snapshots.size());
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dm.close();
    return 0;
}
