// The table of writing operations.
#include "support/writing_ops.h"

#include "accounts/account_ops.h"
#include "accounts/statement_ops.h"
#include "admin/snapshots.h"
#include "admin/user_ops.h"
#include "entries/classification_ops.h"
#include "entries/entry_ops.h"
#include "imports/import_ops.h"
#include "loans/loan_ops.h"
#include "planning/budget_ops.h"
#include "planning/schedule_ops.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"
#include "support/import_bill.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <stdexcept>

using store::Money;

namespace {

// An invalid result from the lookup throws logic_error, so a preparation that lacks the named
// account fails the run.
qint64 accountId(const QSqlDatabase& db, const QString& name) {
    const QVariant id = store::scalar(db, QStringLiteral("SELECT id FROM 账户 WHERE 账户名称 = ?"), {name});
    if (!id.isValid()) throw std::logic_error("the prepared ledger lacks an account the operation needs");
    return id.toLongLong();
}

// `which` is spliced in as the aggregate (MIN or MAX), and the table comes from loans::tableOf. On
// an empty table the aggregate is NULL, which throws.
qint64 loanId(const QSqlDatabase& db, loans::Kind kind, const char* which) {
    const QVariant id = store::scalar(
        db,
        QStringLiteral("SELECT %1(id) FROM %2").arg(QString::fromUtf8(which), loans::tableOf(kind).table));
    if (id.isNull()) throw std::logic_error("the prepared ledger lacks a loan the operation needs");
    return id.toLongLong();
}
qint64 firstLoan(const QSqlDatabase& db, loans::Kind kind) {
    return loanId(db, kind, "MIN");
}
qint64 lastLoan(const QSqlDatabase& db, loans::Kind kind) {
    return loanId(db, kind, "MAX");
}

// Gives the lowest id among entries whose 收支类别 equals the kind's value from entries::columnsOf.
qint64 firstEntry(const QSqlDatabase& db, entries::Kind kind) {
    const QVariant id = store::scalar(db, QStringLiteral("SELECT MIN(id) FROM 收支表 WHERE 收支类别 = ?"),
                                      {entries::columnsOf(kind).kind});
    if (id.isNull()) throw std::logic_error("the prepared ledger lacks an entry the operation needs");
    return id.toLongLong();
}

// Each expectDone overload turns a module's refusal into an exception, so a preparation step or an
// operation that does not finish stops the run instead of leaving a half-prepared ledger to
// compare.
void expectDone(entries::Outcome o) {
    if (o != entries::Outcome::Done) throw std::logic_error("the entry operation refused");
}

void expectDone(accounts::Outcome o) {
    if (o != accounts::Outcome::Done) throw std::logic_error("the account operation refused");
}

// The accounts a small bill books on, and the bill booked once (what an undo starts from).
void billAccounts(LedgerFixture& fx) {
    // The opening amounts are 500.00 and 1000.00.
    fx.insertAccount(QStringLiteral("支付宝"), Money::fromFen(50000));
    fx.insertAccount(QStringLiteral("招商银行 8705"), Money::fromFen(100000));
}

void importSmallBill(const QSqlDatabase& db) {
    // standIn is passed as the proposal function, so what gets booked rests only on the hand-built
    // rows. Any outcome other than Done throws.
    const imports::Preview p = imports::makePreview(db, testbill::smallBill(), QString(), testbill::standIn);
    if (imports::book(db, p, QStringLiteral("支付宝交易明细(20260501-20260531).csv")).outcome !=
        imports::BookOutcome::Done)
        throw std::logic_error("the import refused");
}

// Two accounts with figures, an entry and a loan naming the first, so that renames and transfers
// touch more than one row and more than one table.
void accountsWithRecords(LedgerFixture& fx) {
    // The Borrowing is inserted with raw SQL, and 现金 is then moved by the same 30000 fen so the
    // loan and the account agree.
    fx.insertAccount(QStringLiteral("现金"), Money::fromFen(50000), QStringLiteral("钱包"));
    fx.insertAccount(QStringLiteral("银行卡"), Money::fromFen(120000));
    fx.bookEntry(QStringLiteral("2026-05-10"), false, 1250, QStringLiteral("现金"));
    store::exec(fx.db(), QStringLiteral("INSERT INTO 借入 (日期, 结算账户, 借入金额, 余额, 借款人) "
                                        "VALUES ('2026-05-01', '现金', 30000, 30000, '老王')"));
    fx.moveAccount(QStringLiteral("现金"), QStringLiteral("借入"), Money::fromFen(30000));
}

// A credit card that already owes money, with an expense booked to it.
void withCard(LedgerFixture& fx) {
    // The card opens at −320.00, the debt it already owes, and the limit passed with it is
    // 20000.00.
    accountsWithRecords(fx);
    expectDone(accounts::addAccount(fx.db(), QStringLiteral("信用卡"), Money::fromFen(-32000), QString(),
                                    {true, Money::fromFen(2000000)}));
    fx.bookEntry(QStringLiteral("2026-05-12"), false, 8800, QStringLiteral("信用卡"));
}

void expectDone(entries::ClassOutcome o) {
    if (o != entries::ClassOutcome::Done) throw std::logic_error("the classification operation refused");
}

void expectDone(loans::Outcome o) {
    if (o != loans::Outcome::Done) throw std::logic_error("the loan operation refused");
}

// Both sides classified, with entries naming a Category and a Subcategory of each, and one
// Category with Subcategories that no entry names: the cascades reach more than one table.
void classification(LedgerFixture& fx) {
    // 饮食 is not added here, so the expense Category must already exist when this runs. 交通 gets 地铁
    // and 公交, which no entry names.
    fx.bookEntry(QStringLiteral("2026-05-11"), true, 880000, QStringLiteral("银行卡"));
    fx.bookEntry(QStringLiteral("2026-05-12"), false, 3200, QStringLiteral("银行卡"));
    const entries::ClassificationTables& e = entries::expenseTables();
    expectDone(entries::addSubcategory(fx.db(), e, QStringLiteral("饮食"), QStringLiteral("晚餐")));
    expectDone(entries::addCategory(fx.db(), e, QStringLiteral("交通")));
    expectDone(entries::addSubcategory(fx.db(), e, QStringLiteral("交通"), QStringLiteral("地铁")));
    expectDone(entries::addSubcategory(fx.db(), e, QStringLiteral("交通"), QStringLiteral("公交")));
}

void classified(LedgerFixture& fx) {
    accountsWithRecords(fx);
    classification(fx);
}

// Every loan built this way is dated 2026-05-14 and carries the remark 备注.
loans::LoanFields loanFields(const char* account, qint64 fen, const char* person) {
    return {QDate(2026, 5, 14), QString::fromUtf8(account), Money::fromFen(fen), QString::fromUtf8(person),
            QStringLiteral("备注")};
}

// A Borrowing partly repaid and a Lending partly collected, besides the Borrowing the accounts
// already have: paying back and correcting move a loan and two accounts.
void loansOnly(LedgerFixture& fx) {
    // lastLoan is read right after each addLoan, so repay and collect reach the loan just added
    // and not 老王's Borrowing, which has the lowest id. 小李 borrows 600.00 and repays 100.00,
    // leaving 500.00. 小张 is lent 400.00 and pays back 150.00, leaving 250.00. 小赵's 50.00 Lending
    // comes last, so firstLoan(Lending) later names 小张's loan and lastLoan(Lending) names 小赵's.
    const QSqlDatabase db = fx.db();
    expectDone(loans::addLoan(db, loans::Kind::Borrowing, loanFields("银行卡", 60000, "小李")));
    expectDone(loans::repay(db, lastLoan(db, loans::Kind::Borrowing), QStringLiteral("现金"),
                            Money::fromFen(10000)));
    expectDone(loans::addLoan(db, loans::Kind::Lending, loanFields("银行卡", 40000, "小张")));
    expectDone(loans::collect(db, lastLoan(db, loans::Kind::Lending), QStringLiteral("现金"),
                              Money::fromFen(15000)));
    expectDone(loans::addLoan(db, loans::Kind::Lending, loanFields("现金", 5000, "小赵")));
}

void expectDone(planning::PlanOutcome o) {
    if (o != planning::PlanOutcome::Done) throw std::logic_error("the template operation refused");
}

void expectDone(planning::BudgetOutcome o) {
    if (o != planning::BudgetOutcome::Done) throw std::logic_error("the budget operation refused");
}

// The template is an expense of 45.00 on 交通/地铁 from 银行卡. Both names exist only after
// classification() has run.
planning::Template rentTemplate() {
    planning::Template t;
    t.kind = entries::Kind::Expense;
    t.category = QStringLiteral("交通");
    t.subcategory = QStringLiteral("地铁");
    t.amount = Money::fromFen(4500);
    t.account = QStringLiteral("银行卡");
    t.remark = QStringLiteral("每月");
    t.schedule = {planning::Unit::Month, 1, 31, QDate(2026, 2, 28), QDate(), 0};
    return t;
}

// Gives the lowest template id. planned adds exactly one template, so on that ledger this is the
// one.
qint64 firstTemplate(const QSqlDatabase& db) {
    const QVariant id = store::scalar(db, QStringLiteral("SELECT MIN(id) FROM 定期收支"));
    if (id.isNull()) throw std::logic_error("the prepared ledger lacks a template");
    return id.toLongLong();
}

// The classified ledger with budgets of the whole month and of a Category, and a monthly template
// with occurrences due, one of them already decided.
void planned(LedgerFixture& fx) {
    // An empty category sets the whole-month budget, here 3000.00 for March 2026. 交通 gets 500.00
    // for April.
    classified(fx);
    const QSqlDatabase db = fx.db();
    expectDone(planning::setBudget(db, QString(), 2026, 3, Money::fromFen(300000)));
    expectDone(planning::setBudget(db, QStringLiteral("交通"), 2026, 4, Money::fromFen(50000)));
    expectDone(planning::addTemplate(db, rentTemplate()));
    // Skipped rather than recorded: an entry naming the Subcategory would keep it from deletion.
    expectDone(planning::skipOccurrence(db, firstTemplate(db), QDate(2026, 2, 28)));
}

void withLoans(LedgerFixture& fx) {
    accountsWithRecords(fx);
    loansOnly(fx);
}

// A transfer besides the loans' repayment and collection: a record of every kind to take back.
void withMoves(LedgerFixture& fx) {
    // The 70.00 transfer, together with loansOnly's repayment and collection, leaves one move of
    // each kind for the undo entries to find.
    withLoans(fx);
    expectDone(accounts::transfer(fx.db(), QStringLiteral("银行卡"), QStringLiteral("现金"), Money::fromFen(7000),
                                  {QDate(2026, 5, 13), QStringLiteral("取现")}));
}

// Gives the newest record in 资金往来 of the given 类别.
qint64 lastMove(const QSqlDatabase& db, const char* kind) {
    const QVariant id =
        store::scalar(db, QStringLiteral("SELECT MAX(id) FROM 资金往来 WHERE 类别 = ?"), {QString::fromUtf8(kind)});
    if (id.isNull()) throw std::logic_error("the prepared ledger lacks a move the operation needs");
    return id.toLongLong();
}

void expectDone(accounts::UndoOutcome o) {
    if (o != accounts::UndoOutcome::Done) throw std::logic_error("taking the move back was refused");
}

// Each entry pairs a name, a preparation run on a LedgerFixture, and the operation run on its
// database. A nullptr preparation leaves the fixture's starting ledger as it is.
QList<WritingOp> makeTable() {
    // The date is fixed, so login-count writes the same day whenever the test runs.
    const QDate today(2026, 5, 15);
    using loans::Kind;
    return {
        {QStringLiteral("add-account"), accountsWithRecords,
         [](const QSqlDatabase& db) {
             // The new account opens at 88.00 with the note 零钱.
             expectDone(accounts::addAccount(db, QStringLiteral("支付宝"), Money::fromFen(8800),
                                             QStringLiteral("零钱")));
         }},
        {QStringLiteral("rename-account"), accountsWithRecords,
         [](const QSqlDatabase& db) {
             // 现金 is named by the entry and by the Borrowing of accountsWithRecords, so the new
             // name has records to reach.
             expectDone(accounts::renameAccount(db, accountId(db, QStringLiteral("现金")),
                                                QStringLiteral("零用钱"), QStringLiteral("新备注")));
         }},
        // A rename, a note and a corrected opening amount in one step.
        {QStringLiteral("edit-account"), accountsWithRecords,
         [](const QSqlDatabase& db) {
             // {} is passed for the kind and limit, and the opening amount becomes 1234.56.
             expectDone(accounts::editAccount(db, accountId(db, QStringLiteral("现金")),
                                              QStringLiteral("零用钱"), QStringLiteral("新备注"), {},
                                              store::Money::fromFen(123456)));
         }},
        {QStringLiteral("account-note"), accountsWithRecords,
         [](const QSqlDatabase& db) {
             // The note holds a line break.
             expectDone(accounts::setAccountNote(db, accountId(db, QStringLiteral("银行卡")),
                                                 QStringLiteral("工资卡\n尾号 1234")));
         }},
        {QStringLiteral("delete-account"),
         [](LedgerFixture& fx) {
             accountsWithRecords(fx);
             // 旧卡 opens at zero and no record names it. It is added only to be deleted.
             fx.insertAccount(QStringLiteral("旧卡"), Money::fromFen(0));
         },
         [](const QSqlDatabase& db) {
             expectDone(accounts::deleteAccount(db, accountId(db, QStringLiteral("旧卡"))));
         }},
        {QStringLiteral("transfer"), accountsWithRecords,
         [](const QSqlDatabase& db) {
             // Moves 200.50 from 银行卡 to 现金 without the date and remark that withMoves gives.
             expectDone(accounts::transfer(db, QStringLiteral("银行卡"), QStringLiteral("现金"),
                                           Money::fromFen(20050)));
         }},
        {QStringLiteral("add-credit-account"), accountsWithRecords,
         [](const QSqlDatabase& db) {
             // 花呗 opens at −120.00 with a limit of 5000.00.
             expectDone(accounts::addAccount(db, QStringLiteral("花呗"), Money::fromFen(-12000), QString(),
                                             {true, Money::fromFen(500000)}));
         }},
        // Name, note, kind and limit at once; the new name carries into the card's entries.
        {QStringLiteral("edit-account"), withCard,
         [](const QSqlDatabase& db) {
             // The limit rises from 20000.00 to 30000.00.
             expectDone(accounts::editAccount(db, accountId(db, QStringLiteral("信用卡")),
                                              QStringLiteral("招商信用卡"), QStringLiteral("账单日 5 号"),
                                              {true, Money::fromFen(3000000)}));
         }},
        // Spending on credit takes the card below zero.
        {QStringLiteral("expense-on-credit"), withCard,
         [](const QSqlDatabase& db) {
             // Books 450.00 more on the card that opened at −320.00 and already carries the 88.00
             // expense.
             expectDone(
                 entries::recordEntry(db, entries::Kind::Expense,
                                      {QDate(2026, 5, 14), QStringLiteral("饮食"), QStringLiteral("午餐"),
                                       Money::fromFen(45000), QStringLiteral("信用卡"), QString()}));
         }},
        {QStringLiteral("login-count"), nullptr,
         [today](const QSqlDatabase& db) { store::countLogin(db, today); }},

        {QStringLiteral("add-category"), classified,
         [](const QSqlDatabase& db) {
             // 理财 goes to the income side.
             expectDone(entries::addCategory(db, entries::incomeTables(), QStringLiteral("理财")));
         }},
        {QStringLiteral("add-subcategory"), classified,
         [](const QSqlDatabase& db) {
             // 交通 already has 地铁 and 公交, and 打车 is added beside them.
             expectDone(entries::addSubcategory(db, entries::expenseTables(), QStringLiteral("交通"),
                                                QStringLiteral("打车")));
         }},
        // Carries into the Category's Subcategories and the entries that name it.
        {QStringLiteral("rename-category"), classified,
         [](const QSqlDatabase& db) {
             expectDone(entries::renameCategory(db, entries::expenseTables(), QStringLiteral("饮食"),
                                                QStringLiteral("餐饮")));
         }},
        {QStringLiteral("rename-subcategory"), classified,
         [](const QSqlDatabase& db) {
             expectDone(entries::renameSubcategory(db, entries::incomeTables(), QStringLiteral("工资"),
                                                   QStringLiteral("月薪"), QStringLiteral("工资收入")));
         }},
        // Takes the Category's Subcategories with it.
        {QStringLiteral("delete-category"), classified,
         [](const QSqlDatabase& db) {
             // No entry names 交通, 地铁 or 公交 in the classified ledger.
             expectDone(entries::deleteCategory(db, entries::expenseTables(), QStringLiteral("交通")));
         }},
        {QStringLiteral("delete-subcategory"), classified,
         [](const QSqlDatabase& db) {
             // 晚餐 was added by classification() and no entry names it.
             expectDone(entries::deleteSubcategory(db, entries::expenseTables(), QStringLiteral("饮食"),
                                                   QStringLiteral("晚餐")));
         }},

        {QStringLiteral("record-income"), classified,
         [](const QSqlDatabase& db) {
             // Books 4500.00 of income into 现金.
             expectDone(entries::recordEntry(db, entries::Kind::Income,
                                             {QDate(2026, 5, 14), QStringLiteral("工资"),
                                              QStringLiteral("月薪"), Money::fromFen(450000),
                                              QStringLiteral("现金"), QStringLiteral("备注")}));
         }},
        {QStringLiteral("record-expense"), classified,
         [](const QSqlDatabase& db) {
             // Books 4.00 on 交通/地铁 from 银行卡.
             expectDone(
                 entries::recordEntry(db, entries::Kind::Expense,
                                      {QDate(2026, 5, 14), QStringLiteral("交通"), QStringLiteral("地铁"),
                                       Money::fromFen(400), QStringLiteral("银行卡"), QString()}));
         }},
        // Moves the entry to the other account with a new amount and Subcategory: both accounts change.
        {QStringLiteral("correct-entry"), classified,
         [](const QSqlDatabase& db) {
             // The target is the expense with the lowest id, and the corrected values are 20.00 on
             // 银行卡 under 饮食/晚餐.
             expectDone(entries::correctEntry(
                 db, entries::Kind::Expense, firstEntry(db, entries::Kind::Expense),
                 {QDate(2026, 5, 9), QStringLiteral("饮食"), QStringLiteral("晚餐"), Money::fromFen(2000),
                  QStringLiteral("银行卡"), QStringLiteral("改")}));
         }},
        {QStringLiteral("delete-entry"), classified,
         [](const QSqlDatabase& db) {
             // The target is the income entry with the lowest id.
             expectDone(
                 entries::deleteEntry(db, entries::Kind::Income, firstEntry(db, entries::Kind::Income)));
         }},

        {QStringLiteral("set-budget"), planned,
         [](const QSqlDatabase& db) {
             // Sets 600.00 for 饮食 in May 2026.
             expectDone(planning::setBudget(db, QStringLiteral("饮食"), 2026, 5, Money::fromFen(60000)));
         }},
        {QStringLiteral("clear-budget"), planned,
         [](const QSqlDatabase& db) {
             // std::nullopt as the amount clears the budget, and the empty category picks the
             // whole-month budget of May 2026.
             expectDone(planning::setBudget(db, QString(), 2026, 5, std::nullopt));
         }},
        {QStringLiteral("add-template"), planned,
         [](const QSqlDatabase& db) {
             // Starts from rentTemplate and turns it into income on 工资/月薪 with its own schedule.
             planning::Template t = rentTemplate();
             t.kind = entries::Kind::Income;
             t.category = QStringLiteral("工资");
             t.subcategory = QStringLiteral("月薪");
             t.schedule = {planning::Unit::Week, 2, 1, QDate(2026, 4, 1), QDate(), 6};
             expectDone(planning::addTemplate(db, t));
         }},
        // A new schedule: the next occurrence is worked out again.
        {QStringLiteral("change-template"), planned,
         [](const QSqlDatabase& db) {
             planning::Template t = rentTemplate();
             // Keeping the existing template's id makes changeTemplate replace that template. The
             // amount becomes 50.00 and dayOfMonth becomes 10.
             t.id = firstTemplate(db);
             t.amount = Money::fromFen(5000);
             t.schedule.dayOfMonth = 10;
             expectDone(planning::changeTemplate(db, t));
         }},
        {QStringLiteral("pause-template"), planned,
         [](const QSqlDatabase& db) {
             expectDone(planning::pauseTemplate(db, firstTemplate(db), true, QDate(2026, 5, 15)));
         }},
        {QStringLiteral("resume-template"),
         [](LedgerFixture& fx) {
             planned(fx);
             // The template is paused during preparation, so the operation has a paused template
             // to resume.
             expectDone(planning::pauseTemplate(fx.db(), firstTemplate(fx.db()), true, QDate(2026, 5, 15)));
         },
         [](const QSqlDatabase& db) {
             expectDone(planning::pauseTemplate(db, firstTemplate(db), false, QDate(2026, 5, 15)));
         }},
        {QStringLiteral("delete-template"), planned,
         [](const QSqlDatabase& db) { expectDone(planning::deleteTemplate(db, firstTemplate(db))); }},
        // The entry, its account and the decided date land together.
        {QStringLiteral("record-occurrence"), planned,
         [](const QSqlDatabase& db) {
             // 2026-02-28 was skipped during preparation, and this records the next date,
             // 2026-03-31.
             expectDone(planning::recordOccurrence(db, firstTemplate(db), QDate(2026, 3, 31)));
         }},
        {QStringLiteral("skip-occurrence"), planned,
         [](const QSqlDatabase& db) {
             expectDone(planning::skipOccurrence(db, firstTemplate(db), QDate(2026, 3, 31)));
         }},
        // Renaming and deleting a Category reach budgets and templates through the cascades.
        {QStringLiteral("rename-category-planned"), planned,
         [](const QSqlDatabase& db) {
             expectDone(entries::renameCategory(db, entries::expenseTables(), QStringLiteral("交通"),
                                                QStringLiteral("出行")));
         }},
        {QStringLiteral("delete-subcategory-planned"), planned,
         [](const QSqlDatabase& db) {
             // 地铁 is named by the template and the 交通 budget's Category, but by no entry, because
             // the February occurrence was skipped.
             expectDone(entries::deleteSubcategory(db, entries::expenseTables(), QStringLiteral("交通"),
                                                   QStringLiteral("地铁")));
         }},

        {QStringLiteral("add-borrowing"), withLoans,
         [](const QSqlDatabase& db) {
             // 老李 lends 250.00 into 现金.
             expectDone(loans::addLoan(db, Kind::Borrowing, loanFields("现金", 25000, "老李")));
         }},
        {QStringLiteral("add-lending"), withLoans,
         [](const QSqlDatabase& db) {
             expectDone(loans::addLoan(db, Kind::Lending, loanFields("银行卡", 25000, "老李")));
         }},
        // Moves the loan to the other account with a new amount: both accounts change.
        {QStringLiteral("correct-borrowing"), withLoans,
         [](const QSqlDatabase& db) {
             // lastLoan(Borrowing) is 小李's 600.00 loan from 银行卡. It becomes 700.00 on 现金.
             expectDone(loans::correctLoan(db, Kind::Borrowing, lastLoan(db, Kind::Borrowing),
                                           loanFields("现金", 70000, "小李子")));
         }},
        {QStringLiteral("correct-lending"), withLoans,
         [](const QSqlDatabase& db) {
             // lastLoan(Lending) is 小赵's 50.00 from 现金. It becomes 80.00 from 银行卡.
             expectDone(loans::correctLoan(db, Kind::Lending, lastLoan(db, Kind::Lending),
                                           loanFields("银行卡", 8000, "小赵")));
         }},
        {QStringLiteral("delete-borrowing"), withLoans,
         [](const QSqlDatabase& db) {
             // firstLoan(Borrowing) is 老王's 300.00, inserted with raw SQL.
             expectDone(loans::deleteLoan(db, Kind::Borrowing, firstLoan(db, Kind::Borrowing)));
         }},
        {QStringLiteral("delete-lending"), withLoans,
         [](const QSqlDatabase& db) {
             // The target is 小赵's Lending.
             expectDone(loans::deleteLoan(db, Kind::Lending, lastLoan(db, Kind::Lending)));
         }},
        {QStringLiteral("repay"), withLoans,
         [](const QSqlDatabase& db) {
             // 小李 owes 500.00 after repaying 100.00, so this 500.00 repays the loan in full.
             expectDone(loans::repay(db, lastLoan(db, Kind::Borrowing), QStringLiteral("银行卡"),
                                     Money::fromFen(50000)));
         }},
        {QStringLiteral("collect"), withLoans,
         [](const QSqlDatabase& db) {
             // firstLoan(Lending) is 小张's loan, with 250.00 outstanding, so this collects all of
             // it.
             expectDone(loans::collect(db, firstLoan(db, Kind::Lending), QStringLiteral("银行卡"),
                                       Money::fromFen(25000)));
         }},

        // Each takes a move back: two accounts, or an account and a loan, and the record.
        {QStringLiteral("undo-transfer"), withMoves,
         [](const QSqlDatabase& db) { expectDone(accounts::undoMove(db, lastMove(db, "转账"))); }},
        {QStringLiteral("undo-repayment"), withMoves,
         [](const QSqlDatabase& db) { expectDone(accounts::undoMove(db, lastMove(db, "还款"))); }},
        {QStringLiteral("undo-collection"), withMoves,
         [](const QSqlDatabase& db) { expectDone(accounts::undoMove(db, lastMove(db, "收款"))); }},

        {QStringLiteral("rename-user"), nullptr,
         [](const QSqlDatabase& db) { admin::renameUser(db, QStringLiteral("王小明")); }},
        {QStringLiteral("set-password"), nullptr,
         [](const QSqlDatabase& db) { admin::setPassword(db, QStringLiteral("新密码123")); }},
        {QStringLiteral("welcome-switch"), nullptr,
         [](const QSqlDatabase& db) { admin::setWelcomeSwitch(db, false); }},
        {QStringLiteral("snapshots-off"), nullptr,
         [](const QSqlDatabase& db) { admin::setAutoSnapshots(db, false); }},
        // Every kind of record there is goes at once.
        {QStringLiteral("import-bill"), billAccounts, importSmallBill},
        {QStringLiteral("undo-import"),
         [](LedgerFixture& fx) {
             // The bill is booked during preparation, so there is an import for the undo to take
             // back.
             billAccounts(fx);
             importSmallBill(fx.db());
         },
         [](const QSqlDatabase& db) {
             // Any outcome other than Done throws.
             if (imports::undoLatestImport(db) != imports::UndoOutcome::Done)
                 throw std::logic_error("the undo refused");
         }},
        {QStringLiteral("clear-ledger"),
         [](LedgerFixture& fx) {
             // planned already includes classified and accountsWithRecords. loansOnly and a 70.00
             // transfer add the loans and moves, so the clear meets every kind of record.
             planned(fx);
             loansOnly(fx);
             expectDone(accounts::transfer(fx.db(), QStringLiteral("银行卡"), QStringLiteral("现金"),
                                           Money::fromFen(7000)));
         },
         [](const QSqlDatabase& db) { admin::clearLedger(db); }},
    };
}

} // namespace

// The table is built once, on the first call. Since it is static and never changed, the pointers
// findWritingOp returns stay valid.
const QList<WritingOp>& writingOps() {
    static const QList<WritingOp> table = makeTable();
    return table;
}

// The search is linear. It gives the first entry with the name in table order, or nullptr if no
// entry has it.
const WritingOp* findWritingOp(const QString& name) {
    for (const WritingOp& op : writingOps())
        if (op.name == name) return &op;
    return nullptr;
}

// Tables come in name order, and every column is read, added ones included.
QString ledgerDump(const QSqlDatabase& db) {
    QStringList out;
    // A virtual table's rows are those of its shadow tables, which are listed themselves.
    QSqlQuery tables = store::exec(
        db,
        QStringLiteral("SELECT name, sql LIKE '%WITHOUT ROWID%' FROM sqlite_master WHERE type = 'table' AND "
                       "sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name"));
    QList<std::pair<QString, bool>> names;
    // All the names are gathered first, so rows are read only after the table query has been
    // walked to its end.
    while (tables.next())
        names.append({tables.value(0).toString(), tables.value(1).toBool()});
    for (const auto& [table, keyed] : names) {
        out << QStringLiteral("[%1]").arg(table);
        // A table without rowid is read in the order of its key.
        QSqlQuery rows =
            store::exec(db, QStringLiteral("SELECT * FROM \"%1\"%2")
                                .arg(table, keyed ? QString() : QStringLiteral(" ORDER BY rowid")));
        while (rows.next()) {
            QStringList cells;
            const QSqlRecord r = rows.record();
            for (int i = 0; i < r.count(); ++i)
                cells << (r.isNull(i) ? QStringLiteral("NULL") : r.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}
