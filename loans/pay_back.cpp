// The repayment and collection windows.
#include "loans/pay_back.h"

#include "accounts/account_ops.h"
#include "loans/loan_ui.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/amount_check.h"
#include "ui/calculator_hook.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"
#include "ui_pay_back.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using store::Money;

namespace loans {

// Built once on first call and kept for the program's life. That matters because each window holds
// its side by reference in side_. The fields follow PayBackSide's order. The repayment side judges
// the typed amount and is limited by the paying account's balance.
const PayBackSide& repaymentSide() {
    static const PayBackSide side{
        Kind::Borrowing,
        QStringLiteral("JRHKfrm"),
        QStringLiteral("还款"),
        QStringLiteral("grp2"),
        QStringLiteral("grp1"),
        QStringLiteral("您现在正准备给:"),
        QStringLiteral("lbl2"),
        QStringLiteral("还款"),
        QStringLiteral("待还款余额："),
        QStringLiteral("本次还款金额："),
        QStringLiteral("\"本次还款金额\"不能为空，且必须为正的数字!"),
        QStringLiteral("您超出了需要还款的额度，请重新输入！\n\n  如果有利息产生请纳入支出款项！"),
        true,
        true,
        QStringLiteral("本次还款成功！"),
    };
    return side;
}

// The collection side differs in kind, names and texts, and both flags are off. Its amount is
// judged as it would be stored, and no account balance is shown or checked.
const PayBackSide& collectionSide() {
    static const PayBackSide side{
        Kind::Lending,
        QStringLiteral("JCSKfrm"),
        QStringLiteral("收款"),
        QStringLiteral("grp1"),
        QStringLiteral("grp2"),
        QStringLiteral("您现在正准备向："),
        QStringLiteral("lbl5"),
        QStringLiteral("收款。"),
        QStringLiteral("待收款余额："),
        QStringLiteral("本次收款金额："),
        QStringLiteral("\"本次收款金额\"不能为空，且必须为正的数字!"),
        QStringLiteral("您超出了需要收款的额度，请重新输入！\n\n  如果有利息产生请纳入收入款项！"),
        false,
        false,
        QStringLiteral("本次收款成功！"),
    };
    return side;
}

// form owns the generated widgets, and the named members below copy its pointers so the rest of
// the class reads the same on both sides.
PayBackWindow::PayBackWindow(QWidget* owner, const PayBackSide& side, const QSqlRecord& current)
    : QDialog(owner), side_(side), row_(current), form(std::make_unique<Ui::PayBackForm>()) {
    form->setupUi(this);
    setObjectName(side.name);
    setWindowTitle(side.caption);
    ui::applyStandardStyle(this);
    grpHead = form->grpHead;
    grpAmount = form->grpAmount;
    lbl1 = form->lbl1;
    lblHead = form->lblHead;
    lbl7 = form->lbl7;
    dbtxt2 = form->dbtxt2;
    lbl3 = form->lbl3;
    edt1 = form->edt1;
    lbl4 = form->lbl4;
    cbb1 = form->cbb1;
    btn1 = form->btn1;
    btn2 = form->btn2;
    // The two sides name their boxes and labels differently; the balance row is the repayment's.
    grpHead->setObjectName(side.headGroup);
    grpAmount->setObjectName(side.amountGroup);
    // The balance label takes the name "lbl5", which the collection side gives to its head label
    // instead. For the collection both widgets are deleted and their pointers left null, so lbl6
    // may be used only while limitedByBalance holds.
    if (side.limitedByBalance) {
        lblBalance = form->lblBalance;
        lbl6 = form->lbl6;
        lblBalance->setObjectName(QStringLiteral("lbl5"));
    } else {
        delete form->lblBalance;
        delete form->lbl6;
        form->lblBalance = form->lbl6 = nullptr;
    }
    lblHead->setObjectName(side.headName);
    lbl1->setText(side.lead);
    lbl7->setText(side.outstandingLabel);
    // The label shows the figure; the caption says what it is.
    dbtxt2->setAccessibleDescription(side.outstandingLabel);
    lbl3->setText(side.amountLabel);

    form->dtp1->setDisplayFormat(ui::shortDateFormat());
    form->dtp1->setDate(store::clock().today());
    ui::attachCalculator(edt1);
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { reject(); }));
    // FormCreate fills the account list before cbb1's signal is connected, so clearing and
    // refilling the combo box fires no cbb1Change. FormCreate calls it once itself when the
    // balance is shown.
    FormCreate();
    if (side.limitedByBalance)
        connect(cbb1, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cbb1Change(); }));
    edt1->setFocus();
}

PayBackWindow::~PayBackWindow() = default;

void PayBackWindow::FormCreate() {
    lblHead->setText(row_.value(QStringLiteral("借款人")).toString() + side_.headSuffix);
    dbtxt2->setText(rowMoneyText(row_, QStringLiteral("余额")));
    cbb1->clear();
    cbb1->addItems(accounts::accountNames(store::dmod1->con1()));
    cbb1->setCurrentIndex(cbb1->count() ? 0 : -1);
    if (side_.limitedByBalance) cbb1Change();
}

// Re-read for each chosen account. standing_ stays empty when no standing is found, and the label
// is then blank.
void PayBackWindow::cbb1Change() {
    standing_ = store::accountStanding(store::dmod1->con1(), cbb1->currentText());
    lbl6->setText(standing_ ? store::standingText(*standing_) : QString());
}

// Each refusal leaves the window open, with the amount emptied and focused for a new try.
void PayBackWindow::refuseAmount(const QString& text) {
    ui::warn(text);
    edt1->clear();
    edt1->setFocus();
}

// The window's own figures are checked first. payBack then checks again against the database,
// where the loan or the account may have changed since the list row was read.
void PayBackWindow::btn1Click() {
    const qint64 id = row_.value(QStringLiteral("id")).toLongLong();
    const QString text = edt1->text();
    const QString account = cbb1->currentText();
    const std::optional<Money> amount = ui::amountCheck(text);
    // An amount that is stored as 0.00 would pay nothing back: refused on either side.
    if (!amount || *amount <= Money()) return refuseAmount(side_.amountRefusal);
    const Money outstanding = rowMoney(row_, QStringLiteral("余额"));
    // Example: with 100.00 outstanding, typing 100.004 is refused on the repayment side, because
    // the typed number is above. The collection side compares the amount it would store instead.
    const bool above = side_.judgesTypedAmount ? store::parseAmount(text).exactCompare(outstanding) > 0
                                               : *amount > outstanding;
    if (above) return refuseAmount(side_.aboveRefusal);
    const QString overdraw = QStringLiteral("该结算账户余额不足！");
    // With no standing read, an empty AccountStanding is passed to mayGive.
    if (side_.limitedByBalance && !store::mayGive(standing_.value_or(store::AccountStanding{}), *amount))
        return refuseAmount(overdraw);

    const accounts::MoveNote note{form->dtp1->date(), store::trimmedText(form->edt2->text())};
    switch (payBack(store::dmod1->con1(), side_.kind, id, account, *amount, note)) {
    case Outcome::Done:
        break;
    case Outcome::AboveOutstanding:
        return refuseAmount(side_.aboveRefusal);
    case Outcome::Overdraw:
        return refuseAmount(overdraw);
    case Outcome::NoSuchAccount:
        // reportGone re-reads the lists and throws, so neither of these cases falls through to the
        // next.
        reportGone(side_.kind, QStringLiteral("账户“%1”").arg(account));
    case Outcome::NoSuchLoan:
        reportGone(side_.kind, QStringLiteral("该记录"));
    // Any other outcome is answered as a bad amount.
    default:
        return refuseAmount(side_.amountRefusal);
    }
    // Only Done reaches here. The lists and the dashboard are refreshed before the message, then
    // the window closes as accepted.
    refreshAfterChange(side_.kind);
    ui::inform(side_.done);
    accept();
}

} // namespace loans
