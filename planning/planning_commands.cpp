// The planning commands and how they join the main window.
#include "planning/planning_commands.h"

#include "planning/budget_display.h"
#include "planning/budget_ops.h"
#include "planning/budget_window.h"
#include "planning/due_window.h"
#include "planning/schedule_ops.h"
#include "planning/schedule_window.h"
#include "reports/main_window.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace planning {

void attachToMainWindow(Tzjzkfrm* w) {
    w->N1->addSeparator();
    QAction* budgets = w->N1->addAction(QStringLiteral("预算管理…"));
    budgets->setObjectName(QStringLiteral("actBudget"));
    QAction* schedules = w->N1->addAction(QStringLiteral("定期收支…"));
    schedules->setObjectName(QStringLiteral("actSchedule"));
    QObject::connect(budgets, &QAction::triggered, w,
                     ui::guarded([w] { budgetCommand(w, w->shownYear(), w->shownMonth()); }));
    QObject::connect(schedules, &QAction::triggered, w, ui::guarded([w] { scheduleCommand(w); }));

    auto* line = new MonthBudgetLine(w->lbl8, w->lbl8->parentWidget());
    QObject::connect(w, &Tzjzkfrm::monthFiguresShown, line,
                     ui::guarded([line](int year, int month) { line->show(year, month); }));
    // After the window is up: the list of due occurrences comes over it, not before it.
    QObject::connect(w, &Tzjzkfrm::sessionStarted, w,
                     [w] { QTimer::singleShot(0, w, ui::guarded([w] { dueCheck(w); })); });
}

void budgetCommand(QWidget* owner, int year, int month) {
    Tysglfrm ysglfrm(owner, year, month);
    ui::dialogs().runModal(ysglfrm);
}

void scheduleCommand(QWidget* owner) {
    Tdqszfrm dqszfrm(owner);
    ui::dialogs().runModal(dqszfrm);
}

void dueCheck(QWidget* owner) {
    store::Tdmod1* dm = store::dmod1;
    if (!dm || !dm->isOpen()) return;
    if (dueOccurrences(dm->con1(), store::clock().today()).empty()) return;
    Tdqtxfrm dqtxfrm(owner);
    ui::dialogs().runModal(dqtxfrm);
}

void overBudgetNotice(QDate date, const QString& category) {
    store::Tdmod1* dm = store::dmod1;
    if (!dm || !dm->isOpen()) return;
    const std::vector<BudgetUse> over = overruns(dm->con1(), date, category);
    if (over.empty()) return;
    QStringList lines;
    for (const BudgetUse& u : over)
        lines << QStringLiteral("%1%2年%3月的预算 %4 已超出 %5（已支出 %6）。")
                     .arg(u.category.isEmpty() ? QStringLiteral("全部支出")
                                               : QStringLiteral("“%1”").arg(u.category))
                     .arg(date.year())
                     .arg(date.month())
                     .arg(u.budget.text(), (-u.left()).text(), u.spent.text());
    ui::dialogs().message(ui::ownTitle(), lines.join(QLatin1Char('\n')), ui::Icon::Information);
}

} // namespace planning
