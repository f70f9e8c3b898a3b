// Ledger entry operations over the ledger connection.
#include "entries/entry_ops.h"

#include "store/db.h"
#include "store/ledger.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <optional>

using store::Money;

namespace entries {

namespace {

// The two stored figures an existing entry contributes to its account, read back so that
// correcting or deleting it can take exactly that amount off again.
struct Stored {
    QString account;
    Money amount;
};

// Matches the kind as well as the id, so an id that belongs to an entry of the other kind yields
// nullopt, and the callers report that as NoSuchEntry. The amount is read from the kind's own
// amount column.
std::optional<Stored> storedEntry(const QSqlDatabase& db, Kind kind, qint64 id) {
    const KindColumns& c = columnsOf(kind);
    QSqlQuery q = store::exec(
        db, QStringLiteral("SELECT 结算账户, %1 FROM 收支表 WHERE id = ? AND 收支类别 = ?").arg(c.amount),
        {id, c.kind});
    if (!q.next()) return std::nullopt;
    return Stored{q.value(0).toString(), store::moneyOf(q.value(1))};
}

// The net change each touched account's 余额 would take. An account whose balance goes down must
// stay within the balance rule; one that only gains is never refused. An account the entry names
// but that no longer exists moves nothing and is not judged.
using Moves = std::map<QString, Money>;

// Each delta is the signed change to 余额, so checkDraw is asked about its negation, the amount
// drawn. An expense of 50.00 gives delta -5000 fen and is checked as a draw of 5000. The map
// visits accounts in key order and stops at the first refusal.
Outcome judge(const QSqlDatabase& db, const Moves& moves) {
    for (const auto& [account, delta] : moves)
        if (store::checkDraw(db, account, -delta) == store::Draw::BeyondLimit) return Outcome::Overdraw;
    return Outcome::Done;
}

// The kind's name doubles as the 账户 column for its running total, so income raises 收入 and expense
// raises 支出 by the amount. 余额 moves by sign times the amount. Passing a negative amount undoes an
// earlier call: an expense of 30.00 gives 支出 +3000 and 余额 -3000, and the reverse call gives 支出
// -3000 and 余额 +3000.
void moveAccount(const QSqlDatabase& db, Kind kind, const QString& account, Money amount) {
    const KindColumns& c = columnsOf(kind);
    store::exec(db,
                QStringLiteral("UPDATE 账户 SET %1 = %1 + ?, 余额 = 余额 + ? WHERE 账户名称 = ?").arg(c.kind),
                {amount.fen(), c.sign * amount.fen(), account});
}

} // namespace

// The descriptors are function statics, so the returned reference stays valid for the whole run.
// Any kind other than Income gets the expense names.
const KindColumns& columnsOf(Kind kind) {
    static const KindColumns income{QStringLiteral("收入"), QStringLiteral("收入项目"),
                                    QStringLiteral("收入名称"), QStringLiteral("收入金额"), +1};
    static const KindColumns expense{QStringLiteral("支出"), QStringLiteral("支出项目"),
                                     QStringLiteral("支出名称"), QStringLiteral("支出金额"), -1};
    return kind == Kind::Income ? income : expense;
}

// The table and its single column share the category name, hence %1 appears twice.
QStringList categories(const QSqlDatabase& db, Kind kind) {
    const QString t = columnsOf(kind).category;
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT %1 FROM %1 ORDER BY rowid").arg(t));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The subcategory table is named after its own column and holds the category column it is filtered
// on.
QStringList subcategories(const QSqlDatabase& db, Kind kind, const QString& category) {
    const KindColumns& c = columnsOf(kind);
    QSqlQuery q = store::exec(
        db, QStringLiteral("SELECT %1 FROM %1 WHERE %2 = ? ORDER BY rowid").arg(c.subcategory, c.category),
        {category});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Commits only on Done. A refusal, or a DbError thrown from inside, leaves the transaction
// uncommitted.
Outcome recordEntry(const QSqlDatabase& db, Kind kind, const EntryValues& v, qint64* newId) {
    store::Transaction t(db);
    const Outcome o = recordEntryWithin(db, kind, v, newId);
    if (o == Outcome::Done) t.commit();
    return o;
}

Outcome recordEntryWithin(const QSqlDatabase& db, Kind kind, const EntryValues& v, qint64* newId) {
    // Amount checks come before any query, so an invalid amount never touches the database.
    if (v.amount <= Money()) return Outcome::NotPositive;
    if (v.amount > Money::limit()) return Outcome::BeyondLimit;
    const KindColumns& c = columnsOf(kind);
    if (!store::balanceLookup(db, v.account)) return Outcome::NoSuchAccount;
    // The signed change is +amount for income and -amount for expense, so only an expense can be
    // refused here.
    if (const Outcome o = judge(db, {{v.account, Money::fromFen(c.sign * v.amount.fen())}});
        o != Outcome::Done)
        return o;
    const QSqlQuery q = store::exec(
        db,
        QStringLiteral(
            "INSERT INTO 收支表 (日期, %1, %2, %3, 结算账户, 备注, 收支类别) VALUES (?, ?, ?, ?, ?, ?, ?)")
            .arg(c.category, c.subcategory, c.amount),
        {store::isoDate(v.date), v.category, v.subcategory, v.amount.fen(), v.account, v.remark, c.kind});
    // The id is taken from the INSERT's own query before moveAccount issues its UPDATE.
    const qint64 id = q.lastInsertId().toLongLong();
    moveAccount(db, kind, v.account, v.amount);
    if (newId) *newId = id;
    return Outcome::Done;
}

Outcome correctEntry(const QSqlDatabase& db, Kind kind, qint64 id, const EntryValues& v) {
    if (v.amount <= Money()) return Outcome::NotPositive;
    if (v.amount > Money::limit()) return Outcome::BeyondLimit;
    const KindColumns& c = columnsOf(kind);
    store::Transaction t(db);
    const std::optional<Stored> old = storedEntry(db, kind, id);
    if (!old) return Outcome::NoSuchEntry;
    if (!store::balanceLookup(db, v.account)) return Outcome::NoSuchAccount;
    Moves moves;
    // Both changes are netted per account before judging. An expense raised from 100.00 to 120.00
    // on the same account nets +10000 - 12000 = -2000, so only 20.00 is judged as a draw. A move
    // between accounts judges each account separately.
    moves[old->account] -= Money::fromFen(c.sign * old->amount.fen());
    moves[v.account] += Money::fromFen(c.sign * v.amount.fen());
    if (const Outcome o = judge(db, moves); o != Outcome::Done) return o;
    // The old entry comes off its old account before the row is rewritten, and the new values go
    // on afterwards. The kind column is not rewritten, so an entry never changes kind.
    moveAccount(db, kind, old->account, -old->amount);
    store::exec(db,
                QStringLiteral("UPDATE 收支表 SET 日期 = ?, %1 = ?, %2 = ?, %3 = ?, 结算账户 = ?, 备注 = ? "
                               "WHERE id = ?")
                    .arg(c.category, c.subcategory, c.amount),
                {store::isoDate(v.date), v.category, v.subcategory, v.amount.fen(), v.account, v.remark, id});
    moveAccount(db, kind, v.account, v.amount);
    t.commit();
    return Outcome::Done;
}

Outcome deleteEntry(const QSqlDatabase& db, Kind kind, qint64 id) {
    const KindColumns& c = columnsOf(kind);
    store::Transaction t(db);
    const std::optional<Stored> old = storedEntry(db, kind, id);
    if (!old) return Outcome::NoSuchEntry;
    // Removing an entry moves its account by -sign times the amount. Deleting an income of 200.00
    // is judged as a draw of 200.00, while deleting an expense only gives money back.
    if (const Outcome o = judge(db, {{old->account, Money::fromFen(-c.sign * old->amount.fen())}});
        o != Outcome::Done)
        return o;
    moveAccount(db, kind, old->account, -old->amount);
    store::exec(db, QStringLiteral("DELETE FROM 收支表 WHERE id = ?"), {id});
    t.commit();
    return Outcome::Done;
}

} // namespace entries
