// The reference model, the steps that span the whole ledger (clearing it), and those of Fund
// accounts and transfers.
#include "reference_model.h"

#include "accounts/account_ops.h"
#include "admin/user_ops.h"
#include "store/db.h"
#include "store/money.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>

using store::Money;

namespace model {

// Holds the reference model's shared random helpers, its account and transfer steps, and the Model
// methods the other step files call. Each step maker draws every input up front. It returns a
// label and two actions: one runs the account or admin operation on the ledger and names its
// outcome, the other predicts that name and changes the model only on Done. move and recordMove
// update balances, running totals and the move list. differences joins every area's comparison,
// and stepMakers weights all the steps.
QString pick(Rng& rng, const QStringList& from) {
    return from.at(int(rng() % quint64(from.size())));
}

// Inclusive at both ends: between(rng, 1, 3) is 1 + r % 3, so 1, 2 or 3. It needs low <= high.
qint64 between(Rng& rng, qint64 low, qint64 high) {
    return low + qint64(rng() % quint64(high - low + 1));
}

// Each of 0, a negative, around, around + 1, and the limit or one past it comes one time in ten.
// The rest is a plain 1 to 2000000. Passing a boundary as around tests the value and the one just
// beyond it.
qint64 amount(Rng& rng, qint64 around) {
    const qint64 limit = Money::limit().fen();
    switch (rng() % 10) {
    case 0:
        return 0;
    case 1:
        return -between(rng, 1, 100000);
    case 2:
        return around;
    case 3:
        return around + 1;
    case 4:
        return rng() % 2 ? limit : limit + 1;
    default:
        return between(rng, 1, 2000000);
    }
}

// With only five names, adds and renames often land on a name already taken.
QString accountName(Rng& rng) {
    static const QStringList names = {QStringLiteral("现金"), QStringLiteral("银行卡"),
                                      QStringLiteral("支付宝"), QStringLiteral("O'Brien"),
                                      QStringLiteral("信用卡")};
    return pick(rng, names);
}

QString money(qint64 fen) {
    return Money::fromFen(fen).text();
}

// A line is added only when the variants differ. A null variant prints as empty.
void compare(QStringList& out, const QString& what, const char* field, const QVariant& ledger,
             const QVariant& model) {
    if (ledger != model)
        out << QStringLiteral("%1: %2 %3, model %4")
                   .arg(what, QString::fromUtf8(field), ledger.toString(), model.toString());
}

namespace {

// An id of an account, or now and then one that no account has.
qint64 someId(Rng& rng, const Model& m) {
    // Unknown ids run one to three past the last issued, since that counter only grows.
    if (m.accounts.isEmpty() || rng() % 8 == 0) return m.lastAccountId + 1 + qint64(rng() % 3);
    return m.accounts.at(int(rng() % quint64(m.accounts.size()))).id;
}

QString outcomeName(accounts::Outcome o) {
    switch (o) {
    case accounts::Outcome::Done:
        return QStringLiteral("Done");
    case accounts::Outcome::NameTaken:
        return QStringLiteral("NameTaken");
    case accounts::Outcome::NoSuchAccount:
        return QStringLiteral("NoSuchAccount");
    case accounts::Outcome::BadAmount:
        return QStringLiteral("BadAmount");
    case accounts::Outcome::NotEmpty:
        return QStringLiteral("NotEmpty");
    case accounts::Outcome::SameAccount:
        return QStringLiteral("SameAccount");
    case accounts::Outcome::NotPositive:
        return QStringLiteral("NotPositive");
    case accounts::Outcome::Overdraw:
        return QStringLiteral("Overdraw");
    case accounts::Outcome::BelowFloor:
        return QStringLiteral("BelowFloor");
    case accounts::Outcome::BadLimit:
        return QStringLiteral("BadLimit");
    case accounts::Outcome::LimitBelowDebt:
        return QStringLiteral("LimitBelowDebt");
    case accounts::Outcome::StillOwing:
        return QStringLiteral("StillOwing");
    }
    return QStringLiteral("?");
}

// A kind and limit: mostly ordinary, a credit account now and then, and now and then a limit no
// account may have.
std::pair<bool, qint64> someCredit(Rng& rng) {
    // Ordinary two times in three, with limit 0, except one time in twenty a limit of 1 to 100
    // that validCredit refuses. Otherwise credit, with 0 to 5000000 or, one time in six, a value
    // from amount.
    if (rng() % 3) return {false, rng() % 20 ? 0 : between(rng, 1, 100)};
    return {true, rng() % 6 ? between(rng, 0, 5000000) : amount(rng, 0)};
}

bool validCredit(bool credit, qint64 limit) {
    // An ordinary account needs limit 0; a credit limit must lie within 0 and the money limit.
    return credit ? limit >= 0 && limit <= Money::limit().fen() : limit == 0;
}

Step addAccount(Rng& rng, const Model&) {
    const QString name = accountName(rng);
    const auto [credit, limit] = someCredit(rng);
    // The floor is -limit for credit and 0 otherwise. One time in four, amount draws around the
    // floor, so the floor itself and one above it come up among the edge values.
    const qint64 opening =
        rng() % 4 ? between(rng, credit ? -limit : 0, 5000000) : amount(rng, credit ? -limit : 0);
    const QString note = rng() % 2 ? QString() : QStringLiteral("备注\n第二行");
    return {QStringLiteral("add %1 %2 %3 %4")
                .arg(name, money(opening), credit ? QStringLiteral("credit") : QStringLiteral("ordinary"),
                     money(limit)),
            [=](const QSqlDatabase& db) {
                return outcomeName(accounts::addAccount(db, name, Money::fromFen(opening), note,
                                                        {credit, Money::fromFen(limit)}));
            },
            [=](Model& m) {
                // Check order: BadLimit, BadAmount, NameTaken. A credit opening may go down to
                // -limit; an ordinary one may not be negative.
                if (!validCredit(credit, limit)) return QStringLiteral("BadLimit");
                if (opening < -limit || opening > Money::limit().fen()) return QStringLiteral("BadAmount");
                if (m.account(name)) return QStringLiteral("NameTaken");
                Account a;
                a.id = ++m.lastAccountId;
                a.name = name;
                a.opening = a.balance = opening;
                a.note = note;
                a.credit = credit;
                a.limit = limit;
                m.accounts.append(a);
                return QStringLiteral("Done");
            }};
}

// Loans, entries and plans name their account and follow a rename; moves hold ids and need
// nothing.
void renameInRecords(Model& m, const QString& from, const QString& to) {
    for (QList<Loan>* loans : {&m.borrowings, &m.lendings})
        for (Loan& l : *loans)
            if (l.account == from) l.account = to;
    for (Entry& e : m.entries)
        if (e.account == from) e.account = to;
    for (Plan& p : m.plans)
        if (p.account == from) p.account = to;
}

// The edit window's save: name, note, kind, limit and now and then a corrected opening amount, at
// once. The limit is drawn around what the account owes, so that both sides of "below the debt"
// come up; the opening amount moves the balance by its difference, never below the floor.
Step editAccount(Rng& rng, const Model& m0) {
    const qint64 id = someId(rng, m0);
    const Account* a0 = m0.account(id);
    // Half the time the account keeps its own name, which must not count as taken.
    const QString name = rng() % 2 && a0 ? a0->name : accountName(rng);
    const QString note = QStringLiteral("编辑 %1").arg(rng() % 100);
    auto [credit, limit] = someCredit(rng);
    // For a credit account in debt, half the time the limit is drawn around the debt. With balance
    // -3000 that gives 3000 or 3001, both covering it, alongside 0 or negatives that fall short.
    if (credit && a0 && a0->balance < 0 && rng() % 2) limit = amount(rng, -a0->balance);
    std::optional<qint64> opening;
    if (rng() % 2) {
        // Half the time an opening is given; one time in three of those it equals the current one,
        // so the difference is zero.
        if (a0 && rng() % 3 == 0)
            opening = a0->opening;
        else
            opening = rng() % 4 ? between(rng, credit ? -limit : 0, 5000000) : amount(rng, 0);
    }
    return {
        QStringLiteral("edit #%1 to %2 %3 %4 opening %5")
            .arg(id)
            .arg(name, credit ? QStringLiteral("credit") : QStringLiteral("ordinary"), money(limit),
                 opening ? money(*opening) : QStringLiteral("kept")),
        [=](const QSqlDatabase& db) {
            return outcomeName(accounts::editAccount(
                db, id, name, note, {credit, Money::fromFen(limit)},
                opening ? std::optional<Money>(Money::fromFen(*opening)) : std::nullopt));
        },
        [=](Model& m) {
            Account* a = m.account(id);
            if (!a) return QStringLiteral("NoSuchAccount");
            const Account* other = m.account(name);
            if (other && other->id != id) return QStringLiteral("NameTaken");
            if (!validCredit(credit, limit)) return QStringLiteral("BadLimit");
            // The opening's range is checked only when it actually changes.
            const qint64 difference = opening ? *opening - a->opening : 0;
            if (difference != 0 && (*opening < -limit || *opening > Money::limit().fen()))
                return QStringLiteral("BadAmount");
            // An account in debt cannot become ordinary. A limit cannot fall below the debt: with
            // balance -3000, limit 2999 gives LimitBelowDebt.
            if (a->balance < 0 && !credit) return QStringLiteral("StillOwing");
            if (a->balance < -limit) return QStringLiteral("LimitBelowDebt");
            // Example: an opening from 1000 to 400 with balance 500 gives -100, under an ordinary
            // account's floor of 0, so BelowFloor.
            const qint64 balance = a->balance + difference;
            if (difference != 0 && balance < -limit) return QStringLiteral("BelowFloor");
            if (balance > Money::limit().fen()) return QStringLiteral("BadAmount");
            // Records are renamed before a->name changes, since renameInRecords matches on the old
            // name.
            renameInRecords(m, a->name, name);
            a->name = name;
            a->note = note;
            a->credit = credit;
            a->limit = limit;
            if (opening) a->opening = *opening;
            a->balance = balance;
            return QStringLiteral("Done");
        }};
}

Step renameAccount(Rng& rng, const Model& m0) {
    const qint64 id = someId(rng, m0);
    const QString name = accountName(rng);
    const QString note = QStringLiteral("改名 %1").arg(rng() % 100);
    return {QStringLiteral("rename #%1 to %2").arg(id).arg(name),
            [=](const QSqlDatabase& db) { return outcomeName(accounts::renameAccount(db, id, name, note)); },
            [=](Model& m) {
                Account* a = m.account(id);
                if (!a) return QStringLiteral("NoSuchAccount");
                // Only another account's name counts as taken, so a rename to the same name
                // passes.
                const Account* other = m.account(name);
                if (other && other->id != id) return QStringLiteral("NameTaken");
                renameInRecords(m, a->name, name);
                a->name = name;
                a->note = note;
                return QStringLiteral("Done");
            }};
}

Step setNote(Rng& rng, const Model& m0) {
    const qint64 id = someId(rng, m0);
    const QString note = QStringLiteral("备注 %1").arg(rng() % 1000);
    return {QStringLiteral("note #%1").arg(id),
            [=](const QSqlDatabase& db) { return outcomeName(accounts::setAccountNote(db, id, note)); },
            [=](Model& m) {
                Account* a = m.account(id);
                if (!a) return QStringLiteral("NoSuchAccount");
                a->note = note;
                return QStringLiteral("Done");
            }};
}

Step deleteAccount(Rng& rng, const Model& m0) {
    const qint64 id = someId(rng, m0);
    return {QStringLiteral("delete #%1").arg(id),
            [=](const QSqlDatabase& db) { return outcomeName(accounts::deleteAccount(db, id)); },
            [=](Model& m) {
                Account* a = m.account(id);
                if (!a) return QStringLiteral("NoSuchAccount");
                // Only the running totals decide: an account with an opening amount but no
                // activity can be deleted.
                for (qint64 t : a->totals)
                    if (t != 0) return QStringLiteral("NotEmpty");
                m.accounts.removeIf([id](const Account& x) { return x.id == id; });
                return QStringLiteral("Done");
            }};
}

Step transfer(Rng& rng, const Model& m0) {
    const QString source = accountName(rng);
    // One time in ten the target is the source itself, besides chance repeats among the five
    // names.
    const QString target = rng() % 10 ? accountName(rng) : source;
    const Account* s = m0.account(source);
    // Drawn around what the source can give now, so amounts at that figure and one past it come
    // up. An unknown source draws around 0.
    const qint64 fen = amount(rng, s ? s->available() : 0);
    const QDate date(2026, 5, int(between(rng, 1, 15)));
    const QString remark = rng() % 2 ? QString() : QStringLiteral("转账 %1").arg(rng() % 100);
    return {QStringLiteral("transfer %1 from %2 to %3").arg(money(fen), source, target),
            [=](const QSqlDatabase& db) {
                return outcomeName(accounts::transfer(db, source, target, Money::fromFen(fen), {date, remark}));
            },
            [=](Model& m) {
                // SameAccount is checked first, so the same name with a bad amount or missing
                // accounts still reports SameAccount.
                if (source == target) return QStringLiteral("SameAccount");
                if (fen <= 0) return QStringLiteral("NotPositive");
                Account* from = m.account(source);
                Account* to = m.account(target);
                if (!from || !to) return QStringLiteral("NoSuchAccount");
                if (!from->mayGive(fen)) return QStringLiteral("Overdraw");
                Model::move(*from, TransferOut, fen);
                Model::move(*to, TransferIn, fen);
                m.recordMove(QStringLiteral("转账"), from->id, to->id, 0, fen, date.toString(Qt::ISODate), remark);
                return QStringLiteral("Done");
            }};
}

// Everything but the user, the welcome switch and the login count goes; ids go on growing.
Step clearLedger(Rng&, const Model&) {
    // Only the model's lists are emptied. lastAccountId, lastMoveId and the other counters stay,
    // as ids keep growing.
    return {QStringLiteral("clear the ledger"),
            [](const QSqlDatabase& db) {
                admin::clearLedger(db);
                return QStringLiteral("Done");
            },
            [](Model& m) {
                m.accounts.clear();
                m.income = m.expense = Classification();
                m.borrowings.clear();
                m.lendings.clear();
                m.entries.clear();
                m.moves.clear();
                m.budgets.clear();
                m.plans.clear();
                m.imports.clear();
                m.importedRows.clear();
                return QStringLiteral("Done");
            }};
}

} // namespace

// Returns the first account with this name; the NameTaken checks keep names unique in the model.
Account* Model::account(const QString& name) {
    for (Account& a : accounts)
        if (a.name == name) return &a;
    return nullptr;
}

const Account* Model::account(const QString& name) const {
    return const_cast<Model*>(this)->account(name);
}

const Account* Model::account(qint64 id) const {
    return const_cast<Model*>(this)->account(id);
}

Account* Model::account(qint64 id) {
    for (Account& a : accounts)
        if (a.id == id) return &a;
    return nullptr;
}

// A null subcategory matches any subcategory of the category; an empty non-null one matches only
// an empty subcategory.
bool Model::classifiedEntries(bool income, const QString& category, const QString& subcategory) const {
    return std::any_of(entries.cbegin(), entries.cend(), [&](const Entry& e) {
        return e.income == income && e.category == category &&
               (subcategory.isNull() || e.subcategory == subcategory);
    });
}

// Budgets are keyed by expense category only, so income returns early. QMap keys cannot change in
// place, so the map is rebuilt with the new name at the same months.
void Model::renameCategoryInEntries(bool income, const QString& from, const QString& to) {
    for (Entry& e : entries)
        if (e.income == income && e.category == from) e.category = to;
    for (Plan& p : plans)
        if (p.income == income && p.category == from) p.category = to;
    if (income) return;
    QMap<std::pair<QString, int>, std::optional<qint64>> renamed;
    for (auto it = budgets.cbegin(); it != budgets.cend(); ++it)
        renamed.insert({it.key().first == from ? to : it.key().first, it.key().second}, it.value());
    budgets = renamed;
}

// Budgets carry no subcategory, so only entries and plans change.
void Model::renameSubcategoryInEntries(bool income, const QString& category, const QString& from,
                                       const QString& to) {
    for (Entry& e : entries)
        if (e.income == income && e.category == category && e.subcategory == from) e.subcategory = to;
    for (Plan& p : plans)
        if (p.income == income && p.category == category && p.subcategory == from) p.subcategory = to;
}

// Plans on the deleted category, or on just the named subcategory, are paused and lose their
// classification. Budgets go only when a whole expense category is deleted.
void Model::classificationDeleted(bool income, const QString& category, const QString& subcategory) {
    for (Plan& p : plans)
        if (p.income == income && p.category == category &&
            (subcategory.isNull() || p.subcategory == subcategory)) {
            p.paused = true;
            p.category.clear();
            p.subcategory.clear();
        }
    if (income || !subcategory.isNull()) return;
    budgets.removeIf([&](const auto& it) { return it.key().first == category; });
}

void Model::recordMove(const QString& kind, qint64 from, qint64 to, qint64 loan, qint64 amount,
                       const QString& date, const QString& remark) {
    // lastMoveId only grows, so moves stay in ascending id order, as moveDifferences pairs them by
    // position.
    moves.append({++lastMoveId, date, kind, from, to, loan, amount, remark});
}

// Expense, Repaid, Lent and TransferOut lower the balance; every other column raises it. A
// negative fen reverses a move: TransferOut 500 lowers the balance by 500, and TransferOut -500
// raises it back.
void Model::move(Account& a, Accumulator column, qint64 fen) {
    a.totals[column] += fen;
    const bool lowers = column == Expense || column == Repaid || column == Lent || column == TransferOut;
    a.balance += lowers ? -fen : fen;
}

QStringList Model::differences(const QSqlDatabase& db) const {
    return accountDifferences(*this, db) + classificationDifferences(*this, db) + loanDifferences(*this, db) +
           entryDifferences(*this, db) + moveDifferences(*this, db) + planningDifferences(*this, db);
}

QStringList accountDifferences(const Model& model, const QSqlDatabase& db) {
    const QList<Account>& accounts = model.accounts;
    QStringList out;
    // Columns 5 to 12 fill the eight running totals in query order; kAccumulatorColumns names them
    // when reporting.
    QSqlQuery q = store::exec(
        db, QStringLiteral("SELECT id, 账户名称, 起始金额, 备注, 余额, 收入, 支出, 借入, "
                           "付还款, 借出, 收借款, 转入, 转出, 账户类型, 信用额度 FROM 账户 ORDER BY id"));
    QList<Account> ledger;
    while (q.next()) {
        Account a;
        a.id = q.value(0).toLongLong();
        a.name = q.value(1).toString();
        a.opening = q.value(2).toLongLong();
        a.note = q.value(3).toString();
        a.balance = q.value(4).toLongLong();
        for (int i = 0; i < 8; ++i)
            a.totals[i] = q.value(5 + i).toLongLong();
        a.credit = q.value(13).toString() == QStringLiteral("信用账户");
        a.limit = q.value(14).toLongLong();
        ledger.append(a);
    }
    if (ledger.size() != accounts.size())
        out << QStringLiteral("%1 accounts in the ledger, %2 in the model")
                   .arg(ledger.size())
                   .arg(accounts.size());
    // Accounts are paired by position in id order, so an id or name mismatch marks a shifted pair.
    for (int i = 0; i < std::min(ledger.size(), accounts.size()); ++i) {
        const Account& l = ledger.at(i);
        const Account& m = accounts.at(i);
        const QString who = QStringLiteral("account #%1 %2").arg(m.id).arg(m.name);
        if (l.id != m.id || l.name != m.name)
            out << QStringLiteral("%1: the ledger has #%2 %3").arg(who).arg(l.id).arg(l.name);
        if (l.opening != m.opening)
            out << QStringLiteral("%1: 起始金额 %2, model %3").arg(who).arg(l.opening).arg(m.opening);
        // Only the fact that notes differ is reported, not their text.
        if (l.note != m.note) out << QStringLiteral("%1: 备注 differs").arg(who);
        if (l.credit != m.credit || l.limit != m.limit)
            out << QStringLiteral("%1: %2 limit %3, model %4 limit %5")
                       .arg(who, l.credit ? QStringLiteral("credit") : QStringLiteral("ordinary"))
                       .arg(l.limit)
                       .arg(m.credit ? QStringLiteral("credit") : QStringLiteral("ordinary"))
                       .arg(m.limit);
        if (l.balance != m.balance)
            out << QStringLiteral("%1: 余额 %2, model %3").arg(who).arg(l.balance).arg(m.balance);
        for (int c = 0; c < 8; ++c)
            if (l.totals[c] != m.totals[c])
                out << QStringLiteral("%1: %2 %3, model %4")
                           .arg(who, QString::fromUtf8(kAccumulatorColumns[c]))
                           .arg(l.totals[c])
                           .arg(m.totals[c]);
    }
    return out;
}

QList<StepMaker> stepMakers() {
    // Clearing now and then (about once in 300 steps) lets a sequence build a ledger up again from
    // nothing; more often, it would seldom hold loans and entries to act on.
    return accountSteps() + classificationSteps() + loanSteps() + entrySteps() + moveSteps() + planningSteps() + importSteps() +
           QList<StepMaker>{{QStringLiteral("clear the ledger"), 1, clearLedger}};
}

// Transfers (30) and adds (20) weigh most; notes (3) weigh least.
QList<StepMaker> accountSteps() {
    return {
        {QStringLiteral("add account"), 20, addAccount}, {QStringLiteral("rename account"), 6, renameAccount},
        {QStringLiteral("account note"), 3, setNote},    {QStringLiteral("delete account"), 6, deleteAccount},
        {QStringLiteral("transfer"), 30, transfer},      {QStringLiteral("edit account"), 6, editAccount},
    };
}

} // namespace model
