// The planning windows and where budgets show: the over-budget notice after an expense is saved,
// the due list at login, the budget and recurring windows, the dashboard's budget line and the
// statistics' budget use.
#include "entries/entry_record_window.h"
#include "planning/budget_ops.h"
#include "planning/budget_window.h"
#include "planning/due_window.h"
#include "planning/planning_commands.h"
#include "planning/schedule_ops.h"
#include "planning/schedule_window.h"
#include "reports/main_window.h"
#include "reports/statistics_window.h"
#include "store/db.h"
#include "support/fixture.h"
#include "ui/dashboard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using store::Money;

namespace {
const QString cash = QStringLiteral("现金");
const QString food = QStringLiteral("饮食");

template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no child %s", name);
    return c;
}

void type(QLineEdit* e, const QString& text) {
    e->clear();
    QTest::keyClicks(e, text);
}

// Cash with 1000.00, 饮食/午餐 and 工资/月薪.
void prepared(LedgerFixture& fx, qint64 cashFen = 100000) {
    fx.insertAccount(cash, Money::fromFen(cashFen));
    for (const char* sql :
         {"INSERT INTO 支出项目 VALUES ('饮食')", "INSERT INTO 支出名称 VALUES ('饮食', '午餐')",
          "INSERT INTO 收入项目 VALUES ('工资')", "INSERT INTO 收入名称 VALUES ('工资', '月薪')"})
        store::exec(fx.db(), QString::fromUtf8(sql));
}

planning::Template monthly(entries::Kind kind, qint64 fen, const QDate& start) {
    planning::Template t;
    t.kind = kind;
    t.category = kind == entries::Kind::Expense ? food : QStringLiteral("工资");
    t.subcategory = kind == entries::Kind::Expense ? QStringLiteral("午餐") : QStringLiteral("月薪");
    t.amount = Money::fromFen(fen);
    t.account = cash;
    t.schedule = {planning::Unit::Month, 1, start.day(), start, {}, 0};
    return t;
}

std::unique_ptr<Tzjzkfrm> mainWindow() {
    auto w = std::make_unique<Tzjzkfrm>();
    if (!QTest::qWaitFor([&] { return !w->tmr2->isActive(); }, 2000))
        qWarning("the first refresh did not run");
    return w;
}
} // namespace

class TstPlanningWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Recording an expense that takes its Category over budget saves it, then says by how much in
    // an information box; before the question whether to go on recording.
    void overBudgetNoticeAfterRecording() {
        LedgerFixture fx;
        prepared(fx);
        QVERIFY(planning::setBudget(fx.db(), food, 2026, 5, Money::fromFen(10000)) ==
                planning::BudgetOutcome::Done);
        Taddzcfrm w;
        w.show();
        type(child<QLineEdit>(w, "edt1"), QStringLiteral("100"));
        fx.dialogs.answers = {true, false};
        child<QPushButton>(w, "btn1")->click();
        // Exactly at the budget: no notice.
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown.last().kind, Shown::Question);
        type(child<QLineEdit>(w, "edt1"), QStringLiteral("20.5"));
        child<QPushButton>(w, "btn1")->click();
        QCOMPARE(fx.count(QStringLiteral("收支表")), 2);
        QCOMPARE(fx.dialogs.shown.size(), 3);
        const Shown notice = fx.dialogs.shown[1];
        QCOMPARE(notice.kind, Shown::Message);
        QCOMPARE(notice.icon, ui::Icon::Information);
        QCOMPARE(notice.title, QStringLiteral("云杉"));
        QCOMPARE(notice.text, QStringLiteral("“饮食”2026年5月的预算 100.00 已超出 20.50（已支出 120.50）。"));
        QCOMPARE(fx.dialogs.shown[2].kind, Shown::Question);
        // An income never counts against a budget.
        QVERIFY(planning::overruns(fx.db(), QDate(2026, 5, 1), QStringLiteral("工资")).empty());
    }

    // At login the due occurrences are offered; an occurrence that would overdraw is refused with
    // the balance message and stays due, the rest are recorded.
    void dueAtLogin() {
        LedgerFixture fx;
        prepared(fx, 50000);
        QVERIFY(planning::addTemplate(fx.db(), monthly(entries::Kind::Expense, 40000, QDate(2026, 4, 1))) ==
                planning::PlanOutcome::Done);
        QVERIFY(planning::addTemplate(fx.db(), monthly(entries::Kind::Income, 1000, QDate(2026, 5, 10))) ==
                planning::PlanOutcome::Done);
        int opened = 0;
        QStringList listed;
        QString title;
        fx.dialogs.onModal = [&](QDialog& d) -> int {
            ++opened;
            auto& w = dynamic_cast<Tdqtxfrm&>(d);
            title = w.windowTitle();
            for (int row = 0; row < w.tbl1->rowCount(); ++row)
                listed << w.tbl1->item(row, 0)->text() + QLatin1Char(' ') + w.tbl1->item(row, 3)->text();
            w.btn1->click();
            return int(w.result());
        };
        auto main = mainWindow();
        main->loggedIn();
        QTRY_COMPARE(opened, 1);
        QCOMPARE(title, QStringLiteral("到期的定期收支"));
        QCOMPARE(listed, (QStringList{"2026/4/1 400.00", "2026/5/1 400.00", "2026/5/10 10.00"}));
        // 4/1 and the income went in; 5/1 would have taken the cash below zero.
        QCOMPARE(fx.count(QStringLiteral("收支表")), 2);
        QCOMPARE(fx.dialogs.shown.size(), 2);
        QCOMPARE(fx.dialogs.shown[0].kind, Shown::Modal);
        QCOMPARE(fx.dialogs.shown[1].icon, ui::Icon::Warning);
        QCOMPARE(fx.dialogs.shown[1].text,
                 QStringLiteral(
                     "以下定期收支没有记账，仍然到期：\n2026/5/1 饮食/午餐 400.00：结算账户余额不足！"));
        QCOMPARE(planning::dueOccurrences(fx.db(), QDate(2026, 5, 15)).size(), size_t(1));
        QVERIFY_LEDGER(fx);
        // The next login offers only what is still due; skipping it ends the matter.
        opened = 0;
        fx.dialogs.onModal = [&](QDialog& d) {
            ++opened;
            auto& w = dynamic_cast<Tdqtxfrm&>(d);
            w.btn2->click();
            return int(w.result());
        };
        main->loggedIn();
        QTRY_COMPARE(opened, 1);
        QVERIFY(planning::dueOccurrences(fx.db(), QDate(2026, 5, 15)).empty());
        main->loggedIn();
        QTest::qWait(50);
        QCOMPARE(opened, 1);
    }

    // The dashboard's budget line: under the month's expense, only with a budget, its figures the
    // figure's tooltip, the fixed layout untouched; and the two menu entries.
    void dashboardAndMenu() {
        LedgerFixture fx;
        prepared(fx);
        fx.bookEntry(QStringLiteral("2026-05-03"), false, 45000);
        auto w = mainWindow();
        const QRect figure = w->lbl8->geometry();
        auto* line = child<QProgressBar>(*w, "budgetLine");
        QVERIFY(line->isHidden());
        QVERIFY(w->lbl8->toolTip().isEmpty());
        QVERIFY(planning::setBudget(fx.db(), QString(), 2026, 5, Money::fromFen(50000)) ==
                planning::BudgetOutcome::Done);
        ui::triggerDashboardRefresh();
        QTRY_VERIFY(!line->isHidden());
        QCOMPARE(w->lbl8->toolTip(), QStringLiteral("本月预算 500.00，已支出 450.00，剩余 50.00（90.00%）"));
        QCOMPARE(w->lbl8->geometry(), figure);
        QVERIFY(line->geometry().top() > figure.bottom());
        // The month before has no budget yet: nothing shows.
        child<QPushButton>(*w, "btn1")->click();
        QVERIFY(line->isHidden());
        QStringList entries;
        for (QAction* a : w->N1->actions())
            if (!a->isSeparator()) entries << a->text();
        QVERIFY(entries.contains(QStringLiteral("预算管理…")));
        QVERIFY(entries.contains(QStringLiteral("定期收支…")));
    }

    // The statistics window shows the month's budget use beside its figures, and nothing without one.
    void statistics() {
        LedgerFixture fx;
        prepared(fx);
        fx.bookEntry(QStringLiteral("2026-05-03"), false, 45000);
        {
            TYFLTJfrm w(nullptr, {2026, 5, Money(), Money::fromFen(45000)});
            QVERIFY(!w.findChild<QProgressBar*>(QStringLiteral("budgetBar")));
        }
        (void)planning::setBudget(fx.db(), QString(), 2026, 5, Money::fromFen(40000));
        TYFLTJfrm w(nullptr, {2026, 5, Money(), Money::fromFen(45000)});
        auto* bar = child<QProgressBar>(w, "budgetBar");
        QCOMPARE(bar->text(), QStringLiteral("112.50%"));
        QCOMPARE(bar->toolTip(), QStringLiteral("预算 400.00，已支出 450.00，超出 50.00（112.50%）"));
    }

    // The budget window sets a budget from the shown month on, leaving the months before alone,
    // and refuses a negative amount.
    void budgetWindow() {
        LedgerFixture fx;
        prepared(fx);
        (void)planning::setBudget(fx.db(), food, 2026, 1, Money::fromFen(30000));
        Tysglfrm w(nullptr, 2026, 5);
        QCOMPARE(w.tbl1->rowCount(), 2);
        QCOMPARE(w.tbl1->item(0, 0)->text(), QStringLiteral("全部支出"));
        QCOMPARE(w.tbl1->item(0, 1)->text(), QStringLiteral("未设定"));
        w.tbl1->selectRow(1);
        QCOMPARE(w.edt1->text(), QStringLiteral("300.00"));
        type(w.edt1, QStringLiteral("-5"));
        w.btn1->click();
        QCOMPARE(fx.dialogs.lastText(), QStringLiteral("预算金额不能小于零！"));
        QCOMPARE(fx.dialogs.shown.last().icon, ui::Icon::Warning);
        type(w.edt1, QStringLiteral("450"));
        w.btn1->click();
        QCOMPARE(planning::budgetFor(fx.db(), food, 2026, 5), Money::fromFen(45000));
        QCOMPARE(planning::budgetFor(fx.db(), food, 2026, 4), Money::fromFen(30000));
        QCOMPARE(w.tbl1->item(1, 1)->text(), QStringLiteral("450.00"));
        fx.dialogs.answers = {true};
        w.btn2->click();
        QVERIFY(!planning::budgetFor(fx.db(), food, 2026, 5));
        QCOMPARE(planning::budgetFor(fx.db(), food, 2026, 4), Money::fromFen(30000));
    }

    // Adding a template through the editor, then pausing and resuming it.
    void scheduleWindow() {
        LedgerFixture fx;
        prepared(fx);
        Tdqszfrm w(nullptr);
        fx.dialogs.onModal = [&](QDialog& d) {
            auto& e = dynamic_cast<Tdqbjfrm&>(d);
            e.cbb1->setCurrentIndex(1); // 收入
            type(e.edt1, QStringLiteral("8500"));
            e.cbb5->setCurrentIndex(2); // 个月
            e.spn2->setValue(31);
            e.btn1->click();
            return int(e.result());
        };
        w.btn1->click();
        const std::vector<planning::Template> all = planning::templates(fx.db());
        QCOMPARE(all.size(), size_t(1));
        QCOMPARE(all[0].kind, entries::Kind::Income);
        QCOMPARE(all[0].category, QStringLiteral("工资"));
        QCOMPARE(all[0].amount, Money::fromFen(850000));
        QCOMPARE(all[0].next, QDate(2026, 5, 31));
        QCOMPARE(w.tbl1->item(0, 5)->text(), QStringLiteral("每月 31 日"));
        w.tbl1->selectRow(0);
        QCOMPARE(w.btn3->text(), QStringLiteral("暂停"));
        w.btn3->click();
        QVERIFY(planning::templates(fx.db())[0].paused);
        QCOMPARE(w.btn3->text(), QStringLiteral("恢复"));
        w.btn3->click();
        QVERIFY(!planning::templates(fx.db())[0].paused);
    }
};

QTEST_MAIN(TstPlanningWindows)
#include "tst_planning_windows.moc"
