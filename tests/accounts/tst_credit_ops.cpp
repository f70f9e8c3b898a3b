// Credit accounts: the balance rule every operation that takes money out of an account shares, at
// its exact edge, on an ordinary and on a credit account; opening debts; changing kind and limit;
// paying a card off.
#include "accounts/account_ops.h"
#include "entries/entry_ops.h"
#include "loans/loan_ops.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"

#include <QtTest>
#include <functional>

using store::Money;

// Tests the credit-account rules against a fresh LedgerFixture database per test or per data row,
// calling the accounts, entries and loans operations and then reading rows back through the
// fixture and store helpers. The edge test is data driven: each row carries a Drawing lambda and a
// credit flag, and the test reads the card's available amount, then runs the lambda once with
// extra 0 and once with extra 1. The three modules each have their own Outcome enum, so every
// lambda turns its result into a name, letting one column hold any operation. QVERIFY_LEDGER is
// run after the writing steps to check the fixture's ledger as a whole.
Q_DECLARE_METATYPE(accounts::Outcome)

namespace {

// The account under test; the edge rows draw from it, and it is opened as ordinary or credit per
// row.
const QString card = QStringLiteral("卡");
// A second, ordinary account used as a transfer target, as the first home of a moved expense and
// as the account that receives a large borrowing.
const QString bank = QStringLiteral("银行");

// Maps each module's Outcome to a shared name so a Drawing returns a QString whatever it called;
// every value besides Done and Overdraw becomes "other", so an unexpected refusal shows only as
// that.
QString name(accounts::Outcome o) {
    return o == accounts::Outcome::Done       ? QStringLiteral("Done")
           : o == accounts::Outcome::Overdraw ? QStringLiteral("Overdraw")
                                              : QStringLiteral("other");
}
QString name(entries::Outcome o) {
    return o == entries::Outcome::Done       ? QStringLiteral("Done")
           : o == entries::Outcome::Overdraw ? QStringLiteral("Overdraw")
                                             : QStringLiteral("other");
}
QString name(loans::Outcome o) {
    return o == loans::Outcome::Done       ? QStringLiteral("Done")
           : o == loans::Outcome::Overdraw ? QStringLiteral("Overdraw")
                                           : QStringLiteral("other");
}

// An expense on a fixed date and category pair; the tests call fx.bookEntry first, which per its
// inline notes creates the category pairs these values name.
entries::EntryValues entry(qint64 fen, const QString& account) {
    return {QDate(2026, 5, 15), QStringLiteral("饮食"), QStringLiteral("午餐"), Money::fromFen(fen), account,
            QString()};
}
// The income counterpart of entry(), with its own category pair created the same way.
entries::EntryValues income(qint64 fen, const QString& account) {
    return {QDate(2026, 5, 15), QStringLiteral("工资"), QStringLiteral("月薪"), Money::fromFen(fen), account,
            QString()};
}

// Throws rather than using QVERIFY because QVERIFY expands to a bare return, which cannot compile
// inside a lambda that returns a QString; a refused preparing step thus stops the row instead of
// the final step being measured from the wrong state.
void mustBeDone(const QString& outcome) {
    if (outcome != QStringLiteral("Done")) throw std::logic_error("a preparing step refused");
}

// The id of the row just added, taken as the largest id in the table, because addLoan reports no
// id; on an empty table MAX gives NULL, which converts to 0.
qint64 lastId(const LedgerFixture& fx, const QString& table) {
    return store::scalar(fx.db(), QStringLiteral("SELECT MAX(id) FROM %1").arg(table)).toLongLong();
}

// One way money leaves the card: given what the card may still give (its balance plus its limit),
// prepares what the operation needs and runs it so that the card would end `extra` fen beyond its
// limit. Gives the outcome's name.
using Drawing = std::function<QString(LedgerFixture&, qint64 available, qint64 extra)>;

} // namespace

// Lets QFETCH carry the std::function through the test data table.
Q_DECLARE_METATYPE(Drawing)

class TstCreditOps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        LedgerFixture fx;
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("PRAGMA user_version")).toInt(),
                 store::kSchemaVersion);
    }

    // balance + limit − amount = 0 passes, one fen more is refused, for every operation that lowers
    // an account, on an ordinary account (limit 0) and a credit account alike.
    void balanceRuleAtTheEdge_data() {
        // Example for the expense row: the card opens at 10000 fen, so available is 10000 on an
        // ordinary card and 510000 with the 500000 limit; drawing that amount leaves the balance
        // at exactly minus the limit.
        QTest::addColumn<Drawing>("draw");
        QTest::addColumn<bool>("credit");
        const QList<std::pair<const char*, Drawing>> ops = {
            {"expense",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 return name(
                     entries::recordEntry(fx.db(), entries::Kind::Expense, entry(avail + extra, card)));
             }},
            {"raised expense",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 // The first 1000 fen are already taken, so raising the expense to avail draws
                 // only the rest; the balance still ends at -limit, which shows the check counts
                 // the old amount back in.
                 qint64 id = 0;
                 mustBeDone(
                     name(entries::recordEntry(fx.db(), entries::Kind::Expense, entry(1000, card), &id)));
                 return name(
                     entries::correctEntry(fx.db(), entries::Kind::Expense, id, entry(avail + extra, card)));
             }},
            {"moved expense",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 // The 100 fen first go to the bank account; moving the entry to the card returns
                 // them there and takes the whole new amount from the card.
                 qint64 id = 0;
                 mustBeDone(
                     name(entries::recordEntry(fx.db(), entries::Kind::Expense, entry(100, bank), &id)));
                 return name(
                     entries::correctEntry(fx.db(), entries::Kind::Expense, id, entry(avail + extra, card)));
             }},
            {"income taken back",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 // Income of 2000 leaves room for the expense even at extra 1; the balance then
                 // sits at -limit + 2000 - extra, so deleting the income is the step that lands on
                 // -limit or one fen beyond.
                 qint64 id = 0;
                 mustBeDone(
                     name(entries::recordEntry(fx.db(), entries::Kind::Income, income(2000, card), &id)));
                 mustBeDone(
                     name(entries::recordEntry(fx.db(), entries::Kind::Expense, entry(avail + extra, card))));
                 return name(entries::deleteEntry(fx.db(), entries::Kind::Income, id));
             }},
            {"income lowered",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 // Balance after the expense is -limit + 2001 - 1 - extra = -limit + 2000 - extra;
                 // lowering the income from 2001 to 1 removes 2000 and ends at -limit - extra.
                 qint64 id = 0;
                 mustBeDone(
                     name(entries::recordEntry(fx.db(), entries::Kind::Income, income(2001, card), &id)));
                 mustBeDone(name(
                     entries::recordEntry(fx.db(), entries::Kind::Expense, entry(avail + 1 + extra, card))));
                 return name(entries::correctEntry(fx.db(), entries::Kind::Income, id, income(1, card)));
             }},
            {"lending",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 // Lending out from the card lowers it by the lent amount in one step.
                 return name(loans::addLoan(fx.db(), loans::Kind::Lending,
                                            {QDate(2026, 5, 15), card, Money::fromFen(avail + extra),
                                             QStringLiteral("张三"), QString()}));
             }},
            {"lending raised",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 // The 100 fen lending is raised afterwards, so only the increase is drawn.
                 mustBeDone(name(loans::addLoan(
                     fx.db(), loans::Kind::Lending,
                     {QDate(2026, 5, 15), card, Money::fromFen(100), QStringLiteral("张三"), QString()})));
                 return name(loans::correctLoan(fx.db(), loans::Kind::Lending,
                                                lastId(fx, QStringLiteral("借出")),
                                                {QDate(2026, 5, 15), card, Money::fromFen(avail + extra),
                                                 QStringLiteral("张三"), QString()}));
             }},
            {"repayment",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 // The borrowing goes to the bank and is far larger than any available amount
                 // tested (at most 510000), so the repayment from the card can only be refused by
                 // the card's balance rule, not by the debt.
                 mustBeDone(name(loans::addLoan(fx.db(), loans::Kind::Borrowing,
                                                {QDate(2026, 5, 1), bank, Money::fromFen(10000000),
                                                 QStringLiteral("李四"), QString()})));
                 return name(loans::repay(fx.db(), lastId(fx, QStringLiteral("借入")), card,
                                          Money::fromFen(avail + extra)));
             }},
            {"transfer out",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 return name(accounts::transfer(fx.db(), card, bank, Money::fromFen(avail + extra)));
             }},
            {"borrowing deleted",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 // The 3000 fen borrowing into the card leaves -limit + 3000 - extra after the
                 // expense; deleting it takes the 3000 back out.
                 mustBeDone(name(loans::addLoan(
                     fx.db(), loans::Kind::Borrowing,
                     {QDate(2026, 5, 1), card, Money::fromFen(3000), QStringLiteral("李四"), QString()})));
                 mustBeDone(
                     name(entries::recordEntry(fx.db(), entries::Kind::Expense, entry(avail + extra, card))));
                 return name(
                     loans::deleteLoan(fx.db(), loans::Kind::Borrowing, lastId(fx, QStringLiteral("借入"))));
             }},
            {"borrowing lowered",
             [](LedgerFixture& fx, qint64 avail, qint64 extra) {
                 // After the expense the balance is -limit + 2999 - extra; lowering the borrowing
                 // from 3000 to 1 removes 2999, ending at -limit - extra.
                 mustBeDone(name(loans::addLoan(
                     fx.db(), loans::Kind::Borrowing,
                     {QDate(2026, 5, 1), card, Money::fromFen(3000), QStringLiteral("李四"), QString()})));
                 mustBeDone(name(
                     entries::recordEntry(fx.db(), entries::Kind::Expense, entry(avail + 1 + extra, card))));
                 return name(loans::correctLoan(
                     fx.db(), loans::Kind::Borrowing, lastId(fx, QStringLiteral("借入")),
                     {QDate(2026, 5, 1), card, Money::fromFen(1), QStringLiteral("李四"), QString()}));
             }},
        };
        // Every operation runs on both kinds of account, so the ordinary case checks the same rule
        // with a limit of 0.
        for (const auto& [op, draw] : ops) {
            QTest::addRow("%s, ordinary", op) << draw << false;
            QTest::addRow("%s, credit", op) << draw << true;
        }
    }
    // A new fixture for each pass, because the lambdas write to the database and a second pass
    // must start from the same balance.
    void balanceRuleAtTheEdge() {
        QFETCH(Drawing, draw);
        QFETCH(bool, credit);
        // Ordinary accounts get a zero limit, so -limit is 0 and the expected final balance is 0.
        const Money limit = credit ? Money::fromFen(500000) : Money();
        for (const qint64 extra : {0, 1}) {
            LedgerFixture fx;
            QCOMPARE(accounts::addAccount(fx.db(), card, Money::fromFen(10000), QString(), {credit, limit}),
                     accounts::Outcome::Done);
            fx.insertAccount(bank, Money::fromFen(100000));
            fx.bookEntry(QStringLiteral("2026-05-01"), true, 1, bank);  // makes 工资/月薪
            fx.bookEntry(QStringLiteral("2026-05-01"), false, 1, bank); // makes 饮食/午餐
            // Read from the store rather than computed here, so the test follows whatever balance
            // plus limit the store reports.
            const qint64 available = store::accountStanding(fx.db(), card)->available().fen();
            const QString outcome = draw(fx, available, extra);
            QVERIFY_LEDGER(fx);
            // At extra 0 the operation must succeed and land exactly on -limit.
            if (extra == 0) {
                QCOMPARE(outcome, QStringLiteral("Done"));
                QCOMPARE(fx.accountMoney(card, QStringLiteral("余额")), -limit);
            } else {
                QCOMPARE(outcome, QStringLiteral("Overdraw"));
                // Only a lower bound is checked on refusal, because multi-step rows have already
                // written their preparing steps, so the balance need not equal its opening value.
                QVERIFY(fx.accountMoney(card, QStringLiteral("余额")) >= -limit);
            }
        }
    }

    // The rule itself: gains always pass, a missing account is told apart.
    void checkDraw() {
        LedgerFixture fx;
        QCOMPARE(
            accounts::addAccount(fx.db(), card, Money::fromFen(-300), QString(), {true, Money::fromFen(500)}),
            accounts::Outcome::Done);
        // Balance -300 with limit 500: drawing 200 ends at -500, exactly the limit, while 201 goes
        // one fen beyond.
        QCOMPARE(store::checkDraw(fx.db(), card, Money::fromFen(200)), store::Draw::Allowed);
        QCOMPARE(store::checkDraw(fx.db(), card, Money::fromFen(201)), store::Draw::BeyondLimit);
        QCOMPARE(store::checkDraw(fx.db(), card, Money::fromFen(-100000)), store::Draw::Allowed);
        // A missing account gets its own result instead of a limit refusal.
        QCOMPARE(store::checkDraw(fx.db(), QStringLiteral("无"), Money()), store::Draw::NoSuchAccount);
        // A credit account shows its balance with the available amount (-300 + 500 = 200 fen); an
        // ordinary one shows only the balance, in another format.
        QCOMPARE(store::standingText(*store::accountStanding(fx.db(), card)),
                 QStringLiteral("-3.00（可用 2.00）"));
        fx.insertAccount(bank, Money::fromFen(1250));
        QCOMPARE(store::standingText(*store::accountStanding(fx.db(), bank)), QStringLiteral("12.5"));
    }

    // An ordinary account needs a zero limit and a non-negative opening; a credit account may open
    // down to minus its limit, and the limit must lie between 0 and Money::limit().
    void addAccountKinds_data() {
        QTest::addColumn<bool>("credit");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("opening");
        QTest::addColumn<accounts::Outcome>("outcome");
        using accounts::Outcome;
        QTest::newRow("ordinary") << false << 0ll << 0ll << Outcome::Done;
        QTest::newRow("ordinary in debt") << false << 0ll << -1ll << Outcome::BadAmount;
        QTest::newRow("ordinary with a limit") << false << 100ll << 0ll << Outcome::BadLimit;
        QTest::newRow("credit, no debt") << true << 2000000ll << 0ll << Outcome::Done;
        QTest::newRow("credit, debt at the limit") << true << 2000000ll << -2000000ll << Outcome::Done;
        QTest::newRow("credit, debt beyond the limit")
            << true << 2000000ll << -2000001ll << Outcome::BadAmount;
        QTest::newRow("credit, limit 0") << true << 0ll << 0ll << Outcome::Done;
        QTest::newRow("credit, negative limit") << true << -1ll << 0ll << Outcome::BadLimit;
        QTest::newRow("credit, limit beyond the amount limit")
            << true << Money::limit().fen() + 1 << 0ll << Outcome::BadLimit;
    }
    void addAccountKinds() {
        QFETCH(bool, credit);
        QFETCH(qint64, limit);
        QFETCH(qint64, opening);
        QFETCH(accounts::Outcome, outcome);
        LedgerFixture fx;
        QCOMPARE(accounts::addAccount(fx.db(), card, Money::fromFen(opening), QString(),
                                      {credit, Money::fromFen(limit)}),
                 outcome);
        // A refused add must leave the account table empty.
        if (outcome != accounts::Outcome::Done) {
            QCOMPARE(fx.count(QStringLiteral("账户")), 0);
            return;
        }
        // An accepted add stores the kind as text, the limit, and the opening as both balance and
        // starting amount.
        const QSqlRecord r = fx.account(card);
        QCOMPARE(r.value(QStringLiteral("账户类型")).toString(),
                 credit ? QStringLiteral("信用账户") : QStringLiteral("普通账户"));
        QCOMPARE(r.value(QStringLiteral("信用额度")).toLongLong(), limit);
        QCOMPARE(r.value(QStringLiteral("余额")).toLongLong(), opening);
        QCOMPARE(r.value(QStringLiteral("起始金额")).toLongLong(), opening);
        QVERIFY_LEDGER(fx);
    }

    // Changing kind and limit: a limit below the debt and an ordinary account that owes are refused,
    // with nothing written (the name and note included).
    void editCredit_data() {
        // editCredit opens credit accounts with a 500000 limit; a balance of -32000 lets the limit
        // drop to 32000 but not 31999, and an account only becomes ordinary when its balance is 0
        // or more.
        QTest::addColumn<bool>("wasCredit");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<accounts::Outcome>("outcome");
        using accounts::Outcome;
        QTest::newRow("limit lowered to the debt") << true << -32000ll << true << 32000ll << Outcome::Done;
        QTest::newRow("limit lowered below the debt")
            << true << -32000ll << true << 31999ll << Outcome::LimitBelowDebt;
        QTest::newRow("limit raised") << true << -32000ll << true << 9000000ll << Outcome::Done;
        QTest::newRow("made ordinary while owing") << true << -1ll << false << 0ll << Outcome::StillOwing;
        QTest::newRow("made ordinary, nothing owed") << true << 0ll << false << 0ll << Outcome::Done;
        QTest::newRow("made ordinary, in credit") << true << 500ll << false << 0ll << Outcome::Done;
        QTest::newRow("ordinary made credit") << false << 500ll << true << 100000ll << Outcome::Done;
        QTest::newRow("negative limit") << false << 500ll << true << -1ll << Outcome::BadLimit;
        QTest::newRow("ordinary given a limit") << false << 500ll << false << 1ll << Outcome::BadLimit;
    }
    void editCredit() {
        QFETCH(bool, wasCredit);
        QFETCH(qint64, balance);
        QFETCH(bool, credit);
        QFETCH(qint64, limit);
        QFETCH(accounts::Outcome, outcome);
        LedgerFixture fx;
        const Money oldLimit = wasCredit ? Money::fromFen(500000) : Money();
        QCOMPARE(accounts::addAccount(fx.db(), card, Money::fromFen(balance), QStringLiteral("旧"),
                                      {wasCredit, oldLimit}),
                 accounts::Outcome::Done);
        // Books one entry naming the card so the rename check at the end has a row to read.
        fx.bookEntry(QStringLiteral("2026-05-01"), false, 0, card);
        const qint64 id = fx.account(card).value(QStringLiteral("id")).toLongLong();
        QCOMPARE(accounts::editAccount(fx.db(), id, QStringLiteral("招商信用卡"), QStringLiteral("新"),
                                       {credit, Money::fromFen(limit)}),
                 outcome);
        const bool done = outcome == accounts::Outcome::Done;
        // A refused edit must keep the old name, so the record is looked up under the new name
        // only when the edit was done.
        const QSqlRecord r = fx.account(done ? QStringLiteral("招商信用卡") : card);
        QVERIFY(!r.isEmpty());
        QCOMPARE(r.value(QStringLiteral("备注")).toString(),
                 done ? QStringLiteral("新") : QStringLiteral("旧"));
        QCOMPARE(r.value(QStringLiteral("账户类型")).toString() == QStringLiteral("信用账户"),
                 done ? credit : wasCredit);
        QCOMPARE(r.value(QStringLiteral("信用额度")).toLongLong(), done ? limit : oldLimit.fen());
        // Editing never moves money, so the balance matches the opening in every row.
        QCOMPARE(r.value(QStringLiteral("余额")).toLongLong(), balance);
        // The rename carries into the entries that name the account.
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT 结算账户 FROM 收支表")).toString(),
                 r.value(QStringLiteral("账户名称")).toString());
        // creditOf reads the kind back by id, a second path besides the raw row.
        const auto c = accounts::creditOf(fx.db(), id);
        QVERIFY(c);
        QCOMPARE(c->credit, done ? credit : wasCredit);
    }

    void editRefusesWithoutWriting() {
        LedgerFixture fx;
        fx.insertAccount(bank, Money());
        QCOMPARE(accounts::addAccount(fx.db(), card, Money(), QString(), {}), accounts::Outcome::Done);
        const qint64 id = fx.account(card).value(QStringLiteral("id")).toLongLong();
        // The credit change alone would be valid, yet the taken name refuses the whole edit; the
        // last line confirms the kind was not written.
        QCOMPARE(accounts::editAccount(fx.db(), id, bank, QString(), {true, Money::fromFen(1)}),
                 accounts::Outcome::NameTaken);
        // Id 999 is not among the two accounts in this fresh fixture.
        QCOMPARE(accounts::editAccount(fx.db(), 999, QStringLiteral("x"), QString(), {}),
                 accounts::Outcome::NoSuchAccount);
        QVERIFY(!accounts::creditOf(fx.db(), 999));
        QVERIFY(!accounts::creditOf(fx.db(), id)->credit);
    }

    // The user's month with a card: spending on credit, the debt counted in the account list, then a
    // transfer from the bank card pays it off; paying more leaves the card in credit.
    void payingTheCard() {
        LedgerFixture fx;
        fx.insertAccount(bank, Money::fromFen(1000000));
        QCOMPARE(accounts::addAccount(fx.db(), QStringLiteral("招商信用卡"), Money(), QString(),
                                      {true, Money::fromFen(2000000)}),
                 accounts::Outcome::Done);
        const QString cc = QStringLiteral("招商信用卡");
        // Books an entry on the bank account, which creates the expense category pair entry()
        // uses.
        fx.bookEntry(QStringLiteral("2026-05-01"), false, 0, bank);
        // 12800 + 4550 + 19900 = 37250 fen, all within the 2000000 limit from a zero opening.
        for (const qint64 fen : {12800, 4550, 19900})
            QCOMPARE(entries::recordEntry(fx.db(), entries::Kind::Expense, entry(fen, cc)),
                     entries::Outcome::Done);
        QCOMPARE(fx.accountMoney(cc, QStringLiteral("余额")), Money::fromFen(-37250));
        // The account list total counts the debt against the bank: 1000000 - 37250.
        QCOMPARE(store::columnTotal(fx.db(), QStringLiteral("余额"), QStringLiteral("账户")),
                 Money::fromFen(1000000 - 37250));
        // Transferring exactly the debt brings the card to 0 and is recorded in its
        // incoming-transfer column.
        QCOMPARE(accounts::transfer(fx.db(), bank, cc, Money::fromFen(37250)), accounts::Outcome::Done);
        QCOMPARE(fx.accountMoney(cc, QStringLiteral("余额")), Money());
        QCOMPARE(fx.accountMoney(cc, QStringLiteral("转入")), Money::fromFen(37250));
        // A transfer into the card is a gain, so paying past the debt is allowed and leaves the
        // card positive.
        QCOMPARE(accounts::transfer(fx.db(), bank, cc, Money::fromFen(100)), accounts::Outcome::Done);
        QCOMPARE(fx.accountMoney(cc, QStringLiteral("余额")), Money::fromFen(100));
        QVERIFY_LEDGER(fx);
    }
};

// Runs the tests without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstCreditOps)
#include "tst_credit_ops.moc"
