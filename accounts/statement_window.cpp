// The statement window.
#include "accounts/statement_window.h"

#include "accounts/statement_model.h"
#include "accounts/statement_ops.h"
#include "entries/entry_correct_window.h"
#include "entries/entry_twins.h"
#include "loans/loan_edit.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/context_menu.h"
#include "ui/dashboard.h"
#include "ui/dialogs.h"
#include "ui/footer_grid.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using accounts::StatementModel;
using ui::FooterCell;

namespace {

const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kInGreen(0x1d, 0x6b, 0x3a);
const QColor kOutRed(0xd0, 0x10, 0x10);

// The stored row of an entry or a loan, as the correction windows take it; empty when it is gone.
QSqlRecord storedRow(const QString& table, qint64 id) {
    // Reads through the main connection. A table name and id that match no row give a default
    // QSqlRecord, whose isEmpty() btn1Click uses to tell a row deleted since listing from one
    // still stored.
    QSqlQuery q =
        store::exec(store::dmod1->con1(), QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table), {id});
    if (!q.next()) return QSqlRecord();
    return q.record();
}

} // namespace

TZHMXfrm::TZHMXfrm(QWidget* owner, qint64 accountId) : QDialog(owner), accountId_(accountId) {
    setObjectName(QStringLiteral("ZHMXfrm"));
    buildForm();
    ui::applyStandardStyle(this);
    // The first listing is this month up to today, with the date check on. The dates are set while
    // creating_ is still true, so the relist slot ignores both dateChanged signals. setChecked
    // raises no clicked signal, so the chk1 slot stays quiet too. The statement is therefore read
    // once, by the dtp2Change at the end.
    const accounts::StatementRange month = accounts::thisMonth();
    dtp1->setDate(month.from);
    dtp2->setDate(month.to);
    chk1->setChecked(true);
    creating_ = false;
    dtp2Change();
}

TZHMXfrm::~TZHMXfrm() = default;

void TZHMXfrm::buildForm() {
    setWindowTitle(QStringLiteral("账户明细"));
    // Sets the object name and hands the same widget back, so each widget is made, named and
    // stored in one expression; auto* keeps its concrete type for the member it is assigned to.
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    grp1 = named(new QGroupBox(this), "grp1");
    lbl1 = named(new QLabel(grp1), "lbl1");
    lbl1->setStyleSheet(QStringLiteral("color:#2b5f94;font-weight:bold;"));
    lbl2 = named(new QLabel(grp1), "lbl2");
    chk1 = named(new QCheckBox(QStringLiteral("日期"), grp1), "chk1");
    chk1->setToolTip(QStringLiteral("不勾选时列出全部明细"));
    dtp1 = named(new QDateEdit(grp1), "dtp1");
    dtp2 = named(new QDateEdit(grp1), "dtp2");
    for (QDateEdit* d : {dtp1, dtp2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(ui::shortDateFormat());
        d->setMinimumWidth(110);
    }
    dtp1->setAccessibleName(QStringLiteral("起始日期"));
    dtp2->setAccessibleName(QStringLiteral("截止日期"));
    auto* to = new QLabel(QStringLiteral("至"), grp1);
    auto* g1 = new QHBoxLayout(grp1);
    g1->setContentsMargins(12, 8, 12, 8);
    g1->addWidget(lbl1);
    g1->addSpacing(16);
    g1->addWidget(lbl2);
    g1->addStretch(1);
    g1->addWidget(chk1);
    g1->addWidget(dtp1);
    g1->addWidget(to);
    g1->addWidget(dtp2);

    btn1 = named(new QPushButton(QStringLiteral("修    改"), this), "btn1");
    btn2 = named(new QPushButton(QStringLiteral("删    除"), this), "btn2");
    btn3 = named(new QPushButton(QStringLiteral("关    闭"), this), "btn3");
    btn1->setToolTip(QStringLiteral("修改当前的收支记录或借入借出款项"));
    btn2->setToolTip(QStringLiteral("删除当前的转账、还款或收款，各项金额一并退回"));
    auto* buttons = new QHBoxLayout;
    auto* hint =
        new QLabel(QStringLiteral("双击一行可修改收支记录或借入借出款项；转账、还款和收款可以删除。"), this);
    hint->setStyleSheet(QStringLiteral("color:#555555;"));
    buttons->addWidget(hint, 1);
    for (QPushButton* b : {btn1, btn2, btn3}) {
        b->setMinimumSize(84, 28);
        buttons->addWidget(b);
    }

    dbgrdh = named(new ui::FooterGrid(this), "dbgrdh");
    // Each column gives its heading, width, display format and footer cell. Under 日期 the footer
    // shows a fixed caption, under 收入金额 and 支出金额 a sum, and under 备注 a count. totals() returns
    // money in, money out and the row count in that same order.
    dbgrdh->setColumns({
        {QStringLiteral("日期"), 96, QString::fromLatin1(ui::kDateColumn),
         FooterCell::staticText(QStringLiteral("合   计："))
             .align(Qt::AlignCenter)
             .colors(Qt::white, kMaroon)
             .boldFont()},
        {QStringLiteral("类别"), 96, QString(), FooterCell()},
        {QStringLiteral("摘要"), 170, QString(), FooterCell()},
        {QStringLiteral("收入金额"), 100, QStringLiteral("0.00"),
         FooterCell::sum(QStringLiteral("￥0.00")).colors(kInGreen).boldFont()},
        {QStringLiteral("支出金额"), 100, QStringLiteral("0.00"),
         FooterCell::sum(QStringLiteral("￥0.00")).colors(kOutRed).boldFont()},
        {QStringLiteral("余额"), 110, QStringLiteral("0.00"), FooterCell()},
        {QStringLiteral("备注"), 150, QString(),
         FooterCell::count(QStringLiteral("共#笔")).align(Qt::AlignCenter).colors(kMaroon).boldFont()},
    });
    // 822 is the sum of the seven column widths above: 96+96+170+100+100+110+150.
    dbgrdh->setMinimumSize(14 + 822 + 20, 380);
    list_ = new StatementModel(this);
    list_->setObjectName(QStringLiteral("qryMX"));
    // The footer takes its figures from the model's aggregates rather than from the grid's cells.
    // The model holds only the rows fetched so far, while its totals cover the whole range.
    dbgrdh->setFooterValues([this] { return list_->totals(); });
    dbgrdh->setModel(list_);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addWidget(grp1);
    main->addWidget(dbgrdh, 1);
    main->addLayout(buttons);

    QTableView* view = dbgrdh->view();
    pm1 = ui::contextMenu(this, view, QStringLiteral("pm1"));
    QAction* edit = pm1->addAction(QStringLiteral("修改"));
    QAction* del = pm1->addAction(QStringLiteral("删除"));
    QAction* closeWindow = ui::closeWindowMenu(this, QStringLiteral("pm2"), &pm2);

    // The button, the context-menu 修改 and a double-click on a row all lead to btn1Click, so the
    // three stay in step.
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    connect(btn3, &QPushButton::clicked, this, ui::guarded([this] { close(); }));
    connect(edit, &QAction::triggered, this, ui::guarded([this] { btn1Click(); }));
    connect(del, &QAction::triggered, this, ui::guarded([this] { btn2Click(); }));
    connect(view, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { btn1Click(); }));
    connect(closeWindow, &QAction::triggered, this, ui::guarded([this] { close(); }));

    // Once construction is over, any date change lists again at once.
    const auto relist = ui::guarded([this] {
        if (!creating_) dtp2Change();
    });
    connect(dtp1, &QDateEdit::dateChanged, this, relist);
    connect(dtp2, &QDateEdit::dateChanged, this, relist);
    // Connected to clicked, so it fires only on a user's click. Unchecking disables both date
    // edits and lists the account's whole history, because the range's byDate is read from chk1.
    connect(chk1, &QCheckBox::clicked, this, ui::guarded([this] {
                dtp1->setEnabled(chk1->isChecked());
                dtp2->setEnabled(chk1->isChecked());
                dtp2Change();
            }));
}

void TZHMXfrm::dtp2Change() {
    // The range is built afresh from the widgets on each call. With chk1 off, byDate is false and
    // the two dates play no part.
    list_->list(store::dmod1->con1(), accountId_, {chk1->isChecked(), dtp1->date(), dtp2->date()});
    showHeading();
}

void TZHMXfrm::showHeading() {
    // list leaves the name empty when no account has this id, so the heading says the account is
    // gone and the grid shows nothing.
    if (list_->accountName().isEmpty()) {
        lbl1->setText(QStringLiteral("该账户已不存在"));
        lbl2->clear();
        return;
    }
    lbl1->setText(QStringLiteral("账户：%1").arg(list_->accountName()));
    lbl2->setText(QStringLiteral("当前余额：%1").arg(list_->balance().text()));
}

void TZHMXfrm::btn1Click() {
    // currentRow is below zero when the grid has no current row, for example on an empty
    // statement.
    const int row = dbgrdh->currentRow();
    if (row < 0) return ui::warn(QStringLiteral("没有可操作记录！"));
    // rowAt reads the row if the grid has not fetched that far yet.
    const StatementModel::Row r = list_->rowAt(row);
    QSqlRecord stored;
    // Entry rows open the entry correction window, and borrowing and lending rows open the loan
    // window on their stored row. Moves cannot be edited. Rows of FromStart (the opening amount
    // and where history starts) fall to default.
    switch (r.source) {
    case accounts::FromEntry: {
        stored = storedRow(QStringLiteral("收支表"), r.id);
        // Breaking with an empty record skips the window and lands on the not-found handling after
        // the switch.
        if (stored.isEmpty()) break;
        // The stored 收支类别, not the listed row, picks the income or expense twin.
        const bool income = stored.value(QStringLiteral("收支类别")).toString() == QStringLiteral("收入");
        TEntryCorrectionWindow window(income ? entries::incomeTwin() : entries::expenseTwin(), stored, this);
        ui::dialogs().runModal(window);
        break;
    }
    case accounts::FromBorrowing:
    case accounts::FromLending: {
        const bool borrowing = r.source == accounts::FromBorrowing;
        stored = storedRow(borrowing ? QStringLiteral("借入") : QStringLiteral("借出"), r.id);
        if (stored.isEmpty()) break;
        loans::LoanCorrectWindow window(this, borrowing ? loans::borrowingSide() : loans::lendingSide(),
                                        stored);
        ui::dialogs().runModal(window);
        break;
    }
    case accounts::FromMove:
        return ui::warn(QStringLiteral("转账、还款和收款不能修改：记错了请删除后重新记录。"));
    default:
        return ui::warn(QStringLiteral("这一行不是一笔记录，不能修改。"));
    }
    // The row went after the statement was listed: listing again drops it from the grid before the
    // warning appears.
    if (stored.isEmpty()) {
        dtp2Change();
        return ui::warn(QStringLiteral("该记录已不存在。"));
    }
    // However the correction window closed, the statement shows the stored figures again.
    dtp2Change();
}

void TZHMXfrm::btn2Click() {
    const int row = dbgrdh->currentRow();
    if (row < 0) return ui::warn(QStringLiteral("没有可操作记录！"));
    const StatementModel::Row r = list_->rowAt(row);
    // Only rows from 资金往来 go through undoMove. Entries and loans are refused here.
    if (r.source != accounts::FromMove)
        return ui::warn(
            QStringLiteral("这里只能删除转账、还款和收款；收支记录和借入借出款项请在各自的窗口中删除。"));
    // r.kind is the row's 类别, so the question names 转账, 还款 or 收款.
    if (!ui::dialogs().confirm(
            QStringLiteral("删除记录"),
            QStringLiteral("你确定要删除这笔%1？涉及的账户和借贷金额将一并退回。").arg(r.kind),
            ui::Icon::Question))
        return;
    // undoMove runs its own transaction; a database failure throws DbError out of this slot.
    const accounts::UndoOutcome outcome = accounts::undoMove(store::dmod1->con1(), r.id);
    // The statement is listed again and the data module requeried whatever the outcome, so even
    // after a refusal the grid shows the stored figures before any warning.
    dtp2Change();
    store::requery(*store::dmod1);
    switch (outcome) {
    case accounts::UndoOutcome::Done:
        // Only a completed undo moved balances, so only this case refreshes the dashboard.
        ui::triggerDashboardRefresh();
        return;
    case accounts::UndoOutcome::Overdraw:
        return ui::warn(QStringLiteral("该笔资金已经被使用，账户余额不足，不能删除！"));
    case accounts::UndoOutcome::LoanGone:
        return ui::warn(QStringLiteral("这笔%1所属的款项已经删除，不能再退回。").arg(r.kind));
    case accounts::UndoOutcome::NoSuchMove:
        return ui::warn(QStringLiteral("该记录已不存在。"));
    }
}
