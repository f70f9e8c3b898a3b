// The history of money through an account: the rows transfers, repayments and collections leave in
// 资金往来, taking one of them back, and the account's statement (every movement by date with the
// balance after it).
#pragma once

#include "accounts/account_ops.h"
#include "store/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace accounts {

enum class MoveKind { Transfer, Repayment, Collection };

// Writes the row of a move inside the caller's transaction, after its figures have moved: from is
// the account money left (transfer source, paying account), to the one it reached (transfer
// target, receiving account); the one a kind lacks is empty, as is loanId (0) for a transfer.
void recordMove(const QSqlDatabase& db, MoveKind kind, const QString& from, const QString& to, qint64 loanId,
                store::Money amount, const MoveNote& note);

// Why taking a move back wrote nothing. Database failures are not outcomes: they throw DbError.
enum class UndoOutcome {
    Done,
    NoSuchMove, // the id addresses no row of 资金往来
    LoanGone,   // the repayment's or collection's loan was deleted since: its figures cannot go back
    Overdraw,   // the account the money went to may no longer give it (store::checkDraw)
};

// Takes a transfer, repayment or collection back: every figure it moved (both accounts' running
// totals and balances, the loan's returned total and outstanding amount) moves back and its row
// goes, in one transaction. Refused when the account the money reached would end below minus its
// limit (below zero for an ordinary account).
[[nodiscard]] UndoOutcome undoMove(const QSqlDatabase& db, qint64 id);

// Where a statement's rows come from; the order within a day, highest first.
enum StatementSource {
    FromStart = 0,     // the opening amount, and where the recorded history begins
    FromEntry = 1,     // 收支表
    FromBorrowing = 2, // 借入
    FromLending = 3,   // 借出
    FromMove = 4,      // 资金往来
};

// The days a statement covers (both ends inclusive); byDate false: the account's whole history.
struct StatementRange {
    bool byDate = true;
    QDate from;
    QDate to;
};

// This month up to today (store::clock()): what a statement shows first.
StatementRange thisMonth();

// The kind texts of a statement's rows.
QString openingText();      // 期初金额
QString historyStartText(); // where the moves before records began are summed up

} // namespace accounts
