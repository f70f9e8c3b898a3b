// The add-account window.
#include "accounts/add_account.h"

#include "accounts/account_ops.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/amount_check.h"
#include "ui/calculator_hook.h"
#include "ui/dashboard.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/window_style.h"
#include "ui_add_account.h"

// The form is built from the designer file. Both amount edits get the calculator, and every
// handler is wrapped by ui::guarded, so a store::DbError raised inside a click is handled by that
// wrapper.
Taddfrm::Taddfrm(QWidget* owner) : QDialog(owner), form(std::make_unique<Ui::Taddfrm>()) {
    form->setupUi(this);
    ui::applyStandardStyle(this);
    ui::attachCalculator(form->edt2);
    ui::attachCalculator(form->edt3);
    connect(form->cbb1, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cbb1Change(); }));
    connect(form->btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(form->btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
}

Taddfrm::~Taddfrm() = default;

void Taddfrm::btn1Click() {
    // Emptiness is judged on the raw text, before trimming.
    if (form->edt1->text().isEmpty()) {
        ui::warn(QStringLiteral("账户名称不能为空！"));
        form->edt1->setFocus();
        return;
    }
    if (form->edt2->text().isEmpty()) {
        ui::warn(QStringLiteral("初始金额不能为空！"));
        form->edt2->setFocus();
        return;
    }
    const QSqlDatabase db = store::dmod1->con1();
    const QString name = store::trimmedText(form->edt1->text());
    const auto refuseName = [this] {
        ui::warn(QStringLiteral("该账户名称已经存在"));
        form->edt1->clear();
        form->edt1->setFocus();
    };
    const auto refuseAmount = [this] {
        ui::warn(QStringLiteral("\"起始金额\"必须是不小于0的数字"));
        form->edt2->clear();
        form->edt2->setFocus();
    };
    // This early name check refuses before any amount is parsed. addAccount checks again inside
    // its transaction, and its NameTaken maps to the same refusal below.
    if (accounts::accountNameTaken(db, name)) return refuseName();
    accounts::Credit credit;
    // Index 1 of the kind combo is taken as a credit account, as in cbb1Change.
    credit.credit = form->cbb1->currentIndex() == 1;
    const auto refuseLimit = [this] {
        ui::warn(QStringLiteral("\"信用额度\"必须是不小于0的数字"));
        form->edt3->clear();
        form->edt3->setFocus();
    };
    if (credit.credit) {
        const QString limitText = form->edt3->text();
        const std::optional<store::Money> limit = ui::amountCheck(limitText);
        // The limit is refused when empty, not a number, or typed with a minus sign. "-0.001"
        // rounds to 0 yet is still refused.
        if (limitText.isEmpty() || !limit || store::parseAmount(limitText).negative) return refuseLimit();
        credit.limit = *limit;
    }
    const QString amountText = form->edt2->text();
    const std::optional<store::Money> opening = ui::amountCheck(amountText);
    // A credit account may start with a debt, down to its limit.
    const auto refuseDebt = [this] {
        ui::warn(QStringLiteral("起始欠款不能超过信用额度！"));
        form->edt2->clear();
        form->edt2->setFocus();
    };
    // Example: with a limit of 20000, an opening of -320 is accepted and -25000 shows refuseDebt.
    if (credit.credit) {
        if (!opening) {
            ui::warn(QStringLiteral("\"起始金额\"必须是数字"));
            form->edt2->clear();
            form->edt2->setFocus();
            return;
        }
        if (*opening < -credit.limit) return refuseDebt();
    } else if (!opening || store::parseAmount(amountText).negative) {
        // The sign is judged on the number as typed: -0.001 rounds to 0.00 but is still below zero.
        return refuseAmount();
    }

    const QString note = store::trimmedText(form->mmo1->toPlainText());
    // opening holds a value here: both branches above returned when it was empty.
    switch (accounts::addAccount(db, name, *opening, note, credit)) {
    case accounts::Outcome::Done:
        break;
    case accounts::Outcome::NameTaken:
        return refuseName();
    case accounts::Outcome::BadLimit:
        return refuseLimit();
    // Any other refusal, BadAmount among them, shows the amount message that fits the chosen kind.
    default:
        return credit.credit ? refuseDebt() : refuseAmount();
    }
    // The grid and dashboard are refreshed only on Done, before the dialog closes.
    store::requery(*store::dmod1);
    ui::triggerDashboardRefresh();
    ui::inform(QStringLiteral("  恭喜，新账户添加成功！"));
    accept();
}

// Only a credit account has a limit.
void Taddfrm::cbb1Change() {
    // Switching to ordinary also clears the limit text, so a limit typed earlier cannot be read
    // for an ordinary account.
    const bool credit = form->cbb1->currentIndex() == 1;
    form->edt3->setEnabled(credit);
    if (!credit) form->edt3->clear();
}

// The window closes without writing anything.
void Taddfrm::btn2Click() {
    reject();
}
