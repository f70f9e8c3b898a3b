// The window of due occurrences.
#include "planning/due_window.h"

#include "planning/planning_commands.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/dashboard.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

using planning::Occurrence;

Tdqtxfrm::Tdqtxfrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dqtxfrm"));
    setWindowTitle(QStringLiteral("到期的定期收支"));
    lbl1 = new QLabel(QStringLiteral("以下定期收支已经到期。勾选要处理的项目，然后记账或跳过；"
                                     "“以后再说”留到下次。"),
                      this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    tbl1 = new QTableWidget(0, 5, this);
    tbl1->setObjectName(QStringLiteral("tbl1"));
    tbl1->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("定期收支"),
                                     QStringLiteral("收支"), QStringLiteral("金额"),
                                     QStringLiteral("结算账户")});
    tbl1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl1->verticalHeader()->hide();
    tbl1->verticalHeader()->setDefaultSectionSize(24);
    const int widths[] = {110, 220, 50, 100, 100};
    int total = 0;
    for (int c = 0; c < 5; ++c) {
        tbl1->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    tbl1->horizontalHeader()->setStretchLastSection(true);
    tbl1->setMinimumSize(total + 4, 240);
    btn1 = new QPushButton(QStringLiteral("记账"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("跳过"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn3 = new QPushButton(QStringLiteral("以后再说"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    buttons->addWidget(btn3);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 12, 14, 12);
    main->setSpacing(8);
    main->addWidget(lbl1);
    main->addWidget(tbl1);
    main->addLayout(buttons);
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    connect(btn3, &QPushButton::clicked, this, ui::guarded([this] { reject(); }));
    ui::applyStandardStyle(this);
    ui::guarded([this] { FormCreate(); })();
}

Tdqtxfrm::~Tdqtxfrm() = default;

void Tdqtxfrm::FormCreate() {
    due_ = planning::dueOccurrences(store::dmod1->con1(), store::clock().today());
    tbl1->setRowCount(int(due_.size()));
    for (int row = 0; row < int(due_.size()); ++row) {
        const Occurrence& o = due_[size_t(row)];
        QString name = o.category + QLatin1Char('/') + o.subcategory;
        if (!o.remark.isEmpty()) name += QStringLiteral("（%1）").arg(o.remark);
        const QStringList texts = {ui::shortDateText(o.date), name, entries::columnsOf(o.kind).kind,
                                   o.amount.text(), o.account};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 0) item->setCheckState(Qt::Checked);
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tbl1->setItem(row, c, item);
        }
    }
}

std::vector<Occurrence> Tdqtxfrm::checked() const {
    std::vector<Occurrence> out;
    for (int row = 0; row < tbl1->rowCount() && size_t(row) < due_.size(); ++row)
        if (tbl1->item(row, 0)->checkState() == Qt::Checked) out.push_back(due_[size_t(row)]);
    return out;
}

void Tdqtxfrm::btn1Click() {
    const std::vector<Occurrence> chosen = checked();
    if (chosen.empty()) return ui::warn(QStringLiteral("请先勾选要记账的项目！"));
    const QSqlDatabase db = store::dmod1->con1();
    QStringList refused;
    QSet<QPair<QDate, QString>> expenses; // (month, Category) of the expenses recorded
    int recorded = 0;
    for (const Occurrence& o : chosen) {
        const entries::Outcome outcome = planning::recordOccurrence(db, o.templateId, o.date);
        const QString what = QStringLiteral("%1 %2/%3 %4")
                                 .arg(ui::shortDateText(o.date), o.category, o.subcategory, o.amount.text());
        switch (outcome) {
        case entries::Outcome::Done:
            ++recorded;
            if (o.kind == entries::Kind::Expense)
                expenses.insert({QDate(o.date.year(), o.date.month(), 1), o.category});
            break;
        case entries::Outcome::Overdraw:
            refused << what + QStringLiteral("：结算账户余额不足！");
            break;
        case entries::Outcome::NoSuchAccount:
            refused << what + QStringLiteral("：结算账户“%1”已不存在！").arg(o.account);
            break;
        default:
            // Decided meanwhile elsewhere (another copy of the list): nothing to do.
            break;
        }
    }
    if (recorded > 0) {
        ui::triggerDashboardRefresh();
        store::requery(*store::dmod1);
    }
    if (!refused.isEmpty())
        ui::warn(QStringLiteral("以下定期收支没有记账，仍然到期：\n") + refused.join(QLatin1Char('\n')));
    for (const auto& [month, category] : expenses)
        planning::overBudgetNotice(month, category);
    FormCreate();
    if (due_.empty()) accept();
}

void Tdqtxfrm::btn2Click() {
    const std::vector<Occurrence> chosen = checked();
    if (chosen.empty()) return ui::warn(QStringLiteral("请先勾选要跳过的项目！"));
    if (!ui::dialogs().confirm(
            ui::ownTitle(),
            QStringLiteral("跳过所勾选的 %1 项定期收支吗？跳过的不会再提醒。").arg(chosen.size()),
            ui::Icon::Question))
        return;
    const QSqlDatabase db = store::dmod1->con1();
    for (const Occurrence& o : chosen)
        (void)planning::skipOccurrence(db, o.templateId, o.date);
    FormCreate();
    if (due_.empty()) accept();
}
