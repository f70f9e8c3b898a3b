// The Borrowing and Lending list windows.
#include "loans/loan_list.h"

#include "exports/export_ui.h"
#include "loans/loan_edit.h"
#include "loans/loan_ui.h"
#include "loans/pay_back.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/context_menu.h"
#include "ui/dashboard.h"
#include "ui/dialogs.h"
#include "ui/double_click.h"
#include "ui/footer_grid.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"
#include "ui_loan_list.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>

using store::Money;

namespace loans {

namespace {

// The warning the correct, pay back and delete commands give when the grid has no current record.
const QString noRow = QStringLiteral("没有可操作记录！");

} // namespace

// The borrowing list's settings, built once on first call and returned by reference, which
// LoanListWindow keeps in side_ for the window's whole life. The fields follow LoanListSide's
// order: deleting here checks the account's balance, and no separator follows 还款.
const LoanListSide& borrowingList() {
    static const LoanListSide side{
        Kind::Borrowing,
        QStringLiteral("JRfrm"),
        QStringLiteral("借入款项管理"),
        QStringLiteral("dbgrdh"),
        QStringLiteral("还款(请先选择表中还款对象)"),
        QStringLiteral("共计#条借入款记录"),
        QStringLiteral("N4"),
        QStringLiteral("N5"),
        QStringLiteral("N6"),
        QString(),
        QStringLiteral("该借款项有还款记录且未完成还款，不能删除!"),
        true,
    };
    return side;
}

// The lending list's settings in the same field order: its delete entry is N7, a separator named
// N6 follows 还款, and deleting skips the balance check.
const LoanListSide& lendingList() {
    static const LoanListSide side{
        Kind::Lending,
        QStringLiteral("JCfrm"),
        QStringLiteral("借出款项管理"),
        QStringLiteral("dbgrdh1dbgrdh"),
        QStringLiteral("收款(请先选择表中还款对象)"),
        QStringLiteral("共计#借出款记录"),
        QStringLiteral("N7"),
        QStringLiteral("N4"),
        QStringLiteral("N5"),
        QStringLiteral("N6"),
        QStringLiteral("该记录有还款记录且未完成还款，不能删除!"),
        false,
    };
    return side;
}

// The grid's seven columns each give a header, width, display format and footer cell. The amount
// and returned headers come from tableOf(side.kind), so they match that side's column names.
LoanListWindow::LoanListWindow(QWidget* owner, const LoanListSide& side)
    : QDialog(owner), side_(side), form(std::make_unique<Ui::LoanListForm>()) {
    form->setupUi(this);
    setObjectName(side.name);
    setWindowTitle(side.caption);
    ui::applyStandardStyle(this);
    grp1 = form->grp1;
    btn1 = form->btn1;
    btn4 = form->btn4;
    btn2 = form->btn2;
    btn3 = form->btn3;
    btn3->setText(side.payBackText);
    // Each button is made 16 pixels wider than its size hint.
    for (QPushButton* b : {btn1, btn4, btn2, btn3})
        b->setMinimumWidth(b->sizeHint().width() + 16);

    const LoanTable& t = tableOf(side.kind);
    dbgrdh = form->dbgrdh;
    dbgrdh->setObjectName(side.gridName);
    dbgrdh->setListName(side.caption);
    using ui::FooterCell;
    dbgrdh->setColumns({
        {QStringLiteral("日期"), 80, QString::fromLatin1(ui::kDateColumn),
         FooterCell::staticText(QStringLiteral("合  计：")).align(Qt::AlignCenter)},
        {QStringLiteral("结算账户"), 80, QString(), {}},
        {t.amount, 70, QStringLiteral("0.00"), FooterCell::sum(QStringLiteral("￥0.00"))},
        {t.back, 70, QStringLiteral("0.00"), FooterCell::sum(QStringLiteral("￥0.00"))},
        {QStringLiteral("余额"), 70, QStringLiteral("0.00"), FooterCell::sum(QStringLiteral("￥0.00"))},
        {QStringLiteral("借款人"), 80, QString(), {}},
        {QStringLiteral("备注"), 180, QString(), FooterCell::count(side.countFormat).align(Qt::AlignCenter)},
    });
    // The model is the data module's shared query for this side. relist fills it before the grid
    // gets it and throws store::DbError when the query fails, so construction fails too.
    QSqlQueryModel* model = side.kind == Kind::Borrowing ? store::dmod1->qryJR : store::dmod1->qryJC;
    // Every loan is listed, so the totals the triggers keep are the footer's.
    dbgrdh->setFooterQuery(footerStatement(side.kind));
    relist(*store::dmod1, side.kind);
    dbgrdh->setModel(model);

    QTableView* view = dbgrdh->view();
    pm1 = ui::contextMenu(this, view, QStringLiteral("pm1"));
    // Adds one context menu entry and names it.
    const auto entry = [this](const QString& name, const QString& text) {
        QAction* a = pm1->addAction(text);
        a->setObjectName(name);
        return a;
    };
    QAction* N2 = entry(QStringLiteral("N2"), QStringLiteral("添加"));
    QAction* N3 = entry(QStringLiteral("N3"), QStringLiteral("修改"));
    QAction* del = entry(side.deleteName, QStringLiteral("删除"));
    pm1->addSeparator()->setObjectName(side.separatorName);
    QAction* pay = entry(side.payBackName, QStringLiteral("还款"));
    // Only the lending side names a trailing separator.
    if (!side.trailingSeparator.isEmpty()) pm1->addSeparator()->setObjectName(side.trailingSeparator);
    // The export entries are appended after the loan entries.
    exports::enableListExport(dbgrdh, pm1);

    QAction* N1 = ui::closeWindowMenu(this, QStringLiteral("pm2"), &pm2);
    connect(N1, &QAction::triggered, this, ui::guarded([this] { close(); }));

    // Each handler runs through ui::guarded. The menu entries only click the matching button, so a
    // menu choice and a button press run the same guarded handler.
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(btn4, &QPushButton::clicked, this, ui::guarded([this] { btn4Click(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    connect(btn3, &QPushButton::clicked, this, ui::guarded([this] { btn3Click(); }));
    connect(N2, &QAction::triggered, btn1, &QPushButton::click);
    connect(N3, &QAction::triggered, btn4, &QPushButton::click);
    connect(del, &QAction::triggered, btn2, &QPushButton::click);
    connect(pay, &QAction::triggered, btn3, &QPushButton::click);
    // A double-click on the grid works as 修改.
    ui::onDoubleClick(view, [this] { btn4->click(); });
}

LoanListWindow::~LoanListWindow() = default;

// The add window lives on the stack, so it is destroyed as soon as runModal returns.
void LoanListWindow::btn1Click() {
    if (side_.kind == Kind::Borrowing) {
        TaddJRfrm w(this);
        ui::dialogs().runModal(w);
    } else {
        TaddJCfrm w(this);
        ui::dialogs().runModal(w);
    }
}

// The current record goes to the correct window as its row.
void LoanListWindow::btn4Click() {
    const QSqlRecord row = dbgrdh->currentRecord();
    if (!hasRow(row)) return ui::warn(noRow);
    if (side_.kind == Kind::Borrowing) {
        TupdateJRfrm w(this, row);
        ui::dialogs().runModal(w);
    } else {
        Tupdatejcfrm w(this, row);
        ui::dialogs().runModal(w);
    }
}

// The pay back windows are TJRHKfrm for a Borrowing and TJCSKfrm for a Lending, each given the
// current row.
void LoanListWindow::btn3Click() {
    const QSqlRecord row = dbgrdh->currentRecord();
    if (!hasRow(row)) return ui::warn(noRow);
    if (side_.kind == Kind::Borrowing) {
        TJRHKfrm w(this, row);
        ui::dialogs().runModal(w);
    } else {
        TJCSKfrm w(this, row);
        ui::dialogs().runModal(w);
    }
}

// The grid's figures are checked first, in order: a current row, then a partly returned loan, then
// (Borrowing only) an account that can no longer give the amount. After confirmation, deleteLoan
// judges the stored figures again.
void LoanListWindow::btn2Click() {
    const LoanTable& t = tableOf(side_.kind);
    const QSqlRecord row = dbgrdh->currentRecord();
    const QString account = row.value(QStringLiteral("结算账户")).toString();
    const QString used = QStringLiteral("该笔资金已经被使用，结算账户余额不足！");
    // An account that is gone holds nothing.
    const store::AccountStanding standing =
        side_.deleteChecksBalance
            ? store::accountStanding(store::dmod1->con1(), account).value_or(store::AccountStanding{})
            : store::AccountStanding{};
    if (!hasRow(row)) return ui::warn(noRow);
    const Money outstanding = rowMoney(row, QStringLiteral("余额"));
    // Example: amount 1000.00, back 400.00, 余额 600.00 is refused. Back 1000.00 with 余额 0.00
    // passes, because nothing is outstanding.
    if (!rowMoney(row, t.back).isZero() && !outstanding.isZero()) return ui::warn(side_.partlyReturned);
    // A fully returned loan passes even when the account cannot give its amount.
    if (side_.deleteChecksBalance && !store::mayGive(standing, rowMoney(row, t.amount)) &&
        !outstanding.isZero())
        return ui::warn(used);
    if (!ui::dialogs().confirm(QStringLiteral("删除借入款记录"),
                               QStringLiteral("你确定要删除该条借入款记录？"), ui::Icon::Question))
        return;
    // The row may have moved on since the list read it: the operation judges the stored figures.
    const Outcome outcome =
        deleteLoan(store::dmod1->con1(), side_.kind, row.value(QStringLiteral("id")).toLongLong());
    // Any other outcome, such as NoSuchLoan, shows no message, and the list is refreshed whatever
    // the outcome.
    if (outcome == Outcome::PartlyReturned) ui::warn(side_.partlyReturned);
    if (outcome == Outcome::Overdraw) ui::warn(used);
    refreshAfterChange(side_.kind);
}

// Both commands open the list modally above owner and return when it closes.
void borrowingsCommand(QWidget* owner) {
    TJRfrm w(owner);
    ui::dialogs().runModal(w);
}

void lendingsCommand(QWidget* owner) {
    TJCfrm w(owner);
    ui::dialogs().runModal(w);
}

} // namespace loans
