// Nothing lost, nothing half written: every writing operation meets a failing write, sync,
// truncate or delete at every point until it completes, and a process killed at every such point.
#include "accounts/account_ops.h"
#include "admin/ledger_files.h"
#include "admin/snapshots.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger_check.h"
#include "store/upgrade.h"
#include "support/fault_vfs.h"
#include "support/fixture.h"
#include "support/version2.h"
#include "support/writing_ops.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(faultvfs::Mode)

namespace {

// Any operation here finishes in at most a few hundred calls (clearing a ledger is the longest);
// more means the loop would never end.
constexpr int kMaxCalls = 400;

// The file of the ledger an operation starts from, made once per row: every k then starts from a
// copy of it, so that a row costs the operation's own writes and syncs, not its preparation's
// (which, synced, take most of the time on a busy disk).
QByteArray preparedFile(const WritingOp& op) {
    LedgerFixture fx;
    store::exec(fx.db(), QStringLiteral("PRAGMA synchronous = OFF"));
    if (op.prepare) op.prepare(fx);
    fx.dm->close();
    QFile file(fx.dataFile());
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read back the prepared ledger");
    return file.readAll();
}

// Puts the prepared ledger in place of the fixture's and opens it.
void startFrom(LedgerFixture& fx, const QByteArray& ledger) {
    fx.dm->close();
    QFile file(fx.dataFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ledger) != ledger.size())
        qFatal("cannot write the prepared ledger");
    file.close();
    fx.dm->open(fx.dataFile());
}

// The ledger as the operation leaves it when nothing fails.
QString dumpAfter(const WritingOp& op, const QByteArray& prepared) {
    LedgerFixture fx;
    startFrom(fx, prepared);
    op.run(fx.db());
    return ledgerDump(fx.db());
}

// Every file of a program folder and its bytes.
QMap<QString, QByteArray> folderState(const QString& dir) {
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        out.insert(QDir(dir).relativeFilePath(file.fileName()),
                   file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return out;
}

admin::FileOutcome runFileOperation(const QString& op, LedgerFixture& fx) {
    if (op == QLatin1String("backup"))
        return admin::backupLedger(*fx.dm, fx.programDir(), QStringLiteral("新"));
    if (op == QLatin1String("restore-snapshot")) {
        const admin::SnapshotListing listing = admin::listSnapshots(fx.programDir());
        return listing.snapshots.isEmpty()
                   ? admin::FileOutcome::Missing
                   : admin::restoreSnapshot(*fx.dm, fx.programDir(), listing.snapshots[0].file);
    }
    if (op.startsWith(QLatin1String("restore"))) return admin::restoreLedger(*fx.dm, fx.programDir());
    return admin::initialiseLedger(*fx.dm, fx.programDir());
}

// A used version-2 ledger, made once: every k of the upgrade tests starts from a copy of it.
const QByteArray& version2Ledger() {
    static const QByteArray bytes = [] {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("v2.ysn"));
        v2::writeUsed(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read back the version-2 ledger");
        return file.readAll();
    }();
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows of a ledger of either version, read as they are (a hot journal is rolled back first).
QString version2Rows(const QString& path, int* version) {
    store::Tdmod1 dm;
    dm.open(path, store::Versions::Upgradable);
    if (version) *version = store::ledgerVersion(dm.con1());
    if (store::scalar(dm.con1(), QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
        return QStringLiteral("damaged");
    return v2::dump(dm.con1());
}

// What an interrupted upgrade may leave in backdatabase/: nothing, or a snapshot that is the old
// ledger whole (and, after a kill, the staged file the process could no longer remove). Gives the
// problem, empty when there is none.
QString snapshotProblem(const QString& programDir, const QString& rows, bool killed = false) {
    const QString snapshot = admin::beforeUpgradePath(programDir, 2);
    const QStringList files = QDir(programDir + QStringLiteral("/backdatabase")).entryList(QDir::Files);
    for (const QString& f : files)
        if (f.endsWith(QStringLiteral(".part")) && !killed) return QStringLiteral("staged file left: ") + f;
    if (!QFile::exists(snapshot)) return {};
    int version = 0;
    try {
        store::checkLedgerFile(snapshot, store::Integrity::Verify, store::Versions::Upgradable);
        if (version2Rows(snapshot, &version) != rows || version != 2)
            return QStringLiteral("snapshot differs");
    } catch (const store::DbError& e) {
        return e.text();
    }
    return {};
}

} // namespace

class TstReliability : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { faultvfs::install(); }
    void cleanup() {
        faultvfs::disarm();
        admin::testing::failFileStep(0);
    }

    void failingWrite_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<faultvfs::Mode>("mode");
        for (const WritingOp& op : writingOps()) {
            QTest::addRow("%s I/O error", qPrintable(op.name)) << op.name << faultvfs::Mode::IoError;
            QTest::addRow("%s disk full", qPrintable(op.name)) << op.name << faultvfs::Mode::Full;
        }
    }
    // For every k until the operation completes: the k-th write, sync, truncate or delete fails. The
    // operation throws DbError, the ledger holds exactly what it held before and keeps its
    // invariants, and the same connection then runs the operation to its end.
    void failingWrite() {
        QFETCH(QString, op);
        QFETCH(faultvfs::Mode, mode);
        const WritingOp& w = *findWritingOp(op);
        const QByteArray prepared = preparedFile(w);
        const QString after = dumpAfter(w, prepared);
        for (int k = 1;; ++k) {
            QVERIFY2(k < kMaxCalls, "the operation never completes");
            LedgerFixture fx;
            startFrom(fx, prepared);
            const QString before = ledgerDump(fx.db());
            faultvfs::arm(mode, k);
            QString error;
            try {
                w.run(fx.db());
            } catch (const store::DbError& e) {
                error = e.text();
            }
            faultvfs::disarm();
            if (!faultvfs::fired()) {
                // Without this the loop would pass on a SQLite that never saw our VFS.
                QVERIFY2(k > 1, "the operation wrote nothing through the test VFS");
                QVERIFY(error.isEmpty());
                QCOMPARE(ledgerDump(fx.db()), after);
                return;
            }
            const QByteArray where = QByteArrayLiteral("at call ") + QByteArray::number(k);
            QVERIFY2(!error.isEmpty(), where + " the operation reported success");
            QVERIFY2(ledgerDump(fx.db()) == before, where + " the ledger changed");
            QVERIFY_LEDGER(fx);
            w.run(fx.db());
            QVERIFY2(ledgerDump(fx.db()) == after, where + " the connection did not recover");
        }
    }

    void failingFileOperation_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<faultvfs::Mode>("mode");
        for (const char* op : {"backup", "restore", "restore-v2", "restore-snapshot", "initialise"}) {
            QTest::addRow("%s I/O error", op) << QString::fromUtf8(op) << faultvfs::Mode::IoError;
            QTest::addRow("%s disk full", op) << QString::fromUtf8(op) << faultvfs::Mode::Full;
        }
    }
    // Backup, restore and initialisation replace whole files rather than run a transaction. For every
    // k until one completes, a failing write, sync, truncate or delete makes it report Failed and
    // leaves every file of the program folder as it was (the earlier backup and its time, the
    // ledger, no safety copy, no staged file), and the connection still writes.
    void failingFileOperation() {
        QFETCH(QString, op);
        QFETCH(faultvfs::Mode, mode);
        for (int k = 1;; ++k) {
            QVERIFY2(k < kMaxCalls, "the operation never completes");
            LedgerFixture fx;
            fx.insertAccount(QStringLiteral("现金"), store::Money::fromFen(50000));
            QCOMPARE(admin::backupLedger(*fx.dm, fx.programDir(), QStringLiteral("旧")),
                     admin::FileOutcome::Done);
            // A backup made by version 2 is upgraded in its staged copy.
            if (op == QLatin1String("restore-v2"))
                writeFile(admin::backupPath(fx.programDir()), version2Ledger());
            if (op == QLatin1String("restore-snapshot"))
                QCOMPARE(admin::SnapshotJob::runToEnd(*fx.dm, fx.programDir(), fx.clock.now()),
                         admin::FileOutcome::Done);
            fx.insertAccount(QStringLiteral("银行卡"), store::Money::fromFen(120000));
            const QMap<QString, QByteArray> before = folderState(fx.programDir());

            faultvfs::arm(mode, k);
            const admin::FileOutcome outcome = runFileOperation(op, fx);
            faultvfs::disarm();
            if (!faultvfs::fired()) {
                QVERIFY2(k > 1, "the operation wrote nothing through the test VFS");
                QCOMPARE(outcome, admin::FileOutcome::Done);
                const int accounts = op == QLatin1String("backup")               ? 2
                                     : op.startsWith(QLatin1String("restore-s")) ? 1
                                     : op == QLatin1String("restore")            ? 1
                                     : op == QLatin1String("restore-v2")         ? 3
                                                                                 : 0;
                QCOMPARE(fx.count(QStringLiteral("账户")), accounts);
                return;
            }
            const QByteArray where = QByteArrayLiteral("at call ") + QByteArray::number(k);
            QVERIFY2(outcome == admin::FileOutcome::Failed, where + " the operation did not fail");
            const QMap<QString, QByteArray> now = folderState(fx.programDir());
            QVERIFY2(now.keys() == before.keys(),
                     where + " files came or went: " + now.keys().join(QLatin1Char(' ')).toUtf8());
            QVERIFY2(now == before, where + " a file changed");
            QVERIFY(fx.dm->isOpen());
            QCOMPARE(accounts::addAccount(fx.db(), QStringLiteral("支付宝"), store::Money(), QString()),
                     accounts::Outcome::Done);
        }
    }

    // The backup's own file steps (the time written and flushed, the earlier backup kept under a
    // second name, the renames) fail one at a time. The backup reports Failed and leaves the folder
    // as it was: never the new backup beside the earlier time.
    void failingOwnFileStep() {
        for (int k = 1;; ++k) {
            QVERIFY2(k < kMaxCalls, "the backup never completes");
            LedgerFixture fx;
            fx.insertAccount(QStringLiteral("现金"), store::Money::fromFen(50000));
            QCOMPARE(admin::backupLedger(*fx.dm, fx.programDir(), QStringLiteral("旧")),
                     admin::FileOutcome::Done);
            fx.insertAccount(QStringLiteral("银行卡"), store::Money::fromFen(120000));
            const QMap<QString, QByteArray> before = folderState(fx.programDir());

            admin::testing::failFileStep(k);
            const admin::FileOutcome outcome =
                admin::backupLedger(*fx.dm, fx.programDir(), QStringLiteral("新"));
            const bool fired = admin::testing::fileSteps() >= k;
            admin::testing::failFileStep(0);
            if (!fired) {
                QVERIFY2(k > 3, "the backup took fewer file steps of its own than it has");
                QCOMPARE(outcome, admin::FileOutcome::Done);
                QCOMPARE(admin::lastBackupTime(fx.programDir()),
                         std::optional<QString>(QStringLiteral("新")));
                store::Tdmod1 backup;
                backup.open(admin::backupPath(fx.programDir()));
                QCOMPARE(store::scalar(backup.con1(), QStringLiteral("SELECT COUNT(*) FROM 账户")).toInt(),
                         2);
                return;
            }
            const QByteArray where = QByteArrayLiteral("at step ") + QByteArray::number(k);
            QVERIFY2(outcome == admin::FileOutcome::Failed, where + " the backup did not fail");
            const QMap<QString, QByteArray> now = folderState(fx.programDir());
            QVERIFY2(now.keys() == before.keys(),
                     where + " files came or went: " + now.keys().join(QLatin1Char(' ')).toUtf8());
            QVERIFY2(now == before, where + " a file changed");
        }
    }

    void failingSnapshot_data() {
        QTest::addColumn<faultvfs::Mode>("mode");
        QTest::newRow("I/O error") << faultvfs::Mode::IoError;
        QTest::newRow("disk full") << faultvfs::Mode::Full;
        // The compressed file and what was read from it are the program's own writes.
        QTest::newRow("own file step") << faultvfs::Mode::Off;
    }
    // An automatic snapshot meets a failing write at every point until it completes: it reports the
    // failure, the earlier snapshots and the ledger stay as they were and no staged file is left.
    void failingSnapshot() {
        QFETCH(faultvfs::Mode, mode);
        const QDateTime day1(QDate(2026, 5, 15), QTime(9, 0));
        for (int k = 1;; ++k) {
            QVERIFY2(k < kMaxCalls, "the snapshot never completes");
            LedgerFixture fx;
            // The ledger's own syncs are not what is tested here.
            store::exec(fx.db(), QStringLiteral("PRAGMA synchronous = OFF"));
            fx.insertAccount(QStringLiteral("现金"), store::Money::fromFen(50000));
            QCOMPARE(admin::SnapshotJob::runToEnd(*fx.dm, fx.programDir(), day1), admin::FileOutcome::Done);
            fx.insertAccount(QStringLiteral("银行卡"), store::Money::fromFen(120000));
            const QString folder = admin::snapshotFolder(fx.programDir());
            const QMap<QString, QByteArray> before = folderState(folder);
            const QString rows = ledgerDump(fx.db());

            if (mode == faultvfs::Mode::Off)
                admin::testing::failFileStep(k);
            else
                faultvfs::arm(mode, k);
            const admin::FileOutcome outcome =
                admin::SnapshotJob::runToEnd(*fx.dm, fx.programDir(), day1.addDays(1));
            const bool fired =
                mode == faultvfs::Mode::Off ? admin::testing::fileSteps() >= k : faultvfs::fired();
            faultvfs::disarm();
            admin::testing::failFileStep(0);
            if (!fired) {
                QVERIFY2(k > 1, "the snapshot wrote nothing that could fail");
                QCOMPARE(outcome, admin::FileOutcome::Done);
                QCOMPARE(admin::listSnapshots(fx.programDir()).snapshots.size(), 2);
                return;
            }
            const QByteArray where = QByteArrayLiteral("at call ") + QByteArray::number(k);
            QVERIFY2(outcome == admin::FileOutcome::Failed, where + " the snapshot did not fail");
            QMap<QString, QByteArray> now = folderState(folder);
            // The failure is reported in the next listing; nothing else came or went.
            now.remove(QStringLiteral("failed.txt"));
            QVERIFY2(now.keys() == before.keys(),
                     where + " files came or went: " + now.keys().join(QLatin1Char(' ')).toUtf8());
            QVERIFY2(now == before, where + " a file changed");
            QVERIFY2(ledgerDump(fx.db()) == rows, where + " the ledger changed");
        }
    }

    void failingUpgrade_data() {
        QTest::addColumn<faultvfs::Mode>("mode");
        QTest::newRow("I/O error") << faultvfs::Mode::IoError;
        QTest::newRow("disk full") << faultvfs::Mode::Full;
    }
    // Opening a version-2 ledger, for every k until the upgrade completes: the k-th write, sync,
    // truncate or delete fails (in the snapshot or in the upgrade). The open fails as a failed
    // upgrade, the ledger is byte for byte the version-2 file, backdatabase/ holds at most a whole
    // snapshot, and opening again upgrades it with every row.
    void failingUpgrade() {
        QFETCH(faultvfs::Mode, mode);
        for (int k = 1;; ++k) {
            QVERIFY2(k < kMaxCalls, "the upgrade never completes");
            LedgerFixture fx;
            fx.dm->close();
            writeFile(fx.dataFile(), version2Ledger());
            const QString rows = version2Rows(fx.dataFile(), nullptr);
            const QByteArray before = readFile(fx.dataFile());

            faultvfs::arm(mode, k);
            QString error;
            try {
                admin::openLedger(*fx.dm, fx.programDir());
            } catch (const admin::UpgradeFailed& e) {
                error = e.text();
            }
            faultvfs::disarm();
            const QByteArray where = QByteArrayLiteral("at call ") + QByteArray::number(k);
            if (!faultvfs::fired()) {
                QVERIFY2(k > 1, "the upgrade wrote nothing through the test VFS");
                QVERIFY2(error.isEmpty(), qPrintable(error));
                QCOMPARE(store::ledgerVersion(fx.db()), store::kSchemaVersion);
                QCOMPARE(v2::dump(fx.db()), rows);
                return;
            }
            QVERIFY2(!error.isEmpty(), where + " the upgrade reported success");
            QVERIFY2(!fx.dm->isOpen(), where + " the ledger stayed open");
            QVERIFY2(readFile(fx.dataFile()) == before, where + " the ledger changed");
            QVERIFY2(!QFile::exists(fx.dataFile() + QStringLiteral("-journal")),
                     where + " a journal was left");
            const QString problem = snapshotProblem(fx.programDir(), rows);
            QVERIFY2(problem.isEmpty(), where + " " + problem.toUtf8());
            admin::openLedger(*fx.dm, fx.programDir());
            QCOMPARE(store::ledgerVersion(fx.db()), store::kSchemaVersion);
            QVERIFY2(v2::dump(fx.db()) == rows, where + " rows lost on the second try");
        }
    }

    // A process opening a version-2 ledger dies at its k-th write, sync, truncate or delete, for
    // every k until the upgrade completes. The ledger it leaves is sound and either still of
    // version 2 with every row, openable as before, or of the current version with every row.
    void killedUpgrade() {
        for (int k = 1;; ++k) {
            QVERIFY2(k < kMaxCalls, "the upgrade never completes");
            LedgerFixture fx;
            fx.dm->close();
            writeFile(fx.dataFile(), version2Ledger());
            const QString rows = version2Rows(fx.dataFile(), nullptr);

            QProcess child;
            child.start(QStringLiteral(CRASH_CHILD),
                        {fx.dataFile(), QStringLiteral("upgrade"), QString::number(k)});
            QVERIFY(child.waitForFinished(30000));
            const QByteArray where = QByteArrayLiteral("killed at call ") + QByteArray::number(k);
            const bool completed = child.readAllStandardOutput().contains("completed");
            if (!completed && child.exitStatus() == QProcess::NormalExit)
                QFAIL(child.readAllStandardError().constData());

            int version = 0;
            QVERIFY2(version2Rows(fx.dataFile(), &version) == rows, where + " rows changed or damaged");
            const QString problem = snapshotProblem(fx.programDir(), rows, true);
            QVERIFY2(problem.isEmpty(), where + " " + problem.toUtf8());
            if (completed) {
                QVERIFY2(k > 1, "the upgrade wrote nothing through the test VFS");
                QCOMPARE(version, store::kSchemaVersion);
                return;
            }
            QVERIFY2(version == 2 || version == store::kSchemaVersion, where);
            if (version == 2) {
                // Openable by the old rules: the whole check of a version-2 ledger passes.
                store::checkLedgerFile(fx.dataFile(), store::Integrity::Verify, store::Versions::Upgradable);
            }
            admin::openLedger(*fx.dm, fx.programDir());
            QVERIFY2(v2::dump(fx.db()) == rows, where + " rows lost on the next start");
            QVERIFY_LEDGER(fx);
        }
    }

    void killedProcess_data() {
        QTest::addColumn<QString>("op");
        for (const WritingOp& op : writingOps())
            QTest::newRow(qPrintable(op.name)) << op.name;
    }
    // A child process runs the operation and dies by SIGKILL at its k-th write, sync, truncate or delete,
    // for every k until it completes. The file it leaves passes the integrity check and the
    // invariants and holds the operation whole or not at all.
    void killedProcess() {
        QFETCH(QString, op);
        const WritingOp& w = *findWritingOp(op);
        const QByteArray prepared = preparedFile(w);
        const QString after = dumpAfter(w, prepared);
        for (int k = 1;; ++k) {
            QVERIFY2(k < kMaxCalls, "the operation never completes");
            LedgerFixture fx;
            startFrom(fx, prepared);
            const QString before = ledgerDump(fx.db());
            fx.dm->close();

            QProcess child;
            child.start(QStringLiteral(CRASH_CHILD), {fx.dataFile(), op, QString::number(k)});
            QVERIFY(child.waitForFinished(30000));
            const QByteArray where = QByteArrayLiteral("killed at call ") + QByteArray::number(k);
            const bool completed = child.readAllStandardOutput().contains("completed");
            if (!completed && child.exitStatus() == QProcess::NormalExit)
                QFAIL(child.readAllStandardError().constData());

            fx.dm->open(fx.dataFile());
            QCOMPARE(store::scalar(fx.db(), QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
            QVERIFY_LEDGER(fx);
            const QString now = ledgerDump(fx.db());
            if (completed) {
                QVERIFY2(k > 1, "the operation wrote nothing through the test VFS");
                QCOMPARE(now, after);
                return;
            }
            QVERIFY2(now == before || now == after, where + " left the operation half written");
        }
    }
};

QTEST_MAIN(TstReliability)
#include "tst_reliability.moc"
