// The small ledger operations many windows share: account list re-query, totals, balance lookup,
// password scramble, and the conversions between stored values and Money / dates.
#pragma once

#include "store/db.h"
#include "store/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace store {

class Tdmod1;

// Typed text as the ledger keeps it: blanks (full-width ones too), line breaks and other control
// characters removed at both ends; inner ones stay.
QString trimmedText(const QString& text);

// A stored amount (integer fen; NULL counts as 0).
Money moneyOf(const QVariant& v);
// A date as stored: yyyy-MM-dd.
QString isoDate(QDate d);

// Re-reads the account list the main window's grid shows: newest account first.
void requery(Tdmod1& dm);

// Sum of an amount column over every row of a table. The 余额 totals of 借入 and 借出 are read from
// 借贷合计, where triggers keep them, rather than summed over every loan.
Money columnTotal(const QSqlDatabase& db, const QString& column, const QString& table);
// Sum of an amount column over the rows dated within one calendar month (both ends inclusive);
// rows whose column is unset add nothing.
Money monthTotal(const QSqlDatabase& db, const QString& column, const QString& table, int year, int month);
// The same for the month of today's date (store::clock()).
Money monthTotal(const QSqlDatabase& db, const QString& column, const QString& table);

// The 余额 of the account with exactly this name; nothing when no account has it.
std::optional<Money> balanceLookup(const QSqlDatabase& db, const QString& name);

// The account kinds as 账户类型 stores them.
inline constexpr char kOrdinaryAccount[] = "普通账户";
inline constexpr char kCreditAccount[] = "信用账户";

// What the balance rule reads of one account.
struct AccountStanding {
    Money balance;       // 余额; below zero only on a credit account (a debt)
    Money limit;         // 信用额度; always 0 on an ordinary account
    bool credit = false; // 账户类型 is 信用账户
    // What may still be spent: the balance plus the limit.
    Money available() const { return balance + limit; }
};
// The figures of the account with exactly this name; nothing when no account has it.
std::optional<AccountStanding> accountStanding(const QSqlDatabase& db, const QString& name);

// The balance rule over known figures: an account may give an amount when its balance, less the
// amount, stays at or above minus its limit (0 for an ordinary account, which thus never goes below
// zero). Giving nothing or a negative amount (a gain) is always allowed.
bool mayGive(const AccountStanding& account, Money amount);

enum class Draw {
    Allowed,
    BeyondLimit,   // the account would end below minus its limit
    NoSuchAccount, // no account bears the name
};
// THE balance rule, the one place that decides whether money may leave an account. Every operation
// that lowers an account's 余额 (an expense, raising or moving one, taking back income, a Lending, a
// repayment, a transfer out, deleting a Borrowing, importing a bill) asks it inside its transaction
// before writing, on the figures stored there; a window's own pre-check asks it too, so the window
// and the operation never disagree. amount is how far the 余额 would fall.
Draw checkDraw(const QSqlDatabase& db, const QString& account, Money amount);

// The balance as a window shows it: the general text for an ordinary account ("100.5"); for a credit
// account the balance and what may still be spent, "-320.00（可用 4680.00）".
QString standingText(const AccountStanding& account);

// Whether the ledger behind an open connection can be written. A change is made and rolled back,
// so the file stays as it was; it needs the file and its folder (for the rollback journal) to be
// writable. Gives the engine's error when it cannot be written; nothing when it can, or when
// another program holds the write lock, which says nothing about the file.
std::optional<DbError> writeProbe(const QSqlDatabase& db);

// Counts a successful login: dlcount up by one, and the first login's date into startdd, in one
// transaction. Gives the new count.
qint64 countLogin(const QSqlDatabase& db, QDate today);

// The stored form of a password: for each byte of its GBK encoding, b*(b+8)*17-1980 in 32-bit
// unsigned arithmetic, written in decimal and concatenated. Empty for an empty password. Throws
// std::runtime_error when the encoder is missing (the encoding is a parameter for that test only).
QString scramble(const QString& password, const char* encoding = "GBK");

} // namespace store
