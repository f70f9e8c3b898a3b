// Automatic snapshots: when one is taken, which generations stay, what the listing reads from them,
// a snapshot taken while the user writes, and restoring one, damaged or of an older version.
#include "admin/ledger_files.h"
#include "admin/snapshots.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "store/upgrade.h"
#include "support/fixture.h"
#include "support/version2.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <zstd.h>

using store::Money;

Q_DECLARE_METATYPE(admin::FileOutcome)

namespace {

QStringList snapshotFiles(const QString& programDir) {
    return QDir(admin::snapshotFolder(programDir))
        .entryList({QStringLiteral("*.ysn.zst")}, QDir::Files, QDir::Name);
}

// Compresses a file as a snapshot of the given moment, as a program of any version would have.
void writeSnapshot(const QString& programDir, const QString& ledgerFile, const QDateTime& at) {
    QFile in(ledgerFile);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray raw = in.readAll();
    QByteArray packed(int(ZSTD_compressBound(size_t(raw.size()))), '\0');
    const size_t n =
        ZSTD_compress(packed.data(), size_t(packed.size()), raw.constData(), size_t(raw.size()), 3);
    QVERIFY(!ZSTD_isError(n));
    packed.resize(int(n));
    QDir().mkpath(admin::snapshotFolder(programDir));
    QFile out(admin::snapshotFolder(programDir) + at.toString(QStringLiteral("/yyyy-MM-dd_HHmmss")) +
              QStringLiteral(".ysn.zst"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(packed);
}

// A start of the program on a day: the login counts itself, and the snapshot is taken when due.
bool startOn(LedgerFixture& fx, const QDateTime& at) {
    fx.clock.set(at);
    store::countLogin(fx.db(), at.date());
    if (!admin::snapshotDue(*fx.dm, fx.programDir(), at)) return false;
    return admin::SnapshotJob::runToEnd(*fx.dm, fx.programDir(), at) == admin::FileOutcome::Done;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstSnapshots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Daily snapshots from the first of January to the last day of January a year later: the last
    // 7 days, the Sundays of the 4 weeks before them, and the last days of the 12 months before.
    void rotationOverAYear() {
        QList<QDateTime> times;
        for (QDate d(2025, 1, 1); d <= QDate(2026, 1, 31); d = d.addDays(1))
            times.append(QDateTime(d, QTime(9, 0)));
        QList<QDate> expected;
        for (int day = 31; day >= 25; --day)
            expected.append(QDate(2026, 1, day));
        expected << QDate(2026, 1, 18) << QDate(2026, 1, 11) << QDate(2026, 1, 4) << QDate(2025, 12, 28);
        for (QDate m(2025, 12, 1); m >= QDate(2025, 1, 1); m = m.addMonths(-1))
            expected.append(QDate(m.year(), m.month(), m.daysInMonth()));
        std::sort(expected.begin(), expected.end(), std::greater<>());

        QList<QDate> kept;
        for (const QDateTime& t : admin::snapshotsToKeep(times))
            kept.append(t.date());
        QCOMPARE(kept, expected);
        QCOMPARE(kept.size(), 23);
        // Thinning what was kept keeps it all.
        QCOMPARE(admin::snapshotsToKeep(admin::snapshotsToKeep(times)), admin::snapshotsToKeep(times));
    }

    // A year of daily starts through the program itself, the ledger changed every fourth day: a
    // snapshot on each day of a change and none on the others, the folder thinned as it goes to
    // exactly the generations the rule keeps of them.
    void yearOfStartsKeepsTheGenerations() {
        LedgerFixture fx(QDateTime(QDate(2025, 1, 1), QTime(9, 0)));
        store::exec(fx.db(), QStringLiteral("PRAGMA synchronous = OFF"));
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100000));
        QList<QDateTime> taken;
        int day = 0;
        for (QDate d(2025, 1, 1); d <= QDate(2026, 1, 31); d = d.addDays(1), ++day) {
            const bool changed = day % 4 == 0;
            if (changed) fx.bookEntry(d.toString(Qt::ISODate), false, 100);
            const QDateTime at(d, QTime(9, 0));
            QVERIFY2(startOn(fx, at) == changed, qPrintable(d.toString(Qt::ISODate)));
            if (changed) taken.append(at);
        }
        QStringList expected;
        for (const QDateTime& t : admin::snapshotsToKeep(taken))
            expected.prepend(t.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral(".ysn.zst"));
        QCOMPARE(expected.size(), 23);
        QCOMPARE(snapshotFiles(fx.programDir()), expected);
        // Nothing else stays behind: what was read from each, and no staged file.
        QCOMPARE(QDir(admin::snapshotFolder(fx.programDir())).entryList(QDir::Files).size(), 2 * 23);
    }

    // A snapshot is taken once a day, only of a ledger that changed, and only while switched on.
    void whenASnapshotIsTaken() {
        LedgerFixture fx;
        const QDateTime day1(QDate(2026, 5, 15), QTime(8, 0));
        QVERIFY(startOn(fx, day1));
        QCOMPARE(snapshotFiles(fx.programDir()), QStringList{QStringLiteral("2026-05-15_080000.ysn.zst")});

        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        QVERIFY2(!startOn(fx, day1.addSecs(3600 * 4)), "a second start on the same day took one");
        QVERIFY2(startOn(fx, day1.addDays(1)), "a changed ledger took none the next day");
        QVERIFY2(!startOn(fx, day1.addDays(2)), "a ledger changed by logins alone took one");
        QVERIFY2(!startOn(fx, day1.addDays(3)), "a ledger changed by logins alone took one");

        admin::setAutoSnapshots(fx.db(), false);
        QVERIFY(!admin::autoSnapshotsOn(fx.db()));
        fx.insertAccount(QStringLiteral("银行卡"), Money::fromFen(100));
        QVERIFY2(!startOn(fx, day1.addDays(4)), "switched off, it still took one");
        admin::setAutoSnapshots(fx.db(), true);
        QVERIFY(startOn(fx, day1.addDays(5)));
        QCOMPARE(snapshotFiles(fx.programDir()).size(), 3);

        // A ledger put in place of the one snapshotted is a change, whatever its counters say.
        QCOMPARE(admin::backupLedger(*fx.dm, fx.programDir(), QStringLiteral("t")), admin::FileOutcome::Done);
        QCOMPARE(admin::restoreLedger(*fx.dm, fx.programDir()), admin::FileOutcome::Done);
        QVERIFY(admin::snapshotDue(*fx.dm, fx.programDir(), day1.addDays(6)));
    }

    // The listing reads each snapshot's figures from the file, counts the space, and lists a damaged
    // one as damaged; restoring that one is refused and changes nothing.
    void listingAndDamagedSnapshots() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(50000));
        fx.insertAccount(QStringLiteral("银行卡"), Money::fromFen(120000));
        fx.bookEntry(QStringLiteral("2026-05-10"), false, 1250);
        fx.bookEntry(QStringLiteral("2026-05-11"), true, 300000, QStringLiteral("银行卡"));
        store::exec(fx.db(), QStringLiteral("INSERT INTO 借入 (日期, 结算账户, 借入金额, 余额, 借款人) "
                                            "VALUES ('2026-05-01', '现金', 30000, 30000, '老王')"));
        fx.moveAccount(QStringLiteral("现金"), QStringLiteral("借入"), Money::fromFen(30000));
        const QDateTime at(QDate(2026, 5, 15), QTime(8, 0));
        QCOMPARE(admin::SnapshotJob::runToEnd(*fx.dm, fx.programDir(), at), admin::FileOutcome::Done);
        // A second one, later spoilt on the disk; and a file of another program under a snapshot's name.
        QCOMPARE(admin::SnapshotJob::runToEnd(*fx.dm, fx.programDir(), at.addDays(1)),
                 admin::FileOutcome::Done);
        const QString spoilt =
            admin::snapshotFolder(fx.programDir()) + QStringLiteral("/2026-05-16_080000.ysn.zst");
        QByteArray bytes = readAll(spoilt);
        for (int i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i)
            bytes[i] = char(~bytes[i]);
        {
            QFile f(spoilt);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        QTemporaryFile foreign;
        QVERIFY(foreign.open());
        foreign.write("not a ledger at all, only text");
        foreign.close();
        writeSnapshot(fx.programDir(), foreign.fileName(), at.addDays(2));

        const admin::SnapshotListing listing = admin::listSnapshots(fx.programDir());
        QCOMPARE(listing.snapshots.size(), 3);
        const admin::SnapshotInfo& good = listing.snapshots[2];
        QVERIFY2(good.sound, qPrintable(good.problem));
        QCOMPARE(good.time, at);
        QCOMPARE(good.accounts, 2);
        QCOMPARE(good.entries, 2);
        // 50000 - 1250 + 30000 + 120000 + 300000, less the 30000 owed.
        QCOMPARE(good.netAssets, Money::fromFen(468750));
        QCOMPARE(good.size, QFileInfo(good.file).size());
        for (int i : {0, 1}) {
            QVERIFY2(!listing.snapshots[i].sound, qPrintable(listing.snapshots[i].file));
            QVERIFY(!listing.snapshots[i].problem.isEmpty());
        }
        qint64 total = 0;
        for (const QFileInfo& f : QDir(admin::snapshotFolder(fx.programDir())).entryInfoList(QDir::Files))
            total += f.size();
        QCOMPARE(listing.totalSize, total);
        // What was read is kept: the second listing says the same.
        const admin::SnapshotListing again = admin::listSnapshots(fx.programDir());
        QCOMPARE(again.snapshots[2].netAssets, good.netAssets);
        QVERIFY(!again.snapshots[1].sound);

        fx.insertAccount(QStringLiteral("支付宝"), Money::fromFen(1));
        const QByteArray ledger = readAll(fx.dataFile());
        for (int i : {0, 1}) {
            QString refusal;
            QCOMPARE(admin::restoreSnapshot(*fx.dm, fx.programDir(), listing.snapshots[i].file, &refusal),
                     admin::FileOutcome::Refused);
            QVERIFY(!refusal.isEmpty());
            QCOMPARE(readAll(fx.dataFile()), ledger);
            QVERIFY(!QFile::exists(admin::beforeRestorePath(fx.programDir())));
        }
        QCOMPARE(admin::restoreSnapshot(*fx.dm, fx.programDir(), good.file), admin::FileOutcome::Done);
        QCOMPARE(fx.count(QStringLiteral("账户")), 2);
        QVERIFY_LEDGER(fx);
        // No staged file stays beside the ledger or the snapshots.
        QCOMPARE(QDir(fx.programDir() + QStringLiteral("/data")).entryList(QDir::Files),
                 QStringList{QStringLiteral("bridge.ysn")});
        QVERIFY(QDir(admin::snapshotFolder(fx.programDir())).entryList({QStringLiteral("*.part")}).isEmpty());
    }

    // A ledger that fails the check is not kept as a snapshot; the next listing says so, once.
    void snapshotFailingItsCheckIsRemovedAndReported() {
        LedgerFixture fx;
        QCOMPARE(admin::SnapshotJob::runToEnd(*fx.dm, fx.programDir(), fx.clock.now()),
                 admin::FileOutcome::Done);
        store::exec(fx.db(), QStringLiteral("ALTER TABLE 账户 ADD COLUMN 多余 TEXT"));
        QCOMPARE(admin::SnapshotJob::runToEnd(*fx.dm, fx.programDir(), fx.clock.now().addDays(1)),
                 admin::FileOutcome::Refused);
        QCOMPARE(snapshotFiles(fx.programDir()), QStringList{QStringLiteral("2026-05-15_103000.ysn.zst")});
        QVERIFY(QDir(admin::snapshotFolder(fx.programDir())).entryList({QStringLiteral("*.part")}).isEmpty());
        const admin::SnapshotListing listing = admin::listSnapshots(fx.programDir());
        QCOMPARE(listing.failures.size(), 1);
        QVERIFY2(listing.failures[0].startsWith(QStringLiteral("2026-05-16T10:30:00\t未通过检查")),
                 qPrintable(listing.failures[0]));
        QVERIFY(admin::listSnapshots(fx.programDir()).failures.isEmpty());
    }

    // A snapshot taken by an earlier version of the program is upgraded as it is restored.
    void restoreSnapshotOfAnOlderVersion() {
        LedgerFixture fx;
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("v2.ysn"));
        v2::writeUsed(old);
        writeSnapshot(fx.programDir(), old, QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
        const admin::SnapshotListing listing = admin::listSnapshots(fx.programDir());
        QCOMPARE(listing.snapshots.size(), 1);
        QVERIFY2(listing.snapshots[0].sound, qPrintable(listing.snapshots[0].problem));
        QCOMPARE(listing.snapshots[0].accounts, 3);

        QCOMPARE(admin::restoreSnapshot(*fx.dm, fx.programDir(), listing.snapshots[0].file),
                 admin::FileOutcome::Done);
        QCOMPARE(store::ledgerVersion(fx.db()), store::kSchemaVersion);
        QCOMPARE(fx.count(QStringLiteral("账户")), 3);
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT 用户名 FROM 用户")).toString(), v2::kUser);
        QVERIFY(QFile::exists(admin::beforeRestorePath(fx.programDir())));
        QVERIFY_LEDGER(fx);
    }

    // Taken from the event loop: the user's writes between its steps go straight through and land in
    // the snapshot; closing the ledger meanwhile abandons it without a trace.
    void snapshotWhileTheUserWorks_data() {
        QTest::addColumn<bool>("closeMidway");
        QTest::newRow("a write midway") << false;
        QTest::newRow("the ledger closed midway") << true;
    }
    void snapshotWhileTheUserWorks() {
        QFETCH(bool, closeMidway);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100000000));
        // Enough pages for several steps: 4000 expenses of 1 fen, the first booked, the rest its copies.
        fx.bookEntry(QStringLiteral("2026-05-01"), false, 1);
        store::exec(fx.db(),
                    QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3999) "
                        "INSERT INTO 收支表 (日期, 收支类别, 支出项目, 支出名称, 支出金额, 结算账户, 备注) "
                        "SELECT 日期, 收支类别, 支出项目, 支出名称, 支出金额, 结算账户, 备注 "
                        "FROM 收支表, n"));
        fx.moveAccount(QStringLiteral("现金"), QStringLiteral("支出"), Money::fromFen(3999));
        admin::SnapshotJob job(*fx.dm, fx.programDir(), fx.clock.now());
        QSignalSpy finished(&job, &admin::SnapshotJob::finished);
        int steps = 0;
        connect(&job, &admin::SnapshotJob::stepped, this, [&] {
            if (++steps != 1) return;
            if (closeMidway) return fx.dm->close();
            // Refused at once if the copy held a lock between its steps.
            store::exec(fx.db(), QStringLiteral("PRAGMA busy_timeout = 0"));
            fx.insertAccount(QStringLiteral("中途"), Money::fromFen(7));
            fx.bookEntry(QStringLiteral("2026-05-02"), false, 99, QStringLiteral("中途"));
        });
        job.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        const auto outcome = finished[0][0].value<admin::FileOutcome>();
        const QString folder = admin::snapshotFolder(fx.programDir());
        if (closeMidway) {
            QCOMPARE(steps, 1);
            QCOMPARE(outcome, admin::FileOutcome::Failed);
            QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
            return;
        }
        QCOMPARE(outcome, admin::FileOutcome::Done);
        QVERIFY2(steps > 1, "the copy was not taken in steps");
        const admin::SnapshotListing listing = admin::listSnapshots(fx.programDir());
        QCOMPARE(listing.snapshots.size(), 1);
        QCOMPARE(listing.snapshots[0].accounts, 2);
        QCOMPARE(listing.snapshots[0].entries, 4001);
        // Restored, it is the ledger as it stood when the copy ended, write included.
        const QString before =
            store::scalar(fx.db(), QStringLiteral("SELECT group_concat(余额) FROM 账户")).toString();
        QCOMPARE(admin::restoreSnapshot(*fx.dm, fx.programDir(), listing.snapshots[0].file),
                 admin::FileOutcome::Done);
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT group_concat(余额) FROM 账户")).toString(),
                 before);
        QVERIFY_LEDGER(fx);
    }

    // After login the day's snapshot starts by itself, and runs to its end from the event loop. What a
    // snapshot cut short by a killed process left behind goes.
    void startsAfterLogin() {
        LedgerFixture fx;
        QDir().mkpath(admin::snapshotFolder(fx.programDir()));
        const QString stale =
            admin::snapshotFolder(fx.programDir()) + QStringLiteral("/2026-05-14_080000.ysn.zst.part");
        QFile staleFile(stale);
        QVERIFY(staleFile.open(QIODevice::WriteOnly));
        staleFile.close();
        QObject owner;
        admin::startSnapshotIfDue(&owner);
        QTRY_COMPARE_WITH_TIMEOUT(snapshotFiles(fx.programDir()).size(), 1, 20000);
        QTRY_VERIFY(owner.children().isEmpty());
        admin::startSnapshotIfDue(&owner);
        QVERIFY(owner.children().isEmpty());
        QVERIFY(!QFile::exists(stale));
    }
};

QTEST_MAIN(TstSnapshots)
#include "tst_snapshots.moc"
