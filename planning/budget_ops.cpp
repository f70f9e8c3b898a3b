// Budget operations over the ledger connection.
#include "planning/budget_ops.h"

#include "entries/entry_ops.h"
#include "store/db.h"
#include "store/ledger.h"

#include <QSqlQuery>

using store::Money;

namespace planning {

namespace {

// The month is zero-padded so that keys sort as text in month order. Month 3 gives "03", which
// sorts before "10", whereas an unpadded "3" would sort after it. The 月份 <= and < comparisons in
// the queries rely on this.
QString monthKey(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString firstDay(int year, int month) {
    return store::isoDate(QDate(year, month, 1));
}

// This is the first of the month plus its length less one day: for a February of 29 days, the
// first plus 28 days.
QString lastDay(int year, int month) {
    const QDate first(year, month, 1);
    return store::isoDate(first.addDays(first.daysInMonth() - 1));
}

// Both dates are ISO texts, and the range includes each end. The empty category sums the expense
// column over every row in range, while a named one counts only rows whose kind is '支出'.
Money spentBetween(const QSqlDatabase& db, const QString& category, const QString& from, const QString& to) {
    if (category.isEmpty())
        return store::moneyOf(store::scalar(
            db, QStringLiteral("SELECT SUM(支出金额) FROM 收支表 WHERE 日期 BETWEEN ? AND ?"), {from, to}));
    return store::moneyOf(
        store::scalar(db,
                      QStringLiteral("SELECT SUM(支出金额) FROM 收支表 WHERE 收支类别 = '支出' "
                                     "AND 支出项目 = ? AND 日期 BETWEEN ? AND ?"),
                      {category, from, to}));
}

} // namespace

Level levelOf(Money spent, Money budget) {
    if (spent > budget) return Level::Red;
    if (spent.isZero()) return Level::Green;
    // 80 % exactly is amber: spent / budget >= 4 / 5, in whole fen.
    if (spent.fen() * 5 >= budget.fen() * 4) return Level::Amber;
    return Level::Green;
}

QString shareText(Money spent, Money budget) {
    if (budget.isZero()) return spent.isZero() ? QStringLiteral("0.00%") : QStringLiteral("—");
    // Hundredths of a per cent, cut rather than rounded: 79.999 % must not read as the 80 % where
    // the colour changes, nor 100.001 % as a budget just met.
    const auto hundredths = qint64(static_cast<long double>(spent.fen()) * 10000 / budget.fen());
    return QStringLiteral("%1.%2%").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// Rows with no category match the empty key through ifnull. A latest row whose amount is null is a
// clearing: it hides every earlier row of that key from its month on.
std::optional<Money> budgetFor(const QSqlDatabase& db, const QString& category, int year, int month) {
    QSqlQuery q =
        store::exec(db,
                    QStringLiteral("SELECT 金额 FROM 预算 WHERE ifnull(支出项目, '') = ? AND 月份 <= ? "
                                   "ORDER BY 月份 DESC LIMIT 1"),
                    {category, monthKey(year, month)});
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return store::moneyOf(q.value(0));
}

BudgetOutcome setBudget(const QSqlDatabase& db, const QString& category, int year, int month,
                        std::optional<Money> amount) {
    // Both amount checks come before any database work.
    if (amount && *amount < Money()) return BudgetOutcome::Negative;
    if (amount && *amount > Money::limit()) return BudgetOutcome::BeyondLimit;
    store::Transaction t(db);
    // The empty key needs no Category row.
    if (!category.isEmpty() &&
        !store::scalar(db, QStringLiteral("SELECT 1 FROM 支出项目 WHERE 支出项目 = ?"), {category}).isValid())
        return BudgetOutcome::NoSuchCategory;
    const QString key = monthKey(year, month);
    // Any row of the same key and month is removed first, so this call leaves at most one row per
    // key and month.
    store::exec(db, QStringLiteral("DELETE FROM 预算 WHERE ifnull(支出项目, '') = ? AND 月份 = ?"),
                {category, key});
    // Clearing a month that inherits nothing needs no row: "none" is what it reads anyway.
    const bool earlier =
        store::scalar(db,
                      QStringLiteral("SELECT 金额 IS NOT NULL FROM 预算 WHERE ifnull(支出项目, '') "
                                     "= ? AND 月份 < ? ORDER BY 月份 DESC LIMIT 1"),
                      {category, key})
            .toBool();
    // Example: 500.00 set for January and cleared from March stores a null row for March, so
    // budgetFor finds nothing from March on, while January and February keep 500.00. The empty key
    // is stored as null and the amount in whole fen.
    if (amount || earlier)
        store::exec(db, QStringLiteral("INSERT INTO 预算 (月份, 支出项目, 金额) VALUES (?, ?, ?)"),
                    {key, category.isEmpty() ? QVariant() : QVariant(category),
                     amount ? QVariant(amount->fen()) : QVariant()});
    t.commit();
    return BudgetOutcome::Done;
}

Money monthSpent(const QSqlDatabase& db, const QString& category, int year, int month) {
    return spentBetween(db, category, firstDay(year, month), lastDay(year, month));
}

Money yearSpent(const QSqlDatabase& db, const QString& category, int year, int upToMonth) {
    return spentBetween(db, category, firstDay(year, 1), lastDay(year, upToMonth));
}

// The month's sum takes only rows dated on or after the month's first, and the year's sum takes
// all rows from the first of January. A Category with no rows in the month gets a null month sum.
// Only Categories still in the Category table are counted.
QHash<QString, Spending> spendingByCategory(const QSqlDatabase& db, int year, int month) {
    // One range of the Category index per Category; the year's rows carry the month's with them.
    QSqlQuery q = store::exec(
        db,
        QStringLiteral("SELECT 支出项目, SUM(CASE WHEN 日期 >= ? THEN 支出金额 END), SUM(支出金额) "
                       "FROM 收支表 INDEXED BY 收支表_支出预算 WHERE 收支类别 = '支出' AND 支出项目 IN "
                       "(SELECT 支出项目 FROM 支出项目) AND 日期 BETWEEN ? AND ? GROUP BY 支出项目"),
        {firstDay(year, month), firstDay(year, 1), lastDay(year, month)});
    QHash<QString, Spending> out;
    // The empty key holds the totals of the listed Categories, and it exists even when no rows
    // match.
    Spending& all = out[QString()];
    while (q.next()) {
        const Spending s{store::moneyOf(q.value(1)), store::moneyOf(q.value(2))};
        out.insert(q.value(0).toString(), s);
        all.month += s.month;
        all.year += s.year;
    }
    return out;
}

std::optional<BudgetUse> totalUse(const QSqlDatabase& db, int year, int month) {
    const std::optional<Money> b = budgetFor(db, QString(), year, month);
    if (!b) return std::nullopt;
    return BudgetUse{QString(), *b, monthSpent(db, QString(), year, month)};
}

// The subquery picks each Category's latest budget row at or before the month. A null there, from
// no such row or from a clearing, skips the Category. Only Categories with some budget row are
// read, in rowid order.
std::vector<BudgetUse> monthUse(const QSqlDatabase& db, int year, int month) {
    std::vector<BudgetUse> out;
    if (std::optional<BudgetUse> total = totalUse(db, year, month)) out.push_back(*total);
    // The latest row per Category at or before the month, for Categories that still exist.
    QSqlQuery q =
        store::exec(db,
                    QStringLiteral("SELECT c.支出项目, (SELECT b.金额 FROM 预算 b WHERE b.支出项目 = "
                                   "c.支出项目 AND b.月份 <= ? ORDER BY b.月份 DESC LIMIT 1) "
                                   "FROM 支出项目 c WHERE c.支出项目 IN (SELECT 支出项目 FROM 预算) "
                                   "ORDER BY c.rowid"),
                    {monthKey(year, month)});
    while (q.next()) {
        if (q.value(1).isNull()) continue;
        const QString category = q.value(0).toString();
        out.push_back({category, store::moneyOf(q.value(1)), monthSpent(db, category, year, month)});
    }
    return out;
}

// The given Category is checked first, then the whole month. A key with no budget in force, or
// with spending at or below it, adds nothing.
std::vector<BudgetUse> overruns(const QSqlDatabase& db, QDate date, const QString& category) {
    std::vector<BudgetUse> out;
    for (const QString& key : {category, QString()}) {
        const std::optional<Money> b = budgetFor(db, key, date.year(), date.month());
        if (!b) continue;
        const Money spent = monthSpent(db, key, date.year(), date.month());
        if (spent > *b) out.push_back({key, *b, spent});
    }
    return out;
}

} // namespace planning
