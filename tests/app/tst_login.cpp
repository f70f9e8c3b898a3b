// The login window: the start check, every refusal in order, trimming, the exact comparison, the
// login count with its first-login date and 100th-login message, the main window's caption, and a
// failing statement.
#include "admin/welcome_window.h"
#include "app/login_window.h"
#include "reports/main_window.h"
#include "store/db.h"
#include "support/fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// The three warning texts the login shows. Each refusals row expects exactly one of them, and the
// empty-name text wins when both fields are empty.
const QString kNameEmpty = QStringLiteral("\"用户名\"不能为空！");
const QString kPasswordEmpty = QStringLiteral("\"密码\"不能为空！");
const QString kWrong = QStringLiteral("\"用户名\"或\"密码\"错误！");

// A login window with its main window on a ledger whose welcome switch is off.
struct LoginRig {
    // The fixture supplies the database, the program directory, the record of boxes shown and the
    // settable clock that the tests below read back.
    LedgerFixture fx;
    Tzjzkfrm main;
    Tloginfrm login;
    QLineEdit* edt1;
    QLineEdit* edt2;

    LoginRig() {
        // Clearing the flag turns the welcome switch off, so the start check keeps the login
        // window shown, as the startCheck row with flag 0 expects.
        store::exec(fx.db(), QStringLiteral("update flag set flag=0"));
        login.setProgramDir(fx.programDir());
        login.setMainWindow(&main);
        // The edits are found by object name, so renaming edt1 or edt2 in the window leaves null
        // pointers here and breaks every test.
        edt1 = login.findChild<QLineEdit*>(QStringLiteral("edt1"));
        edt2 = login.findChild<QLineEdit*>(QStringLiteral("edt2"));
        login.show();
        // QApplication::focusWidget reports only widgets of the active window, so the focus checks
        // below depend on this activation.
        QApplication::setActiveWindow(&login);
        // The start check runs from tmr1 after show. Waiting for the timer to stop means each test
        // begins after that check rather than racing it.
        QTRY_VERIFY(!login.tmr1->isActive());
    }
    // Types both fields and presses Enter in the password edit.
    void enter(const QString& name, const QString& password) {
        // setText fills the fields without key events, so any trimming seen later is done by the
        // window when it handles Enter.
        edt1->setText(name);
        edt2->setText(password);
        edt2->setFocus();
        // Enter in the password box submits just as btn1 does. loginCountsAndCaptionsTheMainWindow
        // covers the button path.
        QTest::keyClick(edt2, Qt::Key_Return);
    }
    qint64 count() {
        return store::scalar(fx.db(), QStringLiteral("select dlcount from dlcount")).toLongLong();
    }
    // A QVariant lets the tests tell a null first-login date, meaning no login yet, from a stored
    // one.
    QVariant startdd() { return store::scalar(fx.db(), QStringLiteral("select startdd from dlcount")); }
};
} // namespace

class TstLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Shown again (after the welcome window, or hidden and back) with no name typed, the login
    // waits in the name box; with a name typed it leaves the focus where it was.
    void focusInTheEmptyNameBox() {
        LoginRig r;
        // Right after the start check, the focus lands in the empty name box.
        QTRY_COMPARE(QApplication::focusWidget(), r.edt1);
        r.edt2->setFocus();
        // Hiding and showing again while edt2 has the focus and edt1 is empty must pull the focus
        // back to edt1.
        r.login.hide();
        r.login.show();
        QApplication::setActiveWindow(&r.login);
        QTRY_COMPARE(QApplication::focusWidget(), r.edt1);
        r.edt1->setText(QStringLiteral("admin"));
        r.edt2->setFocus();
        r.login.hide();
        r.login.show();
        QApplication::setActiveWindow(&r.login);
        // Once edt1 holds text, the window leaves the focus where it was, here in edt2.
        QTRY_COMPARE(QApplication::focusWidget(), r.edt2);
    }

    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The focus column names the edit the refusal moves to: edt1 for a missing name, and edt2
        // for every other refusal, including a wrong name.
        QTest::newRow("no name") << ""
                                 << "302514" << kNameEmpty << "edt1";
        QTest::newRow("no name, no password") << ""
                                              << "" << kNameEmpty << "edt1";
        QTest::newRow("no password") << "admin"
                                     << "" << kPasswordEmpty << "edt2";
        // The name comparison is case-sensitive, so a case variant gets the same refusal as a
        // wrong password.
        QTest::newRow("name in another case") << "Admin"
                                              << "302514" << kWrong << "edt2";
        // Blanks alone get the wrong-credentials text, not the empty-name text. The emptiness
        // checks see the raw text, and only the comparison sees it trimmed.
        QTest::newRow("blanks alone as name") << "   "
                                              << "302514" << kWrong << "edt2";
        QTest::newRow("wrong password") << "admin"
                                        << "302515" << kWrong << "edt2";
        QTest::newRow("password blanks alone") << "admin"
                                               << "  " << kWrong << "edt2";
        // Trimming removes only outer characters; the inner blank stays, so the name no longer
        // matches.
        QTest::newRow("inner blank") << "ad min"
                                     << "302514" << kWrong << "edt2";
    }
    void refusals() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        LoginRig r;
        r.enter(name, password);
        // texts() holds one entry per box shown, so this also proves that no second box follows
        // the refusal.
        QCOMPARE(r.fx.dialogs.texts(), QStringList{message});
        QCOMPARE(r.fx.dialogs.shown.first().title, QStringLiteral("云杉"));
        QCOMPARE(r.fx.dialogs.shown.first().icon, ui::Icon::Warning);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Nothing cleared, nothing counted, and the user may try again.
        QCOMPARE(r.edt1->text(), name);
        QCOMPARE(r.edt2->text(), password);
        QCOMPARE(r.count(), 0);
        QVERIFY(r.login.isVisible());
        QVERIFY(!r.main.isVisible());
        // Clearing the recorded boxes lets the retry prove it shows none; the same window must
        // then accept a correct login.
        r.fx.dialogs.clear();
        r.enter(QStringLiteral("admin"), QStringLiteral("302514"));
        QVERIFY(r.fx.dialogs.shown.isEmpty());
        QVERIFY(r.main.isVisible());
    }

    void trimmedInputsLogIn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("blanks around both") << "  admin  "
                                            << " 302514   ";
        // Tabs and other control characters at either end are trimmed like spaces.
        QTest::newRow("tabs and controls") << "\tadmin\x01"
                                           << "\x1b"
                                              "302514\t";
        // The full-width space U+3000 is trimmed as well.
        QTest::newRow("full-width blanks") << QStringLiteral("\u3000admin") << QStringLiteral("302514\u3000");
    }
    void trimmedInputsLogIn() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        LoginRig r;
        r.enter(name, password);
        // If an unexpected box appears, its text becomes the failure message.
        QVERIFY2(r.fx.dialogs.shown.isEmpty(), qPrintable(r.fx.dialogs.lastText()));
        QVERIFY(r.main.isVisible());
        QVERIFY(!r.login.isVisible());
    }

    void loginCountsAndCaptionsTheMainWindow() {
        LoginRig r;
        QVERIFY(!r.startdd().isValid() || r.startdd().isNull());
        // Clicking btn1 with both fields empty gives the empty-name refusal, the same as pressing
        // Enter.
        QTest::mouseClick(r.login.findChild<QPushButton*>(QStringLiteral("btn1")), Qt::LeftButton);
        QCOMPARE(r.fx.dialogs.texts(), QStringList{kNameEmpty});
        r.fx.dialogs.clear();
        r.enter(QStringLiteral("admin"), QStringLiteral("302514"));
        QCOMPARE(r.count(), 1);
        // The first-login date comes from the fixture's clock and is written by the first accepted
        // login.
        QCOMPARE(r.startdd().toString(), QStringLiteral("2026-05-15"));
        // The caption is a fixed title, a run of spaces, then the user name.
        // Tloginfrm::mainCaption builds the same text for the second login below.
        QCOMPARE(r.main.windowTitle(),
                 QStringLiteral("云杉个人记账管理软件-V2.1版                    当前用户： admin"));
        QVERIFY(r.fx.dialogs.shown.isEmpty());

        // A later login on another day counts but keeps the first-login date; the caption carries
        // the stored name, also when it was typed with blanks.
        store::exec(r.fx.db(), QStringLiteral("update 用户 set 用户名='李 明'"));
        r.fx.clock.set(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
        Tzjzkfrm main2;
        Tloginfrm again;
        // Stopping tmr1 before show means no start check runs for this second window.
        again.tmr1->stop();
        again.setMainWindow(&main2);
        again.show();
        // The name is typed with outer blanks and matched after trimming. The caption must carry
        // the stored name with its inner blank.
        again.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(QStringLiteral(" 李 明 "));
        again.findChild<QLineEdit*>(QStringLiteral("edt2"))->setText(QStringLiteral("302514"));
        QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("btn1")), Qt::LeftButton);
        // Both login windows write to the same fixture database, so the count reads 2.
        QCOMPARE(r.count(), 2);
        QCOMPARE(r.startdd().toString(), QStringLiteral("2026-05-15"));
        QCOMPARE(main2.windowTitle(), Tloginfrm::mainCaption(QStringLiteral("李 明")));
        QVERIFY(main2.isVisible());
    }

    void everyHundredthLoginIsCheered_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("message");
        // A box appears only when the new count is a multiple of 100: 98+1=99 shows none, 99+1=100
        // shows one, 100+1=101 shows none, and 199+1=200 shows one.
        QTest::newRow("99th") << 98 << QString();
        QTest::newRow("100th") << 99
                               << QStringLiteral("您已经登录了：100次，你真的很棒！~云杉为您继续加油！");
        QTest::newRow("101st") << 100 << QString();
        QTest::newRow("200th") << 199
                               << QStringLiteral("您已经登录了：200次，你真的很棒！~云杉为您继续加油！");
    }
    void everyHundredthLoginIsCheered() {
        QFETCH(int, before);
        QFETCH(QString, message);
        LoginRig r;
        // Setting a first-login date beforehand checks that later logins keep it.
        store::exec(r.fx.db(), QStringLiteral("update dlcount set dlcount=?, startdd='2025-01-02'"),
                    {before});
        r.enter(QStringLiteral("admin"), QStringLiteral("302514"));
        QCOMPARE(r.count(), before + 1);
        QCOMPARE(r.startdd().toString(), QStringLiteral("2025-01-02"));
        QCOMPARE(r.fx.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(r.fx.dialogs.shown.first().title, QStringLiteral("云杉记账管理"));
            // The cheer box has its own title and no icon, unlike the refusal warnings.
            QCOMPARE(r.fx.dialogs.shown.first().icon, ui::Icon::None);
        }
        QVERIFY(r.main.isVisible());
    }

    void failingStatementLeavesTheLoginAsItWas() {
        LoginRig r;
        const QString captionBefore = r.main.windowTitle();
        // The trigger aborts any update of dlcount with a known text, so the test can look for
        // that text in the error box.
        store::exec(r.fx.db(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF dlcount ON dlcount "
                                              "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
        r.enter(QStringLiteral("admin"), QStringLiteral("302514"));
        QCOMPARE(r.fx.dialogs.shown.size(), 1);
        QCOMPARE(r.fx.dialogs.shown.first().icon, ui::Icon::Error);
        QVERIFY(r.fx.dialogs.lastText().contains(QStringLiteral("disk I/O error")));
        QVERIFY(r.login.isVisible());
        QVERIFY(!r.main.isVisible());
        // After the failed write, neither the caption nor the main window's visibility has
        // changed.
        QCOMPARE(r.main.windowTitle(), captionBefore);
        QCOMPARE(r.count(), 0);
        // The first-login date also stays null, so the date and the count are written together or
        // not at all.
        QVERIFY(r.startdd().isNull());
    }

    void startCheck_data() {
        QTest::addColumn<bool>("dataFile");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("loginShown");
        QTest::addColumn<bool>("welcomeShown");
        // With the data file, flag 1 shows the welcome window and hides the login, while flag 0
        // keeps the login. Without the file, neither window shows and a warning appears.
        QTest::newRow("welcome switch on") << true << 1 << false << true;
        QTest::newRow("welcome switch off") << true << 0 << true << false;
        QTest::newRow("no data file") << false << 1 << false << false;
    }
    void startCheck() {
        QFETCH(bool, dataFile);
        QFETCH(int, flag);
        QFETCH(bool, loginShown);
        QFETCH(bool, welcomeShown);
        LedgerFixture fx;
        store::exec(fx.db(), QStringLiteral("update flag set flag=?"), {flag});
        Tloginfrm login;
        login.setProgramDir(fx.programDir());
        Twelcomefrm welcome(&login);
        login.setWelcomeWindow(&welcome);
        // The file is removed after the fixture is set up but before show, so the start check, run
        // at show time, finds it missing.
        if (!dataFile) QVERIFY(QFile::remove(fx.dataFile()));
        login.show();
        QTRY_VERIFY(!login.tmr1->isActive());
        QCOMPARE(login.isVisible(), loginShown);
        QCOMPARE(welcome.isVisible(), welcomeShown);
        if (dataFile) {
            QVERIFY(fx.dialogs.shown.isEmpty());
        } else {
            QCOMPARE(fx.dialogs.texts(),
                     QStringList{QStringLiteral("数据库连接失败！请检查data文件夹下bridge.ysn文件是否存在，"
                                                "或文件名是否正确!")});
            QCOMPARE(fx.dialogs.shown.first().title, QStringLiteral("云杉"));
            QCOMPARE(fx.dialogs.shown.first().icon, ui::Icon::Warning);
        }
    }

    void cancelAndEscapeCloseTheWindow_data() {
        QTest::addColumn<bool>("escape");
        // Both the btn2 button and Escape close the login without showing the main window or any
        // box.
        QTest::newRow("取消") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelAndEscapeCloseTheWindow() {
        QFETCH(bool, escape);
        LoginRig r;
        if (escape)
            QTest::keyClick(r.edt1, Qt::Key_Escape);
        else
            QTest::mouseClick(r.login.findChild<QPushButton*>(QStringLiteral("btn2")), Qt::LeftButton);
        QVERIFY(!r.login.isVisible());
        QVERIFY(!r.main.isVisible());
        QVERIFY(r.fx.dialogs.shown.isEmpty());
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
