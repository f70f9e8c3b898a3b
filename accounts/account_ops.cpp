// Fund account operations over the ledger connection.
#include "accounts/account_ops.h"

#include "accounts/statement_ops.h"
#include "store/db.h"
#include "store/ledger.h"

#include <QSqlQuery>
#include <optional>

using store::Money;

namespace accounts {

namespace {

// An invalid value from store::scalar is taken as no row. The name therefore also serves as the
// existence check for the writers below.
std::optional<QString> nameOf(const QSqlDatabase& db, qint64 id) {
    const QVariant v = store::scalar(db, QStringLiteral("SELECT 账户名称 FROM 账户 WHERE id = ?"), {id});
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

// A credit limit must lie from 0 up to Money::limit(), and an ordinary account's limit must be
// exactly 0. An ordinary account with a limit of 500 is therefore BadLimit.
bool validCredit(const Credit& c) {
    return c.credit ? c.limit >= Money() && c.limit <= Money::limit() : c.limit.isZero();
}

QString kindText(const Credit& c) {
    return QString::fromUtf8(c.credit ? store::kCreditAccount : store::kOrdinaryAccount);
}

// Entries and loans name their account; without carrying the new name into them, correcting or
// deleting them later would move no account at all. Recurring templates name it too, for the
// entries they will record.
void rename(const QSqlDatabase& db, qint64 id, const QString& old, const QString& name, const QString& note) {
    // This opens no transaction of its own. Callers hold one, so the account row and the four
    // referring tables change together or not at all.
    store::exec(db, QStringLiteral("UPDATE 账户 SET 账户名称 = ?, 备注 = ? WHERE id = ?"), {name, note, id});
    // Rows are matched by exact old name. The caller has already refused a name another account
    // bears, so the new name cannot merge two accounts' rows.
    for (const char* table : {"收支表", "借入", "借出", "定期收支"})
        store::exec(
            db, QStringLiteral("UPDATE %1 SET 结算账户 = ? WHERE 结算账户 = ?").arg(QString::fromUtf8(table)),
            {name, old});
}

} // namespace

QStringList accountNames(const QSqlDatabase& db) {
    // Ordered by id, so the lists keep the order in which accounts were inserted.
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT 账户名称 FROM 账户 ORDER BY id"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Editing passes its own id, so an account keeping its name does not collide with itself.
bool accountNameTaken(const QSqlDatabase& db, const QString& name, qint64 exceptId) {
    return store::scalar(db, QStringLiteral("SELECT 1 FROM 账户 WHERE 账户名称 = ? AND id <> ?"),
                         {name, exceptId})
        .isValid();
}

Outcome addAccount(const QSqlDatabase& db, const QString& name, Money opening, const QString& note,
                   Credit credit) {
    // These are checks on the arguments alone and run before any transaction. Example: limit 20000
    // with opening -320 passes, since -320 ≥ -20000; an ordinary account with opening -0.01 fails,
    // since its floor is -0.
    if (!validCredit(credit)) return Outcome::BadLimit;
    if (opening < -credit.limit || opening > Money::limit()) return Outcome::BadAmount;
    store::Transaction t(db);
    // The name is checked inside the transaction, so the check and the insert see the same table.
    if (accountNameTaken(db, name)) return Outcome::NameTaken;
    // 余额 starts equal to the opening amount. Every amount is stored in fen.
    store::exec(db,
                QStringLiteral("INSERT INTO 账户 (账户名称, 起始金额, 备注, 余额, 账户类型, 信用额度) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {name, opening.fen(), note, opening.fen(), kindText(credit), credit.limit.fen()});
    t.commit();
    return Outcome::Done;
}

std::optional<Credit> creditOf(const QSqlDatabase& db, qint64 id) {
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT 账户类型, 信用额度 FROM 账户 WHERE id = ?"), {id});
    if (!q.next()) return std::nullopt;
    // Only the exact credit-kind text reads as a credit account; any other stored text reads as
    // ordinary.
    return Credit{q.value(0).toString() == QString::fromUtf8(store::kCreditAccount),
                  store::moneyOf(q.value(1))};
}

Outcome renameAccount(const QSqlDatabase& db, qint64 id, const QString& name, const QString& note) {
    store::Transaction t(db);
    const std::optional<QString> old = nameOf(db, id);
    if (!old) return Outcome::NoSuchAccount;
    if (accountNameTaken(db, name, id)) return Outcome::NameTaken;
    rename(db, id, *old, name, note);
    t.commit();
    return Outcome::Done;
}

Outcome editAccount(const QSqlDatabase& db, qint64 id, const QString& name, const QString& note,
                    Credit credit, std::optional<Money> opening) {
    store::Transaction t(db);
    const std::optional<QString> old = nameOf(db, id);
    if (!old) return Outcome::NoSuchAccount;
    // An unchanged name needs no uniqueness check.
    if (name != *old && accountNameTaken(db, name, id)) return Outcome::NameTaken;
    if (!validCredit(credit)) return Outcome::BadLimit;
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT 起始金额, 余额 FROM 账户 WHERE id = ?"), {id});
    // The row exists: nameOf found it inside this same transaction.
    q.next();
    const Money balance = store::moneyOf(q.value(1));
    // Example: stored opening 100 corrected to 150 gives a difference of 50. With no opening
    // given, the difference is 0 and the balance does not move.
    const Money difference = opening ? *opening - store::moneyOf(q.value(0)) : Money();
    // The read is released before the updates below touch the same row.
    q.finish();
    // An opening amount left as it was is history, not a new debt: only a corrected one answers to
    // the limits an added account's does.
    if (!difference.isZero() && (*opening < -credit.limit || *opening > Money::limit()))
        return Outcome::BadAmount;
    // What was owed before the correction decides between the kind and limit refusals; the
    // correction itself then answers to the same floor every operation keeps.
    if (balance < Money()) {
        // Example: a balance of -300 made ordinary gives StillOwing. Kept as credit with a limit
        // of 200, it gives LimitBelowDebt, since -300 < -200.
        if (!credit.credit) return Outcome::StillOwing;
        if (balance < -credit.limit) return Outcome::LimitBelowDebt;
    }
    // Example: balance 40, opening corrected from 100 to 0 (difference -100), ordinary account.
    // moved = -60, which is below 0, so the result is BelowFloor.
    const Money moved = balance + difference;
    if (!difference.isZero() && moved < -credit.limit) return Outcome::BelowFloor;
    // The upper bound is checked even when the opening amount is unchanged.
    if (moved > Money::limit()) return Outcome::BadAmount;
    if (name != *old)
        rename(db, id, *old, name, note);
    else
        store::exec(db, QStringLiteral("UPDATE 账户 SET 备注 = ? WHERE id = ?"), {note, id});
    // Kind and limit are rewritten on every save, changed or not.
    store::exec(db, QStringLiteral("UPDATE 账户 SET 账户类型 = ?, 信用额度 = ? WHERE id = ?"),
                {kindText(credit), credit.limit.fen(), id});
    if (!difference.isZero())
        store::exec(db, QStringLiteral("UPDATE 账户 SET 起始金额 = ?, 余额 = 余额 + ? WHERE id = ?"),
                    {opening->fen(), difference.fen(), id});
    t.commit();
    return Outcome::Done;
}

Outcome setAccountNote(const QSqlDatabase& db, qint64 id, const QString& note) {
    store::Transaction t(db);
    if (!nameOf(db, id)) return Outcome::NoSuchAccount;
    store::exec(db, QStringLiteral("UPDATE 账户 SET 备注 = ? WHERE id = ?"), {note, id});
    t.commit();
    return Outcome::Done;
}

Outcome deleteAccount(const QSqlDatabase& db, qint64 id) {
    store::Transaction t(db);
    QSqlQuery q = store::exec(db,
                              QStringLiteral("SELECT 收入, 支出, 借入, 付还款, 借出, 收借款, 转入, 转出 "
                                             "FROM 账户 WHERE id = ?"),
                              {id});
    if (!q.next()) return Outcome::NoSuchAccount;
    // The indexes follow the column order of the SELECT above; any nonzero fen refuses the delete.
    for (int i = 0; i < 8; ++i)
        if (!store::moneyOf(q.value(i)).isZero()) return Outcome::NotEmpty;
    // The result is released before the DELETE on the same row.
    q.finish();
    store::exec(db, QStringLiteral("DELETE FROM 账户 WHERE id = ?"), {id});
    t.commit();
    return Outcome::Done;
}

Outcome transfer(const QSqlDatabase& db, const QString& source, const QString& target, Money amount,
                 const MoveNote& note) {
    // These two refusals need no database and are returned before the transaction opens.
    if (source == target) return Outcome::SameAccount;
    if (amount <= Money()) return Outcome::NotPositive;
    store::Transaction t(db);
    const store::Draw draw = store::checkDraw(db, source, amount);
    // A missing source or target outranks Overdraw, which is why the draw result is tested in this
    // order.
    if (draw == store::Draw::NoSuchAccount || !store::balanceLookup(db, target))
        return Outcome::NoSuchAccount;
    if (draw == store::Draw::BeyondLimit) return Outcome::Overdraw;
    // Both rows are addressed by name. Names are kept unique by accountNameTaken, so each UPDATE
    // touches one account.
    store::exec(db, QStringLiteral("UPDATE 账户 SET 转出 = 转出 + ?, 余额 = 余额 - ? WHERE 账户名称 = ?"),
                {amount.fen(), amount.fen(), source});
    store::exec(db, QStringLiteral("UPDATE 账户 SET 转入 = 转入 + ?, 余额 = 余额 + ? WHERE 账户名称 = ?"),
                {amount.fen(), amount.fen(), target});
    // The move is recorded before the commit, so the two balance changes and the 资金往来 row belong
    // to one transaction.
    recordMove(db, MoveKind::Transfer, source, target, 0, amount, note);
    t.commit();
    return Outcome::Done;
}

} // namespace accounts
