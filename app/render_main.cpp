// The render command: draws every window with a sample ledger into PNG files.
// Usage: yunshan_render OUTDIR (run with QT_QPA_PLATFORM=offscreen, or under Xvfb).
#include "store/clock.h"
#include "store/dmod1.h"
#include "store/sample_ledger.h"
#include "ui/dialogs.h"
#include "ui/locale_text.h"
#include "ui/render.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Boxes are not shown while rendering; modal windows are shown by their renderer, not run.
class SilentDialogs : public ui::Dialogs {
public:
    // Prints the text of each message box to standard error instead of showing it, so a render run
    // still leaves a trace of what a window reported; the title and icon are ignored.
    void message(const QString&, const QString& text, ui::Icon) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    // Confirmations, and questions on the next line, both answer false at once without showing
    // anything.
    bool confirm(const QString&, const QString&, ui::Icon) override { return false; }
    bool question(const QString&, const QString&, ui::Icon) override { return false; }
    // No text is ever entered: every input box comes back empty, as if cancelled.
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    // A modal window is never run here; it gives Rejected at once. The renderers show such windows
    // themselves.
    int runModal(QDialog&) override { return QDialog::Rejected; }
};
} // namespace

// The display name, font and locale are set before the arguments are checked, so every window
// created later picks them up.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(ui::appTitle());
    QApplication::setFont(ui::programFont(10));
    ui::useProgramLocale();
    // Exactly two arguments are expected, the template ledger and the output folder; any other
    // count ends with exit code 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTDIR\n", argv[0]);
        return 2;
    }
    const QString templ = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    // A temporary program folder, removed when programDir goes out of scope, laid out with data
    // and backdatabase like a real one, so no real ledger is opened or changed.
    QTemporaryDir programDir;
    QDir(programDir.path()).mkpath(QStringLiteral("data"));
    QDir(programDir.path()).mkpath(QStringLiteral("backdatabase"));
    const QString data = store::Tdmod1::dataFilePath(programDir.path());
    // The template is copied twice, once as the data file and once to the template path inside the
    // folder; if either copy fails the run ends with code 1.
    if (!QFile::copy(templ, data) || !QFile::copy(templ, store::Tdmod1::templatePath(programDir.path()))) {
        std::fprintf(stderr, "cannot copy the template %s\n", argv[1]);
        return 1;
    }
    // The copy may carry the template's read-only permission; owner read and write let the ledger
    // be filled and changed.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);

    // A fixed clock makes every picture show the same date and time on each run. It is installed
    // before the ledger is filled, because the sample entries are dated from clock.today().
    const store::FixedClock clock(QDateTime(QDate(2026, 5, 15), QTime(9, 41, 26)));
    store::setClock(&clock);
    SilentDialogs dialogs;
    ui::setDialogs(&dialogs);
    store::Tdmod1 dm;
    // The ledger must be open before fillSampleLedger writes through its connection.
    dm.open(data);
    store::fillSampleLedger(dm.con1(), clock.today());

    // Each renderer receives the same output folder and open data module.
    const ui::RenderContext ctx{outDir, dm};
    renderAppWindows(ctx);
    renderAdminWindows(ctx);
    renderReportsWindows(ctx);
    renderAccountsWindows(ctx);
    renderEntriesWindows(ctx);
    renderLoansWindows(ctx);
    renderPlanningWindows(ctx);
    renderSearchWindows(ctx);
    renderExportsWindows(ctx);
    renderImportsWindows(ctx);
    // The global dialogs pointer is cleared before the SilentDialogs object on the stack is
    // destroyed at the end of main, so it is never left dangling.
    ui::setDialogs(nullptr);
    std::printf("windows rendered into %s\n", qPrintable(outDir));
    return 0;
}
