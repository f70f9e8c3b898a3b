// Records of transfers, repayments and collections, and taking one back.
#include "accounts/statement_ops.h"

#include "loans/loan_ops.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/ledger.h"

#include <QSqlQuery>

using store::Money;

namespace accounts {

namespace {

QVariant accountIdOf(const QSqlDatabase& db, const QString& name) {
    if (name.isEmpty()) return QVariant();
    const QVariant id = store::scalar(db, QStringLiteral("SELECT id FROM 账户 WHERE 账户名称 = ?"), {name});
    // The caller moved this account's figures a moment ago in the same transaction.
    if (!id.isValid()) throw store::DbError(QStringLiteral("账户“%1”已不存在。").arg(name));
    return id;
}

const char* kindText(MoveKind kind) {
    switch (kind) {
    case MoveKind::Transfer:
        return "转账";
    case MoveKind::Repayment:
        return "还款";
    case MoveKind::Collection:
        return "收款";
    }
    return "";
}

// Moves a running total of the account with this id, and its balance by sign times the amount.
void moveById(const QSqlDatabase& db, qint64 id, const QString& column, Money amount, int sign) {
    store::exec(db, QStringLiteral("UPDATE 账户 SET %1 = %1 + ?, 余额 = 余额 + ? WHERE id = ?").arg(column),
                {amount.fen(), sign * amount.fen(), id});
}

// Whether the account with this id can give an amount back: taking a move back lowers the account the
// money reached, so it asks the ledger's balance rule like every other payment (a credit account may
// go down to minus its limit).
bool mayGive(const QSqlDatabase& db, qint64 id, Money amount) {
    const QVariant name = store::scalar(db, QStringLiteral("SELECT 账户名称 FROM 账户 WHERE id = ?"), {id});
    return name.isValid() && store::checkDraw(db, name.toString(), amount) == store::Draw::Allowed;
}

} // namespace

void recordMove(const QSqlDatabase& db, MoveKind kind, const QString& from, const QString& to, qint64 loanId,
                Money amount, const MoveNote& note) {
    const QDate date = note.date.isValid() ? note.date : store::clock().today();
    store::exec(db,
                QStringLiteral("INSERT INTO 资金往来 (日期, 类别, 转出账户, 转入账户, 借贷id, 金额, 备注) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {store::isoDate(date), QString::fromUtf8(kindText(kind)), accountIdOf(db, from),
                 accountIdOf(db, to), loanId ? QVariant(loanId) : QVariant(), amount.fen(), note.remark});
}

UndoOutcome undoMove(const QSqlDatabase& db, qint64 id) {
    store::Transaction t(db);
    QSqlQuery q = store::exec(
        db, QStringLiteral("SELECT 类别, 转出账户, 转入账户, 借贷id, 金额 FROM 资金往来 WHERE id = ?"), {id});
    if (!q.next()) return UndoOutcome::NoSuchMove;
    const QString kind = q.value(0).toString();
    const qint64 from = q.value(1).toLongLong();
    const qint64 to = q.value(2).toLongLong();
    const qint64 loan = q.value(3).toLongLong();
    const Money amount = store::moneyOf(q.value(4));
    q.finish();

    if (kind == QStringLiteral("转账")) {
        if (!mayGive(db, to, amount)) return UndoOutcome::Overdraw;
        moveById(db, from, QStringLiteral("转出"), -amount, -1);
        moveById(db, to, QStringLiteral("转入"), -amount, +1);
    } else {
        const bool repayment = kind == QStringLiteral("还款");
        const loans::LoanTable& lt = loans::tableOf(repayment ? loans::Kind::Borrowing : loans::Kind::Lending);
        if (!store::scalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(lt.table), {loan}).isValid())
            return UndoOutcome::LoanGone;
        if (!repayment && !mayGive(db, to, amount)) return UndoOutcome::Overdraw;
        store::exec(db,
                    QStringLiteral("UPDATE %1 SET %2 = %2 - ?, 余额 = 余额 + ? WHERE id = ?").arg(lt.table, lt.back),
                    {amount.fen(), amount.fen(), loan});
        if (repayment)
            moveById(db, from, lt.backAccumulator, -amount, -1);
        else
            moveById(db, to, lt.backAccumulator, -amount, +1);
    }
    store::exec(db, QStringLiteral("DELETE FROM 资金往来 WHERE id = ?"), {id});
    t.commit();
    return UndoOutcome::Done;
}

StatementRange thisMonth() {
    const QDate today = store::clock().today();
    return {true, QDate(today.year(), today.month(), 1), today};
}

QString openingText() {
    return QStringLiteral("期初金额");
}

QString historyStartText() {
    return QStringLiteral("此前未逐笔记录");
}

} // namespace accounts
