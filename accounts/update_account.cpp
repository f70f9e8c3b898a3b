// The edit-account window.
#include "accounts/update_account.h"

#include "accounts/account_ops.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/amount_check.h"
#include "ui/busy_cursor.h"
#include "ui/calculator_hook.h"
#include "ui/dashboard.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/window_style.h"
#include "ui_update_account.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSqlRecord>
#include <optional>

using store::Money;

// The id, name and opening amount are captured once, when the window opens. opening_ holds the
// amount in Money::text form, so a later edit can be compared with it as text.
Tupdatefrm::Tupdatefrm(QWidget* owner, const QSqlRecord& current)
    : QDialog(owner), form(std::make_unique<Ui::Tupdatefrm>()),
      id_(current.value(QStringLiteral("id")).toLongLong()),
      name_(current.value(QStringLiteral("账户名称")).toString()),
      opening_(store::moneyOf(current.value(QStringLiteral("起始金额"))).text()) {
    form->setupUi(this);
    ui::applyStandardStyle(this);
    form->edt1->setText(name_);
    form->edt3->setText(opening_);
    ui::attachCalculator(form->edt3);
    form->dbmmo1->setPlainText(current.value(QStringLiteral("备注")).toString());
    // Combo index 1 is the credit type, chosen when 账户类型 matches store::kCreditAccount. Only then
    // is the limit field filled.
    const bool credit =
        current.value(QStringLiteral("账户类型")).toString() == QString::fromUtf8(store::kCreditAccount);
    form->cbb1->setCurrentIndex(credit ? 1 : 0);
    if (credit) form->edt2->setText(store::moneyOf(current.value(QStringLiteral("信用额度"))).generalText());
    // Called before the signal is connected, so the limit field's enabled state matches the
    // starting type exactly once.
    cbb1Change();
    ui::attachCalculator(form->edt2);
    connect(form->cbb1, &QComboBox::currentIndexChanged, this, ui::guarded([this] { cbb1Change(); }));
    connect(form->btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(form->btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
}

Tupdatefrm::~Tupdatefrm() = default;

// Esc is the "退出" button; the close box merely closes.
void Tupdatefrm::keyPressEvent(QKeyEvent* e) {
    // Only a plain Escape is redirected; with modifiers the key goes to QDialog's own handling.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        form->btn2->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tupdatefrm::restoreName() {
    form->edt1->setText(name_);
    form->edt1->setFocus();
}

void Tupdatefrm::restoreOpening(const QString& message) {
    ui::warn(message);
    form->edt3->setText(opening_);
    form->edt3->setFocus();
}

void Tupdatefrm::btn1Click() {
    // This tests the raw text. The name actually saved is trimmed below.
    if (form->edt1->text().isEmpty()) {
        ui::warn(QStringLiteral("账户名称不能为空！"));
        return restoreName();
    }
    const QSqlDatabase db = store::dmod1->con1();
    const QString name = store::trimmedText(form->edt1->text());
    const QString note = store::trimmedText(form->dbmmo1->toPlainText());
    // Both sides are trimmed, so changing only surrounding spaces does not count as a rename and
    // skips the name check.
    const bool renamed = name != store::trimmedText(name_);
    const auto refuseName = [this] {
        ui::warn(QStringLiteral("该账户名称已存在，请重新输入！"));
        restoreName();
    };
    // accountNameTaken is given id_, which keeps this account's own name from counting as taken.
    if (renamed && accounts::accountNameTaken(db, name, id_)) return refuseName();

    accounts::Credit credit;
    credit.credit = form->cbb1->currentIndex() == 1;
    // A typo in the opening amount is mended here; the balance moves by the difference. A credit
    // account may open with a debt, as when it was added.
    const QString badOpening = credit.credit ? QStringLiteral("\"起始金额\"必须是数字")
                                             : QStringLiteral("\"起始金额\"必须是不小于0的数字");
    const QString openingText = form->edt3->text();
    const std::optional<store::Money> opening =
        openingText.trimmed().isEmpty() ? std::nullopt : ui::amountCheck(openingText);
    if (!opening) return restoreOpening(badOpening);
    // Both sides go through Money::text, so another spelling of the same amount is not a
    // correction and leaves the balance alone.
    const bool corrected = opening->text() != opening_;
    // A negative opening is refused for an ordinary account only when it was changed, so an
    // unchanged stored opening always passes.
    if (corrected && !credit.credit && store::parseAmount(openingText).negative)
        return restoreOpening(badOpening);
    const auto refuseLimit = [this](const QString& text) {
        ui::warn(text);
        form->edt2->setFocus();
        form->edt2->selectAll();
    };
    const QString limitRefusal = QStringLiteral("\"信用额度\"必须是不小于0的数字");
    if (credit.credit) {
        const QString limitText = form->edt2->text();
        const std::optional<store::Money> limit = ui::amountCheck(limitText);
        // The limit must be present, parse, and not be negative. Only after that does it go into
        // credit.limit.
        if (limitText.isEmpty() || !limit || store::parseAmount(limitText).negative)
            return refuseLimit(limitRefusal);
        credit.limit = *limit;
    }
    // The figures are the stored ones: the row the window was opened on may be stale.
    const auto owed = [&db, this] {
        // The debt is read when a refusal is shown: the balance's negation, so a balance of
        // -300.00 shows 300.00 owed.
        const Money balance =
            store::moneyOf(store::scalar(db, QStringLiteral("SELECT 余额 FROM 账户 WHERE id = ?"), {id_}));
        return -balance;
    };
    const auto refuseOrdinary = [&db, this] {
        ui::warn(QStringLiteral("该账户尚有欠款，不能改为普通账户！"));
        // Refusing the switch to ordinary puts the type back to credit and refills the limit the
        // account has stored, since switching had cleared the field.
        form->cbb1->setCurrentIndex(1);
        if (const std::optional<accounts::Credit> stored = accounts::creditOf(db, id_))
            form->edt2->setText(stored->limit.generalText());
        form->cbb1->setFocus();
    };
    const auto refuseBelowDebt = [&] {
        refuseLimit(QStringLiteral("该账户已欠款 %1，信用额度不能低于欠款！").arg(owed().text()));
    };

    accounts::Outcome outcome;
    {
        // A rename is carried into every entry and loan that names the account.
        ui::BusyCursor busy;
        // The opening goes to editAccount only when corrected, so an unchanged amount moves no
        // balance.
        outcome = accounts::editAccount(db, id_, name, note, credit, corrected ? opening : std::nullopt);
    }
    switch (outcome) {
    case accounts::Outcome::Done:
        break;
    case accounts::Outcome::NameTaken:
        return refuseName();
    case accounts::Outcome::BadAmount:
        // The same outcome gets a debt-versus-limit message for a credit account and the plain
        // number rule otherwise.
        return restoreOpening(credit.credit ? QStringLiteral("起始欠款不能超过信用额度！") : badOpening);
    case accounts::Outcome::BelowFloor:
        return restoreOpening(QStringLiteral("起始金额改为该数后，账户余额将不足，不能修改！"));
    case accounts::Outcome::BadLimit:
        return refuseLimit(limitRefusal);
    case accounts::Outcome::StillOwing:
        return refuseOrdinary();
    case accounts::Outcome::LimitBelowDebt:
        return refuseBelowDebt();
    default:
        // The remaining outcome is taken as the account being gone: requery, then throw with the
        // name the window opened on.
        store::requery(*store::dmod1);
        throw store::DbError(QStringLiteral("账户“%1”已不存在。").arg(name_));
    }
    store::requery(*store::dmod1);
    // Only a corrected opening moves the balance, so only then is the dashboard refreshed.
    if (corrected) ui::triggerDashboardRefresh();
    ui::inform(renamed ? QStringLiteral("账户信息更新成功！") : QStringLiteral(" 账户信息更新成功！"));
    accept();
}

// Only a credit account has a limit.
void Tupdatefrm::cbb1Change() {
    const bool credit = form->cbb1->currentIndex() == 1;
    form->edt2->setEnabled(credit);
    // Switching to ordinary empties the limit, so switching back needs a new limit typed in.
    if (!credit) form->edt2->clear();
}

void Tupdatefrm::btn2Click() {
    // Leaving also requeries the data module before closing.
    store::requery(*store::dmod1);
    reject();
}
