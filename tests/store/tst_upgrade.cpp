// Ledgers of an earlier version: the upgrade of a used version-2 ledger (every row kept, the
// invariants, the login), its structure against a fresh template's, the snapshot before it, the
// refusal of newer and unknown versions, failures that leave the file as it was, the start-up's
// messages, and the restore of an older or newer backup.
#include "admin/ledger_files.h"
#include "admin/welcome_window.h"
#include "app/login_window.h"
#include "app/startup.h"
#include "reports/main_window.h"
#include "store/db.h"
#include "store/ledger.h"
#include "store/ledger_check.h"
#include "store/upgrade.h"
#include "support/fixture.h"
#include "support/version2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <sqlite3.h>

namespace {

// How messages name the program's schema version: "版本 6".
QString versionWords() {
    return QStringLiteral("版本 %1").arg(store::kSchemaVersion);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs statements on a closed file through the engine alone, to spoil or age a ledger.
void alter(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    QVERIFY2(rc == SQLITE_OK, err);
    sqlite3_close(db);
}

// A data module on a ledger of any upgradable version, for reading it as it is.
struct Reader {
    store::Tdmod1 dm;
    explicit Reader(const QString& path) { dm.open(path, store::Versions::Upgradable); }
    QString dump() const { return v2::dump(dm.con1()); }
    int version() const { return store::ledgerVersion(dm.con1()); }
};

QString dumpOf(const QString& path) {
    return Reader(path).dump();
}

// Staged files or journals left behind in a program folder.
QStringList leftovers(const QString& programDir) {
    QStringList out;
    for (const char* folder : {"data", "backdatabase"})
        for (const QString& f :
             QDir(programDir + QLatin1Char('/') + QLatin1String(folder)).entryList(QDir::Files))
            if (f.endsWith(QStringLiteral(".part")) || f.endsWith(QStringLiteral("-journal"))) out << f;
    return out;
}

QString meta(const QSqlDatabase& db, const QString& key) {
    return store::scalar(db, QStringLiteral("SELECT 值 FROM 元数据 WHERE 键 = ?"), {key}).toString();
}

// The ways a version-2 ledger can fail its upgrade, each with the reason the message must keep.
void spoil(const QString& path, const QString& kind) {
    if (kind == QLatin1String("table exists"))
        alter(path, "CREATE TABLE 元数据 (x)");
    else if (kind == QLatin1String("missing table"))
        alter(path, "DROP TABLE 借出");
    else if (kind == QLatin1String("missing trigger"))
        alter(path, "DROP TRIGGER 借入_合计_删除");
}

// Opens (and upgrades) the fixture's ledger; a failure fails the test with its text.
bool openOrFail(LedgerFixture& fx) {
    try {
        admin::openLedger(*fx.dm, fx.programDir());
        return true;
    } catch (const store::DbError& e) {
        qWarning("%s", qPrintable(e.text()));
        return false;
    }
}

} // namespace

class TstUpgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A used version-2 ledger opens upgraded: every row and figure as it was, the invariants, the
    // facts in 元数据, a snapshot of the old file, and the changed user logs in with the changed
    // password. A second start leaves everything alone.
    void upgradesUsedLedger() {
        LedgerFixture fx;
        fx.dm->close();
        v2::writeUsed(fx.dataFile());
        const QString before = dumpOf(fx.dataFile());
        const QByteArray oldBytes = fileBytes(fx.dataFile());

        QVERIFY(openOrFail(fx));
        QVERIFY(fx.dm->isOpen());
        QCOMPARE(store::ledgerVersion(fx.db()), store::kSchemaVersion);
        QCOMPARE(v2::dump(fx.db()), before);
        QVERIFY_LEDGER(fx);
        QCOMPARE(store::columnTotal(fx.db(), QStringLiteral("余额"), QStringLiteral("借入")).fen(), 15000);
        QCOMPARE(store::columnTotal(fx.db(), QStringLiteral("余额"), QStringLiteral("借出")).fen(), 20000);
        QCOMPARE(meta(fx.db(), QStringLiteral("创建时间")), QStringLiteral("2025-03-02"));
        QCOMPARE(meta(fx.db(), QStringLiteral("升级至版本3")), QStringLiteral("2026-05-15 10:30:00"));
        QCOMPARE(meta(fx.db(), QStringLiteral("升级程序版本")), store::programRelease());

        const QString snapshot = admin::beforeUpgradePath(fx.programDir(), 2);
        QVERIFY(snapshot.endsWith(QStringLiteral("backdatabase/before-upgrade-v2.ysn")));
        store::checkLedgerFile(snapshot, store::Integrity::Verify, store::Versions::Upgradable);
        {
            Reader old(snapshot);
            QCOMPARE(old.version(), 2);
            QCOMPARE(old.dump(), before);
        }
        QVERIFY(fileBytes(snapshot).size() >= oldBytes.size() / 2);
        QCOMPARE(leftovers(fx.programDir()), QStringList());

        // The login, with the user and password changed under version 2.
        Tzjzkfrm main;
        Tloginfrm login;
        login.tmr1->stop();
        login.setProgramDir(fx.programDir());
        login.setMainWindow(&main);
        login.show();
        login.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(v2::kUser);
        login.findChild<QLineEdit*>(QStringLiteral("edt2"))->setText(v2::kPassword);
        QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("btn1")), Qt::LeftButton);
        QVERIFY2(main.isVisible(), qPrintable(fx.dialogs.texts().join(QLatin1Char('\n'))));
        QCOMPARE(main.windowTitle(), Tloginfrm::mainCaption(v2::kUser));
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT dlcount FROM dlcount")).toInt(), 42);
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT startdd FROM dlcount")).toString(),
                 QStringLiteral("2025-03-02"));
        main.hide();

        // The next start finds the current version: no second upgrade, the snapshot untouched.
        const QByteArray snapshotBytes = fileBytes(snapshot);
        fx.clock.set(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
        QVERIFY(openOrFail(fx));
        QCOMPARE(meta(fx.db(), QStringLiteral("升级至版本3")), QStringLiteral("2026-05-15 10:30:00"));
        QCOMPARE(fileBytes(snapshot), snapshotBytes);
    }

    // The upgraded structure is the fresh template's, item by item: tables with every column,
    // default and constraint, indexes, triggers, foreign keys, the version. A pristine version-2
    // ledger, never logged into, takes the upgrade's time as its creation.
    void upgradedSchemaEqualsTemplate_data() {
        QTest::addColumn<bool>("used");
        QTest::newRow("pristine") << false;
        QTest::newRow("used") << true;
    }
    void upgradedSchemaEqualsTemplate() {
        QFETCH(bool, used);
        LedgerFixture fx;
        const QStringList fresh = schemaDescription(fx.db());
        fx.dm->close();
        if (used)
            v2::writeUsed(fx.dataFile());
        else
            v2::writePristine(fx.dataFile());
        QVERIFY(openOrFail(fx));
        QCOMPARE(schemaDescription(fx.db()), fresh);
        if (!used) QCOMPARE(meta(fx.db(), QStringLiteral("创建时间")), QStringLiteral("2026-05-15 10:30:00"));
    }

    // A later step adds columns with ALTER TABLE ... ADD COLUMN, and SQLite writes the column into
    // the stored statement its own way (after the last column, before the table's constraints).
    // The comparison sees that as the same statement the schema file writes with the column in
    // its place; a column with another default is still a difference.
    void addedColumnMatchesWrittenSchema_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("same");
        QTest::newRow("plain table") << "CREATE TABLE 甲 (\n    a INTEGER NOT NULL, -- first\n    b TEXT\n)"
                                     << "ALTER TABLE 甲 ADD COLUMN 额度 INTEGER NOT NULL DEFAULT 0"
                                     << "CREATE TABLE 甲 (\n    a INTEGER NOT NULL, -- first\n    b TEXT,\n"
                                        "    额度 INTEGER NOT NULL DEFAULT 0\n)"
                                     << true;
        QTest::newRow("table with constraints")
            << "CREATE TABLE 乙 (\n    a TEXT,\n    备注 TEXT NOT NULL DEFAULT '',\n"
               "    FOREIGN KEY (a) REFERENCES 收入项目 (收入项目) ON UPDATE CASCADE\n)"
            << "ALTER TABLE 乙 ADD COLUMN 类型 TEXT NOT NULL DEFAULT '普通'"
            << "CREATE TABLE 乙 (\n    a TEXT,\n    备注 TEXT NOT NULL DEFAULT '',\n"
               "    类型 TEXT NOT NULL DEFAULT '普通',\n"
               "    FOREIGN KEY (a) REFERENCES 收入项目 (收入项目) ON UPDATE CASCADE\n)"
            << true;
        // Blanks inside a text value are part of it.
        QTest::newRow("other default")
            << "CREATE TABLE 丙 (\n    a TEXT\n)"
            << "ALTER TABLE 丙 ADD COLUMN b TEXT NOT NULL DEFAULT 'a  b'"
            << "CREATE TABLE 丙 (\n    a TEXT,\n    b TEXT NOT NULL DEFAULT 'a b'\n)" << false;
    }
    void addedColumnMatchesWrittenSchema() {
        QFETCH(QString, table);
        QFETCH(QString, added);
        QFETCH(QString, written);
        QFETCH(bool, same);
        LedgerFixture fx;
        store::exec(fx.db(), table);
        store::exec(fx.db(), added);
        const QString stored =
            store::scalar(fx.db(), QStringLiteral("SELECT sql FROM sqlite_master WHERE sql LIKE ?"),
                          {table.left(table.indexOf(QLatin1Char('('))) + QLatin1Char('%')})
                .toString();
        QCOMPARE(store::normalisedSql(stored) == store::normalisedSql(written), same);
    }

    // A ledger of a newer version, and one older than the upgrade knows, are refused with the file
    // and the versions named; nothing is written, no snapshot is made.
    void refusesUnknownVersions_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("newer") << 99 << QStringList{"bridge.ysn", "版本为 99", "较新版本", versionWords()};
        QTest::newRow("older than any step")
            << 1 << QStringList{"bridge.ysn", "版本为 1", "需要" + versionWords()};
    }
    void refusesUnknownVersions() {
        QFETCH(int, version);
        QFETCH(QStringList, words);
        LedgerFixture fx;
        fx.dm->close();
        alter(fx.dataFile(), QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
        const QByteArray before = fileBytes(fx.dataFile());
        try {
            admin::openLedger(*fx.dm, fx.programDir());
            QFAIL("the ledger was opened");
        } catch (const admin::UpgradeFailed& e) {
            QFAIL(qPrintable(QStringLiteral("taken for a failed upgrade: ") + e.text()));
        } catch (const store::DbError& e) {
            for (const QString& w : words)
                QVERIFY2(e.text().contains(w), qPrintable(e.text()));
        }
        QVERIFY(!fx.dm->isOpen());
        QCOMPARE(fileBytes(fx.dataFile()), before);
        QCOMPARE(QDir(fx.programDir() + QStringLiteral("/backdatabase"))
                     .entryList({QStringLiteral("before-upgrade*")}, QDir::Files),
                 QStringList());
    }

    // An upgrade that cannot be made (a step the engine refuses, a result that is not our schema)
    // leaves the ledger byte for byte as it was and says why in the engine's or the check's words.
    void failedUpgradeLeavesLedger_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("step refused") << "table exists"
                                      << "元数据 already exists";
        QTest::newRow("table missing") << "missing table"
                                       << "缺少数据表“借出”";
        QTest::newRow("trigger missing") << "missing trigger"
                                         << "借入_合计_删除";
    }
    void failedUpgradeLeavesLedger() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        LedgerFixture fx;
        fx.dm->close();
        v2::writeUsed(fx.dataFile());
        spoil(fx.dataFile(), kind);
        const QByteArray before = fileBytes(fx.dataFile());
        try {
            admin::openLedger(*fx.dm, fx.programDir());
            QFAIL("the upgrade succeeded");
        } catch (const admin::UpgradeFailed& e) {
            QVERIFY2(e.text().contains(why), qPrintable(e.text()));
        }
        QVERIFY(!fx.dm->isOpen());
        QCOMPARE(fileBytes(fx.dataFile()), before);
        QCOMPARE(leftovers(fx.programDir()), QStringList());
    }

    // The start: an old ledger is upgraded before the login shows; a failed upgrade or a newer
    // ledger ends the start with a message naming the file, and the file stays as it was.
    void startUp_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("upgraded") << "used" << 0 << QStringList();
        QTest::newRow("upgrade failed") << "table exists" << 1
                                        << QStringList{"bridge.ysn", "未能升级到本程序的" + versionWords(),
                                                       "账本保持原样", "元数据 already exists"};
        QTest::newRow("newer") << "newer" << 1 << QStringList{"bridge.ysn", "版本为 99", versionWords()};
    }
    void startUp() {
        QFETCH(QString, kind);
        QFETCH(int, exitCode);
        QFETCH(QStringList, words);
        LedgerFixture fx;
        fx.dm.reset(); // the start makes the program's data module
        if (kind == QLatin1String("newer")) {
            alter(fx.dataFile(), "PRAGMA user_version = 99");
        } else {
            v2::writeUsed(fx.dataFile());
            spoil(fx.dataFile(), kind);
        }
        const QByteArray before = fileBytes(fx.dataFile());
        // The welcome switch is off: the login window shows and the run ends at the next turn.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        const int code = app::run(*qApp, fx.programDir());
        QCOMPARE(code, exitCode);
        if (exitCode == 0) {
            QCOMPARE(fx.dialogs.texts(), QStringList());
            Reader now(fx.dataFile());
            QCOMPARE(now.version(), store::kSchemaVersion);
            QVERIFY(QFile::exists(admin::beforeUpgradePath(fx.programDir(), 2)));
            return;
        }
        QCOMPARE(fx.dialogs.shown.size(), 1);
        for (const QString& w : words)
            QVERIFY2(fx.dialogs.lastText().contains(w), qPrintable(fx.dialogs.lastText()));
        QCOMPARE(fileBytes(fx.dataFile()), before);
    }

    // Restore of a backup of an earlier version: checked, copied, upgraded in the staged copy,
    // checked again, then put in place with the safety copy; the backup itself is never changed. A
    // newer backup, or an old one that does not upgrade to our schema, is refused and nothing moves.
    void restoreOlderOrNewerBackup_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        QTest::newRow("version 2") << "used" << int(admin::FileOutcome::Done);
        QTest::newRow("version 99") << "newer" << int(admin::FileOutcome::Refused);
        QTest::newRow("version 2, table missing") << "missing table" << int(admin::FileOutcome::Refused);
    }
    void restoreOlderOrNewerBackup() {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("当前"), store::Money::fromFen(777));
        const QString backup = admin::backupPath(fx.programDir());
        if (kind == QLatin1String("newer")) {
            QVERIFY(QFile::copy(QStringLiteral(YUNSHAN_TEMPLATE), backup));
            QFile::setPermissions(backup, QFile::ReadOwner | QFile::WriteOwner);
            alter(backup, "PRAGMA user_version = 99");
        } else {
            v2::writeUsed(backup);
            spoil(backup, kind);
        }
        const QByteArray backupBytes = fileBytes(backup);
        const QString current = v2::dump(fx.db());

        QCOMPARE(int(admin::restoreLedger(*fx.dm, fx.programDir())), outcome);
        QVERIFY(fx.dm->isOpen());
        QCOMPARE(fileBytes(backup), backupBytes);
        QCOMPARE(leftovers(fx.programDir()), QStringList());
        if (outcome != int(admin::FileOutcome::Done)) {
            QCOMPARE(v2::dump(fx.db()), current);
            QVERIFY(!QFile::exists(admin::beforeRestorePath(fx.programDir())));
            if (kind == QLatin1String("newer")) {
                try {
                    store::checkLedgerFile(backup, store::Integrity::Verify, store::Versions::Upgradable);
                    QFAIL("a newer backup passed the check");
                } catch (const store::DbError& e) {
                    QVERIFY2(e.text().contains(QStringLiteral("版本为 99")) &&
                                 e.text().contains(versionWords()),
                             qPrintable(e.text()));
                }
            }
            return;
        }
        QCOMPARE(store::ledgerVersion(fx.db()), store::kSchemaVersion);
        QCOMPARE(v2::dump(fx.db()), dumpOf(backup));
        QVERIFY_LEDGER(fx);
        QCOMPARE(meta(fx.db(), QStringLiteral("升级至版本3")), QStringLiteral("2026-05-15 10:30:00"));
        QCOMPARE(dumpOf(admin::beforeRestorePath(fx.programDir())), current);
    }
};

QTEST_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
