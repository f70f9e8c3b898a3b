// Borrowing and Lending operations over the ledger connection.
#include "loans/loan_ops.h"

#include "accounts/statement_ops.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <optional>

using store::Money;

namespace loans {

namespace {

// A loan's stored figures, read inside the operation's own transaction so the checks judge what is
// stored rather than what a window showed.
struct StoredLoan {
    QString account;
    Money amount;
    Money back;
    Money outstanding;
};

// Values are taken by position in the SELECT, in the struct's order. No row gives nullopt, which
// the callers turn into NoSuchLoan.
std::optional<StoredLoan> storedLoan(const QSqlDatabase& db, const LoanTable& t, qint64 id) {
    QSqlQuery q = store::exec(
        db,
        QStringLiteral("SELECT 结算账户, %1, %2, 余额 FROM %3 WHERE id = ?").arg(t.amount, t.back, t.table),
        {id});
    if (!q.next()) return std::nullopt;
    return StoredLoan{q.value(0).toString(), store::moneyOf(q.value(1)), store::moneyOf(q.value(2)),
                      store::moneyOf(q.value(3))};
}

// Moves an account's running total by amount and its 余额 by sign * amount, together.
void moveAccount(const QSqlDatabase& db, const QString& account, const QString& column, Money amount,
                 int sign) {
    // Both deltas are in fen. With sign -1, a Lending of 500.00 raises 借出 by 50000 and lowers 余额
    // by 50000. A negative amount undoes a movement.
    store::exec(db,
                QStringLiteral("UPDATE 账户 SET %1 = %1 + ?, 余额 = 余额 + ? WHERE 账户名称 = ?").arg(column),
                {amount.fen(), sign * amount.fen(), account});
}

// A loan of 0.00 would count in the lists and could never be paid back.
bool validAmount(Money m) {
    // Accepts amounts above zero up to and including Money::limit().
    return m > Money() && m <= Money::limit();
}

} // namespace

// Two tables built once; any Kind other than Borrowing gets the lending one.
const LoanTable& tableOf(Kind kind) {
    static const LoanTable borrowing{QStringLiteral("借入"),     QStringLiteral("借入金额"),
                                     QStringLiteral("偿还金额"), QStringLiteral("借入"),
                                     QStringLiteral("付还款"),   +1};
    static const LoanTable lending{QStringLiteral("借出"),     QStringLiteral("借出金额"),
                                   QStringLiteral("收回金额"), QStringLiteral("借出"),
                                   QStringLiteral("收借款"),   -1};
    return kind == Kind::Borrowing ? borrowing : lending;
}

// The amount is checked before the transaction opens. A Borrowing passes zero to checkDraw, so
// only the account's existence is judged. The new row's 余额 starts at the full amount.
Outcome addLoan(const QSqlDatabase& db, Kind kind, const LoanFields& f, qint64* id) {
    const LoanTable& t = tableOf(kind);
    if (!validAmount(f.amount)) return Outcome::BadAmount;
    store::Transaction tx(db);
    const store::Draw draw = store::checkDraw(db, f.account, kind == Kind::Lending ? f.amount : Money());
    if (draw == store::Draw::NoSuchAccount) return Outcome::NoSuchAccount;
    if (draw == store::Draw::BeyondLimit) return Outcome::Overdraw;
    const QSqlQuery q = store::exec(
        db,
        QStringLiteral("INSERT INTO %1 (日期, 结算账户, %2, 借款人, 备注, 余额) VALUES (?, ?, ?, ?, ?, ?)")
            .arg(t.table, t.amount),
        {store::isoDate(f.date), f.account, f.amount.fen(), f.person, f.note, f.amount.fen()});
    // The new id is written only when the caller passes a pointer.
    if (id) *id = q.lastInsertId().toLongLong();
    moveAccount(db, f.account, t.accumulator, f.amount, t.sign);
    tx.commit();
    return Outcome::Done;
}

Outcome correctLoan(const QSqlDatabase& db, Kind kind, qint64 id, const LoanFields& f) {
    const LoanTable& t = tableOf(kind);
    store::Transaction tx(db);
    const std::optional<StoredLoan> loan = storedLoan(db, t, id);
    if (!loan) return Outcome::NoSuchLoan;
    if (!validAmount(f.amount)) return Outcome::BadAmount;
    // Example: with 300.00 back, 250.00 is refused, while 300.00 is accepted and leaves 余额 0.00.
    if (f.amount < loan->back) return Outcome::BelowReturned;
    if (!store::balanceLookup(db, f.account)) return Outcome::NoSuchAccount;
    const bool same = f.account == loan->account;
    if (kind == Kind::Borrowing) {
        // The borrowed money goes back out of the account it came into; it must still be there
        // (an account that no longer exists moves nothing and is not judged).
        const Money taken = same ? loan->amount - f.amount : loan->amount;
        if (store::checkDraw(db, loan->account, taken) == store::Draw::BeyondLimit) return Outcome::Overdraw;
    } else {
        // Example: a Lending raised from 1000.00 to 1500.00 on the same account gives 500.00 more.
        // Moved, the new account gives all 1500.00.
        const Money given = same ? f.amount - loan->amount : f.amount;
        if (store::checkDraw(db, f.account, given) == store::Draw::BeyondLimit) return Outcome::Overdraw;
    }
    // The old movement is undone before the new one is applied, so on the same account only the
    // difference remains. 余额 is recomputed in SQL from the row's own returned column.
    moveAccount(db, loan->account, t.accumulator, -loan->amount, t.sign);
    store::exec(
        db,
        QStringLiteral("UPDATE %1 SET 日期 = ?, 结算账户 = ?, %2 = ?, 借款人 = ?, 备注 = ?, 余额 = ? - %3 "
                       "WHERE id = ?")
            .arg(t.table, t.amount, t.back),
        {store::isoDate(f.date), f.account, f.amount.fen(), f.person, f.note, f.amount.fen(), id});
    moveAccount(db, f.account, t.accumulator, f.amount, t.sign);
    tx.commit();
    return Outcome::Done;
}

Outcome deleteLoan(const QSqlDatabase& db, Kind kind, qint64 id) {
    const LoanTable& t = tableOf(kind);
    store::Transaction tx(db);
    const std::optional<StoredLoan> loan = storedLoan(db, t, id);
    if (!loan) return Outcome::NoSuchLoan;
    // Example: amount 1000.00 with nothing back is deletable and undoes 1000.00. Fully returned,
    // it undoes zero.
    if (!loan->back.isZero() && !loan->outstanding.isZero()) return Outcome::PartlyReturned;
    // The outstanding borrowed money goes back out of its account; an account that no longer exists
    // cannot give it.
    if (kind == Kind::Borrowing && !loan->outstanding.isZero() &&
        store::checkDraw(db, loan->account, loan->outstanding) != store::Draw::Allowed)
        return Outcome::Overdraw;
    // For a Lending, undoing puts the outstanding money back into the account, so no check is
    // needed.
    moveAccount(db, loan->account, t.accumulator, -loan->outstanding, t.sign);
    store::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(t.table), {id});
    tx.commit();
    return Outcome::Done;
}

Outcome payBack(const QSqlDatabase& db, Kind kind, qint64 id, const QString& account, Money amount,
                const accounts::MoveNote& note) {
    const LoanTable& t = tableOf(kind);
    store::Transaction tx(db);
    const std::optional<StoredLoan> loan = storedLoan(db, t, id);
    if (!loan) return Outcome::NoSuchLoan;
    // Same bounds as validAmount, checked after the loan's existence to keep the documented order.
    if (amount <= Money() || amount > Money::limit()) return Outcome::BadAmount;
    if (amount > loan->outstanding) return Outcome::AboveOutstanding;
    // A collection passes zero, so only the account's existence is judged.
    const store::Draw draw = store::checkDraw(db, account, kind == Kind::Borrowing ? amount : Money());
    if (draw == store::Draw::NoSuchAccount) return Outcome::NoSuchAccount;
    if (draw == store::Draw::BeyondLimit) return Outcome::Overdraw;
    store::exec(
        db, QStringLiteral("UPDATE %1 SET %2 = %2 + ?, 余额 = 余额 - ? WHERE id = ?").arg(t.table, t.back),
        {amount.fen(), amount.fen(), id});
    // The sign is reversed. Repaying 200.00 raises 付还款 by 20000 and lowers 余额 by 20000; a
    // collection raises 余额.
    moveAccount(db, account, t.backAccumulator, amount, -t.sign);
    // A repayment names the account as the source, a collection as the destination; both carry the
    // loan's id.
    if (kind == Kind::Borrowing)
        accounts::recordMove(db, accounts::MoveKind::Repayment, account, QString(), id, amount, note);
    else
        accounts::recordMove(db, accounts::MoveKind::Collection, QString(), account, id, amount, note);
    tx.commit();
    return Outcome::Done;
}

// id DESC orders loans recorded on the same date.
QString listStatement(Kind kind) {
    return QStringLiteral("SELECT * FROM %1 ORDER BY 日期 DESC, id DESC").arg(tableOf(kind).table);
}

// The query runs on the data module's connection; a failed query throws store::DbError carrying
// the model's error.
void relist(store::Tdmod1& dm, Kind kind) {
    QSqlQueryModel* m = kind == Kind::Borrowing ? dm.qryJR : dm.qryJC;
    m->setQuery(listStatement(kind), dm.con1());
    if (m->lastError().isValid()) throw store::DbError(m->lastError());
}

// The table name is formatted into a quoted literal and only ever comes from tableOf.
QString footerStatement(Kind kind) {
    return QStringLiteral("SELECT 金额, 归还, 余额, 笔数 FROM 借贷合计 WHERE 表名 = '%1'")
        .arg(tableOf(kind).table);
}

// Sums the 余额 column over the side's whole table.
Money outstandingTotal(const QSqlDatabase& db, Kind kind) {
    return store::columnTotal(db, QStringLiteral("余额"), tableOf(kind).table);
}

} // namespace loans
