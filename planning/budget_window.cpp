// The budget window.
#include "planning/budget_window.h"

#include "entries/entry_ops.h"
#include "planning/budget_display.h"
#include "planning/budget_ops.h"
#include "store/dmod1.h"
#include "ui/amount_check.h"
#include "ui/dashboard.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/window_style.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using store::Money;

namespace {
// Columns comes after the last column and so counts them; it sizes the table and the widths array.
enum Column { Key, Budget, Spent, Left, Use, YearSpent, YearBudget, YearUse, Columns };
}

// The window shows one month, fixed at construction. Every budget set or cleared here takes effect
// from that month on.
Tysglfrm::Tysglfrm(QWidget* owner, int year, int month) : QDialog(owner), year_(year), month_(month) {
    setObjectName(QStringLiteral("ysglfrm"));
    setWindowTitle(QStringLiteral("预算管理"));
    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setStyleSheet(QStringLiteral("color:#1f6a4a;font-weight:bold;"));
    auto* note = new QLabel(
        QStringLiteral("预算从设定的月份起每月有效，直到再次修改；修改不影响以前月份的预算。"), this);
    note->setStyleSheet(QStringLiteral("color:#808080;"));
    tbl1 = new QTableWidget(0, Columns, this);
    tbl1->setObjectName(QStringLiteral("tbl1"));
    tbl1->setHorizontalHeaderLabels({QStringLiteral("预算项目"), QStringLiteral("月预算"),
                                     QStringLiteral("本月已支出"), QStringLiteral("本月剩余"),
                                     QStringLiteral("本月使用"), QStringLiteral("本年已支出"),
                                     QStringLiteral("全年预算"), QStringLiteral("本年使用")});
    tbl1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl1->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl1->verticalHeader()->hide();
    tbl1->verticalHeader()->setDefaultSectionSize(24);
    // The widths add up to 826, and the table's minimum width adds 4 to that so all eight columns
    // fit.
    const int widths[Columns] = {110, 96, 96, 96, 110, 104, 104, 110};
    int total = 0;
    for (int c = 0; c < Columns; ++c) {
        tbl1->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    tbl1->setMinimumSize(total + 4, 300);
    QLabel* lbl2 = new QLabel(QStringLiteral("预算金额："), this);
    edt1 = new QLineEdit(this);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setFixedWidth(140);
    lbl2->setBuddy(edt1);
    btn1 = new QPushButton(QStringLiteral("设定预算"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("取消预算"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn3 = new QPushButton(QStringLiteral("关闭"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn1->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbl2);
    bottom->addWidget(edt1);
    bottom->addWidget(btn1);
    bottom->addWidget(btn2);
    bottom->addStretch();
    bottom->addWidget(btn3);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 12, 14, 12);
    main->setSpacing(8);
    main->addWidget(lbl1);
    main->addWidget(note);
    main->addWidget(tbl1);
    main->addLayout(bottom);

    connect(tbl1, &QTableWidget::itemSelectionChanged, this, ui::guarded([this] { tbl1Select(); }));
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    connect(btn3, &QPushButton::clicked, this, ui::guarded([this] { reject(); }));
    ui::applyStandardStyle(this);
    // The first fill runs through the same guarded wrapper as the slots. Selecting row 0, the
    // whole-month row, fires itemSelectionChanged, so tbl1Select puts that row's budget into edt1.
    ui::guarded([this] { FormCreate(); })();
    if (tbl1->rowCount() > 0) tbl1->selectRow(0);
    edt1->setFocus();
}

Tysglfrm::~Tysglfrm() = default;

// Each call rebuilds every row from the ledger. keys_ and budgets_ run parallel to the table rows,
// with row 0 as the empty key for all expense. The selected key is read before the rebuild and
// selected again after, so the selection survives a Category list that changed.
void Tysglfrm::FormCreate() {
    lbl1->setText(QStringLiteral("%1年%2月的预算").arg(year_).arg(month_));
    const QSqlDatabase db = store::dmod1->con1();
    const std::optional<QString> selected = currentKey();
    keys_ = QStringList{QString()} + entries::categories(db, entries::Kind::Expense);
    budgets_.clear();
    const QHash<QString, planning::Spending> spending = planning::spendingByCategory(db, year_, month_);
    tbl1->setRowCount(int(keys_.size()));
    const auto cell = [this](int row, int column, const QString& text, bool right = true) {
        auto* item = new QTableWidgetItem(text);
        if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tbl1->setItem(row, column, item);
    };
    for (int row = 0; row < keys_.size(); ++row) {
        const QString& key = keys_[row];
        // Bars from an earlier fill are removed first, so a row whose budget was cleared keeps no
        // old bar.
        for (int c : {Use, YearUse})
            tbl1->removeCellWidget(row, c);
        cell(row, Key, key.isEmpty() ? QStringLiteral("全部支出") : key, false);
        const std::optional<Money> budget = planning::budgetFor(db, key, year_, month_);
        budgets_.push_back(budget);
        // A row with no budget in force shows "未设定" in grey and blank cells elsewhere.
        if (!budget) {
            cell(row, Budget, QStringLiteral("未设定"));
            for (int c : {Spent, Left, Use, YearSpent, YearBudget, YearUse})
                cell(row, c, QString());
            tbl1->item(row, Budget)->setForeground(QColor(0x90, 0x90, 0x90));
            continue;
        }
        // A key missing from the spending hash gets a default Spending.
        const planning::Spending spent = spending.value(key);
        const planning::BudgetUse month{key, *budget, spent.month};
        // The year's budget is the month's times twelve: 500.00 a month gives 6000.00, set against
        // the year's spending up to this month.
        const planning::BudgetUse year{key, Money::fromFen(budget->fen() * 12), spent.year};
        cell(row, Budget, budget->text());
        cell(row, Spent, month.spent.text());
        cell(row, Left, month.left().text());
        // A negative remainder, meaning an overspent month, is drawn in the bars' red.
        if (month.left() < Money())
            tbl1->item(row, Left)->setForeground(planning::levelColour(planning::Level::Red));
        cell(row, YearSpent, year.spent.text());
        cell(row, YearBudget, year.budget.text());
        // The use cells hold empty items beneath the bars.
        cell(row, Use, QString());
        cell(row, YearUse, QString());
        tbl1->setCellWidget(row, Use, planning::makeBar(tbl1, month, true));
        tbl1->setCellWidget(row, YearUse, planning::makeBar(tbl1, year, true));
    }
    if (selected) {
        const int row = int(keys_.indexOf(*selected));
        if (row >= 0) tbl1->selectRow(row);
    }
}

// This needs a selected row, not merely a current one. The empty key is a real answer for the
// whole-month row, so "no row" is an empty optional rather than an empty text.
std::optional<QString> Tysglfrm::currentKey() const {
    const int row = tbl1->currentRow();
    if (row < 0 || row >= keys_.size() || tbl1->selectedItems().isEmpty()) return std::nullopt;
    return keys_[row];
}

// budgets_ follows the rows, so the size check covers a row outside the last fill.
void Tysglfrm::tbl1Select() {
    const int row = tbl1->currentRow();
    if (row < 0 || size_t(row) >= budgets_.size()) return;
    edt1->setText(budgets_[size_t(row)] ? budgets_[size_t(row)]->text() : QString());
}

void Tysglfrm::btn1Click() {
    const std::optional<QString> key = currentKey();
    if (!key) return ui::warn(QStringLiteral("请先选择预算项目！"));
    const auto refuse = [this](const QString& text) {
        ui::warn(text);
        edt1->selectAll();
        edt1->setFocus();
    };
    // Text that is not a number is refused before amountCheck is asked. A negative amount gets its
    // own message.
    if (store::parseAmount(edt1->text()).status == store::AmountStatus::NotNumber)
        return refuse(QStringLiteral("请输入正确的预算金额！"));
    const std::optional<Money> amount = ui::amountCheck(edt1->text());
    if (!amount) return refuse(QStringLiteral("请输入正确的预算金额！"));
    if (*amount < Money()) return refuse(QStringLiteral("预算金额不能小于零！"));
    // NoSuchCategory means the Category was deleted while the window was open, so the table is
    // refilled without it. Other refusals, such as an amount above the limit, keep the text
    // selected for correcting.
    switch (planning::setBudget(store::dmod1->con1(), *key, year_, month_, amount)) {
    case planning::BudgetOutcome::Done:
        break;
    case planning::BudgetOutcome::NoSuchCategory:
        ui::warn(QStringLiteral("支出项目“%1”已不存在。").arg(*key));
        return FormCreate();
    default:
        return refuse(QStringLiteral("请输入正确的预算金额！"));
    }
    // After a change both the table and the dashboard are refreshed.
    FormCreate();
    ui::triggerDashboardRefresh();
}

void Tysglfrm::btn2Click() {
    const std::optional<QString> key = currentKey();
    if (!key) return ui::warn(QStringLiteral("请先选择预算项目！"));
    // currentKey succeeded, so row is a valid index into budgets_.
    const int row = tbl1->currentRow();
    if (!budgets_[size_t(row)]) return ui::warn(QStringLiteral("该项目本月没有预算。"));
    if (!ui::dialogs().confirm(ui::ownTitle(),
                               QStringLiteral("从%1年%2月起取消“%3”的预算吗？")
                                   .arg(year_)
                                   .arg(month_)
                                   .arg(tbl1->item(row, Key)->text()),
                               ui::Icon::Question))
        return;
    // No amount means clearing. setBudget removes this month's row and writes a null one only when
    // an earlier budget would otherwise be inherited. Outcomes other than a missing Category need
    // no message.
    if (planning::setBudget(store::dmod1->con1(), *key, year_, month_, std::nullopt) ==
        planning::BudgetOutcome::NoSuchCategory)
        ui::warn(QStringLiteral("支出项目“%1”已不存在。").arg(*key));
    FormCreate();
    edt1->clear();
    ui::triggerDashboardRefresh();
}
