// Renders the planning windows with sample budgets and templates (the render command), and the
// dashboard and statistics again with a budget set.
#include "planning/budget_ops.h"
#include "planning/budget_window.h"
#include "planning/due_window.h"
#include "planning/schedule_ops.h"
#include "planning/schedule_window.h"
#include "reports/main_window.h"
#include "reports/statistics_window.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/render.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTableWidget>

using store::Money;

void renderPlanningWindows(const ui::RenderContext& ctx) {
    const QSqlDatabase db = ctx.dm.con1();
    const QDate today = store::clock().today();
    const int year = today.year();
    const int month = today.month();
    // Budgets at each level of use: the whole month amber, 饮食 red, 交通 green, 居家 unset.
    (void)planning::setBudget(db, QString(), year, 1, Money::fromFen(400000));
    (void)planning::setBudget(db, QStringLiteral("饮食"), year, 1, Money::fromFen(10000));
    (void)planning::setBudget(db, QStringLiteral("交通"), year, month, Money::fromFen(50000));

    planning::Template rent;
    rent.kind = entries::Kind::Expense;
    rent.category = QStringLiteral("居家");
    rent.subcategory = QStringLiteral("房租");
    rent.amount = Money::fromFen(300000);
    rent.account = QStringLiteral("工行卡");
    rent.remark = QStringLiteral("房租");
    rent.schedule = {planning::Unit::Month, 1, 5, today.addMonths(-2), QDate(), 0};
    planning::Template salary = rent;
    salary.kind = entries::Kind::Income;
    salary.category = QStringLiteral("工资");
    salary.subcategory = QStringLiteral("基本工资");
    salary.amount = Money::fromFen(850000);
    salary.remark = QString();
    salary.schedule = {planning::Unit::Month, 1, 31, today.addMonths(-1), QDate(), 0};
    planning::Template bus = rent;
    bus.category = QStringLiteral("交通");
    bus.subcategory = QStringLiteral("公交地铁");
    bus.amount = Money::fromFen(10000);
    bus.account = QStringLiteral("支付宝");
    bus.remark = QStringLiteral("月票");
    bus.schedule = {planning::Unit::Week, 2, 1, today.addDays(-20), QDate(), 10};
    qint64 busId = 0;
    (void)planning::addTemplate(db, rent);
    (void)planning::addTemplate(db, salary);
    (void)planning::addTemplate(db, bus, &busId);
    (void)planning::pauseTemplate(db, busId, true, today);

    {
        Tysglfrm ysglfrm(nullptr, year, month);
        ui::saveWindowPng(ysglfrm, ctx, QStringLiteral("budget_window"));
    }
    {
        (void)planning::pauseTemplate(db, busId, false, today);
        Tdqtxfrm dqtxfrm(nullptr);
        ui::saveWindowPng(dqtxfrm, ctx, QStringLiteral("due_window"));
        (void)planning::pauseTemplate(db, busId, true, today);
    }
    {
        Tdqszfrm dqszfrm(nullptr);
        ui::saveWindowPng(dqszfrm, ctx, QStringLiteral("schedule_window"));
        dqszfrm.tbl1->selectRow(0);
        Tdqbjfrm dqbjfrm(nullptr, planning::templates(db).front());
        ui::saveWindowPng(dqbjfrm, ctx, QStringLiteral("schedule_edit_window"));
    }
    {
        Tzjzkfrm w;
        w.loggedIn();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ui::saveWindowPng(w, ctx, QStringLiteral("main_window_budget"));
        const reports::ShownMonth shown{
            year, month,
            store::monthTotal(db, QStringLiteral("收入金额"), QStringLiteral("收支表"), year, month),
            store::monthTotal(db, QStringLiteral("支出金额"), QStringLiteral("收支表"), year, month)};
        TYFLTJfrm YFLTJfrm(nullptr, shown);
        ui::saveWindowPng(YFLTJfrm, ctx, QStringLiteral("statistics_window_budget"));
    }
}
