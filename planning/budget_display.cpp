// Budget bars and the small budget displays of the dashboard and the statistics window.
#include "planning/budget_display.h"

#include "store/dmod1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using store::Money;

namespace planning {

namespace {
// With setRange(0, kFull) the bar has 10000 steps, so 64.00 % is the value 6400.
constexpr int kFull = 10000; // the bar counts hundredths of a per cent
}

// Red is also what any value outside the three named cases gets.
QColor levelColour(Level level) {
    switch (level) {
    case Level::Green:
        return QColor(0x3a, 0x9a, 0x5b);
    case Level::Amber:
        return QColor(0xe0, 0x9a, 0x1c);
    case Level::Red:
        break;
    }
    return QColor(0xc8, 0x32, 0x28);
}

QString useText(const BudgetUse& use) {
    // A negative remainder is shown as its positive size after "超出": a budget of 500.00 with
    // 620.00 spent gives 超出 120.00.
    const QString rest = use.left() < Money() ? QStringLiteral("超出 %1").arg((-use.left()).text())
                                              : QStringLiteral("剩余 %1").arg(use.left().text());
    return QStringLiteral("预算 %1，已支出 %2，%3（%4）")
        .arg(use.budget.text(), use.spent.text(), rest, shareText(use.spent, use.budget));
}

// The value is the spent share cut to hundredths of a per cent: 320.00 of 500.00 is 32000 × 10000
// / 50000 = 6400. An exceeded budget, or a zero budget with spending, shows full, and zero of zero
// shows empty. The colour follows the level, so a budget exactly met shows a full bar in amber.
void showUse(QProgressBar* bar, const BudgetUse& use) {
    int value = kFull;
    if (!use.budget.isZero() && use.spent <= use.budget)
        value = int(static_cast<long double>(use.spent.fen()) * kFull / use.budget.fen());
    else if (use.budget.isZero() && use.spent.isZero())
        value = 0;
    bar->setValue(value);
    bar->setFormat(shareText(use.spent, use.budget));
    bar->setStyleSheet(
        QStringLiteral("QProgressBar{border:1px solid #b8c4bc;border-radius:2px;background:#ffffff;"
                       "text-align:center;color:#202020;}"
                       "QProgressBar::chunk{background:%1;}")
            .arg(levelColour(use.level()).name()));
    bar->setToolTip(useText(use));
    bar->setAccessibleName(useText(use));
}

// The bar belongs to parent, which the caller supplies.
QProgressBar* makeBar(QWidget* parent, const BudgetUse& use, bool withText) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, kFull);
    bar->setTextVisible(withText);
    showUse(bar, use);
    return bar;
}

// The line's QObject parent is the figure label, while its bar is a child of the panel. The
// figure's geometry is read once here, so the figure must already be placed, and later moves of it
// do not move the line.
MonthBudgetLine::MonthBudgetLine(QLabel* figure, QWidget* panel)
    : QObject(figure), figure_(figure), bar_(new QProgressBar(panel)) {
    bar_->setObjectName(QStringLiteral("budgetLine"));
    bar_->setRange(0, kFull);
    bar_->setTextVisible(false);
    // Under the figure, inside the space the panel leaves below it: nothing else moves.
    const QRect r = figure->geometry();
    bar_->setGeometry(r.x() + 8, r.bottom() + 1, r.width() - 16, 4);
    bar_->hide();
}

// With no open ledger or no whole-month budget, the line hides and the figure's tooltip is
// cleared. Otherwise showUse's stylesheet is replaced by a borderless, half-transparent one in the
// same level colour, and raise keeps the line above the panel's other children.
void MonthBudgetLine::show(int year, int month) {
    store::Tdmod1* dm = store::dmod1;
    const std::optional<BudgetUse> use =
        dm && dm->isOpen() ? totalUse(dm->con1(), year, month) : std::optional<BudgetUse>();
    if (!use) {
        bar_->hide();
        figure_->setToolTip(QString());
        return;
    }
    showUse(bar_, *use);
    bar_->setStyleSheet(QStringLiteral("QProgressBar{border:none;background:rgba(255,255,255,150);}"
                                       "QProgressBar::chunk{background:%1;}")
                            .arg(levelColour(use->level()).name()));
    figure_->setToolTip(QStringLiteral("本月") + useText(*use));
    bar_->show();
    bar_->raise();
}

// Nothing at all is added when the ledger is not open or the month has no whole-month budget.
// Otherwise the label, as buddy of a fixed 110 by 18 bar, and the bar are appended to row.
void addMonthBudget(QHBoxLayout* row, QWidget* parent, int year, int month) {
    store::Tdmod1* dm = store::dmod1;
    if (!dm || !dm->isOpen()) return;
    const std::optional<BudgetUse> use = totalUse(dm->con1(), year, month);
    if (!use) return;
    auto* label = new QLabel(QStringLiteral("预算使用："), parent);
    label->setObjectName(QStringLiteral("lblBudget"));
    label->setStyleSheet(QStringLiteral("color:#303030;"));
    QProgressBar* bar = makeBar(parent, *use, true);
    bar->setObjectName(QStringLiteral("budgetBar"));
    bar->setFixedSize(110, 18);
    label->setToolTip(useText(*use));
    label->setBuddy(bar);
    row->addWidget(label);
    row->addWidget(bar);
}

} // namespace planning
