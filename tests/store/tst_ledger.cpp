// The ledger database: the template, the data module's checks, the cascades, transactions and the
// shared ledger helpers.
#include "store/db.h"
#include "store/ledger.h"
#include "store/sample_ledger.h"
#include "support/fixture.h"
#include "ui/guard.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QtTest>

using store::Money;

namespace {
QStringList columns(const QSqlDatabase& db, const QString& table) {
    QStringList out;
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Returns the whole file, or an empty array when it can't be opened. A missing file therefore
// reads the same before and after an open attempt.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The kinds' running totals, "收入 count/sum, 支出 count/sum".
QString kindTotals(const LedgerFixture& fx) {
    // Each row of 收支合计 becomes "kind count/sum". The ORDER BY sorts on a boolean: 收入 rows give 0
    // and 支出 rows give 1, so income always comes first. Two income rows of 1000 and 250 read "收入
    // 2/1250".
    QSqlQuery q =
        store::exec(fx.db(), QStringLiteral("SELECT 收支类别 || ' ' || 笔数 || '/' || 金额 FROM 收支合计 "
                                            "ORDER BY 收支类别 = '支出'"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    // The ", " separator must match the literal expectations in the tests below.
    return out.join(QStringLiteral(", "));
}

} // namespace

// Each private slot is a Qt Test function, and each non-data function builds its own
// LedgerFixture, so no state carries from one test to the next. The _data slots supply rows to the
// function of the same name.
class TstLedger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void templateSchemaAndContent() {
        LedgerFixture fx;
        const QSqlDatabase db = fx.db();
        // Order inside each list matters because columns() returns declared order, so a reordered
        // or renamed column fails as surely as a missing one.
        const QList<QPair<QString, QStringList>> expected = {
            {"账户",
             {"id", "账户名称", "起始金额", "备注", "余额", "收入", "支出", "借入", "付还款", "借出",
              "收借款", "转入", "转出", "账户类型", "信用额度"}},
            {"收支表",
             {"id", "日期", "收支类别", "收入项目", "收入名称", "收入金额", "支出项目", "支出名称",
              "支出金额", "结算账户", "备注"}},
            {"收入项目", {"收入项目"}},
            {"支出项目", {"支出项目"}},
            {"收入名称", {"收入项目", "收入名称"}},
            {"支出名称", {"支出项目", "支出名称"}},
            {"借入", {"id", "日期", "结算账户", "借入金额", "偿还金额", "余额", "借款人", "备注"}},
            {"借出", {"id", "日期", "结算账户", "借出金额", "收回金额", "余额", "借款人", "备注"}},
            {"用户", {"用户名", "密码"}},
            {"flag", {"flag"}},
            {"dlcount", {"dlcount", "startdd"}},
            {"借贷合计", {"表名", "笔数", "金额", "归还", "余额"}},
            {"收支合计", {"收支类别", "笔数", "金额"}},
            {"资金往来", {"id", "日期", "类别", "转出账户", "转入账户", "借贷id", "金额", "备注"}},
            {"往来起点", {"日期"}},
            {"元数据", {"键", "值"}},
            {"预算", {"id", "月份", "支出项目", "金额"}},
            {"定期收支",
             {"id", "收支类别", "收入项目", "收入名称", "支出项目", "支出名称", "金额", "结算账户", "备注",
              "周期", "间隔", "每月日", "起始日期", "结束日期", "次数", "暂停", "暂停原因", "下次序号",
              "下次日期"}},
            {"定期收支记录", {"定期收支", "日期", "处理", "收支表id"}},
            {"导入记录",
             {"id", "时间", "文件", "来源", "支出笔数", "支出金额", "收入笔数", "收入金额", "转账笔数",
              "转账金额", "退款笔数", "退款金额", "跳过笔数"}},
            {"导入账单行",
             {"id", "导入", "来源", "标识", "订单号", "处理", "收支表id", "资金往来id", "退款对象",
              "退款金额", "原行", "原记录"}},
            {"导入账户对应", {"来源", "付款方式", "账户"}},
            {"导入分类规则", {"id", "关键词", "收支类别", "收入项目", "收入名称", "支出项目", "支出名称"}},
        };
        for (const auto& [table, cols] : expected)
            QCOMPARE(columns(db, table), cols);
        // Counts user tables, leaving out SQLite's own tables and those whose names start with
        // 备注检索. The 23 equals the number of entries in the expected list, so any extra table not
        // listed there fails.
        QCOMPARE(
            store::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' "
                                             "AND name NOT LIKE 'sqlite_%' AND name NOT LIKE '备注检索%'"))
                .toInt(),
            23);
        // The on-disk version must equal the program's constant, and foreign_keys must be on for
        // this connection, since the cascade checks below depend on it.
        QCOMPARE(store::scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), store::kSchemaVersion);
        QCOMPARE(store::scalar(db, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);

        // Exactly one user row exists. Its password is compared with store::scramble's output
        // rather than with stored digits, so the two stay tied together.
        QSqlQuery u = store::exec(db, QStringLiteral("SELECT 用户名, 密码 FROM 用户"));
        QVERIFY(u.next());
        QCOMPARE(u.value(0).toString(), QStringLiteral("admin"));
        QCOMPARE(u.value(1).toString(), store::scramble(QStringLiteral("302514")));
        QVERIFY(!u.next());
        QCOMPARE(store::scalar(db, QStringLiteral("SELECT flag FROM flag")).toInt(), 1);
        QCOMPARE(store::scalar(db, QStringLiteral("SELECT dlcount FROM dlcount")).toInt(), 0);
        // The listed tables start empty, while flag and dlcount hold one row each. 收支合计 already
        // holds a zero row for each kind before any entry exists.
        for (const char* t : {"账户", "收支表", "收入项目", "支出项目", "收入名称", "支出名称", "借入",
                              "借出", "资金往来", "往来起点"})
            QCOMPARE(fx.count(QString::fromUtf8(t)), 0);
        QCOMPARE(fx.count(QStringLiteral("flag")), 1);
        QCOMPARE(fx.count(QStringLiteral("dlcount")), 1);
        QCOMPARE(kindTotals(fx), QStringLiteral("收入 0/0, 支出 0/0"));
    }

    // The kinds' running totals follow every way an entry changes: recorded, its amount corrected,
    // moved to the other kind, renamed through a classification cascade, deleted.
    void kindTotalsFollowEveryWrite() {
        LedgerFixture fx;
        // A true flag books income and false books expense, as the first totals show: two true
        // entries of 1000 and 250 give "收入 2/1250".
        fx.bookEntry(QStringLiteral("2026-05-01"), true, 1000);
        fx.bookEntry(QStringLiteral("2026-05-02"), true, 250);
        fx.bookEntry(QStringLiteral("2026-05-02"), false, 99);
        QCOMPARE(kindTotals(fx), QStringLiteral("收入 2/1250, 支出 1/99"));
        const auto run = [&](const char* sql) { store::exec(fx.db(), QString::fromUtf8(sql)); };
        // Raising 250 to 300 changes only the sum: 1250 becomes 1300 and the count stays at 2.
        run("UPDATE 收支表 SET 收入金额 = 300 WHERE 收入金额 = 250");
        QCOMPARE(kindTotals(fx), QStringLiteral("收入 2/1300, 支出 1/99"));
        // Moving the 300 row to expense shifts both count and sum: income becomes 1/1000, and
        // expense becomes 2/(99+300)=399.
        run("UPDATE 收支表 SET 收支类别 = '支出', 支出项目 = '饮食', 支出名称 = '午餐', 支出金额 = 收入金额, "
            "收入项目 = NULL, 收入名称 = NULL, 收入金额 = NULL WHERE 收入金额 = 300");
        QCOMPARE(kindTotals(fx), QStringLiteral("收入 1/1000, 支出 2/399"));
        // A category rename cascades into the entries, and the next statement touches only note
        // and date columns. Neither of these may disturb the totals.
        run("UPDATE 支出项目 SET 支出项目 = '吃饭' WHERE 支出项目 = '饮食'");
        run("UPDATE 收支表 SET 备注 = 'x', 日期 = '2026-05-03'");
        QCOMPARE(kindTotals(fx), QStringLiteral("收入 1/1000, 支出 2/399"));
        // Deleting the 99 row leaves expense at 1/300.
        run("DELETE FROM 收支表 WHERE 支出金额 = 99");
        QCOMPARE(kindTotals(fx), QStringLiteral("收入 1/1000, 支出 1/300"));
        // With no entries left, both kind rows remain, showing 0/0.
        run("DELETE FROM 收支表");
        QCOMPARE(kindTotals(fx), QStringLiteral("收入 0/0, 支出 0/0"));
    }

    void newAccountDefaults() {
        LedgerFixture fx;
        // Both the balance and the starting amount begin at 1234 fen, and every flow column begins
        // at zero.
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(1234));
        const QSqlRecord r = fx.account(QStringLiteral("现金"));
        for (const char* c : {"收入", "支出", "借入", "付还款", "借出", "收借款", "转入", "转出"})
            QCOMPARE(r.value(QString::fromUtf8(c)).toLongLong(), 0);
        QCOMPARE(r.value(QStringLiteral("余额")).toLongLong(), 1234);
        QCOMPARE(r.value(QStringLiteral("账户类型")).toString(), QStringLiteral("普通账户"));
        QCOMPARE(r.value(QStringLiteral("信用额度")).toLongLong(), 0);
        QVERIFY_LEDGER(fx);
        // The engine itself keeps kinds and limits sound: no other kind, no negative limit, and no
        // limit on an ordinary account.
        for (const char* bad : {"UPDATE 账户 SET 账户类型 = '其他'", "UPDATE 账户 SET 信用额度 = 100",
                                "UPDATE 账户 SET 账户类型 = '信用账户', 信用额度 = -1"})
            QVERIFY_THROWS_EXCEPTION(store::DbError, store::exec(fx.db(), QString::fromUtf8(bad)));
        // A credit account with a positive limit is accepted. Reaching the end without an
        // exception is the check.
        store::exec(fx.db(), QStringLiteral("UPDATE 账户 SET 账户类型 = '信用账户', 信用额度 = 100"));
    }

    // Ids only grow, also after the newest row is deleted.
    void idsNeverReused() {
        LedgerFixture fx;
        // The accounts receive ids 1 and 2. A plain max+1 rowid would hand id 2 out again once b
        // is deleted, so getting 3 shows ids are never reused.
        fx.insertAccount(QStringLiteral("a"), Money());
        fx.insertAccount(QStringLiteral("b"), Money());
        store::exec(fx.db(), QStringLiteral("DELETE FROM 账户 WHERE 账户名称 = 'b'"));
        fx.insertAccount(QStringLiteral("c"), Money());
        QCOMPARE(fx.account(QStringLiteral("c")).value(QStringLiteral("id")).toInt(), 3);
    }

    // A rename flows from a Category into its Subcategories and entries; a Subcategory rename into
    // its entries; deleting a Category takes its Subcategories, but not while an entry names one.
    void classificationCascades() {
        LedgerFixture fx;
        // The income entry is filed under 工资/月薪, as the rename checks below rely on. The expense
        // entry is removed next, so nothing blocks deleting its category at the end.
        fx.bookEntry(QStringLiteral("2026-05-01"), true, 100);
        fx.bookEntry(QStringLiteral("2026-05-01"), false, 100);
        store::exec(fx.db(), QStringLiteral("DELETE FROM 收支表 WHERE 收支类别 = '支出'"));
        // A second subcategory makes the rename prove that every child row moves: the count of 2
        // includes both 月薪 and 奖金.
        store::exec(fx.db(), QStringLiteral("INSERT INTO 收入名称 VALUES ('工资', '奖金')"));

        store::exec(fx.db(), QStringLiteral("UPDATE 收入项目 SET 收入项目 = '薪水' WHERE 收入项目 = '工资'"));
        QCOMPARE(
            store::scalar(fx.db(), QStringLiteral("SELECT COUNT(*) FROM 收入名称 WHERE 收入项目 = '薪水'"))
                .toInt(),
            2);
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT 收入项目 FROM 收支表")).toString(),
                 QStringLiteral("薪水"));

        store::exec(fx.db(),
                    QStringLiteral("UPDATE 收入名称 SET 收入名称 = '基本工资' WHERE 收入名称 = '月薪'"));
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT 收入名称 FROM 收支表")).toString(),
                 QStringLiteral("基本工资"));

        // The delete is refused because an entry still names a subcategory. Both subcategories
        // survive, so nothing is removed partway.
        QVERIFY_EXCEPTION_THROWN(store::exec(fx.db(), QStringLiteral("DELETE FROM 收入项目")),
                                 store::DbError);
        QCOMPARE(fx.count(QStringLiteral("收入名称")), 2);

        // Once no entry refers to them, deleting the category takes its subcategories with it.
        store::exec(fx.db(), QStringLiteral("DELETE FROM 收支表"));
        store::exec(fx.db(), QStringLiteral("DELETE FROM 收入项目"));
        QCOMPARE(fx.count(QStringLiteral("收入名称")), 0);

        // The expense side cascades the same way; its only entry was deleted at the start.
        store::exec(fx.db(), QStringLiteral("DELETE FROM 支出项目"));
        QCOMPARE(fx.count(QStringLiteral("支出名称")), 0);
    }

    void quotesAreOrdinaryText() {
        LedgerFixture fx;
        const QString name = QStringLiteral("O'Brien's 卡");
        // The name with apostrophes reaches the database only as a bound value. The lookup by
        // exact name then returns the 10000 fen given.
        fx.insertAccount(name, Money::fromFen(10000));
        QCOMPARE(store::balanceLookup(fx.db(), name)->fen(), qint64(10000));
        QCOMPARE(fx.account(name).value(QStringLiteral("账户名称")).toString(), name);
        store::exec(fx.db(), QStringLiteral("INSERT INTO 收入项目 VALUES (?)"), {QStringLiteral("it's")});
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT COUNT(*) FROM 收入项目 WHERE 收入项目 = ?"),
                               {QStringLiteral("it's")})
                     .toInt(),
                 1);
    }

    // A statement that fails halfway through an operation leaves none of its changes behind.
    void failedOperationRollsBack() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(5000));
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(0));
        // The first update succeeds, then the unknown column throws DbError before commit. The
        // Transaction is left uncommitted, so its destruction must undo the first update.
        const auto operation = [&] {
            store::Transaction t(fx.db());
            store::exec(
                fx.db(),
                QStringLiteral("UPDATE 账户 SET 转出 = 转出 + 100, 余额 = 余额 - 100 WHERE 账户名称 = ?"),
                {QStringLiteral("现金")});
            store::exec(fx.db(), QStringLiteral("UPDATE 账户 SET 没有这列 = 1"));
            t.commit();
        };
        QVERIFY_EXCEPTION_THROWN(operation(), store::DbError);
        // Both the balance and the outgoing column are back at their starting values, so the first
        // update left nothing behind.
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("余额")).fen(), qint64(5000));
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("转出")).fen(), qint64(0));

        // The guarded handler shows the engine's text in the general error report.
        fx.dialogs.clear();
        // guarded wraps the callable and returns another callable, which is invoked immediately.
        // The DbError is caught there and becomes exactly one error dialog carrying the engine's
        // message.
        ui::guarded([&] { operation(); })();
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown.first().title, QStringLiteral("云杉记账管理"));
        QCOMPARE(fx.dialogs.shown.first().icon, ui::Icon::Error);
        QVERIFY2(fx.dialogs.lastText().contains(QStringLiteral("没有这列")),
                 qPrintable(fx.dialogs.lastText()));
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("余额")).fen(), qint64(5000));

        // The connection is usable again afterwards and a committed operation lands.
        {
            // A committed transfer of 100 moves 现金 from 5000 to 4900 and 银行 from 0 to 100, after
            // the earlier failure on the same connection.
            store::Transaction t(fx.db());
            store::exec(
                fx.db(),
                QStringLiteral("UPDATE 账户 SET 转出 = 转出 + 100, 余额 = 余额 - 100 WHERE 账户名称 = ?"),
                {QStringLiteral("现金")});
            store::exec(
                fx.db(),
                QStringLiteral("UPDATE 账户 SET 转入 = 转入 + 100, 余额 = 余额 + 100 WHERE 账户名称 = ?"),
                {QStringLiteral("银行")});
            t.commit();
        }
        QCOMPARE(fx.accountMoney(QStringLiteral("银行"), QStringLiteral("余额")).fen(), qint64(100));
        QVERIFY_LEDGER(fx);
    }

    // An operation run inside a larger one: its refusal undoes only its own statements, its commit
    // waits for the larger one's, and the larger one's rollback takes everything.
    void nestedTransactions() {
        LedgerFixture fx;
        const QString sql = QStringLiteral("INSERT INTO 支出项目 (支出项目) VALUES (?)");
        auto names = [&] { return fx.count(QStringLiteral("支出项目")); };
        {
            store::Transaction outer(fx.db());
            store::exec(fx.db(), sql, {QStringLiteral("甲")});
            {
                // Destroyed without commit, this inner transaction undoes only 乙, so 甲 remains and
                // the count is 1.
                store::Transaction refused(fx.db());
                store::exec(fx.db(), sql, {QStringLiteral("乙")});
            }
            QCOMPARE(names(), 1);
            {
                // Committing inside the outer transaction makes 丙 visible on this connection,
                // giving a count of 2, but the commit is not final yet.
                store::Transaction kept(fx.db());
                store::exec(fx.db(), sql, {QStringLiteral("丙")});
                kept.commit();
            }
            QCOMPARE(names(), 2);
        }
        // The outer transaction ends uncommitted, which also discards 丙 even though its inner
        // transaction committed, so the count is 0.
        QCOMPARE(names(), 0);
        {
            // When every level commits, the single insert 丁 lands and the count is 1.
            store::Transaction outer(fx.db());
            {
                store::Transaction inner(fx.db());
                store::exec(fx.db(), sql, {QStringLiteral("丁")});
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(names(), 1);
    }

    // Under a statement cache the same texts give the same results as prepared afresh: each run
    // binds its own values, a read sees what was written since, a failed run leaves the statement
    // usable, savepoints roll back inside it, and when it ends no statement is left open.
    void statementCache() {
        LedgerFixture fx;
        const QSqlDatabase& db = fx.db();
        const QString insert = QStringLiteral("INSERT INTO 支出项目 (支出项目) VALUES (?)");
        const QString count = QStringLiteral("SELECT COUNT(*), group_concat(支出项目, ',') FROM 支出项目");
        {
            store::Transaction t(db);
            // The cache is declared after the transaction, so C++ destroys it first. Its
            // statements are released before the transaction commits or rolls back.
            const store::StatementCache cache(db);
            // The same insert text runs twice with different values. Consecutive ids show that
            // each run bound its own argument.
            const qint64 first = store::exec(db, insert, {QStringLiteral("甲")}).lastInsertId().toLongLong();
            const qint64 second = store::exec(db, insert, {QStringLiteral("乙")}).lastInsertId().toLongLong();
            QCOMPARE(second, first + 1);
            QSqlQuery q = store::exec(db, count);
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toString(), QStringLiteral("甲,乙"));
            // The duplicate 甲 is refused. The same cached statement must still work for 丁
            // afterwards.
            QVERIFY_EXCEPTION_THROWN(store::exec(db, insert, {QStringLiteral("甲")}), store::DbError);
            {
                // This rolled-back inner transaction inside the cache undoes only 丙, leaving 甲, 乙
                // and 丁: a count of 3.
                store::Transaction refused(db);
                store::exec(db, insert, {QStringLiteral("丙")});
            }
            store::exec(db, insert, {QStringLiteral("丁")});
            QCOMPARE(store::scalar(db, count).toInt(), 3);
            t.commit();
        }
        QCOMPARE(
            store::scalar(db, QStringLiteral("SELECT group_concat(支出项目, ',') FROM 支出项目")).toString(),
            QStringLiteral("甲,乙,丁"));
        {
            store::Transaction t(db);
            const store::StatementCache cache(db);
            store::exec(db, insert, {QStringLiteral("戊")});
            // The count query is read once and left open in the cache. The block then ends without
            // commit, so 戊 must vanish and the count return to 3.
            QCOMPARE(store::scalar(db, count).toInt(), 4); // left mid-result in the cache
        } // no commit: everything rolled back once the cache let go
        QCOMPARE(fx.count(QStringLiteral("支出项目")), 3);
        // A statement still open on the table would keep it from being dropped.
        store::exec(db, QStringLiteral("CREATE TABLE 暂存 (x)"));
        {
            const store::StatementCache cache(db);
            QSqlQuery q = store::exec(db, QStringLiteral("SELECT x FROM 暂存 UNION ALL SELECT 1"));
            QVERIFY(q.next());
        }
        store::exec(db, QStringLiteral("DROP TABLE 暂存"));
    }
    // Each row pairs a way of spoiling the file with a fragment the refusal text must contain.
    void refusesForeignFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "missing"
                                 << "不存在";
        QTest::newRow("not a database") << "text"
                                        << "不是本程序的账本";
        QTest::newRow("other version") << "version"
                                       << "版本为 99";
        QTest::newRow("missing table") << "table"
                                       << "缺少数据表“借出”";
    }
    void refusesForeignFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        LedgerFixture fx;
        const QString path = fx.programDir() + QStringLiteral("/other.ysn");
        if (kind != QStringLiteral("missing")) {
            // The fixture's own ledger is copied, then made owner-writable so the edits below can
            // change the copy.
            QVERIFY(QFile::copy(fx.dataFile(), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        // The copy is overwritten with plain text, so it no longer has a database header at all.
        if (kind == QStringLiteral("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("just some words, not a ledger\n");
        } else if (kind != QStringLiteral("missing")) {
            // A second data module spoils the copy, either by raising user_version to 99 or by
            // dropping 借出. It closes afterwards so the file is released before the real open
            // attempt.
            store::Tdmod1 other;
            other.open(path);
            store::exec(other.con1(), kind == QStringLiteral("version")
                                          ? QStringLiteral("PRAGMA user_version = 99")
                                          : QStringLiteral("DROP TABLE 借出"));
            other.close();
        }
        // The bytes are captured before the refused open, so any write during the attempt is
        // detected.
        const QByteArray before = fileBytes(path);
        store::Tdmod1 dm;
        try {
            // The open must throw. If control returns normally, the test fails.
            dm.open(path);
            QFAIL("a foreign file was opened");
        } catch (const store::DbError& e) {
            // The refusal text names the file as well as the reason.
            QVERIFY2(e.text().contains(QStringLiteral("other.ysn")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(why), qPrintable(e.text()));
        }
        // After a refusal, the module stays closed, the file is unchanged, and a missing file is
        // not created.
        QVERIFY(!dm.isOpen());
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QFile::exists(path), kind != QStringLiteral("missing"));
    }

    // The rows pin store::scramble's output for fixed inputs; an empty password yields an empty
    // string. The last two rows write their expectations as arithmetic instead of literal digits.
    void scramble_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::newRow("abc") << "abc"
                             << "171165174616178101";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("default") << "302514"
                                 << "491734371647320529814550151060";
        QTest::newRow("byte below 8 wraps")
            << QString(QChar(1)) << QString::number(4294967296LL + 153 - 1980);
        QTest::newRow("chinese is two GBK bytes")
            << "中" << QString::number(214 * 222 * 17 - 1980) + QString::number(208 * 216 * 17 - 1980);
    }
    void scramble() {
        QFETCH(QString, password);
        QFETCH(QString, stored);
        QCOMPARE(store::scramble(password), stored);
    }

    // Leading and trailing whitespace, control characters such as 0x01, 0x7f and 0x1f, and the
    // full-width U+3000 blank are all stripped, while inner blanks stay. An input with nothing
    // else left becomes empty.
    void trimmedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("nothing to trim") << "admin"
                                         << "admin";
        QTest::newRow("blanks") << "  现金 "
                                << "现金";
        QTest::newRow("inner blanks stay") << "\r\n\t工行 卡\n"
                                           << "工行 卡";
        QTest::newRow("control characters") << QStringLiteral("\x01\x7f现金\x1f") << "现金";
        QTest::newRow("full-width blank") << "\u3000现金\u3000"
                                          << "现金";
        QTest::newRow("blanks only") << " \t\r\n "
                                     << "";
    }
    void trimmedText() {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(store::trimmedText(text), trimmed);
    }

    void columnTotals() {
        LedgerFixture fx;
        // An empty table totals "0" rather than an empty or null text. After two accounts of 10
        // and 20 fen, the 30 fen total prints as "0.3", with the trailing zero dropped.
        QCOMPARE(store::columnTotal(fx.db(), QStringLiteral("余额"), QStringLiteral("账户")).generalText(),
                 QStringLiteral("0"));
        fx.insertAccount(QStringLiteral("a"), Money::fromFen(10));
        fx.insertAccount(QStringLiteral("b"), Money::fromFen(20));
        QCOMPARE(store::columnTotal(fx.db(), QStringLiteral("余额"), QStringLiteral("账户")).generalText(),
                 QStringLiteral("0.3"));
        QCOMPARE(store::balanceLookup(fx.db(), QStringLiteral("a"))->generalText(), QStringLiteral("0.1"));
        // The lookup matches names exactly, so "A" does not find "a", and an unknown name yields
        // an empty result.
        QVERIFY(!store::balanceLookup(fx.db(), QStringLiteral("A")));
        QVERIFY(!store::balanceLookup(fx.db(), QStringLiteral("nobody")));
    }

    // Both bounds are whole days of the month; expense rows add nothing to the income total.
    void monthTotals_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("income");
        QTest::addColumn<QString>("expense");
        QTest::newRow("31 March") << QDate(2024, 3, 31) << "3.5"
                                  << "0.25";
        QTest::newRow("29 February, leap") << QDate(2024, 2, 29) << "7"
                                           << "0";
        QTest::newRow("month without rows") << QDate(2024, 6, 10) << "0"
                                            << "0";
    }
    void monthTotals() {
        QFETCH(QDate, today);
        QFETCH(QString, income);
        QFETCH(QString, expense);
        // The fixture's clock is set to 23:59 on the chosen day, and monthTotal sums the column
        // over that day's month.
        LedgerFixture fx(QDateTime(today, QTime(23, 59)));
        // For 31 March, income is 100+250=350 fen, shown as "3.5". Both 1 March and 31 March
        // count, so both bounds are inclusive, while 29 February and 1 April fall outside. The
        // expense of 25 shows as "0.25".
        fx.bookEntry(QStringLiteral("2024-02-29"), true, 700);
        fx.bookEntry(QStringLiteral("2024-03-01"), true, 100);
        fx.bookEntry(QStringLiteral("2024-03-31"), true, 250);
        fx.bookEntry(QStringLiteral("2024-03-31"), false, 25);
        fx.bookEntry(QStringLiteral("2024-04-01"), true, 9900);
        QCOMPARE(
            store::monthTotal(fx.db(), QStringLiteral("收入金额"), QStringLiteral("收支表")).generalText(),
            income);
        QCOMPARE(
            store::monthTotal(fx.db(), QStringLiteral("支出金额"), QStringLiteral("收支表")).generalText(),
            expense);
    }

    void sampleLedgerKeepsInvariants() {
        LedgerFixture fx;
        // The sample data is dated from the fixture clock's day, must produce at least one entry,
        // and must pass the fixture's ledger check.
        store::fillSampleLedger(fx.db(), fx.clock.today());
        QVERIFY(fx.count(QStringLiteral("收支表")) > 0);
        QVERIFY_LEDGER(fx);
    }

    void requeryListsNewestFirst() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("旧"), Money());
        fx.insertAccount(QStringLiteral("新"), Money());
        // requery refills the module's lists. qry1 lists accounts with the later insert, 新, in row
        // 0.
        store::requery(*fx.dm);
        QCOMPARE(fx.dm->qry1->rowCount(), 2);
        QCOMPARE(fx.dm->qry1->record(0).value(QStringLiteral("账户名称")).toString(), QStringLiteral("新"));
    }

    // Replacing the file (restore, initialise) closes and reopens the data module; the lists that
    // were filled from the old connection must survive it.
    void closeAndReopenAfterListing() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money());
        store::requery(*fx.dm);
        // A second list is bound to the current connection, so closing must also deal with a list
        // not filled by requery.
        fx.dm->qrysr->setQuery(QStringLiteral("select * from 收支表"), fx.db());
        // Closing empties qry1, and a second close must do no harm. Reopening the same file and
        // requerying lists the one account again.
        fx.dm->close();
        QCOMPARE(fx.dm->qry1->rowCount(), 0);
        fx.dm->close();
        fx.dm->open(fx.dataFile());
        store::requery(*fx.dm);
        QCOMPARE(fx.dm->qry1->rowCount(), 1);
    }

    // The indexes serve the windows' listings and totals.
    void listingsUseIndexes_data() {
        // Each row is a query shape the windows run, checked against the fresh template's indexes.
        QTest::addColumn<QString>("sql");
        QTest::newRow("month total")
            << "SELECT SUM(收入金额) FROM 收支表 WHERE 日期 BETWEEN '2024-03-01' AND '2024-03-31'";
        QTest::newRow("browser")
            << "SELECT * FROM 收支表 WHERE 收支类别 = '支出' AND 日期 BETWEEN '2024-03-01' AND "
               "'2024-03-31' ORDER BY 日期 DESC, id DESC";
        QTest::newRow("usage check") << "SELECT * FROM 收支表 WHERE 收入项目 = '工资' AND 收入名称 = '月薪'";
        QTest::newRow("subcategories") << "SELECT 收入名称 FROM 收入名称 WHERE 收入项目 = '工资'";
        QTest::newRow("borrowings") << "SELECT * FROM 借入 ORDER BY 日期 DESC";
    }
    void listingsUseIndexes() {
        QFETCH(QString, sql);
        LedgerFixture fx;
        // Column 3 of EXPLAIN QUERY PLAN is the detail text. "TEMP B-TREE" means a sort without an
        // index. A line that is just "SCAN" and one name means a full scan, whereas "SCAN x USING
        // INDEX y" passes because the pattern is anchored to line end.
        QSqlQuery q = store::exec(fx.db(), QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList plan;
        while (q.next())
            plan << q.value(3).toString();
        const QString text = plan.join(QLatin1Char('\n'));
        QVERIFY2(!text.contains(QStringLiteral("TEMP B-TREE")), qPrintable(text));
        QVERIFY2(!text.contains(
                     QRegularExpression(QStringLiteral("SCAN \\S+$"), QRegularExpression::MultilineOption)),
                 qPrintable(text));
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TstLedger)
#include "tst_ledger.moc"
