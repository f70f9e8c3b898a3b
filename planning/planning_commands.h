// The planning commands: the menu entries the main window carries, the dashboard's budget line,
// the due check at the start of a session, and the notice after an expense exceeds its budget.
#pragma once

#include <QDate>
#include <QString>

class QWidget;
class Tzjzkfrm;

namespace planning {

// Adds 收支管理 → "预算管理…" and "定期收支…", the budget line under the month's expense and
// the due check after login. Called once by the main window.
void attachToMainWindow(Tzjzkfrm* w);

// "预算管理…": the budgets of a month.
void budgetCommand(QWidget* owner, int year, int month);
// "定期收支…": the templates.
void scheduleCommand(QWidget* owner);
// Lists the occurrences due today, when there are any, in "到期的定期收支".
void dueCheck(QWidget* owner);

// After an expense of this date and Category was saved: tells the user, in one information box,
// which budgets it leaves exceeded and by how much. Nothing when none is.
void overBudgetNotice(QDate date, const QString& category);

} // namespace planning
