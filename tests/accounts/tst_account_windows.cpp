// The account windows and the main window's account commands, driven as a user would: typed text,
// clicks and keys, then the boxes shown, the fields, the focus and the ledger.
#include "accounts/account_commands.h"
#include "accounts/account_ops.h"
#include "accounts/add_account.h"
#include "accounts/transfer_window.h"
#include "accounts/update_account.h"
#include "entries/entry_record_window.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"
#include "ui/amount_check.h"
#include "ui/dashboard.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QtTest>

using store::Money;

namespace {

// Drives the account add, edit and transfer windows and the main window's account commands through
// simulated typing, clicks and keys, then checks the message boxes recorded by the fixture, the
// field contents, the focus, the stored account rows and the ledger. Each test builds its own
// LedgerFixture, seeds accounts with insertAccount or accounts::addAccount, and opens a window
// directly or through a command. Commands that open a modal window are answered by
// fx.dialogs.onModal, and confirmation boxes by fx.dialogs.answers. A RefreshCounter counts
// dashboard refresh triggers while it lives. The gridRow helper re-reads the account list so each
// window receives the record the main window's grid would hand it.
const QString ownTitle = QStringLiteral("云杉");
// Refusal shown for an opening amount that is not a number of at least zero; shared by the add
// refusal rows.
const QString amountRefusal = QStringLiteral("\"起始金额\"必须是不小于0的数字");
const QString transferRefusal = QStringLiteral("金额不能为空，且必须为正的数字!");

// Counts dashboard refresh triggers while it lives.
struct RefreshCounter {
    // Number of refresh triggers seen since construction; tests compare it with 0 or 1 depending
    // on whether a figure changed.
    int n = 0;
    // Installs a callback through ui::setDashboardRefresh that captures this counter, so the
    // counter must outlive any code that can trigger a refresh.
    RefreshCounter() {
        ui::setDashboardRefresh([this] { ++n; });
    }
    // Replaces the callback with an empty function, so no later test increments a destroyed
    // counter.
    ~RefreshCounter() { ui::setDashboardRefresh({}); }
};

// These finders look up a child widget by object name and return null when no child of that type
// has the name; the tests dereference the result directly.
QLineEdit* edit(QWidget& w, const char* name) {
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}
QPlainTextEdit* memo(QWidget& w, const char* name) {
    return w.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
}
QPushButton* button(QWidget& w, const char* name) {
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}
QComboBox* combo(QWidget& w, const char* name) {
    return w.findChild<QComboBox*>(QString::fromLatin1(name));
}
// Returns an empty string when nothing in the window has focus, so a keyboard order or focus check
// then fails instead of crashing.
QString focusName(QWidget& w) {
    return w.focusWidget() ? w.focusWidget()->objectName() : QString();
}

// Types text as a user would, one key per character; text holding line breaks arrives as a paste
// would.
void type(QLineEdit* e, const QString& text) {
    // Clears the field first, so a retyped field never keeps earlier text.
    e->clear();
    // Control characters such as line feed, carriage return and tab fall into Other_Control. Any
    // of them makes the whole text go in at once through insert, the way a paste would, rather
    // than as key events.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return e->insert(text);
    // Each character is sent as a key event with Key_unknown and the character as its text, so the
    // field's own input handling sees it as typing.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Waits until the window is active, because the key clicks and the focus checks that follow only
// work on the active window.
bool showActive(QWidget& w) {
    w.show();
    return QTest::qWaitForWindowActive(&w);
}

// The row of an account in the account list as it was last read.
QSqlRecord listedRow(const LedgerFixture& fx, const QString& name) {
    // Scans the rows currently held by qry1 without re-reading them, so it shows whatever the last
    // requery or the window itself left there. It returns an empty record when no row has that
    // account name.
    for (int r = 0; r < fx.dm->qry1->rowCount(); ++r)
        if (fx.dm->qry1->record(r).value(QStringLiteral("账户名称")).toString() == name)
            return fx.dm->qry1->record(r);
    return {};
}

// The account list's row of an account, freshly read, as the main window's grid holds it.
QSqlRecord gridRow(const LedgerFixture& fx, const QString& name) {
    // Re-reads the account list before searching, so the record matches the stored figures at this
    // moment.
    store::requery(*fx.dm);
    return listedRow(fx, name);
}

} // namespace

class TstAccountWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each order lists the focus owner after opening and then after each Tab press. The last entry
    // repeats the first, which checks that tabbing wraps round.
    void keyboardOrder_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("order");
        // The limit field takes the focus only for a credit account.
        QTest::newRow("add") << "add" << QStringList{"edt1", "edt2", "cbb1", "mmo1", "btn1", "btn2", "edt1"};
        QTest::newRow("edit") << "edit" << QStringList{"edt1", "dbmmo1", "edt3", "cbb1", "btn1", "btn2", "edt1"};
        QTest::newRow("transfer") << "transfer"
                                  << QStringList{"cbb1", "cbb2", "edt1", "dtp1", "edt2", "btn2", "btn1", "cbb1"};
    }
    // Builds the window named by the data row. The edit window gets the cash account's grid row,
    // and the transfer window needs the two seeded accounts for its lists.
    void keyboardOrder() {
        QFETCH(QString, window);
        QFETCH(QStringList, order);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100), QStringLiteral("备注"));
        fx.insertAccount(QStringLiteral("银行"), Money());
        std::unique_ptr<QDialog> w;
        if (window == QStringLiteral("add"))
            w = std::make_unique<Taddfrm>();
        else if (window == QStringLiteral("edit"))
            w = std::make_unique<Tupdatefrm>(nullptr, gridRow(fx, QStringLiteral("现金")));
        else
            w = std::make_unique<TZKfrm>();
        QVERIFY(showActive(*w));
        // Tabs are sent to whichever widget holds focus at that moment, so each step follows the
        // window's real tab chain.
        QStringList seen{focusName(*w)};
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            seen << focusName(*w);
        }
        QCOMPARE(seen, order);
    }

    // Each refusal shows its text, empties or keeps the field, puts the focus where it belongs and
    // writes nothing; the checks come in their fixed order.
    void addRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("amountAfter");
        QTest::addColumn<QString>("focus");
        const QString empty = QStringLiteral("账户名称不能为空！");
        QTest::newRow("empty name") << ""
                                    << "100" << QStringList{empty} << ""
                                    << "100"
                                    << "edt1";
        QTest::newRow("empty name and amount") << ""
                                               << "" << QStringList{empty} << ""
                                               << ""
                                               << "edt1";
        QTest::newRow("empty amount") << "钱包"
                                      << "" << QStringList{"初始金额不能为空！"} << "钱包"
                                      << ""
                                      << "edt2";
        // The padded name matches the existing account once trimmed. The name is checked before
        // the amount, so the bad amount stays in its field.
        QTest::newRow("name taken, padded, before a bad amount")
            << " 现金 "
            << "abc" << QStringList{"该账户名称已经存在"} << ""
            << "abc"
            << "edt1";
        // Line breaks force the paste path in type; the name check still finds the existing
        // account.
        QTest::newRow("name taken, with line breaks") << "\n现金\n"
                                                      << "1" << QStringList{"该账户名称已经存在"} << ""
                                                      << "1"
                                                      << "edt1";
        // Each of these amounts is refused with the shared refusal; the field is emptied and the
        // focus goes to edt2.
        for (const char* bad : {"-1", "abc", "   ", "-0.001", "12,5"})
            QTest::newRow(bad) << "钱包" << bad << QStringList{amountRefusal} << "钱包"
                               << ""
                               << "edt2";
        // An amount above the limit shows two boxes in order: the limit message, then the shared
        // refusal.
        QTest::newRow("above the limit")
            << "钱包"
            << "10000000000000" << QStringList{ui::amountLimitMessage(), amountRefusal} << "钱包"
            << ""
            << "edt2";
    }
    // Only the pre-seeded account exists before the click. The row count of 1 afterwards shows
    // that no refusal wrote a row.
    void addRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(QStringList, texts);
        QFETCH(QString, nameAfter);
        QFETCH(QString, amountAfter);
        QFETCH(QString, focus);
        LedgerFixture fx;
        RefreshCounter refreshes;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        Taddfrm w;
        QVERIFY(showActive(w));
        type(edit(w, "edt1"), name);
        type(edit(w, "edt2"), amount);
        // The save click runs all checks; each data row expects the boxes listed in texts, in the
        // order shown.
        QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);

        // fx.dialogs records every box shown, so an extra or missing box fails this comparison.
        QCOMPARE(fx.dialogs.texts(), texts);
        const Shown& last = fx.dialogs.shown.last();
        QCOMPARE(last.title, ownTitle);
        QCOMPARE(last.icon, ui::Icon::Warning);
        QCOMPARE(edit(w, "edt1")->text(), nameAfter);
        QCOMPARE(edit(w, "edt2")->text(), amountAfter);
        QCOMPARE(focusName(w), focus);
        QVERIFY(w.isVisible());
        // A refused add leaves no new account and no dashboard refresh.
        QCOMPARE(fx.count(QStringLiteral("账户")), 1);
        QCOMPARE(refreshes.n, 0);
    }

    void addSucceeds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("storedNote");
        // Name and note are trimmed. 12.345 yuan rounds half up to 1235 fen, which is stored as
        // both the opening amount and the balance.
        QTest::newRow("trimmed, rounded") << "  工行卡  "
                                          << "12.345"
                                          << " 工资卡\n\n"
                                          << "工行卡" << qint64(1235) << "工资卡";
        QTest::newRow("zero") << "钱包"
                              << "0"
                              << ""
                              << "钱包" << qint64(0) << "";
        // Full-width digits, a full-width comma and point and a yuan sign are accepted: the text
        // reads as 1000.5 yuan, stored as 100050 fen.
        QTest::newRow("as an input method types it") << "钱包"
                                                     << "￥１，０００．５"
                                                     << ""
                                                     << "钱包" << qint64(100050) << "";
        // The largest accepted amount, 9999999999999.99, stores exactly Money::limit().fen(); one
        // more whole unit is refused in the refusal rows.
        QTest::newRow("limit") << "钱包"
                               << "9999999999999.99"
                               << ""
                               << "钱包" << Money::limit().fen() << "";
        QTest::newRow("quotes") << "O'Brien \"卡\""
                                << "1"
                                << "it's"
                                << "O'Brien \"卡\"" << qint64(100) << "it's";
        QTest::newRow("line breaks") << "\r\n钱包\t\n"
                                     << "1"
                                     << "第一行\n第二行"
                                     << "钱包" << qint64(100) << "第一行\n第二行";
        QTest::newRow("blanks only") << "   "
                                     << "1"
                                     << ""
                                     << "" << qint64(100) << "";
        // A 300-character name is stored whole.
        const QString longName = QString(300, QChar(u'长'));
        QTest::newRow("long name") << longName << "1"
                                   << "" << longName << qint64(100) << "";
    }
    // The note is set before the amount so that the Return key in edt2 submits with every field
    // filled.
    void addSucceeds() {
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(QString, note);
        QFETCH(QString, stored);
        QFETCH(qint64, fen);
        QFETCH(QString, storedNote);
        LedgerFixture fx;
        RefreshCounter refreshes;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        Taddfrm w;
        QVERIFY(showActive(w));
        type(edit(w, "edt1"), name);
        memo(w, "mmo1")->setPlainText(note);
        type(edit(w, "edt2"), amount);
        // Pressing Return in the amount field submits the window the same way the save button
        // does.
        QTest::keyClick(edit(w, "edt2"), Qt::Key_Return);

        QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("  恭喜，新账户添加成功！")});
        QCOMPARE(fx.dialogs.shown.last().title, ownTitle);
        QCOMPARE(fx.dialogs.shown.last().icon, ui::Icon::None);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Looks the account up by its stored, trimmed name, so a row fails here if trimming did
        // not happen.
        const QSqlRecord r = fx.account(stored);
        QCOMPARE(r.value(QStringLiteral("起始金额")).toLongLong(), fen);
        QCOMPARE(r.value(QStringLiteral("余额")).toLongLong(), fen);
        QCOMPARE(r.value(QStringLiteral("备注")).toString(), storedNote);
        QVERIFY_LEDGER(fx);
        // The grid shows the new account first and the dashboard follows.
        QCOMPARE(fx.dm->qry1->record(0).value(QStringLiteral("账户名称")).toString(), stored);
        QCOMPARE(refreshes.n, 1);
    }

    // A credit account: the limit field opens with the kind, the opening amount may be a debt down
    // to the limit, and the refusals come after the name's checks.
    void addCredit_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<qint64>("storedLimit");
        // A debt equal to the limit is accepted: -20000 yuan gives a balance of -2000000 fen with
        // a limit of 2000000 fen.
        QTest::newRow("debt at the limit") << "-20000"
                                           << "20000"
                                           << "  恭喜，新账户添加成功！"
                                           << "" << qint64(-2000000) << qint64(2000000);
        // The limit is rounded like amounts: 20000.005 yuan becomes 2000001 fen.
        QTest::newRow("no debt") << "0"
                                 << "20000.005"
                                 << "  恭喜，新账户添加成功！"
                                 << "" << qint64(0) << qint64(2000001);
        // One fen of debt past the limit is refused, edt2 is emptied and focus moves there.
        QTest::newRow("debt beyond the limit") << "-20000.01"
                                               << "20000"
                                               << "起始欠款不能超过信用额度！"
                                               << "edt2" << qint64(0) << qint64(0);
        QTest::newRow("limit empty") << "0"
                                     << ""
                                     << "\"信用额度\"必须是不小于0的数字"
                                     << "edt3" << qint64(0) << qint64(0);
        QTest::newRow("limit negative") << "0"
                                        << "-1"
                                        << "\"信用额度\"必须是不小于0的数字"
                                        << "edt3" << qint64(0) << qint64(0);
        QTest::newRow("opening not a number") << "abc"
                                              << "100"
                                              << "\"起始金额\"必须是数字"
                                              << "edt2" << qint64(0) << qint64(0);
    }
    // Rows with a focus name expect a refusal; rows with an empty focus expect a stored credit
    // account.
    void addCredit() {
        QFETCH(QString, amount);
        QFETCH(QString, limit);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        QFETCH(qint64, balance);
        QFETCH(qint64, storedLimit);
        LedgerFixture fx;
        Taddfrm w;
        QVERIFY(showActive(w));
        // The limit field starts disabled for an ordinary account and becomes enabled once the
        // kind combo is set to index 1.
        QVERIFY(!edit(w, "edt3")->isEnabled());
        type(edit(w, "edt1"), QStringLiteral("招商信用卡"));
        type(edit(w, "edt2"), amount);
        combo(w, "cbb1")->setCurrentIndex(1);
        QVERIFY(edit(w, "edt3")->isEnabled());
        type(edit(w, "edt3"), limit);
        QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.texts(), QStringList{text});
        // On refusal, the field named in focus must both hold the focus and be empty, and no
        // account is written.
        if (!focus.isEmpty()) {
            QCOMPARE(fx.dialogs.shown.last().icon, ui::Icon::Warning);
            QCOMPARE(focusName(w), focus);
            QVERIFY(edit(w, qPrintable(focus))->text().isEmpty());
            QCOMPARE(fx.count(QStringLiteral("账户")), 0);
            return;
        }
        const QSqlRecord r = fx.account(QStringLiteral("招商信用卡"));
        QCOMPARE(r.value(QStringLiteral("账户类型")).toString(), QStringLiteral("信用账户"));
        QCOMPARE(r.value(QStringLiteral("信用额度")).toLongLong(), storedLimit);
        QCOMPARE(r.value(QStringLiteral("余额")).toLongLong(), balance);
        QVERIFY_LEDGER(fx);
    }

    // The edit window shows the kind and limit; a limit below the debt and an ordinary account that
    // owes are refused with nothing written.
    void editCredit_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<qint64>("stored");
        // The card owes 320.00 with a limit of 5000.00, so 320 is the lowest limit accepted and is
        // stored as 32000 fen.
        QTest::newRow("limit lowered to the debt") << 1 << "320"
                                                   << " 账户信息更新成功！" << true << qint64(32000);
        // 319.99 is one fen below the debt, so it is refused and the stored limit stays at 500000
        // fen.
        QTest::newRow("limit below the debt")
            << 1 << "319.99"
            << "该账户已欠款 320.00，信用额度不能低于欠款！" << true << qint64(500000);
        QTest::newRow("made ordinary while owing")
            << 0 << ""
            << "该账户尚有欠款，不能改为普通账户！" << true << qint64(500000);
        QTest::newRow("limit not a number") << 1 << "abc"
                                            << "\"信用额度\"必须是不小于0的数字" << true << qint64(500000);
    }
    void editCredit() {
        QFETCH(int, kind);
        QFETCH(QString, limit);
        QFETCH(QString, text);
        QFETCH(bool, credit);
        QFETCH(qint64, stored);
        LedgerFixture fx;
        // Creates a credit account with an opening debt of 320.00 and a limit of 5000.00 through
        // accounts::addAccount rather than through the window.
        QCOMPARE(accounts::addAccount(fx.db(), QStringLiteral("卡"), Money::fromFen(-32000), QString(),
                                      {true, Money::fromFen(500000)}),
                 accounts::Outcome::Done);
        Tupdatefrm w(nullptr, gridRow(fx, QStringLiteral("卡")));
        QVERIFY(showActive(w));
        QCOMPARE(combo(w, "cbb1")->currentText(), QStringLiteral("信用账户"));
        // The window shows the stored 500000 fen limit as "5000".
        QCOMPARE(edit(w, "edt2")->text(), QStringLiteral("5000"));
        combo(w, "cbb1")->setCurrentIndex(kind);
        if (kind == 1) type(edit(w, "edt2"), limit);
        QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.texts(), QStringList{text});
        const QSqlRecord r = fx.account(QStringLiteral("卡"));
        QCOMPARE(r.value(QStringLiteral("账户类型")).toString() == QStringLiteral("信用账户"), credit);
        QCOMPARE(r.value(QStringLiteral("信用额度")).toLongLong(), stored);
        // The window stays open exactly when the last box was a warning, and then the kind combo
        // is back on the credit kind.
        QCOMPARE(w.isVisible(), fx.dialogs.shown.last().icon == ui::Icon::Warning);
        if (w.isVisible()) QCOMPARE(combo(w, "cbb1")->currentText(), QStringLiteral("信用账户"));
        // Switching to the ordinary kind does not clear the limit field; it still shows "5000"
        // after the refusal.
        if (kind == 0) QCOMPARE(edit(w, "edt2")->text(), QStringLiteral("5000"));
    }

    // The expense and transfer windows show a card's debt with what may still be spent, and the
    // transfer window refuses exactly beyond the limit.
    void creditBalanceLabels() {
        LedgerFixture fx;
        QCOMPARE(accounts::addAccount(fx.db(), QStringLiteral("卡"), Money::fromFen(-32000), QString(),
                                      {true, Money::fromFen(500000)}),
                 accounts::Outcome::Done);
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(100));
        // A debt of 320.00 on a 5000.00 limit leaves 4680.00 to spend, shown next to the balance.
        const QString shown = QStringLiteral("-320.00（可用 4680.00）");
        {
            // Taddzcfrm lives in its own block, so it is destroyed before the transfer window
            // opens.
            Taddzcfrm w;
            QVERIFY(showActive(w));
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lbl7"))->text(), shown);
            // Index 1 is the ordinary account holding 100 fen, which shows as "1" with no
            // available part.
            combo(w, "cbb3")->setCurrentIndex(1);
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lbl7"))->text(), QStringLiteral("1"));
        }
        TZKfrm w;
        QVERIFY(showActive(w));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lbl5"))->text(), shown);
        // 4680.01 is one fen past what the card may still spend, so it is refused.
        type(edit(w, "edt1"), QStringLiteral("4680.01"));
        QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("转出账户余额不足！")});
        type(edit(w, "edt1"), QStringLiteral("4680"));
        QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.texts().last(), QStringLiteral("\n账户转账成功！\n"));
        // After spending the full 4680.00, the balance sits exactly at the limit: -320.00 -
        // 4680.00 = -5000.00, which is -500000 fen.
        QCOMPARE(fx.accountMoney(QStringLiteral("卡"), QStringLiteral("余额")), Money::fromFen(-500000));
        QVERIFY_LEDGER(fx);
    }

    void addCancelled_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("取消") << false;
        QTest::newRow("Esc") << true;
    }
    // Both the cancel button and Esc close the window without any box and without writing an
    // account.
    void addCancelled() {
        QFETCH(bool, escape);
        LedgerFixture fx;
        Taddfrm w;
        QVERIFY(showActive(w));
        type(edit(w, "edt1"), QStringLiteral("钱包"));
        type(edit(w, "edt2"), QStringLiteral("5"));
        if (escape)
            QTest::keyClick(edit(w, "edt2"), Qt::Key_Escape);
        else
            QTest::mouseClick(button(w, "btn2"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QVERIFY(fx.dialogs.shown.isEmpty());
        QCOMPARE(fx.count(QStringLiteral("账户")), 0);
    }

    void editAccount_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("storedNote");
        QTest::addColumn<bool>("closed");
        const QString noteOnly = QStringLiteral(" 账户信息更新成功！");
        const QString renamed = QStringLiteral("账户信息更新成功！");
        QTest::newRow("note only") << "cash"
                                   << "新备注" << noteOnly << "cash"
                                   << "新备注" << true;
        QTest::newRow("same name, padded") << "  cash\n"
                                           << " 新备注 " << noteOnly << "cash"
                                           << "新备注" << true;
        QTest::newRow("rename") << " 钱包 "
                                << "新备注\n"
                                << renamed << "钱包"
                                << "新备注" << true;
        QTest::newRow("case only") << "Cash"
                                   << "旧备注" << renamed << "Cash"
                                   << "旧备注" << true;
        QTest::newRow("another's name") << "银行"
                                        << "新备注"
                                        << "该账户名称已存在，请重新输入！"
                                        << "cash"
                                        << "旧备注" << false;
        QTest::newRow("another's name, padded") << " 银行 "
                                                << ""
                                                << "该账户名称已存在，请重新输入！"
                                                << "cash"
                                                << "旧备注" << false;
        QTest::newRow("empty name") << ""
                                    << "新备注"
                                    << "账户名称不能为空！"
                                    << "cash"
                                    << "旧备注" << false;
    }
    void editAccount() {
        QFETCH(QString, name);
        QFETCH(QString, note);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, storedNote);
        QFETCH(bool, closed);
        LedgerFixture fx;
        RefreshCounter refreshes;
        fx.insertAccount(QStringLiteral("cash"), Money::fromFen(100), QStringLiteral("旧备注"));
        fx.insertAccount(QStringLiteral("银行"), Money());
        // Adds a borrowing row whose settlement account is named cash, so a rename must carry over
        // to it.
        store::exec(fx.db(), QStringLiteral("INSERT INTO 借入 (日期, 结算账户, 借入金额, 余额) VALUES "
                                            "('2026-05-01', 'cash', 500, 500)"));
        // Also books the 500 fen borrowing into cash's own figures.
        fx.moveAccount(QStringLiteral("cash"), QStringLiteral("借入"), Money::fromFen(500));

        // Passes a freshly read grid row, as the main window would.
        Tupdatefrm w(nullptr, gridRow(fx, QStringLiteral("cash")));
        QVERIFY(showActive(w));
        QCOMPARE(edit(w, "edt1")->text(), QStringLiteral("cash"));
        QCOMPARE(memo(w, "dbmmo1")->toPlainText(), QStringLiteral("旧备注"));
        type(edit(w, "edt1"), name);
        memo(w, "dbmmo1")->setPlainText(note);
        QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);

        QCOMPARE(fx.dialogs.texts(), QStringList{text});
        QCOMPARE(fx.dialogs.shown.last().title, ownTitle);
        QCOMPARE(fx.dialogs.shown.last().icon, closed ? ui::Icon::None : ui::Icon::Warning);
        QCOMPARE(!w.isVisible(), closed);
        const QSqlRecord r = fx.account(stored);
        QVERIFY2(!r.isEmpty(), qPrintable(stored));
        QCOMPARE(r.value(QStringLiteral("备注")).toString(), storedNote);
        // Whether the edit was accepted or refused, the borrowing row must name the account under
        // its current stored name.
        QCOMPARE(store::scalar(fx.db(), QStringLiteral("SELECT 结算账户 FROM 借入")).toString(), stored);
        QCOMPARE(fx.count(QStringLiteral("账户")), 2);
        // On refusal, the name field returns to the stored name and takes the focus; on success,
        // the renamed account is in the list.
        if (!closed) {
            QCOMPARE(edit(w, "edt1")->text(), QStringLiteral("cash"));
            QCOMPARE(focusName(w), QStringLiteral("edt1"));
        } else {
            QVERIFY(!gridRow(fx, stored).isEmpty());
        }
        // A rename or a note changes no figure.
        QCOMPARE(refreshes.n, 0);
    }

    // The opening amount, typed as people type it, corrected up or down; a balance that would fall
    // below zero or an amount that is no amount is refused with the opening amount restored.
    void editOpeningAmount_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("opening");
        QTest::addColumn<qint64>("balance");
        const QString done = QStringLiteral(" 账户信息更新成功！");
        const QString bad = QStringLiteral("\"起始金额\"必须是不小于0的数字");
        // Opening 100 fen plus 500 borrowed minus 550 spent gives a balance of 50. Raising the
        // opening to 250 fen (typed full width) raises the balance by the same 150, to 200.
        QTest::newRow("up") << "２．５０" << done << qint64(250) << qint64(200);
        // Lowering the opening to 50 fen takes the balance to exactly 0, which is accepted.
        QTest::newRow("down to a zero balance") << "0.5" << done << qint64(50) << qint64(0);
        // 0.49 would leave a balance of -1 fen, so it is refused and the stored figures stay at
        // 100 and 50.
        QTest::newRow("below zero") << "0.49"
                                    << "起始金额改为该数后，账户余额将不足，不能修改！" << qint64(100)
                                    << qint64(50);
        QTest::newRow("negative") << "-1" << bad << qint64(100) << qint64(50);
        QTest::newRow("empty") << "" << bad << qint64(100) << qint64(50);
        QTest::newRow("exponent") << "1e3" << bad << qint64(100) << qint64(50);
    }
    void editOpeningAmount() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(qint64, opening);
        QFETCH(qint64, balance);
        LedgerFixture fx;
        RefreshCounter refreshes;
        // Seeds an opening of 100 fen, then 500 borrowed and 550 spent, for a balance of 50 fen.
        fx.insertAccount(QStringLiteral("cash"), Money::fromFen(100), QStringLiteral("旧备注"));
        fx.moveAccount(QStringLiteral("cash"), QStringLiteral("借入"), Money::fromFen(500));
        fx.moveAccount(QStringLiteral("cash"), QStringLiteral("支出"), Money::fromFen(550));
        Tupdatefrm w(nullptr, gridRow(fx, QStringLiteral("cash")));
        QVERIFY(showActive(w));
        // The opening amount shows with two decimals.
        QCOMPARE(edit(w, "edt3")->text(), QStringLiteral("1.00"));
        type(edit(w, "edt3"), typed);
        QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.texts(), QStringList{text});
        const QSqlRecord r = fx.account(QStringLiteral("cash"));
        QCOMPARE(r.value(QStringLiteral("起始金额")).toLongLong(), opening);
        QCOMPARE(r.value(QStringLiteral("余额")).toLongLong(), balance);
        // Only the success text counts as accepted. Acceptance closes the window and triggers
        // exactly one dashboard refresh, because a figure changed.
        const bool accepted = text == QStringLiteral(" 账户信息更新成功！");
        QCOMPARE(!w.isVisible(), accepted);
        QCOMPARE(refreshes.n, accepted ? 1 : 0);
        if (!accepted) {
            // A refused amount is replaced by the stored opening amount, and focus goes back to
            // the field.
            QCOMPARE(edit(w, "edt3")->text(), QStringLiteral("1.00"));
            QCOMPARE(focusName(w), QStringLiteral("edt3"));
        }
        QVERIFY_LEDGER(fx);
    }

    void editLeftWithoutSaving_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("退出") << false;
        QTest::newRow("Esc") << true;
    }
    // Leaving the window by button or Esc shows no box and keeps the stored note.
    void editLeftWithoutSaving() {
        QFETCH(bool, escape);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money(), QStringLiteral("旧备注"));
        Tupdatefrm w(nullptr, gridRow(fx, QStringLiteral("现金")));
        QVERIFY(showActive(w));
        type(edit(w, "edt1"), QStringLiteral("钱包"));
        memo(w, "dbmmo1")->setPlainText(QStringLiteral("新备注"));
        if (escape)
            QTest::keyClick(edit(w, "edt1"), Qt::Key_Escape);
        else
            QTest::mouseClick(button(w, "btn2"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QVERIFY(fx.dialogs.shown.isEmpty());
        QCOMPARE(fx.account(QStringLiteral("现金")).value(QStringLiteral("备注")).toString(),
                 QStringLiteral("旧备注"));
    }

    // The main window's grid hands over an empty row when there are no accounts.
    void commandsWithoutAccounts_data() {
        QTest::addColumn<bool>("fromGrid");
        QTest::newRow("no record") << false;
        QTest::newRow("grid without rows") << true;
    }
    void commandsWithoutAccounts() {
        QFETCH(bool, fromGrid);
        LedgerFixture fx;
        store::requery(*fx.dm);
        // With no accounts, record(0) of the empty list and a default QSqlRecord must both be
        // handled as having no row.
        const QSqlRecord none = fromGrid ? fx.dm->qry1->record(0) : QSqlRecord();
        accounts::editAccountCommand(nullptr, none);
        accounts::deleteAccountCommand(none);
        accounts::transferCommand(nullptr);
        accounts::addAccountCommand(nullptr);
        const QList<Shown>& s = fx.dialogs.shown;
        // Each of the four commands shows one box, in call order. The add command opens its modal
        // window even with no accounts.
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0].text, QStringLiteral("\n没有可操作记录！\n"));
        QCOMPARE(s[0].icon, ui::Icon::Warning);
        QCOMPARE(s[1].text, QStringLiteral("没有可操作记录!"));
        QCOMPARE(s[1].icon, ui::Icon::None);
        QCOMPARE(s[2].text, QStringLiteral("\n至少需要两个资金账户才能转账!请先添加资金账户。\n"));
        QCOMPARE(s[2].icon, ui::Icon::Warning);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(s[i].title, ownTitle);
        QCOMPARE(s[3].kind, Shown::Modal);
        QCOMPARE(s[3].title, QStringLiteral("添加账户信息"));
    }

    // "账户存取" needs two accounts; the window offers the oldest as source and the next as target.
    void transferCommandOpens() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(5000));
        accounts::transferCommand(nullptr);
        QCOMPARE(fx.dialogs.texts(),
                 QStringList{QStringLiteral("\n至少需要两个资金账户才能转账!请先添加资金账户。\n")});
        fx.dialogs.clear();
        fx.insertAccount(QStringLiteral("银行"), Money());
        fx.insertAccount(QStringLiteral("支付宝"), Money::fromFen(1250));
        QStringList seen;
        // The modal hook reads the window's initial choices and rejects it, so nothing is
        // transferred.
        fx.dialogs.onModal = [&](QDialog& w) {
            seen << combo(w, "cbb1")->currentText() << combo(w, "cbb2")->currentText()
                 << w.findChild<QLabel*>(QStringLiteral("lbl5"))->text();
            return int(QDialog::Rejected);
        };
        accounts::transferCommand(nullptr);
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown[0].title, QStringLiteral("资金账户间转款"));
        // The first two accounts inserted are preselected as source and target, and lbl5 shows the
        // source's 5000 fen balance as "50".
        QCOMPARE(seen, QStringList({"现金", "银行", "50"}));
    }

    void transferWindowLists() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(5000));
        fx.insertAccount(QStringLiteral("O'银行"), Money());
        fx.insertAccount(QStringLiteral("支付宝"), Money::fromFen(1250));
        TZKfrm w;
        QVERIFY(showActive(w));
        QCOMPARE(focusName(w), QStringLiteral("cbb1"));
        for (const char* name : {"cbb1", "cbb2"}) {
            QStringList items;
            for (int i = 0; i < combo(w, name)->count(); ++i)
                items << combo(w, name)->itemText(i);
            QCOMPARE(items, QStringList({"现金", "O'银行", "支付宝"}));
        }
        QLabel* lbl5 = w.findChild<QLabel*>(QStringLiteral("lbl5"));
        // lbl5 follows the source combo: the third account's 1250 fen shows as "12.5", the
        // second's zero as "0".
        combo(w, "cbb1")->setCurrentIndex(2);
        QCOMPARE(lbl5->text(), QStringLiteral("12.5"));
        combo(w, "cbb1")->setCurrentIndex(1);
        QCOMPARE(lbl5->text(), QStringLiteral("0"));
        // Changing only the target leaves lbl5 on the source's balance.
        combo(w, "cbb2")->setCurrentIndex(0);
        QCOMPARE(lbl5->text(), QStringLiteral("0"));

        // The window's context menu closes it.
        QAction* n1 = w.findChild<QAction*>(QStringLiteral("N1"));
        QVERIFY(n1);
        QCOMPARE(n1->text(), QStringLiteral("关闭窗口"));
        QVERIFY(w.findChild<QMenu*>(QStringLiteral("pm2"))->actions().contains(n1));
        // Triggering N1 closes the window without any box.
        n1->trigger();
        QVERIFY(!w.isVisible());
        QVERIFY(fx.dialogs.shown.isEmpty());
    }

    void transferRefusals_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("amountAfter");
        // Target index 0 equals the default source, so the same-account refusal comes before any
        // amount check and the amount text is kept.
        QTest::newRow("same account, bad amount")
            << 0 << "abc" << QStringList{"不能同一账户间转账！"} << "abc";
        QTest::newRow("same account, empty amount") << 0 << "" << QStringList{"不能同一账户间转账！"} << "";
        // Every one of these amounts, including one that rounds to zero fen, gives the transfer
        // refusal and empties the field.
        for (const char* bad : {"", "0", "0.001", "-5", "abc", "1e"})
            QTest::newRow(qPrintable(QStringLiteral("amount '%1'").arg(QString::fromUtf8(bad))))
                << 1 << bad << QStringList{transferRefusal} << "";
        QTest::newRow("one fen more than the balance")
            << 1 << "50.01" << QStringList{"转出账户余额不足！"} << "";
        // 50.005 rounds half up to 5001 fen, one more than the 5000 fen balance.
        QTest::newRow("rounds up past the balance")
            << 1 << "50.005" << QStringList{"转出账户余额不足！"} << "";
        QTest::newRow("above the limit")
            << 1 << "10000000000000" << QStringList{ui::amountLimitMessage(), transferRefusal} << "";
    }
    void transferRefusals() {
        QFETCH(int, target);
        QFETCH(QString, amount);
        QFETCH(QStringList, texts);
        QFETCH(QString, amountAfter);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(5000));
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(700));
        store::requery(*fx.dm);
        TZKfrm w;
        QVERIFY(showActive(w));
        combo(w, "cbb2")->setCurrentIndex(target);
        type(edit(w, "edt1"), amount);
        QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);

        QCOMPARE(fx.dialogs.texts(), texts);
        QCOMPARE(fx.dialogs.shown.last().title, ownTitle);
        QCOMPARE(fx.dialogs.shown.last().icon, ui::Icon::Warning);
        QCOMPARE(edit(w, "edt1")->text(), amountAfter);
        // Focus is checked only for the amount refusals; the same-account rows are not checked for
        // focus.
        if (target != 0) QCOMPARE(focusName(w), QStringLiteral("edt1"));
        QVERIFY(w.isVisible());
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("余额")).fen(), qint64(5000));
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("转出")).fen(), qint64(0));
        QCOMPARE(fx.accountMoney(QStringLiteral("银行"), QStringLiteral("转入")).fen(), qint64(0));
    }

    void transferSucceeds_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("fen");
        QTest::newRow("whole balance") << "50" << qint64(5000);
        QTest::newRow("rounded half up") << "12.345" << qint64(1235);
        // Blanks are trimmed and full-width digits with a yuan sign read as 10 yuan, 1000 fen.
        QTest::newRow("as typed, blanks") << " ￥１０ " << qint64(1000);
    }
    void transferSucceeds() {
        QFETCH(QString, amount);
        QFETCH(qint64, fen);
        LedgerFixture fx;
        RefreshCounter refreshes;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(5000));
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(700));
        TZKfrm w;
        QVERIFY(showActive(w));
        type(edit(w, "edt1"), amount);
        QTest::keyClick(edit(w, "edt1"), Qt::Key_Return);

        QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("\n账户转账成功！\n")});
        QCOMPARE(fx.dialogs.shown.last().title, ownTitle);
        QCOMPARE(fx.dialogs.shown.last().icon, ui::Icon::None);
        QVERIFY(!w.isVisible());
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("转出")).fen(), fen);
        QCOMPARE(fx.accountMoney(QStringLiteral("银行"), QStringLiteral("转入")).fen(), fen);
        QVERIFY_LEDGER(fx);
        // The grid shows the new figures at once; the dashboard has nothing to follow.
        QCOMPARE(store::moneyOf(listedRow(fx, QStringLiteral("现金")).value(QStringLiteral("余额"))).fen(),
                 5000 - fen);
        QCOMPARE(refreshes.n, 0);
    }

    void deleteCommand_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QList<qint64>>("moves");
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("deleted");
        // An account with no figures asks for confirmation; the answer given in ok decides whether
        // it is deleted.
        QTest::newRow("untouched") << "" << QList<qint64>{} << false << true << true;
        QTest::newRow("untouched, cancelled") << "" << QList<qint64>{} << false << false << false;
        QTest::newRow("received a transfer") << "转入" << QList<qint64>{1} << true << true << false;
        // Entries that net to zero leave the account deletable, so the guard judges the stored
        // figures, not whether entries once existed.
        QTest::newRow("entries recorded and deleted again")
            << "支出" << QList<qint64>{10, 20, -10, -20} << false << true << true;
        QTest::newRow("borrowing repaid") << "付还款" << QList<qint64>{500} << true << true << false;
    }
    void deleteCommand() {
        QFETCH(QString, column);
        QFETCH(QList<qint64>, moves);
        QFETCH(bool, guarded);
        QFETCH(bool, ok);
        QFETCH(bool, deleted);
        LedgerFixture fx;
        RefreshCounter refreshes;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(5000));
        fx.insertAccount(QStringLiteral("银行"), Money());
        for (qint64 fen : moves)
            fx.moveAccount(QStringLiteral("银行"), column, Money::fromFen(fen));
        // Supplies the answer to the confirmation box the command may show.
        fx.dialogs.answers = {ok};
        accounts::deleteAccountCommand(gridRow(fx, QStringLiteral("银行")));

        QCOMPARE(fx.dialogs.shown.size(), 1);
        const Shown& s = fx.dialogs.shown[0];
        // A guarded account gets a warning and no confirmation; an unguarded one gets only the
        // question box.
        if (guarded) {
            QCOMPARE(s.kind, Shown::Message);
            QCOMPARE(s.title, ownTitle);
            QCOMPARE(s.text, QStringLiteral("\n对不起，该账户下有收支记录不能删除!\n"));
            QCOMPARE(s.icon, ui::Icon::Warning);
        } else {
            QCOMPARE(s.kind, Shown::Confirm);
            QCOMPARE(s.title, QStringLiteral("删除记录"));
            QCOMPARE(s.text, QStringLiteral("你确定要删除该资金账户？"));
            QCOMPARE(s.icon, ui::Icon::Question);
        }
        QCOMPARE(fx.account(QStringLiteral("银行")).isEmpty(), deleted);
        QCOMPARE(refreshes.n, deleted ? 1 : 0);
        // After a deletion, the list holds only the remaining account.
        if (deleted) QCOMPARE(fx.dm->qry1->rowCount(), 1);
    }

    // The grid's row may be older than the stored figures: the deletion judges what is stored.
    void deleteJudgesStoredFigures() {
        LedgerFixture fx;
        RefreshCounter refreshes;
        fx.insertAccount(QStringLiteral("银行"), Money());
        // This row is read while the account is still untouched, then 1 fen of income is stored
        // behind it.
        const QSqlRecord stale = gridRow(fx, QStringLiteral("银行"));
        fx.moveAccount(QStringLiteral("银行"), QStringLiteral("收入"), Money::fromFen(1));
        accounts::deleteAccountCommand(stale);
        // The stale row passes the first check, so the confirmation appears. The stored income
        // then refuses the deletion.
        QCOMPARE(fx.dialogs.texts(),
                 QStringList({"你确定要删除该资金账户？", "\n对不起，该账户下有收支记录不能删除!\n"}));
        QVERIFY(!fx.account(QStringLiteral("银行")).isEmpty());
        QCOMPARE(refreshes.n, 0);
    }

    // A new user's first steps, through the commands the main window offers.
    void firstSteps() {
        LedgerFixture fx;
        RefreshCounter refreshes;
        // Each call installs a modal hook that fills the add window and clicks save. The window's
        // result becomes the modal's return value.
        const auto add = [&](const QString& name, const QString& amount) {
            fx.dialogs.onModal = [&](QDialog& w) {
                w.show();
                type(edit(w, "edt1"), name);
                type(edit(w, "edt2"), amount);
                QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);
                return w.result();
            };
            accounts::addAccountCommand(nullptr);
        };
        // Three accounts are added: 100, 0 and 20.5 yuan. Each add refreshes the dashboard once.
        add(QStringLiteral("现金"), QStringLiteral("100"));
        add(QStringLiteral("银行卡"), QStringLiteral("0"));
        add(QStringLiteral("支付宝"), QStringLiteral("20.5"));

        fx.dialogs.onModal = [&](QDialog& w) {
            w.show();
            type(edit(w, "edt1"), QStringLiteral("工行卡"));
            QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);
            return w.result();
        };
        accounts::editAccountCommand(nullptr, gridRow(fx, QStringLiteral("银行卡")));

        fx.dialogs.onModal = [&](QDialog& w) {
            w.show();
            combo(w, "cbb2")->setCurrentText(QStringLiteral("工行卡"));
            type(edit(w, "edt1"), QStringLiteral("30"));
            QTest::mouseClick(button(w, "btn1"), Qt::LeftButton);
            return w.result();
        };
        accounts::transferCommand(nullptr);

        // Deleting the untouched account refreshes the dashboard. The card that received the 30
        // yuan transfer is guarded and stays.
        accounts::deleteAccountCommand(gridRow(fx, QStringLiteral("支付宝")));
        accounts::deleteAccountCommand(gridRow(fx, QStringLiteral("工行卡")));

        QCOMPARE(fx.dialogs.texts(),
                 QStringList({"添加账户信息", "  恭喜，新账户添加成功！", "添加账户信息",
                              "  恭喜，新账户添加成功！", "添加账户信息", "  恭喜，新账户添加成功！",
                              "修改账户信息", "账户信息更新成功！", "资金账户间转款", "\n账户转账成功！\n",
                              "你确定要删除该资金账户？", "\n对不起，该账户下有收支记录不能删除!\n"}));
        // Three adds and one deletion give 4 refreshes; the rename and the transfer give none.
        QCOMPARE(refreshes.n, 4);
        // The cash account and the renamed card remain: cash 100 - 30 = 70 yuan (7000 fen), the
        // card 0 + 30 = 30 yuan (3000 fen).
        QCOMPARE(fx.dm->qry1->rowCount(), 2);
        QCOMPARE(fx.dm->qry1->record(0).value(QStringLiteral("账户名称")).toString(),
                 QStringLiteral("工行卡"));
        QCOMPARE(fx.accountMoney(QStringLiteral("工行卡"), QStringLiteral("余额")).fen(), qint64(3000));
        QCOMPARE(fx.accountMoney(QStringLiteral("现金"), QStringLiteral("余额")).fen(), qint64(7000));
        QVERIFY_LEDGER(fx);
    }
};

// Creates the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(TstAccountWindows)
#include "tst_account_windows.moc"
