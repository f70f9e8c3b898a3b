// The records of transfers, repayments and collections, taking one back, and the statement of an
// account: every kind of movement with its running balance, a history that ends at 余额, the line
// where an upgraded ledger's records begin, and the windows that write and show them.
#include "accounts/account_commands.h"
#include "accounts/account_ops.h"
#include "accounts/statement_model.h"
#include "accounts/statement_ops.h"
#include "accounts/statement_window.h"
#include "accounts/transfer_window.h"
#include "admin/ledger_files.h"
#include "loans/loan_ops.h"
#include "loans/pay_back.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"
#include "support/version2.h"
#include "support/writing_ops.h"
#include "ui/footer_grid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using accounts::StatementModel;
using accounts::UndoOutcome;
using store::Money;

Q_DECLARE_METATYPE(accounts::UndoOutcome)

namespace {

// Builds a Money from a count of fen, the hundredth part in which every amount here is written:
// 2550 is the 25.50 of a statement row.
Money fen(qint64 f) {
    return Money::fromFen(f);
}

// Reads the id column of the account record the fixture returns for a name. The statement model
// and the 资金往来 columns work with ids, while the move functions take names.
qint64 idOf(const LedgerFixture& fx, const QString& name) {
    return fx.account(name).value(QStringLiteral("id")).toLongLong();
}

// Takes the largest id in a table. As long as ids only grow, that is the row just inserted, and
// the loan and move ids given to repay, collect and undoMove come from here.
qint64 lastId(const LedgerFixture& fx, const QString& table) {
    return store::scalar(fx.db(), QStringLiteral("SELECT MAX(id) FROM %1").arg(table)).toLongLong();
}

// Loan fields for a day of the month the movements use, with a fixed counterpart and an empty last
// field; the amount is in fen.
loans::LoanFields loan(int day, const QString& account, qint64 amount) {
    return {QDate(2026, 5, day), account, fen(amount), QStringLiteral("老王"), QString()};
}

// Date and remark for a move. With the remark left out, the record stores empty text, which
// movesAreRecorded sees as an empty last cell rather than NULL.
accounts::MoveNote on(int month, int day, const QString& remark = QString()) {
    return {QDate(2026, month, day), remark};
}

// 支付宝 (opening 100.00) with one movement of every kind, each on a day of its own, and 银行卡 as
// the other side of its transfers.
void everyKind(LedgerFixture& fx) {
    fx.insertAccount(QStringLiteral("支付宝"), fen(10000));
    fx.insertAccount(QStringLiteral("银行卡"), fen(50000));
    const QString pay = QStringLiteral("支付宝"), bank = QStringLiteral("银行卡");
    const QSqlDatabase db = fx.db();
    // Entries take a date, an income flag, fen and an account. The April expense of 10.00 leaves
    // 90.00 before May, the balance before the month that monthStartsWithTheBalanceBefore expects.
    fx.bookEntry(QStringLiteral("2026-04-20"), false, 1000, pay);
    fx.bookEntry(QStringLiteral("2026-05-02"), true, 30000, pay);
    fx.bookEntry(QStringLiteral("2026-05-03"), false, 2550, pay);
    // Borrowing brings 200.00 into the account and lending takes 50.00 out. Each loan is the
    // newest in its table, which the repayment and collection below rely on through lastId.
    QCOMPARE(loans::addLoan(db, loans::Kind::Borrowing, loan(4, pay, 20000)), loans::Outcome::Done);
    QCOMPARE(loans::addLoan(db, loans::Kind::Lending, loan(5, pay, 5000)), loans::Outcome::Done);
    QCOMPARE(accounts::transfer(db, bank, pay, fen(10000), on(5, 6, QStringLiteral("充值"))),
             accounts::Outcome::Done);
    QCOMPARE(accounts::transfer(db, pay, bank, fen(3000), on(5, 7)), accounts::Outcome::Done);
    // The repayment of 80.00 leaves 120.00 owed, and the collection of 20.00 leaves 30.00 to come.
    // undoPutsEveryFigureBack pays off exactly these remainders.
    QCOMPARE(loans::repay(db, lastId(fx, QStringLiteral("借入")), pay, fen(8000), on(5, 8)), loans::Outcome::Done);
    QCOMPARE(loans::collect(db, lastId(fx, QStringLiteral("借出")), pay, fen(2000), on(5, 9)),
             loans::Outcome::Done);
}

// Every row of a statement as "date kind in out balance".
QStringList rowsOf(const StatementModel& m) {
    // Both a null in or out cell and an empty date print as "-", so the opening line reads "- 期初金额
    // 100.00 - 100.00".
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const StatementModel::Row row = m.rowAt(r);
        const auto amount = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : fen(v.toLongLong()).text(); };
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(row.date.isEmpty() ? QStringLiteral("-") : row.date, row.kind, amount(row.in), amount(row.out),
                        fen(row.balance).text());
    }
    return out;
}

// Figures a move changes, and nothing else: the accounts and both sides' loans.
QString figures(const LedgerFixture& fx) {
    // Dumps every column of the accounts and both loan tables in id order, one line per row. An
    // undo can then be checked to restore each figure without naming any of them; 资金往来 is left out
    // and counted separately.
    QStringList out;
    for (const char* table : {"账户", "借入", "借出"}) {
        // The table names are UTF-8 char literals, so they pass through fromUtf8 before going into
        // the query text.
        QSqlQuery q = store::exec(fx.db(), QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QString::fromUtf8(table)));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestStatement : public QObject {
    Q_OBJECT
private slots:
    void everyKindWithItsBalance();
    void monthStartsWithTheBalanceBefore();
    void movesAreRecorded();
    void upgradedLedgerSaysWhereHistoryStarts();
    void undoPutsEveryFigureBack_data();
    void undoPutsEveryFigureBack();
    void undoRefused_data();
    void undoRefused();
    void undoIntoCreditAccount_data();
    void undoIntoCreditAccount();
    void windowListsAndDeletes();
    void windowsWriteDateAndRemark();
};

void TestStatement::everyKindWithItsBalance() {
    LedgerFixture fx;
    everyKind(fx);
    StatementModel m;
    m.list(fx.db(), idOf(fx, QStringLiteral("支付宝")), {false, {}, {}});
    // Rows run newest first, each with the balance after it. From the 100.00 opening: -10.00 gives
    // 90.00, +300.00 gives 390.00, -25.50 gives 364.50, +200.00 borrowed gives 564.50, -50.00 lent
    // gives 514.50, +100.00 in gives 614.50, -30.00 out gives 584.50, -80.00 repaid gives 504.50,
    // and +20.00 collected ends at 524.50.
    const QStringList expected = {
        QStringLiteral("2026-05-09 收款 20.00 - 524.50"), QStringLiteral("2026-05-08 还款 - 80.00 504.50"),
        QStringLiteral("2026-05-07 转出 - 30.00 584.50"), QStringLiteral("2026-05-06 转入 100.00 - 614.50"),
        QStringLiteral("2026-05-05 借出 - 50.00 514.50"), QStringLiteral("2026-05-04 借入 200.00 - 564.50"),
        QStringLiteral("2026-05-03 支出 - 25.50 364.50"), QStringLiteral("2026-05-02 收入 300.00 - 390.00"),
        QStringLiteral("2026-04-20 支出 - 10.00 90.00"),  QStringLiteral("- 期初金额 100.00 - 100.00"),
    };
    QCOMPARE(rowsOf(m), expected);
    // The newest balance is the account's, and the oldest one its opening amount: every movement is
    // in the statement.
    QCOMPARE(fx.accountMoney(QStringLiteral("支付宝"), QStringLiteral("余额")), fen(52450));
    // Over the whole history nothing lies before the first line, so the balance before is zero.
    QCOMPARE(m.balanceBefore(), Money());
    // Totals are in, out and count, with the opening line included. 620.00 of movements plus the
    // 100.00 opening gives 72000 fen in; 195.50 out is 19550; nine movements plus the opening line
    // make 10.
    QCOMPARE(m.totals(), (QVariantList{qint64(72000), qint64(19550), qint64(10)}));
    // Row 3 is the incoming transfer. Its detail names the other account, and its note carries the
    // remark given to transfer.
    QCOMPARE(m.rowAt(3).detail, QStringLiteral("来自银行卡"));
    QCOMPARE(m.rowAt(3).note, QStringLiteral("充值"));
    // Row 1, the repayment, has a detail naming the loan's counterpart.
    QCOMPARE(m.rowAt(1).detail, QStringLiteral("还给老王"));
    // The other side of the transfers sees them the other way round, and ends at its own balance.
    StatementModel bank;
    bank.list(fx.db(), idOf(fx, QStringLiteral("银行卡")), {false, {}, {}});
    // 银行卡 starts at 500.00, sends 100.00 for 400.00 and receives 30.00 for 430.00. It shows only
    // transfers, because the entries and loans were booked on the other account.
    QCOMPARE(rowsOf(bank), (QStringList{QStringLiteral("2026-05-07 转入 30.00 - 430.00"),
                                        QStringLiteral("2026-05-06 转出 - 100.00 400.00"),
                                        QStringLiteral("- 期初金额 500.00 - 500.00")}));
    QVERIFY_LEDGER(fx);
}

void TestStatement::monthStartsWithTheBalanceBefore() {
    LedgerFixture fx;
    everyKind(fx);
    StatementModel m;
    // thisMonth() here covers the eight movements of the month. The April expense and the opening
    // line fall before it, so the count drops from 10 to 8 and the totals lose 100.00 in and 10.00
    // out.
    m.list(fx.db(), idOf(fx, QStringLiteral("支付宝")), accounts::thisMonth());
    QCOMPARE(m.rowCount(), 8);
    // Within a range the newest row still carries the account's own balance.
    QCOMPARE(m.rowAt(0).balance, qint64(52450));
    QCOMPARE(m.balanceBefore(), fen(9000)); // the opening amount less April's expense
    QCOMPARE(m.totals(), (QVariantList{qint64(62000), qint64(18550), qint64(8)}));
    // A range that ends before the newest movements starts from the balance of its last day.
    m.list(fx.db(), idOf(fx, QStringLiteral("支付宝")), {true, QDate(2026, 5, 1), QDate(2026, 5, 4)});
    QCOMPARE(rowsOf(m), (QStringList{QStringLiteral("2026-05-04 借入 200.00 - 564.50"),
                                     QStringLiteral("2026-05-03 支出 - 25.50 364.50"),
                                     QStringLiteral("2026-05-02 收入 300.00 - 390.00")}));
    // A range before the account's first movement reaches its start: the opening amount alone.
    m.list(fx.db(), idOf(fx, QStringLiteral("支付宝")), {true, QDate(2026, 1, 1), QDate(2026, 3, 31)});
    QCOMPARE(rowsOf(m), QStringList{QStringLiteral("- 期初金额 100.00 - 100.00")});
    // An account that is gone lists nothing.
    m.list(fx.db(), 999, {false, {}, {}});
    QCOMPARE(m.rowCount(), 0);
}

void TestStatement::movesAreRecorded() {
    LedgerFixture fx;
    everyKind(fx);
    // Only transfers, repayments and collections write records here. The entries and the two new
    // loans of everyKind add none, so there are four rows.
    QSqlQuery q = store::exec(fx.db(), QStringLiteral("SELECT 日期, 类别, 转出账户, 转入账户, 借贷id, 金额, 备注 FROM "
                                                      "资金往来 ORDER BY id"));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 7; ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        rows << cells.join(QLatin1Char(' '));
    }
    const QString pay = QString::number(idOf(fx, QStringLiteral("支付宝")));
    const QString bank = QString::number(idOf(fx, QStringLiteral("银行卡")));
    // A transfer fills both account columns and leaves the loan id NULL. A repayment has only the
    // paying account and a collection only the receiving one, both with loan id 1. Amounts are in
    // fen, and a missing remark is stored as empty text, seen as the trailing space.
    QCOMPARE(rows, (QStringList{QStringLiteral("2026-05-06 转账 %1 %2 NULL 10000 充值").arg(bank, pay),
                                QStringLiteral("2026-05-07 转账 %1 %2 NULL 3000 ").arg(pay, bank),
                                QStringLiteral("2026-05-08 还款 %1 NULL 1 8000 ").arg(pay),
                                QStringLiteral("2026-05-09 收款 NULL %1 1 2000 ").arg(pay)}));
    // Without a date, a move is dated today; a refused one leaves no row.
    QCOMPARE(accounts::transfer(fx.db(), QStringLiteral("银行卡"), QStringLiteral("支付宝"), fen(100)),
             accounts::Outcome::Done);
    QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT 日期 FROM 资金往来 ORDER BY id DESC LIMIT 1")).toString(),
             QStringLiteral("2026-05-15"));
    // 99999999 fen is far beyond 银行卡's balance, so the transfer is refused as Overdraw.
    QCOMPARE(accounts::transfer(fx.db(), QStringLiteral("银行卡"), QStringLiteral("支付宝"), fen(99999999)),
             accounts::Outcome::Overdraw);
    // Five rows: four from everyKind and the dateless transfer; the refused one added nothing.
    QCOMPARE(fx.count(QStringLiteral("资金往来")), 5);
    // A rename keeps every record with its account; an account with records cannot go.
    QCOMPARE(accounts::renameAccount(fx.db(), idOf(fx, QStringLiteral("银行卡")), QStringLiteral("工行卡"), QString()),
             accounts::Outcome::Done);
    StatementModel m;
    m.list(fx.db(), idOf(fx, QStringLiteral("支付宝")), {false, {}, {}});
    // The dateless transfer now heads the list, so the earlier incoming transfer moves from row 3
    // to row 4. Its detail shows the new name, so the detail follows the account id in the record
    // rather than a stored name.
    QCOMPARE(m.rowAt(4).detail, QStringLiteral("来自工行卡"));
    // The refusal comes while the account still has records in 资金往来.
    QCOMPARE(accounts::deleteAccount(fx.db(), idOf(fx, QStringLiteral("工行卡"))), accounts::Outcome::NotEmpty);
}

void TestStatement::upgradedLedgerSaysWhereHistoryStarts() {
    LedgerFixture fx;
    // A ledger of version 2 whose accounts moved money by transfers, repayments and collections,
    // opened (and so upgraded) as the program opens its ledger.
    fx.dm->close();
    // The version 2 ledger is written to the data file while the data module is closed. openLedger
    // then opens and upgrades it as the program does.
    v2::writeUsed(fx.dataFile());
    admin::openLedger(*fx.dm, fx.programDir());
    const QSqlDatabase db = fx.db();
    // The upgrade writes the day records begin into 往来起点 and brings no individual records. The
    // earlier moves survive only as the per-account columns summed below.
    QCOMPARE(store::scalar(db, QStringLiteral("SELECT 日期 FROM 往来起点")).toString(), QStringLiteral("2026-05-15"));
    QCOMPARE(fx.count(QStringLiteral("资金往来")), 0);

    // Every account's whole history starts at its opening amount and ends at its balance; where its
    // earlier moves do not cancel out, their sum stands on the day records began.
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT id, 起始金额, 余额, 转入 - 转出 - 付还款 + 收借款 FROM 账户"));
    int lines = 0;
    while (q.next()) {
        StatementModel m;
        m.list(db, q.value(0).toLongLong(), {false, {}, {}});
        QVERIFY(m.rowCount() > 0);
        QCOMPARE(m.rowAt(0).balance, q.value(2).toLongLong());
        const StatementModel::Row last = m.rowAt(m.rowCount() - 1);
        QCOMPARE(last.kind, accounts::openingText());
        QCOMPARE(last.balance, q.value(1).toLongLong());
        QCOMPARE(m.balanceBefore(), Money());
        // untold stays zero when an account has no history-start line. The comparison then demands
        // that the account's stored net is zero.
        qint64 untold = 0;
        for (int r = 0; r < m.rowCount(); ++r) {
            const StatementModel::Row row = m.rowAt(r);
            if (row.kind != accounts::historyStartText()) continue;
            // The history line is dated on the same day that 往来起点 holds.
            QCOMPARE(row.date, QStringLiteral("2026-05-15"));
            untold = row.net();
            ++lines;
        }
        QCOMPARE(untold, q.value(3).toLongLong());
    }
    // At least one account of the version 2 ledger must carry the line; otherwise the loop above
    // checked nothing about it.
    QVERIFY(lines > 0);

    // A move after the upgrade is listed above the line; a month before it shows none.
    const QString account = store::scalar(db, QStringLiteral("SELECT 账户名称 FROM 账户 WHERE 转入 - 转出 - 付还款 + "
                                                             "收借款 <> 0 ORDER BY id LIMIT 1"))
                                .toString();
    const QString other = store::scalar(db, QStringLiteral("SELECT 账户名称 FROM 账户 WHERE 账户名称 <> ? AND 余额 >= 100 "
                                                           "ORDER BY id LIMIT 1"),
                                        {account})
                              .toString();
    QCOMPARE(accounts::transfer(db, other, account, fen(100), on(5, 20)), accounts::Outcome::Done);
    StatementModel m;
    m.list(db, idOf(fx, account), {false, {}, {}});
    // The new transfer, dated after the line's day, is listed above the history line.
    QCOMPARE(m.rowAt(0).kind, QStringLiteral("转入"));
    QCOMPARE(m.rowAt(1).kind, accounts::historyStartText());
    // April lies before the day records began, so no row of that range may be the history line.
    m.list(db, idOf(fx, account), {true, QDate(2026, 4, 1), QDate(2026, 4, 30)});
    for (int r = 0; r < m.rowCount(); ++r)
        QVERIFY(m.rowAt(r).kind != accounts::historyStartText());
    QVERIFY_LEDGER(fx);
}

void TestStatement::undoPutsEveryFigureBack_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("transfer") << QStringLiteral("transfer");
    QTest::newRow("repayment") << QStringLiteral("repay");
    QTest::newRow("collection") << QStringLiteral("collect");
}

void TestStatement::undoPutsEveryFigureBack() {
    QFETCH(QString, kind);
    LedgerFixture fx;
    everyKind(fx);
    const QString before = figures(fx);
    const int records = fx.count(QStringLiteral("资金往来"));
    const QSqlDatabase db = fx.db();
    const QString pay = QStringLiteral("支付宝");
    // The repayment of 120.00 and the collection of 30.00 settle what everyKind's loans still hold
    // (200.00 less 80.00, 50.00 less 20.00). The undo must therefore also reopen a fully settled
    // loan. The transfer of 123.45 fits within the 524.50 balance.
    if (kind == QStringLiteral("transfer"))
        QCOMPARE(accounts::transfer(db, pay, QStringLiteral("银行卡"), fen(12345)), accounts::Outcome::Done);
    else if (kind == QStringLiteral("repay"))
        QCOMPARE(loans::repay(db, lastId(fx, QStringLiteral("借入")), pay, fen(12000)), loans::Outcome::Done);
    else
        QCOMPARE(loans::collect(db, lastId(fx, QStringLiteral("借出")), pay, fen(3000)), loans::Outcome::Done);
    // Makes sure the move changed something; otherwise the equality after the undo would prove
    // nothing.
    QVERIFY(figures(fx) != before);
    // The move just made has the largest id in 资金往来.
    QCOMPARE(accounts::undoMove(db, lastId(fx, QStringLiteral("资金往来"))), UndoOutcome::Done);
    QCOMPARE(figures(fx), before);
    // The undo removes its record as well, so the count returns to everyKind's four.
    QCOMPARE(fx.count(QStringLiteral("资金往来")), records);
    // No record has id 999.
    QCOMPARE(accounts::undoMove(db, 999), UndoOutcome::NoSuchMove);
    QVERIFY_LEDGER(fx);
}

void TestStatement::undoRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<UndoOutcome>("outcome");
    QTest::newRow("transfer spent") << QStringLiteral("transfer") << UndoOutcome::Overdraw;
    QTest::newRow("collection spent") << QStringLiteral("collect") << UndoOutcome::Overdraw;
    QTest::newRow("repayment of a deleted loan") << QStringLiteral("repay") << UndoOutcome::LoanGone;
}

void TestStatement::undoRefused() {
    QFETCH(QString, kind);
    QFETCH(UndoOutcome, outcome);
    LedgerFixture fx;
    // 钱包 opens at zero, so whatever a move brings it is all it holds.
    fx.insertAccount(QStringLiteral("现金"), fen(10000));
    fx.insertAccount(QStringLiteral("钱包"), fen(0));
    const QSqlDatabase db = fx.db();
    const QString cash = QStringLiteral("现金"), wallet = QStringLiteral("钱包");
    if (kind == QStringLiteral("transfer")) {
        QCOMPARE(accounts::transfer(db, cash, wallet, fen(6000)), accounts::Outcome::Done);
    } else if (kind == QStringLiteral("collect")) {
        // The loan is lent from 现金 but collected into 钱包. Undoing the collection must therefore
        // take 60.00 back out of 钱包.
        QCOMPARE(loans::addLoan(db, loans::Kind::Lending, loan(1, cash, 6000)), loans::Outcome::Done);
        QCOMPARE(loans::collect(db, lastId(fx, QStringLiteral("借出")), wallet, fen(6000)), loans::Outcome::Done);
    } else {
        // The loan is borrowed into 钱包, repaid in full and then deleted. With no loan left to
        // reopen, the undo gives LoanGone; no spending is booked in this case.
        QCOMPARE(loans::addLoan(db, loans::Kind::Borrowing, loan(1, wallet, 6000)), loans::Outcome::Done);
        QCOMPARE(loans::repay(db, lastId(fx, QStringLiteral("借入")), wallet, fen(6000)), loans::Outcome::Done);
        QCOMPARE(loans::deleteLoan(db, loans::Kind::Borrowing, lastId(fx, QStringLiteral("借入"))),
                 loans::Outcome::Done);
    }
    // The move's id is taken first. The spending entry goes to 收支表 and leaves 资金往来 alone.
    const qint64 move = lastId(fx, QStringLiteral("资金往来"));
    // 钱包 spends all but one fen of what the move brought.
    if (kind != QStringLiteral("repay")) fx.bookEntry(QStringLiteral("2026-05-14"), false, 5999, wallet);
    const QString before = figures(fx);
    QCOMPARE(accounts::undoMove(db, move), outcome);
    // A refused undo changes no figure and keeps its record, so exactly one record remains.
    QCOMPARE(figures(fx), before);
    QCOMPARE(fx.count(QStringLiteral("资金往来")), 1);
    QVERIFY_LEDGER(fx);
}

void TestStatement::undoIntoCreditAccount_data() {
    QTest::addColumn<qint64>("spent");
    QTest::addColumn<UndoOutcome>("outcome");
    // The card gets 60.00 and then spends. With 50.00 spent it holds 10.00, and taking back 60.00
    // leaves -50.00, exactly the limit. With 50.01 spent it would end at -50.01, one fen beyond.
    QTest::newRow("down to minus the limit") << 5000ll << UndoOutcome::Done;
    QTest::newRow("one fen beyond") << 5001ll << UndoOutcome::Overdraw;
}

// Taking back a transfer into a card that has spent since follows the balance rule: the card may
// end in debt down to its limit, never beyond.
void TestStatement::undoIntoCreditAccount() {
    QFETCH(qint64, spent);
    QFETCH(UndoOutcome, outcome);
    LedgerFixture fx;
    fx.insertAccount(QStringLiteral("现金"), fen(10000));
    const QSqlDatabase db = fx.db();
    const QString cash = QStringLiteral("现金"), card = QStringLiteral("信用卡");
    // The card opens at zero with {true, fen(5000)}, which the test reads as credit with a 50.00
    // limit.
    QCOMPARE(accounts::addAccount(db, card, fen(0), QString(), {true, fen(5000)}), accounts::Outcome::Done);
    QCOMPARE(accounts::transfer(db, cash, card, fen(6000)), accounts::Outcome::Done);
    fx.bookEntry(QStringLiteral("2026-05-14"), false, spent, card);
    const QString before = figures(fx);
    QCOMPARE(accounts::undoMove(db, lastId(fx, QStringLiteral("资金往来"))), outcome);
    if (outcome == UndoOutcome::Done) {
        // When the undo goes through, the card ends at minus what it spent and 现金 is back at its
        // opening 100.00.
        QCOMPARE(fx.accountMoney(card, QStringLiteral("余额")), fen(-spent));
        QCOMPARE(fx.accountMoney(cash, QStringLiteral("余额")), fen(10000));
        QCOMPARE(fx.count(QStringLiteral("资金往来")), 0);
    } else {
        QCOMPARE(figures(fx), before);
        QCOMPARE(fx.count(QStringLiteral("资金往来")), 1);
    }
    QVERIFY_LEDGER(fx);
}

void TestStatement::windowListsAndDeletes() {
    LedgerFixture fx;
    everyKind(fx);
    store::requery(*fx.dm);
    const qint64 pay = idOf(fx, QStringLiteral("支付宝"));
    // The account grid's command opens the statement of its current row.
    QString opened;
    // Captures the title of the dialog the command shows modally; the hook returns 0 as the
    // dialog's result.
    fx.dialogs.onModal = [&](QDialog& w) {
        opened = w.windowTitle();
        return 0;
    };
    accounts::statementCommand(nullptr, fx.account(QStringLiteral("支付宝")));
    QCOMPARE(opened, QStringLiteral("账户明细"));

    TZHMXfrm window(nullptr, pay);
    ui::FooterGrid* grid = window.grid();
    // The window starts on the current month: eight rows, no April expense and no opening line.
    QCOMPARE(grid->view()->model()->rowCount(), 8);
    // 620.00 is 300.00 + 200.00 + 100.00 + 20.00 and 185.50 is 25.50 + 50.00 + 30.00 + 80.00; the
    // 备注 footer shows the count.
    QCOMPARE(grid->footerText(QStringLiteral("收入金额")), QStringLiteral("￥620.00"));
    QCOMPARE(grid->footerText(QStringLiteral("支出金额")), QStringLiteral("￥185.50"));
    QCOMPARE(grid->footerText(QStringLiteral("备注")), QStringLiteral("共8笔"));
    auto* del = window.findChild<QPushButton*>(QStringLiteral("btn2"));

    // An entry is not deleted here.
    grid->view()->setCurrentIndex(grid->view()->model()->index(6, 0)); // 05-03 支出
    // Row 6 is an entry, so the window refuses with a message and the three entries in 收支表 stay.
    del->click();
    QVERIFY(fx.dialogs.lastText().contains(QStringLiteral("只能删除转账、还款和收款")));
    QCOMPARE(fx.count(QStringLiteral("收支表")), 3);

    // The transfer of 05-07 goes, after the confirmation, and both accounts get their money back.
    grid->view()->setCurrentIndex(grid->view()->model()->index(2, 0));
    // The first confirmation is declined, so the first click deletes nothing; the second is
    // accepted.
    fx.dialogs.answers = {false, true};
    del->click();
    QCOMPARE(fx.count(QStringLiteral("资金往来")), 4);
    del->click();
    QCOMPARE(fx.dialogs.shown.last().kind, Shown::Confirm);
    QCOMPARE(fx.count(QStringLiteral("资金往来")), 3);
    // 524.50 plus the 30.00 back gives 554.50. 银行卡's 转入 column held only that 30.00 and returns to
    // zero.
    QCOMPARE(fx.accountMoney(QStringLiteral("支付宝"), QStringLiteral("余额")), fen(55450));
    QCOMPARE(fx.accountMoney(QStringLiteral("银行卡"), QStringLiteral("转入")), Money());
    // The grid reloads after the deletion: seven rows, a newest balance of 554.50, and 185.50 less
    // 30.00 out gives 155.50.
    QCOMPARE(grid->view()->model()->rowCount(), 7);
    QCOMPARE(window.statement()->rowAt(0).balance, qint64(55450));
    QCOMPARE(grid->footerText(QStringLiteral("支出金额")), QStringLiteral("￥155.50"));

    // The whole history when the date is switched off.
    window.findChild<QCheckBox*>(QStringLiteral("chk1"))->click();
    QCOMPARE(grid->view()->model()->rowCount(), 9);
    QVERIFY_LEDGER(fx);
}

void TestStatement::windowsWriteDateAndRemark() {
    LedgerFixture fx;
    fx.insertAccount(QStringLiteral("现金"), fen(10000));
    fx.insertAccount(QStringLiteral("银行卡"), fen(10000));
    QCOMPARE(loans::addLoan(fx.db(), loans::Kind::Borrowing, loan(1, QStringLiteral("现金"), 6000)),
             loans::Outcome::Done);
    store::requery(*fx.dm);
    {
        TZKfrm window;
        // The transfer window's date starts at the same day that movesAreRecorded expects for a
        // dateless move.
        QCOMPARE(window.findChild<QDateEdit*>(QStringLiteral("dtp1"))->date(), QDate(2026, 5, 15));
        // "12.5" becomes 1250 fen and the remark is stored with its surrounding spaces trimmed, as
        // the first expected row shows.
        window.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(QStringLiteral("12.5"));
        window.findChild<QDateEdit*>(QStringLiteral("dtp1"))->setDate(QDate(2026, 5, 3));
        window.findChild<QLineEdit*>(QStringLiteral("edt2"))->setText(QStringLiteral("  还信用卡 "));
        window.findChild<QPushButton*>(QStringLiteral("btn1"))->click();
    }
    {
        QSqlQuery q = store::exec(fx.db(), QStringLiteral("SELECT * FROM 借入"));
        QVERIFY(q.next());
        // The repayment window is built from the borrowing record. "10" becomes 1000 fen, repaying
        // part of the 60.00 loan.
        TJRHKfrm window(nullptr, q.record());
        window.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(QStringLiteral("10"));
        window.findChild<QDateEdit*>(QStringLiteral("dtp1"))->setDate(QDate(2026, 5, 4));
        window.findChild<QLineEdit*>(QStringLiteral("edt2"))->setText(QStringLiteral("第一期"));
        window.findChild<QPushButton*>(QStringLiteral("btn1"))->click();
    }
    QSqlQuery q = store::exec(fx.db(), QStringLiteral("SELECT 日期, 类别, 金额, 备注 FROM 资金往来 ORDER BY id"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
    QCOMPARE(rows, (QStringList{QStringLiteral("2026-05-03 转账 1250 还信用卡"),
                                QStringLiteral("2026-05-04 还款 1000 第一期")}));
    QVERIFY_LEDGER(fx);
}

QTEST_MAIN(TestStatement)
#include "tst_statement.moc"
