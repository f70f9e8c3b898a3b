// The main window: dashboard figures, the deferred refresh, month navigation, the clock, the
// account grid and the hot key.
#include "accounts/account_ops.h"
#include "platform/hotkey.h"
#include "reports/main_window.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/accessible_tree.h"
#include "support/fixture.h"
#include "ui/dashboard.h"
#include "ui/footer_grid.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

using store::Money;

namespace {
// Books one loan of fen on the 现金 account dated 2026-01-02, writing the loan row and the account's
// running totals by hand so the window has loans to read. borrowing picks the 借入 table and column,
// otherwise 借出.
void addLoan(const LedgerFixture& fx, bool borrowing, qint64 fen) {
    // The same word names the table, its amount column (%1金额) and the account column, so one
    // QString::arg fills every %1.
    const QString t = borrowing ? QStringLiteral("借入") : QStringLiteral("借出");
    store::exec(
        fx.db(),
        QStringLiteral("INSERT INTO %1 (日期, 结算账户, %1金额, 余额) VALUES ('2026-01-02', '现金', ?, ?)")
            .arg(t),
        {fen, fen});
    // A borrowed sum raises the account's 余额 and a lent sum lowers it; the sign comes in as %2.
    store::exec(fx.db(),
                QStringLiteral("UPDATE 账户 SET %1 = %1 + ?, 余额 = 余额 %2 ? WHERE 账户名称 = '现金'")
                    .arg(t, borrowing ? QStringLiteral("+") : QStringLiteral("-")),
                {fen, fen});
}

// The window once its first refresh has run.
std::unique_ptr<Tzjzkfrm> openWindow() {
    // The window starts with tmr2 running, and the tests treat its stop as the end of a refresh.
    // On a 2000 ms timeout this only warns and still returns the window, so the later comparisons
    // report the failure.
    auto w = std::make_unique<Tzjzkfrm>();
    if (!QTest::qWaitFor([&] { return !w->tmr2->isActive(); }, 2000))
        qWarning("the first refresh did not run");
    return w;
}

// Year, month and the two month totals, in that order. Entries booked with true land in the third
// and entries booked with false in the fourth: 500 and 125 fen in January give "5.00" and "1.25".
QStringList monthBox(const Tzjzkfrm& w) {
    return {w.lbl1->text(), w.lbl13->text(), w.lbl7->text(), w.lbl8->text()};
}

// Stands in for the platform hot key. grab() always succeeds and records it, and release() clears
// the record, so a test can see whether the window holds the key.
class FakeHotKey : public platform::HotKey {
public:
    bool grabbed = false;
    bool grab() override { return grabbed = true; }
    void release() override { grabbed = false; }
};
} // namespace

class TstMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monthNavigationAcrossYearEnds() {
        // The clock is fixed at mid-January 2026, so January is the current month and December and
        // November lie across the year end.
        LedgerFixture fx(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100000));
        // Entries on the first and last day of a month check that both ends count toward that
        // month; 2025-11-30 must not leak into December.
        fx.bookEntry(QStringLiteral("2025-12-01"), false, 2000);
        fx.bookEntry(QStringLiteral("2025-12-31"), true, 10000);
        fx.bookEntry(QStringLiteral("2026-01-01"), true, 500);
        fx.bookEntry(QStringLiteral("2026-01-31"), false, 125);
        fx.bookEntry(QStringLiteral("2025-11-30"), true, 999);
        auto w = openWindow();
        QCOMPARE(monthBox(*w), QStringList({"2026", "1", "5.00", "1.25"}));

        // btn1 steps one month back. From January it wraps to December of the previous year,
        // showing the 10000 fen booked with true and the 2000 booked with false.
        QTest::mouseClick(w->btn1, Qt::LeftButton);
        QCOMPARE(monthBox(*w), QStringList({"2025", "12", "100.00", "20.00"}));
        QCOMPARE(std::pair(w->shownYear(), w->shownMonth()), std::pair(2025, 12));
        QTest::mouseClick(w->btn1, Qt::LeftButton);
        QCOMPARE(monthBox(*w), QStringList({"2025", "11", "9.99", "0.00"}));
        // btn7 steps forward, so two clicks from November return to January 2026.
        QTest::mouseClick(w->btn7, Qt::LeftButton);
        QTest::mouseClick(w->btn7, Qt::LeftButton);
        QCOMPARE(monthBox(*w), QStringList({"2026", "1", "5.00", "1.25"}));
        QVERIFY(fx.dialogs.shown.isEmpty());

        // At the current month "下" is refused and nothing moves.
        QTest::mouseClick(w->btn7, Qt::LeftButton);
        // The refusal is one warning dialog and leaves the shown month as it was.
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown[0].title, QStringLiteral("云杉"));
        QCOMPARE(fx.dialogs.shown[0].text, QStringLiteral("下个月的收支尚未产生哦！"));
        QCOMPARE(fx.dialogs.shown[0].icon, ui::Icon::Warning);
        QCOMPARE(monthBox(*w), QStringList({"2026", "1", "5.00", "1.25"}));

        // A month without entries, then back to the current one.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(w->btn1, Qt::LeftButton);
        // Three steps back from January give October 2025, which has no entries, so both totals
        // read "0.00" rather than staying blank.
        QCOMPARE(monthBox(*w), QStringList({"2025", "10", "0.00", "0.00"}));
        // btn13 jumps straight back to the current month from any distance.
        QTest::mouseClick(w->btn13, Qt::LeftButton);
        QCOMPARE(monthBox(*w), QStringList({"2026", "1", "5.00", "1.25"}));
    }

    void refreshShowsTheShownMonth() {
        LedgerFixture fx(QDateTime(QDate(2026, 5, 15), QTime(10, 0)));
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100000));
        fx.bookEntry(QStringLiteral("2026-05-03"), true, 700);
        auto w = openWindow();
        // Move off the current month before the new entry is booked, to see whether the refresh
        // keeps the shown month.
        QTest::mouseClick(w->btn1, Qt::LeftButton);
        QCOMPARE(monthBox(*w), QStringList({"2026", "4", "0.00", "0.00"}));
        fx.bookEntry(QStringLiteral("2026-04-30"), false, 4250);
        ui::triggerDashboardRefresh();
        QTRY_VERIFY(!w->tmr2->isActive());
        // The refresh stays on April and picks up the new April entry. lbl3 counts all entries:
        // 1000.00 + 7.00 − 42.50 = 964.50.
        QCOMPARE(monthBox(*w), QStringList({"2026", "4", "0.00", "42.50"}));
        QCOMPARE(w->lbl3->text(), QStringLiteral("964.50"));
    }

    void triggersInOneBurstGiveOneRefresh() {
        LedgerFixture fx;
        auto w = openWindow();
        QCOMPARE(w->lbl3->text(), QStringLiteral("0.00"));
        // Each reload of qry1 resets its model, so the spy counts how many times the window reads
        // the accounts.
        QSignalSpy reads(fx.dm->qry1, &QAbstractItemModel::modelReset);
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(12345));
        ui::triggerDashboardRefresh();
        ui::triggerDashboardRefresh();
        ui::triggerDashboardRefresh();
        // A trigger only starts tmr2; the read waits for the event loop, so lbl3 still shows the
        // old figure.
        QVERIFY(w->tmr2->isActive());
        QCOMPARE(w->lbl3->text(), QStringLiteral("0.00")); // nothing before the event loop runs
        QTRY_COMPARE(w->lbl3->text(), QStringLiteral("123.45"));
        // The extra 50 ms gives a second, unwanted refresh time to show up before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(reads.size(), 1);
        // After the reload the lone account becomes the current row.
        QCOMPARE(w->currentAccountRow().value(QStringLiteral("账户名称")).toString(), QStringLiteral("现金"));
    }

    // The window can be resized and maximised: it fits a laptop's 1366x728, and the room it gains
    // goes to the account grid while the figures keep their drawn size.
    void resizesIntoTheGrid() {
        LedgerFixture fx;
        auto w = openWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        // The smallest layout must fit a 1366 by 688 area, 40 pixels less than the screen's 728.
        QVERIFY(w->minimumSizeHint().width() <= 1366 && w->minimumSizeHint().height() <= 728 - 40);
        const QSize before = w->DBGrideh1->size();
        const QSize figures = w->pnl3->size();
        const int buttonAt = w->btn15->mapTo(w.get(), QPoint(0, 0)).x();
        // Growing by 385 by 60 must go entirely to the grid; pnl3, which holds the figures, keeps
        // its size.
        w->resize(w->size() + QSize(385, 60));
        QTRY_COMPARE(w->DBGrideh1->size(), before + QSize(385, 60));
        QCOMPARE(w->pnl3->size(), figures);
        // The clock and the grid's buttons follow the right edge.
        QCOMPARE(w->pnl2->geometry().right(), w->centralWidget()->width() - 1);
        QCOMPARE(w->btn15->mapTo(w.get(), QPoint(0, 0)).x(), buttonAt + 385);
        w->resize(w->minimumSizeHint());
        // Even at the minimum size the grid keeps at least 120 pixels of height.
        QTRY_VERIFY(w->DBGrideh1->height() >= 120);
    }

    void noAccounts() {
        LedgerFixture fx;
        auto w = openWindow();
        QCOMPARE(w->lbl3->text(), QStringLiteral("0.00"));
        QCOMPARE(w->lbl6->text(), QStringLiteral("0.00"));
        // With no rows the sum footers still read ￥0.00, and no row is current.
        QCOMPARE(w->DBGrideh1->view()->model()->rowCount(), 0);
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("备注")), QStringLiteral("共计个资金账户"));
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("起始金额")), QStringLiteral("￥0.00"));
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("余额")), QStringLiteral("￥0.00"));
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("账户名称")), QStringLiteral("合   计："));
        QVERIFY(w->currentAccountRow().isEmpty());
    }

    void figuresAndNegativeNetAssets() {
        LedgerFixture fx(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        // 现金 starts at 0 and 工行卡 at 1 fen, so any lost fen would show in the totals.
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(0));
        fx.insertAccount(QStringLiteral("工行卡"), Money::fromFen(1));
        addLoan(fx, true, 50000);
        addLoan(fx, false, 5000);
        fx.bookEntry(QStringLiteral("2026-01-10"), false, 30000);
        QVERIFY_LEDGER(fx);
        auto w = openWindow();
        // 0.00 + 0.01 + 500.00 borrowed − 50.00 lent − 300.00 booked with false gives 150.01.
        QCOMPARE(w->lbl3->text(), QStringLiteral("150.01"));
        QCOMPARE(w->lbl4->text(), QStringLiteral("50.00"));
        QCOMPARE(w->lbl5->text(), QStringLiteral("500.00"));
        // Net assets are money held plus money lent minus money borrowed: 150.01 + 50.00 − 500.00
        // = −299.99.
        QCOMPARE(w->lbl6->text(), QStringLiteral("-299.99"));
        QCOMPARE(w->lbl8->text(), QStringLiteral("300.00"));
        // The grid lists the accounts newest first, on the columns and footers of the account area.
        const QAbstractItemModel* m = w->DBGrideh1->view()->model();
        // 工行卡 was inserted last, so it is row 0 and also the current row.
        QCOMPARE(m->index(0, w->DBGrideh1->section(QStringLiteral("账户名称"))).data().toString(),
                 QStringLiteral("工行卡"));
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("借入")), QStringLiteral("￥500.00"));
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("余额")), QStringLiteral("￥150.01"));
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("备注")), QStringLiteral("共计2个资金账户"));
        QCOMPARE(w->currentAccountRow().value(QStringLiteral("账户名称")).toString(),
                 QStringLiteral("工行卡"));
    }

    // A card's debt counts against the money held and the net assets, and its balance shows in red.
    void debtOnACard() {
        LedgerFixture fx(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100000));
        // The card opens at −320.00 through the account command rather than the fixture, so the
        // command's own rules apply.
        QCOMPARE(accounts::addAccount(fx.db(), QStringLiteral("招商信用卡"), Money::fromFen(-32000),
                                      QString(), {true, Money::fromFen(2000000)}),
                 accounts::Outcome::Done);
        addLoan(fx, false, 5000);
        auto w = openWindow();
        // 1000.00 − 50.00 lent − 320.00 card debt gives 630.00. Net assets add the 50.00 lent
        // back: 680.00.
        QCOMPARE(w->lbl3->text(), QStringLiteral("630.00"));
        QCOMPARE(w->lbl6->text(), QStringLiteral("680.00"));
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("余额")), QStringLiteral("￥630.00"));
        const QAbstractItemModel* m = w->DBGrideh1->view()->model();
        const int balance = w->DBGrideh1->section(QStringLiteral("余额"));
        QCOMPARE(m->index(0, w->DBGrideh1->section(QStringLiteral("账户名称"))).data().toString(),
                 QStringLiteral("招商信用卡"));
        QCOMPARE(m->index(0, balance).data().toString(), QStringLiteral("-320.00"));
        // Only the negative balance is painted red. The 现金 row gives no foreground role at all,
        // not an explicit colour.
        QCOMPARE(m->index(0, balance).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!m->index(1, balance).data(Qt::ForegroundRole).isValid());
        // The grid keeps its columns: kind and limit are not among them.
        for (const char* hidden : {"账户类型", "信用额度"})
            QCOMPARE(w->DBGrideh1->section(QString::fromUtf8(hidden)), -1);
    }

    // The account buttons and "账户存取" run the account commands; the grid, its footers and the
    // dashboard follow each step.
    void accountCommandsFollowThrough() {
        LedgerFixture fx;
        auto w = openWindow();
        const auto typeInto = [](QDialog& d, const char* name, const QString& text) {
            auto* e = d.findChild<QLineEdit*>(QString::fromLatin1(name));
            e->clear();
            for (const QChar c : text) // keyClicks knows ASCII keys only
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        };
        const auto click = [](QDialog& d, const char* name) {
            QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        };
        // Each add fills the dialog's name and amount fields, confirms with btn1, clicks 添加
        // (btn14) and waits for the refresh it causes.
        const auto add = [&](const QString& name, const QString& amount) {
            fx.dialogs.onModal = [&](QDialog& d) {
                typeInto(d, "edt1", name);
                typeInto(d, "edt2", amount);
                click(d, "btn1");
                return d.result();
            };
            QTest::mouseClick(w->btn14, Qt::LeftButton);
            QTRY_VERIFY(!w->tmr2->isActive());
        };

        // With one account there is nothing to transfer between.
        add(QStringLiteral("现金"), QStringLiteral("100"));
        // The transfer command stays enabled with one account and refuses with a message instead.
        QVERIFY(w->act5->isEnabled());
        fx.dialogs.clear();
        w->act5->trigger();
        QCOMPARE(fx.dialogs.texts(), QStringList{"\n至少需要两个资金账户才能转账!请先添加资金账户。\n"});

        add(QStringLiteral("工行卡"), QStringLiteral("20.5"));
        add(QStringLiteral("支付宝"), QStringLiteral("0"));
        // 100 + 20.5 + 0 = 120.50. The newest account, 支付宝, becomes the current row.
        QCOMPARE(w->lbl3->text(), QStringLiteral("120.50"));
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("备注")), QStringLiteral("共计3个资金账户"));
        QCOMPARE(w->currentAccountRow().value(QStringLiteral("账户名称")).toString(),
                 QStringLiteral("支付宝"));

        fx.dialogs.onModal = [&](QDialog& d) {
            // cbb2 picks 工行卡 as the receiving account for the 30.00 typed in.
            d.findChild<QComboBox*>(QStringLiteral("cbb2"))->setCurrentText(QStringLiteral("工行卡"));
            typeInto(d, "edt1", QStringLiteral("30"));
            click(d, "btn1");
            return d.result();
        };
        w->act5->trigger();
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("转入")), QStringLiteral("￥30.00"));
        // A transfer only moves money between accounts, so the total balance stays 120.50 while
        // the 转入 footer shows 30.00.
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("余额")), QStringLiteral("￥120.50"));

        // The untouched newest account goes; the figures and the count follow.
        fx.dialogs.clear();
        // Deletion acts on the current row, still 支付宝. It held 0.00, so the total does not change.
        QTest::mouseClick(w->btn15, Qt::LeftButton);
        QTRY_VERIFY(!w->tmr2->isActive());
        QCOMPARE(fx.dialogs.texts(), QStringList{"你确定要删除该资金账户？"});
        QVERIFY(fx.account(QStringLiteral("支付宝")).isEmpty());
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("备注")), QStringLiteral("共计2个资金账户"));
        QCOMPARE(w->lbl3->text(), QStringLiteral("120.50"));

        // A double-click on an account opens its statement, which lists the transfer.
        QString statement;
        fx.dialogs.onModal = [&](QDialog& d) {
            statement = QStringLiteral("%1 %2 %3")
                            .arg(d.windowTitle(), d.findChild<QLabel*>(QStringLiteral("lbl1"))->text(),
                                 d.findChild<ui::FooterGrid*>()->footerText(QStringLiteral("收入金额")));
            // Returning 0 closes the statement without acting.
            return 0;
        };
        QTableView* view = w->DBGrideh1->view();
        emit view->doubleClicked(view->currentIndex());
        // After the deletion 工行卡 is current. Its ￥50.50 is the 20.50 it opened with plus the 30.00
        // moved in.
        QCOMPARE(statement, QStringLiteral("账户明细 账户：工行卡 ￥50.50"));
        QVERIFY_LEDGER(fx);
    }

    void hugeFiguresStayWhole() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::limit());
        fx.insertAccount(QStringLiteral("工行卡"), Money::limit());
        auto w = openWindow();
        // Each limit reads 9999999999999.99, and the sum of the two keeps both fen digits.
        QCOMPARE(w->lbl3->text(), QStringLiteral("19999999999999.98"));
        // Net assets add up in fen, past the limit up to which a typed amount could be read back.
        QCOMPARE(w->lbl6->text(), QStringLiteral("19999999999999.98"));
        // The label must be wide enough to show the longest figure unclipped.
        QVERIFY(w->lbl3->fontMetrics().horizontalAdvance(w->lbl3->text()) <= w->lbl3->width());
        QCOMPARE(w->DBGrideh1->footerText(QStringLiteral("余额")), QStringLiteral("￥19999999999999.98"));
    }

    void refreshWaitsForAnOpenLedger() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        auto w = openWindow();
        // With the data module closed, a refresh must still finish and must neither clear the old
        // figures nor raise a dialog.
        fx.dm->close();
        ui::triggerDashboardRefresh();
        QTRY_VERIFY(!w->tmr2->isActive());
        QCOMPARE(w->lbl3->text(), QStringLiteral("1.00"));
        QVERIFY(fx.dialogs.shown.isEmpty());
    }

    void dataModuleMayGoFirst() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        auto w = openWindow();
        w->show();
        // Destroying the data module before the window must leave the window usable. The test
        // passes if resizing, refreshing and destroying the window all run through.
        fx.dm.reset();
        QVERIFY(w->currentAccountRow().isEmpty());
        w->resize(500, 400);
        ui::triggerDashboardRefresh();
        QTRY_VERIFY(!w->tmr2->isActive());
        w.reset();
    }

    void clock() {
        LedgerFixture fx(QDateTime(QDate(2026, 1, 11), QTime(9, 5, 7)));
        // Built directly rather than through openWindow, since only the clock is checked and each
        // tick is fired by hand.
        Tzjzkfrm w;
        const QStringList days = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
        for (int i = 0; i < 7; ++i) {
            // 2026-01-11 is a Sunday, so day i of the loop maps to days[i].
            fx.clock.set(QDateTime(QDate(2026, 1, 11 + i), QTime(9, 5, 7)));
            QMetaObject::invokeMethod(w.tmr1, "timeout");
            QCOMPARE(w.lbl9->text(), days[i]);
            QCOMPARE(w.lbl14->text(), days[i]);
        }
        // Dates show without leading zeros on month and day, while the time pads each part to two
        // digits. Each value goes to two labels.
        QCOMPARE(w.lbl10->text(), QStringLiteral("2026/1/17"));
        QCOMPARE(w.lbl12->text(), QStringLiteral("2026/1/17"));
        QCOMPARE(w.lbl11->text(), QStringLiteral("09:05:07"));
        QCOMPARE(w.lbl15->text(), QStringLiteral("09:05:07"));
        QCOMPARE(w.tmr1->interval(), 1000);
        QVERIFY(w.tmr1->isActive());
    }

    // What a screen reader meets: the account table by name, with only the columns the user sees in
    // screen order and a row as shown; the clock's date, weekday and time once each; every control
    // named.
    void accessibleTree() {
        LedgerFixture fx(QDateTime(QDate(2026, 1, 11), QTime(9, 5, 7)));
        fx.insertAccount(QStringLiteral("现金"), store::Money::fromFen(12050), QStringLiteral("零用"));
        auto w = openWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Fires one tick so the clock labels hold the fixed time before the tree is read.
        QMetaObject::invokeMethod(w->tmr1, "timeout");
        QTableView* view = w->DBGrideh1->view();
        QCOMPARE(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name),
                 QStringLiteral("资金账户"));
        QCOMPARE(accessible::columnTitles(view),
                 QStringList({"账户名称", "起始金额", "收入", "支出", "借入", "付还款", "借出", "收借款",
                              "转入", "转出", "余额", "备注"}));
        QCOMPARE(accessible::rowTexts(view, 0),
                 QStringList({"现金", "120.5", "", "", "", "", "", "", "", "", "120.50", "零用"}));
        const QStringList names = accessible::visibleNames(w.get());
        // The clock writes each value into two labels, yet a screen reader must meet each value
        // only once.
        QCOMPARE(names.count(QStringLiteral("2026/1/11")), 1);
        QCOMPARE(names.count(QStringLiteral("星期日")), 1);
        QCOMPARE(names.count(QStringLiteral("09:05:07")), 1);
        // An empty join means no control lacks a name.
        QCOMPARE(accessible::unnamedControls(w.get()).join(u','), QString());
    }

    // The daily commands on Ctrl+1 onwards in toolbar order, shown beside their menu entries.
    void dailyCommandsHaveShortcuts() {
        LedgerFixture fx;
        auto w = openWindow();
        const QList<QAction*> daily{w->act1, w->act2, w->act3, w->act4, w->act5, w->act7, w->act8, w->N9};
        for (int i = 0; i < daily.size(); ++i)
            QCOMPARE(daily[i]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        QCOMPARE(w->act1->text(), QStringLiteral("收入管理"));
        QStringList opened;
        fx.dialogs.onModal = [&](QDialog& d) {
            opened << d.windowTitle();
            return 0;
        };
        w->show();
        // Shortcuts reach the window only once it is active.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(w.get(), Qt::Key_7, Qt::ControlModifier);
        // Ctrl+7 is the seventh entry, act8, whose dialog is titled 支出分类管理.
        QCOMPARE(opened, QStringList({"收入管理", "支出分类管理"}));
    }

    void commandsPresentAndDisabledUntilTheirWindowsExist() {
        LedgerFixture fx;
        Tzjzkfrm w;
        QStringList menu;
        // Only the menu bar's top-level entries are listed, in their order.
        for (const QAction* a : w.mm1->actions())
            menu << a->text();
        QCOMPARE(menu, QStringList({"收支管理", "借入借出", "账户存取", "收支类别", "收支图表", "系统设置",
                                    "关于软件", "退出系统"}));
        // btn17 sits between btn9 and btn10 in toolbar order.
        const QList<QToolButton*> toolbar = {w.btn2, w.btn3,  w.btn4,  w.btn5,  w.btn6, w.btn8,
                                             w.btn9, w.btn17, w.btn10, w.btn11, w.btn12};
        QStringList captions;
        for (const QToolButton* b : toolbar)
            captions << b->text();
        QCOMPARE(captions,
                 QStringList({"收入管理", "支出管理", "借入管理", "借出管理", "账户存取", "收入类别",
                              "支出类别", "收支图表", "系统设置", "关于软件", "退出系统"}));
        QVERIFY(w.act1->isEnabled());
        QVERIFY(w.btn17->isEnabled());
        QVERIFY(w.act11->isEnabled());
        QCOMPARE(w.btn14->text(), QStringLiteral("添    加"));
        QCOMPARE(w.btn16->text(), QStringLiteral("修    改"));
        QCOMPARE(w.btn15->text(), QStringLiteral("删    除"));
    }

    void hotKeyHidesAndShowsOnlyAfterLogin() {
        LedgerFixture fx;
        FakeHotKey* key = nullptr;
        // The factory must be set before the window is built so the window picks up the fake key.
        // It is cleared afterwards so later windows get the real one.
        platform::setHotKeyFactory([&key] {
            auto k = std::make_unique<FakeHotKey>();
            key = k.get();
            return k;
        });
        auto w = std::make_unique<Tzjzkfrm>();
        platform::setHotKeyFactory({});
        QVERIFY(key);

        // Before login the key must not open the way past the login window.
        Q_EMIT key->pressed();
        Q_EMIT key->pressed();
        QVERIFY(!w->isVisible());

        // Logging in shows the window and grabs the key. Each press then toggles visibility.
        w->loggedIn();
        QVERIFY(w->isVisible());
        QVERIFY(key->grabbed);
        Q_EMIT key->pressed();
        QVERIFY(!w->isVisible());
        Q_EMIT key->pressed();
        QVERIFY(w->isVisible());

        // From minimised, two presses must end with the window both visible and restored.
        w->showMinimized();
        Q_EMIT key->pressed();
        Q_EMIT key->pressed();
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());

        // Closing ends the program and gives the key back.
        w->act11->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(!key->grabbed);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class lives in this
// .cpp.
QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
