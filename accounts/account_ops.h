// Fund account operations: add, rename, change the note, delete, and transfers between accounts.
// Each writing operation runs in one transaction and re-checks its own preconditions inside it, so
// a caller that skipped a check (or looked at stale figures) still cannot break the ledger.
#pragma once

#include "store/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace accounts {

// Why an operation wrote nothing. Database failures are not outcomes: they throw store::DbError.
enum class Outcome {
    Done,
    NameTaken,      // another account already bears the name
    NoSuchAccount,  // the id or name addresses no account
    BadAmount,      // an opening amount below 0 or above the amount limit
    NotEmpty,       // an accumulator of the account is not 0
    SameAccount,    // source and target of a transfer are one account
    NotPositive,    // a transfer amount that is not above 0
    Overdraw,       // a transfer amount above what the source account may give (store::checkDraw)
    BadLimit,       // a credit limit below 0 or above the amount limit, or a limit on an ordinary account
    LimitBelowDebt, // a credit limit lower than what the account already owes
    StillOwing,     // a credit account that owes money cannot become an ordinary one
    BelowFloor,     // a corrected opening amount would take the balance below what the account may owe
};

// An account's kind and credit limit. An ordinary account may not go below zero; a credit account
// (a card, 花呗) may owe up to its limit.
struct Credit {
    bool credit = false;
    store::Money limit; // 0 for an ordinary account
};

// When a transfer, a repayment or a collection took place and what the user noted about it: the
// row it leaves in 资金往来. An invalid date stands for today (store::clock()); the remark is stored as
// given (callers trim).
struct MoveNote {
    QDate date;
    QString remark;
};

// Every account name, oldest account first: what the account choice lists offer.
QStringList accountNames(const QSqlDatabase& db);

// Whether an account other than the one with id exceptId bears exactly this name.
bool accountNameTaken(const QSqlDatabase& db, const QString& name, qint64 exceptId = 0);

// A new account: 起始金额 and 余额 the opening amount, every accumulator 0. The name and note are
// stored as given (callers trim). The opening amount may be negative down to minus a credit
// account's limit (a debt the card already carries). Refuses, in this order, BadLimit, BadAmount
// and NameTaken.
[[nodiscard]] Outcome addAccount(const QSqlDatabase& db, const QString& name, store::Money opening,
                                 const QString& note, Credit credit = {});

// The account's kind and limit as stored; nothing when no account has the id.
std::optional<Credit> creditOf(const QSqlDatabase& db, qint64 id);

// The edit window's save, in one transaction: the name (carried like renameAccount when it
// changes), the note, the kind, the limit and, when given, a corrected opening amount (a typo
// mended: the balance moves by the difference). Refuses, in this order, NoSuchAccount, NameTaken,
// BadLimit, BadAmount (an opening amount below minus the limit or above the amount limit),
// StillOwing (made ordinary while the balance is below zero), LimitBelowDebt (a limit below what
// is already owed) and BelowFloor (the corrected opening amount would take the balance below
// minus the limit).
[[nodiscard]] Outcome editAccount(const QSqlDatabase& db, qint64 id, const QString& name, const QString& note,
                                  Credit credit, std::optional<store::Money> opening = std::nullopt);

// Gives the account a new name and note, and carries the new name into 结算账户 of the entries,
// Borrowings and Lendings that named the old one. Refuses NameTaken and NoSuchAccount.
[[nodiscard]] Outcome renameAccount(const QSqlDatabase& db, qint64 id, const QString& name,
                                    const QString& note);

// Replaces the account's note. Refuses NoSuchAccount.
[[nodiscard]] Outcome setAccountNote(const QSqlDatabase& db, qint64 id, const QString& note);

// Removes the account while all eight accumulators are exactly 0. Refuses NotEmpty and NoSuchAccount.
[[nodiscard]] Outcome deleteAccount(const QSqlDatabase& db, qint64 id);

// Moves an amount from one account to another (source: 转出 up, 余额 down; target: 转入 up, 余额 up)
// and records the move with its date and remark. Refuses, in this order, SameAccount, NotPositive,
// NoSuchAccount and Overdraw; the whole balance may go.
[[nodiscard]] Outcome transfer(const QSqlDatabase& db, const QString& source, const QString& target,
                               store::Money amount, const MoveNote& note = {});

} // namespace accounts
