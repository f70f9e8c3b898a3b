// The common start of the benchmark programs.
#include "bench/bench_main.h"

#include "store/dmod1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

namespace bench {

// An empty variable counts as unset here, so a blank QT_QPA_PLATFORM also gets the offscreen
// platform.
void preferOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString ledgerArgument(int& argc, char** argv, const QString& fallback) {
    // Initialize takes out the flags it recognizes and lowers argc, so argv[1] afterwards is the
    // first argument Google Benchmark did not claim.
    benchmark::Initialize(&argc, argv);
    const QString ledger = argc > 1 ? QString::fromLocal8Bit(argv[1]) : fallback;
    if (!QFileInfo::exists(ledger)) {
        std::fprintf(stderr, "no ledger at %s: build the bench target, which generates it\n",
                     qPrintable(ledger));
        return QString();
    }
    return ledger;
}

bool placeLedger(const QString& ledger, const QString& programDir) {
    QDir(programDir).mkpath(QStringLiteral("data"));
    QDir(programDir).mkpath(QStringLiteral("backdatabase"));
    const QString data = store::Tdmod1::dataFilePath(programDir);
    // QFile::copy will not overwrite an existing file, so whatever sits at the target goes first.
    QFile::remove(data);
    if (!QFile::copy(ledger, data)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(ledger));
        return false;
    }
    // Owner read and write, so the copy can be opened for writing whatever permissions the source
    // had.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

double peakRssMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Treats ru_maxrss as kibibytes, as Linux reports it: 2,097,152 gives 2048.0.
    return u.ru_maxrss / 1024.0;
}

} // namespace bench
