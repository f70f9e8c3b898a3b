// Exports on the large ledger: every expense entry from the expense browser to CSV and to a
// workbook (through the list's own "导出…"), the whole ledger as one workbook, and the monthly
// report as PDF; the process's peak memory after each.
#include "bench/bench_main.h"
#include "entries/entry_browser.h"
#include "exports/export_ops.h"
#include "exports/export_ui.h"
#include "exports/monthly_report.h"
#include "reports/statistics_window.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "ui/dialogs.h"
#include "ui/footer_grid.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Boxes answer nothing and show nothing: the export's closing message is not measured.
class QuietDialogs : public ui::Dialogs {
public:
    // The text of the last message is kept so main can print it after the run; nothing is shown.
    void message(const QString&, const QString& text, ui::Icon) override { last = text; }
    // Confirmations and questions answer true, so a step that asks goes on without waiting.
    bool confirm(const QString&, const QString&, ui::Icon) override { return true; }
    bool question(const QString&, const QString&, ui::Icon) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
    // Modal windows are not run and return 0 at once.
    int runModal(QDialog&) override { return 0; }
    QString last;
};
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
    QuietDialogs dialogs;
    ui::setDialogs(&dialogs);
    QTemporaryDir out;
    QString target;
    // The save chooser gives whatever target holds at the moment of the call, since target is
    // captured by reference. Each benchmark therefore sets target before it triggers the export.
    exports::setSaveFileChooser(
        [&](QWidget*, const QString&, const QString&, const QString&) { return target; });

    // The expense browser with its date switch off: every expense entry of the ledger.
    Tzcfrm browser;
    // With the date switch off, the browser lists every expense entry.
    browser.findChild<QCheckBox*>(QStringLiteral("chk1"))->click();
    // The grid and its export action are looked up by object name, so these names must match the
    // ones the browser gives them.
    ui::FooterGrid* grid = browser.findChild<ui::FooterGrid*>(QStringLiteral("dbgrdh"));
    QAction* exportAction = grid->findChild<QAction*>(QStringLiteral("actExport"));
    std::printf("expense browser lists %d entries\n", grid->model()->rowCount());

    const auto rss = [](benchmark::State& state) { state.counters["peak_rss_MiB"] = bench::peakRssMiB(); };
    // The two benchmarks differ only in the suffix of the target file name.
    for (const char* suffix : {"csv", "xlsx"})
        benchmark::RegisterBenchmark(
            (QStringLiteral("ExpenseList/") + QLatin1String(suffix)).toUtf8().constData(),
            [&, suffix, rss](benchmark::State& state) {
                // Both iterations write to the same file, so its size afterwards is that of one
                // export.
                target = out.filePath(QStringLiteral("expense.") + QLatin1String(suffix));
                for (auto _ : state)
                    exportAction->trigger();
                // The size is divided by 1 << 20, that is 1,048,576 bytes per MiB.
                state.counters["file_MiB"] = double(QFileInfo(target).size()) / (1 << 20);
                rss(state);
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);

    // The May 2026 statistics window is built once, and its six chart views dbcht1 to dbcht6
    // supply the charts for the PDF. The window lives until main returns, after the benchmarks
    // that use its charts.
    TYFLTJfrm statistics(nullptr, reports::ShownMonth{2026, 5, {}, {}});
    QList<QChart*> charts;
    for (int i = 1; i <= 6; ++i)
        charts << statistics.findChild<QChartView*>(QStringLiteral("dbcht%1").arg(i))->chart();
    benchmark::RegisterBenchmark("MonthlyReportPdf/2026-05", [&, rss](benchmark::State& state) {
        const QString path = out.filePath(QStringLiteral("report.pdf"));
        // Each iteration writes the report to the same path again.
        for (auto _ : state)
            exports::writeMonthlyReportPdf(path, dm.con1(), 2026, 5, charts);
        state.counters["file_KiB"] = double(QFileInfo(path).size()) / 1024;
        rss(state);
    })->Unit(benchmark::kMillisecond);

    // Only one iteration is run, since each one writes the whole ledger into a workbook.
    benchmark::RegisterBenchmark("WholeLedger/xlsx",
                                 [&, rss](benchmark::State& state) {
                                     const QString path = out.filePath(QStringLiteral("ledger.xlsx"));
                                     for (auto _ : state)
                                         exports::exportLedger(dm.con1(), path);
                                     state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1 << 20);
                                     rss(state);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Prints the last message the exports gave, if there was one.
    if (!dialogs.last.isEmpty()) std::printf("last message: %s\n", qPrintable(dialogs.last));
    // The global dialogs pointer is cleared before the QuietDialogs object on the stack is
    // destroyed.
    ui::setDialogs(nullptr);
    return 0;
}
