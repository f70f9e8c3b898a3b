// How budget use looks wherever it shows: a bar coloured by how far the budget is used, its
// figures in words, and the small displays the dashboard and the statistics window carry.
#pragma once

#include "planning/budget_ops.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QHBoxLayout;

namespace planning {

// The bar's colour: green, amber from 80 %, red above 100 %.
QColor levelColour(Level level);
// A bar showing use up to 100 % (a budget exceeded shows full and red), with the share as text when
// `withText`.
QProgressBar* makeBar(QWidget* parent, const BudgetUse& use, bool withText);
void showUse(QProgressBar* bar, const BudgetUse& use);
// The figures in one line: "预算 500.00，已支出 320.00，剩余 180.00（64.00%）"; "超出" when over.
QString useText(const BudgetUse& use);

// The thin line under the dashboard's month expense figure: hidden while the month has no budget
// for its whole expense; the figures are its tooltip and the figure's.
class MonthBudgetLine : public QObject {
    Q_OBJECT
public:
    MonthBudgetLine(QLabel* figure, QWidget* panel);
    void show(int year, int month);
    QProgressBar* bar() const { return bar_; }

private:
    QLabel* figure_;
    QProgressBar* bar_;
};

// The statistics window's budget use for the month beside the month's figures: its label and bar
// are added to the end of `row`; both stay hidden when the month has no budget.
void addMonthBudget(QHBoxLayout* row, QWidget* parent, int year, int month);

} // namespace planning
