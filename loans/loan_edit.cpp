// The add and correct windows of Borrowings and Lendings.
#include "loans/loan_edit.h"

#include "accounts/account_ops.h"
#include "loans/loan_ui.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/amount_check.h"
#include "ui/calculator_hook.h"
#include "ui/guard.h"
#include "ui/window_style.h"
#include "ui_loan_edit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using store::Money;

namespace loans {

namespace {

// The add order, which ends on the date. Both add windows and the lending correct window use it,
// while the borrowing correct window starts at the date instead.
const QStringList fieldsFirst = {"edt1", "edt2", "edt3", "cbb1", "dtp1"};

// The correct windows keep a frame of their own and open at one place on the screen.
} // namespace

// A function-local static, built on the first call; the returned reference stays valid until the
// program exits. The fields are positional, so their order must follow the declaration of
// LoanSide. On the borrowing side no balance is shown and the overdraw text on adding is empty.
const LoanSide& borrowingSide() {
    static const LoanSide side{
        Kind::Borrowing,
        QStringLiteral("借入金额"),
        false,
        QStringLiteral("addJRfrm"),
        QStringLiteral("添加借入款记录"),
        QStringLiteral("updateJRfrm"),
        QStringLiteral("修改借入款项"),
        fieldsFirst,
        {"dtp1", "cbb1", "edt1", "edt2", "edt3"},
        QStringLiteral("\"借入金额\"不能为空，且必须为正的数字"),
        false,
        QString(),
        QStringLiteral("\"借款人\"不能为空"),
        false,
        QStringLiteral(" 借入记录添加成功！"),
        QStringLiteral("\"借入金额\"不能为空且必须为正的数字！"),
        QStringLiteral("\"借款人\"不能为空"),
        QStringLiteral("借入金额不能小于已偿还金额！"),
        {QStringLiteral("原账户该笔借入款已经被使用，结算账户余额不足！"), ui::Icon::None, false, false},
        {QStringLiteral("该笔借入款已经被使用，结算账户余额不足!"), ui::Icon::None, true, true},
        QStringLiteral("\n借入记录更新成功！\n"),
    };
    return side;
}

// The lending side shows the balance, uses one tab order for both windows, and gives the same
// warning text whether the corrected loan stays on its account or moves.
const LoanSide& lendingSide() {
    static const LoanSide side{
        Kind::Lending,
        QStringLiteral("借出金额"),
        true,
        QStringLiteral("addJCfrm"),
        QStringLiteral("添加借出款纪录"),
        QStringLiteral("updatejcfrm"),
        QStringLiteral("修改借出款记录"),
        fieldsFirst,
        fieldsFirst,
        QStringLiteral("\"借出金额\"不能为空，且必须为正的数字！"),
        true,
        QStringLiteral("转出账户余额不足！"),
        QStringLiteral("\"借款人\"不能为空！"),
        true,
        QStringLiteral("借出记录添加成功!"),
        QStringLiteral("\"借出金额\"不能为空且必须为正的数字！"),
        QStringLiteral("\"借款人\"不能为空"),
        QStringLiteral("借出金额不能小于已收还款金额！"),
        {QStringLiteral("该结算账户余额不足！"), ui::Icon::Warning, true, false},
        {QStringLiteral("该结算账户余额不足！"), ui::Icon::Warning, true, false},
        QStringLiteral("借出记录更新成功！"),
    };
    return side;
}

// Both windows share this form. The generated UI creates the widgets, and the public pointers are
// copies into it. Whether the object name and caption are the add or correct pair depends only on
// correcting.
LoanForm::LoanForm(QWidget* owner, const LoanSide& side, bool correcting)
    : QDialog(owner), side_(side), form(std::make_unique<Ui::LoanEditForm>()) {
    form->setupUi(this);
    setObjectName(correcting ? side.correctName : side.addName);
    setWindowTitle(correcting ? side.correctCaption : side.addCaption);
    grp1 = form->grp1;
    grp2 = form->grp2;
    lbl8 = form->lbl8;
    lbl1 = form->lbl1;
    dtp1 = form->dtp1;
    lbl2 = form->lbl2;
    cbb1 = form->cbb1;
    lbl3 = form->lbl3;
    edt1 = form->edt1;
    lbl4 = form->lbl4;
    edt2 = form->edt2;
    lbl5 = form->lbl5;
    edt3 = form->edt3;
    btn1 = form->btn1;
    btn2 = form->btn2;
    lbl8->setText(
        QStringLiteral("说明：\"%1\"默认小数点为两位，多余部分将被自动四舍五入。").arg(side.amountField));
    lbl3->setText(side.amountField + QStringLiteral("："));
    if (side.showsBalance) {
        lbl6 = form->lbl6;
        lbl7 = form->lbl7;
    } else {
        // The borrowing windows show no balance.
        delete form->lbl6;
        delete form->lbl7;
        form->lbl6 = form->lbl7 = nullptr;
    }
    // Each label's shortcut moves the focus to the field beside it.
    for (auto [l, w] :
         {std::pair<QLabel*, QWidget*>{lbl1, dtp1}, {lbl2, cbb1}, {lbl3, edt1}, {lbl4, edt2}, {lbl5, edt3}})
        l->setBuddy(w);

    ui::attachCalculator(edt1);
    // The tab chain is the side's order followed by btn1 and btn2, each widget linked to the one
    // before it. Focus starts on the first name: the date in the borrowing correct window, edt1
    // everywhere else.
    const QStringList& order = correcting ? side.correctTabOrder : side.addTabOrder;
    QWidget* previous = nullptr;
    for (const QString& name : order + QStringList{QStringLiteral("btn1"), QStringLiteral("btn2")}) {
        QWidget* w = findChild<QWidget*>(name);
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    findChild<QWidget*>(order.first())->setFocus();
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { reject(); }));
    // Only windows that show a balance re-read the standing when the account changes. Borrowing
    // windows keep whatever standing_ their FormCreate read.
    if (side.showsBalance)
        connect(cbb1, &QComboBox::currentIndexChanged, this, ui::guarded([this] { showBalance(); }));
}

LoanForm::~LoanForm() = default;

// The standing read here is cached in standing_, which the balance checks on saving use later. An
// account whose standing cannot be read leaves standing_ empty and the label blank.
void LoanForm::showBalance() {
    standing_ = store::accountStanding(store::dmod1->con1(), cbb1->currentText());
    if (lbl7) lbl7->setText(standing_ ? store::standingText(*standing_) : QString());
}

void LoanForm::fillAccounts(const QString& first) {
    // The signals are blocked so that clearing and refilling the list does not call showBalance
    // once per change; callers call it once after filling. A null first adds no head item. An
    // empty account list leaves the index at -1 and the text empty, and adding refuses that.
    const QSignalBlocker quiet(cbb1);
    cbb1->clear();
    if (!first.isNull()) cbb1->addItem(first);
    cbb1->addItems(accounts::accountNames(store::dmod1->con1()));
    cbb1->setCurrentIndex(cbb1->count() ? 0 : -1);
}

LoanAddWindow::LoanAddWindow(QWidget* owner, const LoanSide& side) : LoanForm(owner, side, false) {
    ui::applyStandardStyle(this);
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    FormCreate();
}

void LoanAddWindow::FormCreate() {
    dtp1->setDate(store::clock().today());
    fillAccounts(QString());
    if (side_.showsBalance) showBalance();
}

void LoanAddWindow::refuseAmount(const QString& text) {
    ui::warn(text);
    edt1->clear();
    edt1->setFocus();
}

// The checks run in this order: the account exists, the amount is positive, the lending balance
// allows it, and a borrower is named. Only then is the loan written, so the first failing check is
// the only message shown.
void LoanAddWindow::btn1Click() {
    const QSqlDatabase db = store::dmod1->con1();
    // The balance may have moved since it was shown; the label keeps the figure it showed.
    if (side_.addRefusesOverdraw) standing_ = store::accountStanding(db, cbb1->currentText());
    const QString account = cbb1->currentText();
    if (account.isEmpty()) return ui::warn(QStringLiteral("还没有建立资金账户，请先去添加！"));
    const QString text = edt1->text();
    const std::optional<Money> amount = ui::amountCheck(text);
    // Positive as stored: 0.001 would be a loan of 0.00 that counts in the list and can never be
    // paid back.
    if (!amount || *amount <= Money()) return refuseAmount(side_.addAmountRefusal);
    // An account whose standing could not be read is judged by a default standing.
    if (side_.addRefusesOverdraw && !store::mayGive(standing_.value_or(store::AccountStanding{}), *amount))
        return refuseAmount(side_.overdrawRefusal);
    if (edt2->text().isEmpty()) {
        ui::warn(side_.addPersonRefusal);
        edt2->setFocus();
        return;
    }
    // Text is trimmed only on sides set to do so on adding. Lending trims; borrowing stores the
    // borrower and note as typed.
    const auto stored = [this](const QString& t) { return side_.addTrims ? store::trimmedText(t) : t; };
    const LoanFields f{dtp1->date(), account, *amount, stored(edt2->text()), stored(edt3->text())};
    // The store makes its own checks. An Overdraw from it gets the same refusal, and the cleared
    // amount, as the check above.
    switch (addLoan(db, side_.kind, f)) {
    case Outcome::Done:
        break;
    case Outcome::Overdraw:
        return refuseAmount(side_.overdrawRefusal);
    case Outcome::NoSuchAccount:
        reportGone(side_.kind, QStringLiteral("账户“%1”").arg(account));
    default:
        return refuseAmount(side_.addAmountRefusal);
    }
    // This is reached only on Done. The lists are refreshed before the message, and accept closes
    // the window.
    refreshAfterChange(side_.kind);
    ui::inform(side_.addDone);
    accept();
}

// row_ is a copy of the chosen record, read by column name: 日期, 结算账户, 借款人, 备注 and id.
LoanCorrectWindow::LoanCorrectWindow(QWidget* owner, const LoanSide& side, const QSqlRecord& current)
    : LoanForm(owner, side, true), row_(current) {
    // Not the standard style: a frame that resizes, with minimise and maximise boxes.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // Placed like every other window: over the main window, not at a fixed spot of the screen.
    ui::fitWindow(this);
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    FormCreate();
}

void LoanCorrectWindow::FormCreate() {
    const QString date = row_.value(QStringLiteral("日期")).toString();
    // An empty date falls back to today; any other date is read as ISO.
    dtp1->setDate(date.isEmpty() ? store::clock().today() : QDate::fromString(date, Qt::ISODate));
    // The row's own account heads the list, and comes again among all the others.
    fillAccounts(row_.value(QStringLiteral("结算账户")).toString());
    edt1->setText(rowMoneyText(row_, side_.amountField));
    edt2->setText(row_.value(QStringLiteral("借款人")).toString());
    edt3->setText(row_.value(QStringLiteral("备注")).toString());
    // showBalance runs on both sides here. This gives even the borrowing window, which has no
    // labels, the standing of the row's own account.
    showBalance();
}

void LoanCorrectWindow::restoreAmount(bool focus) {
    edt1->setText(rowMoneyText(row_, side_.amountField));
    if (focus) edt1->setFocus();
}

// Checks run in this order: a positive amount, a borrower, not below what was returned, and enough
// balance. The store is written to only after all of them pass.
void LoanCorrectWindow::btn1Click() {
    const LoanTable& t = tableOf(side_.kind);
    const QString text = edt1->text();
    // Two readings are kept. amount is the rounded figure that gets stored, while typed keeps the
    // text as typed for the comparisons against stored figures.
    const store::AmountParse typed = store::parseAmount(text);
    const std::optional<Money> amount = ui::amountCheck(text);
    if (!amount || *amount <= Money()) {
        ui::warn(side_.correctAmountRefusal);
        return restoreAmount(true);
    }
    if (edt2->text().isEmpty()) {
        ui::warn(side_.correctPersonRefusal);
        edt2->setFocus();
        return;
    }
    const auto belowReturned = [this] {
        ui::warn(side_.belowReturnedRefusal);
        restoreAmount(true);
    };
    // The new amount may not be less than what was already returned, from the side's returned
    // column. On refusal the row's stored amount is put back.
    if (typed.exactCompare(rowMoney(row_, t.back)) < 0) return belowReturned();

    const QString account = cbb1->currentText();
    const bool same = account == row_.value(QStringLiteral("结算账户")).toString();
    const Money stored = rowMoney(row_, t.amount);
    const store::AccountStanding standing = standing_.value_or(store::AccountStanding{});
    bool shortOfMoney;
    // For borrowing, standing_ is still the row's own account, so on a move it is the old account
    // that must give up the whole stored amount. On the same account, with stored 500 and
    // available 100, typing 300 is refused because it is less than 500 − 100 = 400. Typing 450
    // passes.
    if (side_.kind == Kind::Borrowing)
        // The borrowed money leaves the account again: on the same account the typed decrease
        // (stored minus typed, judged as typed) must be within what it may give, on a move the
        // whole stored amount.
        shortOfMoney =
            same ? typed.exactCompare(stored - standing.available()) < 0 : !store::mayGive(standing, stored);
    else
        // Lent money leaves the chosen account: the rise on the same account, all of it on a move.
        shortOfMoney = !store::mayGive(standing, same ? *amount - stored : *amount);
    // Staying on the same account picks sameShort and a move picks movedShort. The side's refusal
    // also decides the icon, whether the amount is restored and whether focus returns.
    const auto refuseShort = [this, same] {
        const BalanceRefusal& r = same ? side_.sameShort : side_.movedShort;
        ui::dialogs().message(ui::ownTitle(), r.text, r.icon);
        if (r.restore) restoreAmount(r.focus);
    };
    if (shortOfMoney) return refuseShort();

    const LoanFields f{dtp1->date(), account, *amount, store::trimmedText(edt2->text()),
                       store::trimmedText(edt3->text())};
    // The id is read as a long long. BelowReturned and Overdraw from the store reuse the refusals
    // of the checks above.
    switch (correctLoan(store::dmod1->con1(), side_.kind, row_.value(QStringLiteral("id")).toLongLong(), f)) {
    case Outcome::Done:
        break;
    case Outcome::BelowReturned:
        return belowReturned();
    case Outcome::Overdraw:
        return refuseShort();
    case Outcome::NoSuchAccount:
        reportGone(side_.kind, QStringLiteral("账户“%1”").arg(account));
    case Outcome::NoSuchLoan:
        reportGone(side_.kind, QStringLiteral("该记录"));
    default:
        ui::warn(side_.correctAmountRefusal);
        return restoreAmount(true);
    }
    // Only Done reaches this point. The lists are refreshed, the message shown, and the window
    // closed as accepted.
    refreshAfterChange(side_.kind);
    ui::inform(side_.correctDone);
    accept();
}

} // namespace loans
