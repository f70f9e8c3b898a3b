// The transfer window.
#include "accounts/transfer_window.h"

#include "accounts/account_ops.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/amount_check.h"
#include "ui/calculator_hook.h"
#include "ui/context_menu.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"
#include "ui_transfer_window.h"

#include <QMenu>

// The generated form lives in a unique_ptr member and is released with the dialog.
TZKfrm::TZKfrm(QWidget* owner) : QDialog(owner), form(std::make_unique<Ui::TZKfrm>()) {
    form->setupUi(this);
    ui::applyStandardStyle(this);
    form->dtp1->setDisplayFormat(ui::shortDateFormat());
    ui::attachCalculator(form->edt1);

    N1 = ui::closeWindowMenu(this, QStringLiteral("pm2"), &pm2);
    connect(N1, &QAction::triggered, this, ui::guarded([this] { N1Click(); }));

    // The slot is connected before FormCreate fills the combo boxes. Filling cbb1 may already
    // raise currentIndexChanged, and FormCreate also calls cbb1Change itself in case no signal
    // came.
    connect(form->cbb1, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cbb1Change(); }));
    connect(form->btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(form->btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    FormCreate();
    form->cbb1->setFocus();
}

TZKfrm::~TZKfrm() = default;

void TZKfrm::FormCreate() {
    const QStringList names = accounts::accountNames(store::dmod1->con1());
    form->cbb1->clear();
    form->cbb2->clear();
    form->cbb1->addItems(names);
    form->cbb2->addItems(names);
    // The source defaults to the first account and the target to the second. With a single account
    // the target stays unselected (-1) with empty text, so it never equals the source.
    form->cbb1->setCurrentIndex(names.isEmpty() ? -1 : 0);
    form->cbb2->setCurrentIndex(names.size() > 1 ? 1 : -1);
    form->dtp1->setDate(store::clock().today());
    cbb1Change();
}

void TZKfrm::cbb1Change() {
    // With no account of that name, accountStanding gives nothing and the label is cleared.
    const std::optional<store::AccountStanding> source =
        store::accountStanding(store::dmod1->con1(), form->cbb1->currentText());
    form->lbl5->setText(source ? store::standingText(*source) : QString());
}

void TZKfrm::btn1Click() {
    const QSqlDatabase db = store::dmod1->con1();
    const QString source = form->cbb1->currentText();
    const QString target = form->cbb2->currentText();
    const QString amountText = form->edt1->text();

    const auto refuseAmount = [this](const QString& text) {
        ui::warn(text);
        form->edt1->clear();
        form->edt1->setFocus();
    };
    const QString notPositive = QStringLiteral("金额不能为空，且必须为正的数字!");
    const QString overdraw = QStringLiteral("转出账户余额不足！");
    // Checked first, so choosing the same account twice is refused before the amount is even read.
    if (source == target) return ui::warn(QStringLiteral("不能同一账户间转账！"));
    const std::optional<store::Money> amount = ui::amountCheck(amountText);
    // amountCheck gives nothing for text it cannot parse; zero and negative amounts are refused
    // with the same message.
    if (!amount || *amount <= store::Money()) return refuseAmount(notPositive);
    // An account that is gone covers nothing.
    if (store::checkDraw(db, source, *amount) != store::Draw::Allowed) return refuseAmount(overdraw);

    const accounts::MoveNote note{form->dtp1->date(), store::trimmedText(form->edt2->text())};
    // transfer decides again inside its own work. It can still answer Overdraw when the balance
    // changed after the check above.
    switch (accounts::transfer(db, source, target, *amount, note)) {
    case accounts::Outcome::Done:
        break;
    case accounts::Outcome::Overdraw:
        return refuseAmount(overdraw);
    case accounts::Outcome::NoSuchAccount:
        // The source passed checkDraw just above, so the message names the target. Requerying
        // first lets the lists drop the missing account.
        store::requery(*store::dmod1);
        throw store::DbError(QStringLiteral("账户“%1”已不存在。").arg(target));
    // Any other outcome is reported as a bad amount.
    default:
        return refuseAmount(notPositive);
    }
    store::requery(*store::dmod1);
    ui::inform(QStringLiteral("\n账户转账成功！\n"));
    accept();
}

void TZKfrm::btn2Click() {
    reject();
}

void TZKfrm::N1Click() {
    close();
}
