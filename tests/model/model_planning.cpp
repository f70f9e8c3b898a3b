// The reference model's steps for budgets and recurring templates: set and clear budgets; add and
// delete templates, record and skip their occurrences (each at most once, with the entry rules).
#include "entries/entry_ops.h"
#include "planning/budget_ops.h"
#include "planning/schedule_ops.h"
#include "reference_model.h"
#include "store/db.h"
#include "store/money.h"

#include <QSqlQuery>

using store::Money;

namespace model {

namespace {

// Adds budget and recurring-template steps to the reference model, and their check against the
// ledger. Each maker draws its inputs once and returns a label and two actions. One calls the
// planning or entry operations and names the outcome through the overloads here. The other
// predicts that name on the model and changes it only on Done. Budgets sit in a map keyed by
// category and starting month, where an empty optional is a clearing, and budgetIn reads the value
// in force. planningDifferences compares sampled budgets, template fields and occurrence counts.
QString outcomeName(planning::BudgetOutcome o) {
    switch (o) {
    case planning::BudgetOutcome::Done:
        return QStringLiteral("Done");
    case planning::BudgetOutcome::BeyondLimit:
        return QStringLiteral("BeyondLimit");
    case planning::BudgetOutcome::Negative:
        return QStringLiteral("Negative");
    case planning::BudgetOutcome::NoSuchCategory:
        return QStringLiteral("NoSuchCategory");
    }
    return QStringLiteral("?");
}

QString outcomeName(planning::PlanOutcome o) {
    switch (o) {
    case planning::PlanOutcome::Done:
        return QStringLiteral("Done");
    case planning::PlanOutcome::NotPositive:
        return QStringLiteral("NotPositive");
    case planning::PlanOutcome::BeyondLimit:
        return QStringLiteral("BeyondLimit");
    case planning::PlanOutcome::BadSchedule:
        return QStringLiteral("BadSchedule");
    case planning::PlanOutcome::NoSuchCategory:
        return QStringLiteral("NoSuchCategory");
    case planning::PlanOutcome::NoSuchAccount:
        return QStringLiteral("NoSuchAccount");
    case planning::PlanOutcome::NoSuchTemplate:
        return QStringLiteral("NoSuchTemplate");
    case planning::PlanOutcome::NeedsCategory:
        return QStringLiteral("NeedsCategory");
    }
    return QStringLiteral("?");
}

QString outcomeName(entries::Outcome o) {
    switch (o) {
    case entries::Outcome::Done:
        return QStringLiteral("Done");
    case entries::Outcome::NotPositive:
        return QStringLiteral("NotPositive");
    case entries::Outcome::BeyondLimit:
        return QStringLiteral("BeyondLimit");
    case entries::Outcome::NoSuchAccount:
        return QStringLiteral("NoSuchAccount");
    case entries::Outcome::NoSuchEntry:
        return QStringLiteral("NoSuchEntry");
    case entries::Outcome::Overdraw:
        return QStringLiteral("Overdraw");
    }
    return QStringLiteral("?");
}

// Every template the steps add carries this one schedule, which starts on 1 January 2026.
// Occurrences are then decided on the first of a month of that year.
const planning::Schedule kSchedule{planning::Unit::Month, 1, 1, QDate(2026, 1, 1), QDate(), 12};

// Keeps the last entry for key whose starting month is not after month. Example: with (k,3)=500
// and (k,7)=none, month 5 gives 500, month 8 gives none (cleared) and month 2 gives none (nothing
// set).
std::optional<qint64> budgetIn(const Model& m, const QString& key, int month) {
    std::optional<qint64> found;
    for (auto it = m.budgets.cbegin(); it != m.budgets.cend(); ++it)
        if (it.key().first == key && it.key().second <= month) found = it.value(); // keys ascend by month
    return found;
}

// An expense Category the model has, the whole month, or now and then one it lacks.
QString someKey(Rng& rng, const Model& m) {
    // The empty key comes one time in four. A name no category has comes one time in ten, or
    // always when there are no categories.
    if (rng() % 4 == 0) return QString();
    if (m.expense.categories.isEmpty() || rng() % 10 == 0) return QStringLiteral("无此项");
    return pick(rng, m.expense.categories);
}

Step setBudget(Rng& rng, const Model& m0) {
    const QString key = someKey(rng, m0);
    const int month = 1 + int(rng() % 12);
    std::optional<qint64> fen;
    // fen stays empty one time in five, making the step a clearing. Otherwise it is mostly 0 to
    // 900000, and one time in six comes from amount, which can be negative, the limit or one past
    // it.
    if (rng() % 5) fen = rng() % 6 ? between(rng, 0, 900000) : amount(rng, 0);
    return {QStringLiteral("budget %1 from month %2: %3")
                .arg(key.isEmpty() ? QStringLiteral("(all)") : key)
                .arg(month)
                .arg(fen ? money(*fen) : QStringLiteral("none")),
            [=](const QSqlDatabase& db) {
                return outcomeName(planning::setBudget(
                    db, key, 2026, month, fen ? std::optional<Money>(Money::fromFen(*fen)) : std::nullopt));
            },
            [=](Model& m) {
                // Checks run in this order, and an empty key needs no category.
                if (fen && *fen < 0) return QStringLiteral("Negative");
                if (fen && *fen > Money::limit().fen()) return QStringLiteral("BeyondLimit");
                if (!key.isEmpty() && !m.expense.hasCategory(key)) return QStringLiteral("NoSuchCategory");
                // A budget set earlier from this same month is replaced. Example: with (k,3)=500,
                // clearing from month 6 finds 500 in force for month 5 and stores (k,6)=none.
                // Clearing from month 2 finds nothing and stores nothing.
                m.budgets.remove({key, month});
                // Clearing where no budget held before adds nothing: the months read "none" anyway.
                if (fen || budgetIn(m, key, month - 1)) m.budgets.insert({key, month}, fen);
                return QStringLiteral("Done");
            }};
}

Step addPlan(Rng& rng, const Model& m0) {
    const bool income = rng() % 2;
    const Classification& c = income ? m0.income : m0.expense;
    // This fallback pair may be missing from the drawn classification, which brings
    // NoSuchCategory. It is used when there are no subcategories, or one time in eight.
    std::pair<QString, QString> pair{QStringLiteral("饮食"), QStringLiteral("午餐")};
    if (!c.subcategories.isEmpty() && rng() % 8)
        pair = c.subcategories.at(int(rng() % quint64(c.subcategories.size())));
    const QString account = accountName(rng);
    // Mostly 1 to 300000; one time in eight from amount, reaching zero, negative and limit values.
    const qint64 fen = rng() % 8 ? between(rng, 1, 300000) : amount(rng, 0);
    return {QStringLiteral("template %1 %2/%3 %4 on %5")
                .arg(income ? QStringLiteral("income") : QStringLiteral("expense"), pair.first, pair.second,
                     money(fen), account),
            [=](const QSqlDatabase& db) {
                planning::Template t;
                t.kind = income ? entries::Kind::Income : entries::Kind::Expense;
                t.category = pair.first;
                t.subcategory = pair.second;
                t.amount = Money::fromFen(fen);
                t.account = account;
                t.schedule = kSchedule;
                return outcomeName(planning::addTemplate(db, t));
            },
            [=](Model& m) {
                // Check order: NotPositive, BeyondLimit, NoSuchCategory, NoSuchAccount. A new plan
                // starts unpaused with no decided months.
                if (fen <= 0) return QStringLiteral("NotPositive");
                if (fen > Money::limit().fen()) return QStringLiteral("BeyondLimit");
                if (!(income ? m.income : m.expense).hasPair(pair.first, pair.second))
                    return QStringLiteral("NoSuchCategory");
                if (!m.account(account)) return QStringLiteral("NoSuchAccount");
                m.plans.append({++m.lastPlanId, income, pair.first, pair.second, fen, account, false, {}});
                return QStringLiteral("Done");
            }};
}

qint64 somePlanId(Rng& rng, const Model& m) {
    // One past the last issued id when there are no plans, or one time in ten, so missing
    // templates come up.
    if (m.plans.isEmpty() || rng() % 10 == 0) return m.lastPlanId + 1;
    return m.plans.at(int(rng() % quint64(m.plans.size()))).id;
}

Plan* planOf(Model& m, qint64 id) {
    for (Plan& p : m.plans)
        if (p.id == id) return &p;
    return nullptr;
}

Step deletePlan(Rng& rng, const Model& m0) {
    const qint64 id = somePlanId(rng, m0);
    return {QStringLiteral("delete template #%1").arg(id),
            [=](const QSqlDatabase& db) { return outcomeName(planning::deleteTemplate(db, id)); },
            [=](Model& m) {
                if (!planOf(m, id)) return QStringLiteral("NoSuchTemplate");
                m.plans.removeIf([id](const Plan& p) { return p.id == id; });
                return QStringLiteral("Done");
            }};
}

// Records or skips one month's occurrence. An occurrence before the first undecided one counts as
// decided: the template has moved past it.
Step decide(Rng& rng, const Model& m0, bool record) {
    const qint64 id = somePlanId(rng, m0);
    const int month = 1 + int(rng() % 12);
    return {QStringLiteral("%1 template #%2 month %3")
                .arg(record ? QStringLiteral("record") : QStringLiteral("skip"))
                .arg(id)
                .arg(month),
            [=](const QSqlDatabase& db) {
                const QDate date(2026, month, 1);
                return outcomeName(record ? planning::recordOccurrence(db, id, date)
                                          : planning::skipOccurrence(db, id, date));
            },
            [=](Model& m) {
                Plan* p = planOf(m, id);
                if (!p || p->paused || p->decided.contains(month)) return QStringLiteral("NoSuchEntry");
                // next becomes the first undecided month. Example: decided {1, 2, 4} gives next 3,
                // so months 3 and 5 can still be decided, while month 4 was already refused above.
                int next = 1;
                while (p->decided.contains(next))
                    ++next;
                if (month < next) return QStringLiteral("NoSuchEntry");
                // An expense needs the account able to give the amount; income does not. The new
                // entry is dated the first of the month with an empty remark, and Income or
                // Expense moves by the amount.
                if (record) {
                    Account* a = m.account(p->account);
                    if (!a) return QStringLiteral("NoSuchAccount");
                    if (!p->income && !a->mayGive(p->amount)) return QStringLiteral("Overdraw");
                    m.entries.append({++m.lastEntryId, QDate(2026, month, 1).toString(Qt::ISODate), p->income,
                                      p->category, p->subcategory, p->amount, p->account, QString()});
                    Model::move(*a, p->income ? Income : Expense, p->amount);
                }
                // Skipping only marks the month. Months are kept in the order decided, not sorted.
                p->decided.append(month);
                return QStringLiteral("Done");
            }};
}

} // namespace

QList<StepMaker> planningSteps() {
    return {
        {QStringLiteral("set budget"), 8, setBudget},
        {QStringLiteral("add template"), 6, addPlan},
        {QStringLiteral("delete template"), 2, deletePlan},
        {QStringLiteral("record occurrence"), 10,
         [](Rng& rng, const Model& m) { return decide(rng, m, true); }},
        {QStringLiteral("skip occurrence"), 3,
         [](Rng& rng, const Model& m) { return decide(rng, m, false); }},
    };
}

// Budgets are sampled at four months per key. Templates are paired by position, so after a count
// mismatch only the shared prefix is compared field by field.
QStringList planningDifferences(const Model& m, const QSqlDatabase& db) {
    QStringList out;
    // The keys the ledger holds budgets for, then each key's budget in a few months: enough to see
    // a change, a later change and a clearing, at a price every step can pay.
    QStringList keys{QString()};
    // The map holds a key once per starting month, hence the contains check.
    for (auto it = m.budgets.cbegin(); it != m.budgets.cend(); ++it)
        if (!keys.contains(it.key().first)) keys << it.key().first;
    // And those the ledger holds, so that a budget the model lacks shows too.
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT DISTINCT ifnull(支出项目, '') FROM 预算"));
    while (q.next())
        if (!keys.contains(q.value(0).toString())) keys << q.value(0).toString();
    for (const QString& key : keys)
        for (int month : {1, 5, 9, 12}) {
            // Both sides become QVariants, null for no budget, so "none" against an amount shows
            // as a difference.
            const std::optional<Money> ledger = planning::budgetFor(db, key, 2026, month);
            const std::optional<qint64> model = budgetIn(m, key, month);
            const QVariant l = ledger ? QVariant(ledger->fen()) : QVariant();
            const QVariant mo = model ? QVariant(*model) : QVariant();
            compare(out, QStringLiteral("budget %1/%2").arg(key).arg(month), "金额", l, mo);
        }
    const std::vector<planning::Template> ledger = planning::templates(db);
    if (ledger.size() != size_t(m.plans.size()))
        out << QStringLiteral("templates: ledger %1, model %2").arg(ledger.size()).arg(m.plans.size());
    // A template with no rows in 定期收支记录 is absent here, and value() then yields 0, matching a plan
    // with no decided months.
    QMap<qint64, int> decided;
    QSqlQuery d =
        store::exec(db, QStringLiteral("SELECT 定期收支, COUNT(*) FROM 定期收支记录 GROUP BY 定期收支"));
    while (d.next())
        decided.insert(d.value(0).toLongLong(), d.value(1).toInt());
    for (size_t i = 0; i < std::min(ledger.size(), size_t(m.plans.size())); ++i) {
        const planning::Template& t = ledger[i];
        const Plan& p = m.plans.at(qsizetype(i));
        const QString what = QStringLiteral("template #%1").arg(t.id);
        compare(out, what, "id", t.id, p.id);
        compare(out, what, "项目", t.category, p.category);
        compare(out, what, "名称", t.subcategory, p.subcategory);
        compare(out, what, "结算账户", t.account, p.account);
        compare(out, what, "暂停", t.paused, p.paused);
        compare(out, what, "decided", decided.value(t.id), int(p.decided.size()));
    }
    return out;
}

} // namespace model
