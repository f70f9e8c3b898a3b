// Budget operations: the monthly budget of the whole month's expense and of each expense Category,
// what each month spends against it, and the overruns a saved expense causes.
#pragma once

#include "store/money.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace planning {

// How far a budget is used: green below 80 %, amber from 80 % up to 100 %, red above 100 %.
enum class Level { Green, Amber, Red };
Level levelOf(store::Money spent, store::Money budget);
// Spent as a share of the budget, in per cent with two decimals ("62.50%"); a zero budget with
// anything spent reads "—".
QString shareText(store::Money spent, store::Money budget);

// The budget in force for a month: the latest row of the key at or before the month. An empty
// category means the whole month's expense. Nothing when no budget holds that month.
std::optional<store::Money> budgetFor(const QSqlDatabase& db, const QString& category, int year, int month);

enum class BudgetOutcome {
    Done,
    BeyondLimit,    // an amount above Money::limit()
    Negative,       // an amount below zero
    NoSuchCategory, // the expense Category does not exist (deleted meanwhile)
};

// Sets (or, with nothing, clears) a budget from a month on. Earlier months keep theirs; a row the
// same key already had for this month is replaced.
[[nodiscard]] BudgetOutcome setBudget(const QSqlDatabase& db, const QString& category, int year, int month,
                                      std::optional<store::Money> amount);

// Expense of a month, of one Category or (empty) all, from the first to the last day.
store::Money monthSpent(const QSqlDatabase& db, const QString& category, int year, int month);
// Expense from the first of January up to the end of the given month.
store::Money yearSpent(const QSqlDatabase& db, const QString& category, int year, int upToMonth);

// Every expense Category's spending of a month and of its year up to that month, in one pass over
// the year's expense: what the budget window shows for many Categories at once. The whole month's
// figures are under the empty key.
struct Spending {
    store::Money month;
    store::Money year;
};
QHash<QString, Spending> spendingByCategory(const QSqlDatabase& db, int year, int month);

struct BudgetUse {
    QString category; // empty: the whole month
    store::Money budget;
    store::Money spent;
    store::Money left() const { return budget - spent; }
    Level level() const { return levelOf(spent, budget); }
};

// Every budget in force in a month: the whole month first, then the Categories in the order they
// were made. Empty when no budget is set.
std::vector<BudgetUse> monthUse(const QSqlDatabase& db, int year, int month);
// The whole month's budget use alone, when one is set (what the dashboard shows).
std::optional<BudgetUse> totalUse(const QSqlDatabase& db, int year, int month);

// The budgets an expense of this Category and date leaves exceeded, after it was saved: the
// Category's and the whole month's, each only when its spending is above it.
std::vector<BudgetUse> overruns(const QSqlDatabase& db, QDate date, const QString& category);

} // namespace planning
