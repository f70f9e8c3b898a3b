// Fund account operations: add, rename, note, delete and transfer, each one transaction that
// re-checks its own preconditions.
#include "accounts/account_ops.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"

#include <QSqlQuery>
#include <QtTest>

using accounts::Outcome;
using store::Money;

// Lets Outcome serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(accounts::Outcome)

namespace {

// The parse status is ignored, so only well-formed amounts belong here; 12.345 rounds half away
// from zero to 1235 fen.
Money yuan(const char* text) {
    return store::parseAmount(QString::fromUtf8(text)).value;
}

// renameAccount, setAccountNote, editAccount and deleteAccount address an account by id, while
// transfer addresses it by name.
qint64 idOf(const LedgerFixture& fx, const QString& name) {
    return fx.account(name).value(QStringLiteral("id")).toLongLong();
}

// Moves one accumulator of an account the way recording and correcting do: the column and 余额
// together, with the column's sign in the balance formula.
// An expense entry, a Borrowing and a Lending booked to an account, with its accumulators moved.
void bookRecords(const LedgerFixture& fx, const QString& account) {
    // OR IGNORE lets bookRecords run for several accounts in one fixture, as the rename test does
    // for two.
    store::exec(fx.db(), QStringLiteral("INSERT OR IGNORE INTO 支出项目 VALUES ('饮食')"));
    store::exec(fx.db(), QStringLiteral("INSERT OR IGNORE INTO 支出名称 VALUES ('饮食', '午餐')"));
    store::exec(fx.db(),
                QStringLiteral("INSERT INTO 收支表 (日期, 收支类别, 支出项目, 支出名称, 支出金额, 结算账户) "
                               "VALUES ('2026-05-15', '支出', '饮食', '午餐', 1250, ?)"),
                {account});
    // Each record's amount goes to the matching accumulator; together the three lower the balance
    // by 1250 - 500 + 300 = 1050 fen.
    fx.moveAccount(account, QStringLiteral("支出"), Money::fromFen(1250));
    store::exec(fx.db(),
                QStringLiteral(
                    "INSERT INTO 借入 (日期, 结算账户, 借入金额, 余额) VALUES ('2026-05-01', ?, 500, 500)"),
                {account});
    fx.moveAccount(account, QStringLiteral("借入"), Money::fromFen(500));
    store::exec(fx.db(),
                QStringLiteral(
                    "INSERT INTO 借出 (日期, 结算账户, 借出金额, 余额) VALUES ('2026-05-02', ?, 300, 300)"),
                {account});
    fx.moveAccount(account, QStringLiteral("借出"), Money::fromFen(300));
}

// Deletes every record as its own window would: the record goes, and the account it names (by
// 结算账户) gets its accumulators moved back.
void deleteRecords(const LedgerFixture& fx) {
    for (const auto& [table, column, amount] :
         {std::tuple{"收支表", "支出", "支出金额"}, std::tuple{"借入", "借入", "借入金额"},
          std::tuple{"借出", "借出", "借出金额"}}) {
        // For each table, every row's amount is reversed on the account the row names, and then
        // the table is emptied; the accounts are found by the name the rows carry now.
        QSqlQuery q = store::exec(fx.db(), QStringLiteral("SELECT 结算账户, %1 FROM %2")
                                               .arg(QString::fromUtf8(amount), QString::fromUtf8(table)));
        while (q.next())
            fx.moveAccount(q.value(0).toString(), QString::fromUtf8(column), -store::moneyOf(q.value(1)));
        store::exec(fx.db(), QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
    }
}

// After one bookRecords call an account is named by three rows, one in each table.
int recordsNaming(const LedgerFixture& fx, const QString& account) {
    int n = 0;
    for (const char* table : {"收支表", "借入", "借出"})
        n += store::scalar(
                 fx.db(),
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 结算账户 = ?").arg(QString::fromUtf8(table)),
                 {account})
                 .toInt();
    return n;
}

} // namespace

// Every slot builds its own LedgerFixture, so no case sees rows from another.
class TstAccountOps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Names with quotes are ordinary text; the new row carries its opening amount as its balance.
    void addStoresTheAccount() {
        LedgerFixture fx;
        const QString name = QStringLiteral("O'Brien \"卡\"");
        // The name carries both kinds of quote and the note carries a line break, so both must
        // pass through as bound values; 12.345 is stored as 1235 fen in both 起始金额 and 余额.
        QCOMPARE(accounts::addAccount(fx.db(), name, yuan("12.345"), QStringLiteral("两行\n备注")),
                 Outcome::Done);
        const QSqlRecord r = fx.account(name);
        QCOMPARE(r.value(QStringLiteral("账户名称")).toString(), name);
        QCOMPARE(r.value(QStringLiteral("起始金额")).toLongLong(), 1235);
        QCOMPARE(r.value(QStringLiteral("余额")).toLongLong(), 1235);
        QCOMPARE(r.value(QStringLiteral("备注")).toString(), QStringLiteral("两行\n备注"));
        QVERIFY_LEDGER(fx);
        // With the account's own id excluded, its own name does not count as taken.
        QVERIFY(accounts::accountNameTaken(fx.db(), name));
        QVERIFY(!accounts::accountNameTaken(fx.db(), name, idOf(fx, name)));
        // A zero opening amount is accepted.
        QCOMPARE(accounts::addAccount(fx.db(), QStringLiteral("零"), Money(), QString()), Outcome::Done);
        QCOMPARE(accounts::accountNames(fx.db()), QStringList({name, QStringLiteral("零")}));
    }

    void addRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("name taken") << "现金" << qint64(100) << Outcome::NameTaken;
        // One fen below zero and one fen above Money::limit() are both refused as amounts.
        QTest::newRow("below zero") << "新" << qint64(-1) << Outcome::BadAmount;
        QTest::newRow("above the limit") << "新" << Money::limit().fen() + 1 << Outcome::BadAmount;
    }
    void addRefusals() {
        QFETCH(QString, name);
        QFETCH(qint64, fen);
        QFETCH(Outcome, outcome);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(5000));
        QCOMPARE(accounts::addAccount(fx.db(), name, Money::fromFen(fen), QString()), outcome);
        // A refusal writes nothing: there is still one account, and its opening amount is
        // unchanged.
        QCOMPARE(fx.count(QStringLiteral("账户")), 1);
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("起始金额")).fen(), qint64(5000));
    }

    // A renamed account keeps its records: corrections and deletions that address it by name after
    // the rename still move it, and it can be deleted once they are gone.
    void renameCarriesIntoRecords() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(10000), QStringLiteral("旧备注"));
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(10000));
        // Both accounts get the same three records, so a rename that touched another account's
        // rows would show in 银行's count.
        bookRecords(fx, QStringLiteral("现金"));
        bookRecords(fx, QStringLiteral("银行"));

        QCOMPARE(accounts::renameAccount(fx.db(), idOf(fx, QStringLiteral("现金")), QStringLiteral("钱包"),
                                         QStringLiteral("新备注")),
                 Outcome::Done);
        QVERIFY(fx.account(QStringLiteral("现金")).isEmpty());
        QCOMPARE(fx.account(QStringLiteral("钱包")).value(QStringLiteral("备注")).toString(),
                 QStringLiteral("新备注"));
        // The rename carries into every record that named the account, and into no other account's
        // records.
        QCOMPARE(recordsNaming(fx, QStringLiteral("现金")), 0);
        QCOMPARE(recordsNaming(fx, QStringLiteral("钱包")), 3);
        QCOMPARE(recordsNaming(fx, QStringLiteral("银行")), 3);

        // deleteRecords finds the records' accounts by the new name; the balance returning to
        // exactly 10000 shows that each reversal reached 钱包.
        deleteRecords(fx);
        QVERIFY_LEDGER(fx);
        QCOMPARE(fx.accountMoney(QStringLiteral("钱包"), QStringLiteral("余额")).fen(), qint64(10000));
        // Both deletions pass because deleteRecords has brought every accumulator back to zero.
        QCOMPARE(accounts::deleteAccount(fx.db(), idOf(fx, QStringLiteral("钱包"))), Outcome::Done);
        QCOMPARE(accounts::deleteAccount(fx.db(), idOf(fx, QStringLiteral("银行"))), Outcome::Done);
    }

    void renameRefusalsAndNote() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("cash"), Money::fromFen(100), QStringLiteral("备注"));
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(200));
        bookRecords(fx, QStringLiteral("cash"));
        const qint64 id = idOf(fx, QStringLiteral("cash"));

        // A clash refuses the whole step: the note given with it is not saved, and the records
        // keep naming cash.
        QCOMPARE(accounts::renameAccount(fx.db(), id, QStringLiteral("银行"), QStringLiteral("改了")),
                 Outcome::NameTaken);
        QCOMPARE(fx.account(QStringLiteral("cash")).value(QStringLiteral("备注")).toString(),
                 QStringLiteral("备注"));
        QCOMPARE(recordsNaming(fx, QStringLiteral("cash")), 3);
        QCOMPARE(accounts::renameAccount(fx.db(), 999, QStringLiteral("新"), QString()),
                 Outcome::NoSuchAccount);
        QCOMPARE(accounts::setAccountNote(fx.db(), 999, QString()), Outcome::NoSuchAccount);

        // Names compare exactly: a change of case is a rename, not a clash.
        QCOMPARE(accounts::renameAccount(fx.db(), id, QStringLiteral("Cash"), QStringLiteral("备注")),
                 Outcome::Done);
        QCOMPARE(recordsNaming(fx, QStringLiteral("Cash")), 3);
        // Renaming to the name it already has is not a clash.
        QCOMPARE(accounts::renameAccount(fx.db(), id, QStringLiteral("Cash"), QStringLiteral("备注")),
                 Outcome::Done);

        QCOMPARE(accounts::setAccountNote(fx.db(), id, QStringLiteral("只改备注")), Outcome::Done);
        const QSqlRecord r = fx.account(QStringLiteral("Cash"));
        QCOMPARE(r.value(QStringLiteral("备注")).toString(), QStringLiteral("只改备注"));
        // Changing only the note keeps the row's id.
        QCOMPARE(r.value(QStringLiteral("id")).toLongLong(), id);
        QVERIFY_LEDGER(fx);
    }

    // A corrected opening amount moves the balance by the difference, up or down, never below the
    // account's floor; the rename and note of the same step land with it or not at all.
    void openingAmountCorrected() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("cash"), Money::fromFen(100), QStringLiteral("备注"));
        fx.moveAccount(QStringLiteral("cash"), QStringLiteral("借入"), Money::fromFen(500));
        // Opening 100, plus 500 borrowed, minus 550 spent, leaves a balance of 50 fen.
        fx.moveAccount(QStringLiteral("cash"), QStringLiteral("支出"), Money::fromFen(550)); // balance 0.50
        const qint64 id = idOf(fx, QStringLiteral("cash"));
        // figures gives 起始金额 and 余额 of the named row, in fen.
        const auto figures = [&](const QString& name) {
            const QSqlRecord r = fx.account(name);
            return QList<qint64>{r.value(QStringLiteral("起始金额")).toLongLong(),
                                 r.value(QStringLiteral("余额")).toLongLong()};
        };
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("钱包"), QStringLiteral("新"), {},
                                       Money::fromFen(250)),
                 Outcome::Done);
        // Raising the opening from 100 to 250 adds the difference, 150, to the balance of 50,
        // giving 200.
        QCOMPARE(figures(QStringLiteral("钱包")), (QList<qint64>{250, 200}));
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("钱包"), QStringLiteral("新"), {},
                                       Money::fromFen(50)),
                 Outcome::Done);
        QCOMPARE(figures(QStringLiteral("钱包")), (QList<qint64>{50, 0})); // down to the floor itself
        QVERIFY_LEDGER(fx);
        // One fen further would leave the balance below zero: nothing of the step lands.
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("现金"), QStringLiteral("改"), {},
                                       Money::fromFen(49)),
                 Outcome::BelowFloor);
        // The refused step also drops its rename to 现金 and its note 改: the row keeps 钱包 and 新.
        QCOMPARE(figures(QStringLiteral("钱包")), (QList<qint64>{50, 0}));
        QCOMPARE(fx.account(QStringLiteral("钱包")).value(QStringLiteral("备注")).toString(),
                 QStringLiteral("新"));
        // Without credit, a negative opening amount is BadAmount rather than BelowFloor.
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("钱包"), QString(), {}, Money::fromFen(-1)),
                 Outcome::BadAmount);
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("钱包"), QString(), {},
                                       Money::limit() + Money::fromFen(1)),
                 Outcome::BadAmount);
        QCOMPARE(accounts::editAccount(fx.db(), 999, QStringLiteral("x"), QString(), {}, Money()),
                 Outcome::NoSuchAccount);
        // A card may be corrected into a debt, down to its limit once what it spent is counted.
        const accounts::Credit card{true, Money::fromFen(1000)};
        // Going from 50 to -450 drops the opening by 500, taking the balance from 0 to -500, which
        // is within the card's 1000.
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("钱包"), QString(), card, Money::fromFen(-450)),
                 Outcome::Done);
        QCOMPARE(figures(QStringLiteral("钱包")), (QList<qint64>{-450, -500}));
        // -951 would leave the balance at -1001, one fen past the limit.
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("钱包"), QString(), card, Money::fromFen(-951)),
                 Outcome::BelowFloor);
        // An opening of -1001 is itself past the limit, so it is refused as an amount.
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("钱包"), QString(), card, Money::fromFen(-1001)),
                 Outcome::BadAmount);
        // -950 leaves the balance at exactly -1000, the limit itself, and that is allowed.
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("钱包"), QString(), card, Money::fromFen(-950)),
                 Outcome::Done);
        QCOMPARE(figures(QStringLiteral("钱包")), (QList<qint64>{-950, -1000}));
        QVERIFY_LEDGER(fx);
    }

    // Amounts that add up to zero in fen leave an accumulator exactly 0, so the account can go;
    // anything still counted keeps it.
    void deleteGuardedByAccumulators_data() {
        QTest::addColumn<QString>("column");
        // One case per accumulator column, all eight of them.
        for (const char* c : {"收入", "支出", "借入", "付还款", "借出", "收借款", "转入", "转出"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    void deleteGuardedByAccumulators() {
        QFETCH(QString, column);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100000));
        const qint64 id = idOf(fx, QStringLiteral("现金"));
        // The moves up total 0.70, and the two moves down take 0.30 of it back, leaving 0.40 in
        // the column.
        for (const char* a : {"0.10", "0.20", "0.30", "0.10"})
            fx.moveAccount(QStringLiteral("现金"), column, yuan(a));
        for (const char* a : {"0.10", "0.20"})
            fx.moveAccount(QStringLiteral("现金"), column, -yuan(a));
        // Any amount left in the column keeps the account: 0.40 here, and 0.10 after the next
        // move.
        QCOMPARE(accounts::deleteAccount(fx.db(), id), Outcome::NotEmpty);
        QCOMPARE(fx.count(QStringLiteral("账户")), 1);
        fx.moveAccount(QStringLiteral("现金"), column, -yuan("0.30"));
        QCOMPARE(accounts::deleteAccount(fx.db(), id), Outcome::NotEmpty);
        // In integer fen, 10 + 20 + 30 + 10 - 10 - 20 - 30 - 10 is exactly 0, with no rounding
        // residue left to block deletion.
        fx.moveAccount(QStringLiteral("现金"), column, -yuan("0.10"));
        QVERIFY_LEDGER(fx);
        // The account goes although its 余额 is still its opening 1000.00.
        QCOMPARE(accounts::deleteAccount(fx.db(), id), Outcome::Done);
        QCOMPARE(fx.count(QStringLiteral("账户")), 0);
        // A second delete of the same id finds no row.
        QCOMPARE(accounts::deleteAccount(fx.db(), id), Outcome::NoSuchAccount);
    }

    void transferLimits_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<Outcome>("outcome");
        // The whole balance may move, leaving 现金 at zero; one fen more is an overdraft.
        QTest::newRow("whole balance") << "现金"
                                       << "银行" << qint64(5000) << Outcome::Done;
        QTest::newRow("one fen") << "现金"
                                 << "银行" << qint64(1) << Outcome::Done;
        QTest::newRow("one fen more than the balance") << "现金"
                                                       << "银行" << qint64(5001) << Outcome::Overdraw;
        QTest::newRow("zero") << "现金"
                              << "银行" << qint64(0) << Outcome::NotPositive;
        QTest::newRow("negative") << "现金"
                                  << "银行" << qint64(-500) << Outcome::NotPositive;
        // SameAccount is reported before the bad amount is.
        QTest::newRow("same account, bad amount") << "现金"
                                                  << "现金" << qint64(-500) << Outcome::SameAccount;
        QTest::newRow("same account") << "现金"
                                      << "现金" << qint64(100) << Outcome::SameAccount;
        QTest::newRow("unknown target") << "现金"
                                        << "别处" << qint64(100) << Outcome::NoSuchAccount;
        QTest::newRow("unknown source") << "别处"
                                        << "现金" << qint64(100) << Outcome::NoSuchAccount;
        // 信用卡's balance is already -20.00 after the 2000 fen spent, so even one fen is an
        // overdraft.
        QTest::newRow("overdrawn source") << "信用卡"
                                          << "现金" << qint64(1) << Outcome::Overdraw;
    }
    void transferLimits() {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(qint64, fen);
        QFETCH(Outcome, outcome);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(5000));
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(700));
        fx.insertAccount(QStringLiteral("信用卡"), Money::fromFen(0));
        fx.moveAccount(QStringLiteral("信用卡"), QStringLiteral("支出"), Money::fromFen(2000));

        QCOMPARE(accounts::transfer(fx.db(), source, target, Money::fromFen(fen)), outcome);
        // A refused transfer must leave 转出, 转入 and both balances untouched.
        const qint64 moved = outcome == Outcome::Done ? fen : 0;
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("转出")).fen(), moved);
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("余额")).fen(), 5000 - moved);
        QCOMPARE(fx.accountMoney(QStringLiteral("银行"), QStringLiteral("转入")).fen(), moved);
        QCOMPARE(fx.accountMoney(QStringLiteral("银行"), QStringLiteral("余额")).fen(), 700 + moved);
        // The total of all balances is 5000 + 700 - 2000 = 3700 in every case, whether the
        // transfer was done or refused.
        QCOMPARE(store::columnTotal(fx.db(), QStringLiteral("余额"), QStringLiteral("账户")).fen(),
                 qint64(3700));
        QVERIFY_LEDGER(fx);
    }

    // A statement failing in the middle of an operation takes its earlier statements with it.
    void failingStatementLeavesNothing_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("rename");
        // Each trigger aborts one statement the operation runs: the rename's carry into 借出 rows,
        // or the transfer's update of 转入.
        QTest::newRow("rename, carrying into lendings") << "BEFORE UPDATE ON 借出" << true;
        QTest::newRow("transfer, crediting the target") << "BEFORE UPDATE OF 转入 ON 账户" << false;
    }
    void failingStatementLeavesNothing() {
        QFETCH(QString, trigger);
        QFETCH(bool, rename);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(5000));
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(0));
        bookRecords(fx, QStringLiteral("现金"));
        // A TEMP trigger lives only on this connection, and RAISE(ABORT) backs out only the one
        // statement; undoing the statements before it is left to the operation.
        store::exec(fx.db(),
                    QStringLiteral("CREATE TEMP TRIGGER 故障 %1 BEGIN SELECT RAISE(ABORT, '磁盘故障'); END")
                        .arg(trigger));
        // A snapshot of every 账户 column as text, to compare with after the failure.
        const QStringList before = [&] {
            QStringList rows;
            QSqlQuery q = store::exec(fx.db(), QStringLiteral("SELECT * FROM 账户 ORDER BY id"));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    rows << q.value(i).toString();
            return rows;
        }();

        // The failure has to surface as DbError rather than as an Outcome, and the engine's
        // message must come through with it.
        try {
            const Outcome o = rename ? accounts::renameAccount(fx.db(), idOf(fx, QStringLiteral("现金")),
                                                               QStringLiteral("钱包"), QStringLiteral("新"))
                                     : accounts::transfer(fx.db(), QStringLiteral("现金"),
                                                          QStringLiteral("银行"), Money::fromFen(100));
            QFAIL(qPrintable(QStringLiteral("no error, outcome %1").arg(int(o))));
        } catch (const store::DbError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("磁盘故障")), qPrintable(e.text()));
        }
        QStringList after;
        QSqlQuery q = store::exec(fx.db(), QStringLiteral("SELECT * FROM 账户 ORDER BY id"));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                after << q.value(i).toString();
        // 账户 is exactly as before and the records are still under 现金: whatever the operation
        // changed before the abort is gone.
        QCOMPARE(after, before);
        QCOMPARE(recordsNaming(fx, QStringLiteral("现金")), 3);
    }

    // A day of work: the balances always follow the accumulators, and transfers never change the
    // money held.
    void ledgerHoldsAfterASequence() {
        LedgerFixture fx;
        const QSqlDatabase db = fx.db();
        // The three accounts start at 10000, 0 and 1235 fen.
        QCOMPARE(accounts::addAccount(db, QStringLiteral("现金"), yuan("100"), QString()), Outcome::Done);
        QCOMPARE(accounts::addAccount(db, QStringLiteral("银行"), yuan("0"), QString()), Outcome::Done);
        QCOMPARE(accounts::addAccount(db, QStringLiteral("支付宝"), yuan("12.345"), QString()),
                 Outcome::Done);
        QCOMPARE(accounts::transfer(db, QStringLiteral("现金"), QStringLiteral("银行"), yuan("30.10")),
                 Outcome::Done);
        QCOMPARE(accounts::transfer(db, QStringLiteral("银行"), QStringLiteral("支付宝"), yuan("0.20")),
                 Outcome::Done);
        // The quote in the new name goes through as data, and the transfer after the rename
        // addresses the account by that name.
        QCOMPARE(accounts::renameAccount(db, idOf(fx, QStringLiteral("银行")), QStringLiteral("O'工行"),
                                         QString()),
                 Outcome::Done);
        QCOMPARE(accounts::transfer(db, QStringLiteral("支付宝"), QStringLiteral("O'工行"), yuan("12.55")),
                 Outcome::Done);
        QCOMPARE(accounts::transfer(db, QStringLiteral("现金"), QStringLiteral("支付宝"), yuan("69.90")),
                 Outcome::Done);
        // After the earlier transfers 现金 holds 10000 - 3010 - 6990 = 0, so one more fen overdraws.
        QCOMPARE(accounts::transfer(db, QStringLiteral("现金"), QStringLiteral("支付宝"), yuan("0.01")),
                 Outcome::Overdraw);
        // bookRecords lowers O'工行's balance by 1050 fen.
        bookRecords(fx, QStringLiteral("O'工行"));
        QCOMPARE(accounts::setAccountNote(db, idOf(fx, QStringLiteral("支付宝")), QStringLiteral("备注")),
                 Outcome::Done);

        QVERIFY_LEDGER(fx);
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("余额")).fen(), qint64(0));
        QCOMPARE(fx.accountMoney(QStringLiteral("O'工行"), QStringLiteral("转入")).fen(),
                 qint64(3010 + 1255));
        QCOMPARE(fx.accountMoney(QStringLiteral("O'工行"), QStringLiteral("转出")).fen(), qint64(20));
        // 支付宝's balance is 1235 opening, +20 in, -1255 out and +6990 in, which comes to 6990.
        QCOMPARE(fx.accountMoney(QStringLiteral("支付宝"), QStringLiteral("余额")).fen(),
                 qint64(1235 + 20 - 1255 + 6990));
        // Transfers cancel out in the total; only the opening amounts and the booked records
        // change it, giving 10185 fen.
        QCOMPARE(store::columnTotal(db, QStringLiteral("余额"), QStringLiteral("账户")).fen(),
                 qint64(10000 + 1235 - 1250 + 500 - 300));
        // A zero balance does not allow deletion while 转出 still holds 10000 fen.
        QCOMPARE(accounts::deleteAccount(db, idOf(fx, QStringLiteral("现金"))), Outcome::NotEmpty);
    }
};

QTEST_MAIN(TstAccountOps)
#include "tst_account_ops.moc"
