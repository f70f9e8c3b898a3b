// The welcome window: its hint, the welcome switch written on every click, and the ways it hands
// over to the login window.
#include "admin/welcome_window.h"
#include "store/db.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
// Reads the stored welcome switch straight from the fixture's database, so each check sees what
// was written and not just what the check box shows.
int flag(const LedgerFixture& fx) {
    return store::scalar(fx.db(), QStringLiteral("select flag from flag")).toInt();
}
} // namespace

class TstWelcome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout() {
        LedgerFixture fx;
        Twelcomefrm w(nullptr);
        w.show();
        QCOMPARE(w.size(), QSize(448, 545));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.windowTitle(), QStringLiteral("欢迎！~"));
        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("btn1"))->text(), QStringLiteral("登     录"));
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("btn1"))->isDefault());
        QVERIFY(!w.findChild<QCheckBox*>(QStringLiteral("chk1"))->isChecked());
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("img1"))->pixmap().isNull());
        // On a screen too small for it the whole picture is scaled down, its parts in place.
        auto* button = w.findChild<QPushButton*>(QStringLiteral("btn1"));
        const QRect at = button->geometry();
        // Halving the window halves every part of the picture. For example, a button at x=100 with
        // width 80 must move to x=50 with width 40, using integer halves of its old geometry. The
        // picture must also fill the whole 224×272 area.
        w.setFixedSize(224, 272);
        QCOMPARE(button->geometry(), QRect(at.x() / 2, at.y() / 2, at.width() / 2, at.height() / 2));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("img1"))->size(), QSize(224, 272));
    }

    void hintNamesTheInitialUserWhileTheSwitchIsOn_data() {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("hint");
        QTest::newRow("on") << 1
                            << QStringLiteral(
                                   "系统初始用户名：admin 密码：302514，登录后可到\"系统设置\"修改。");
        QTest::newRow("off") << 0 << QString();
    }
    void hintNamesTheInitialUserWhileTheSwitchIsOn() {
        QFETCH(int, flag);
        QFETCH(QString, hint);
        LedgerFixture fx;
        // The user's own name and password do not show.
        store::exec(fx.db(), QStringLiteral("update 用户 set 用户名='张三', 密码='1'"));
        // The switch is set before the window is built, and the user table is changed first, so
        // the hint can only come from the switch and never from the stored account.
        store::exec(fx.db(), QStringLiteral("update flag set flag=?"), {flag});
        Twelcomefrm w(nullptr);
        // With the switch off, the label must be empty rather than hidden or left holding other
        // text.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lbl1"))->text(), hint);
    }

    void eachClickWritesTheSwitch_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("flag");
        // Ticking the box stores 0 and unticking it stores 1, so the stored switch is always the
        // opposite of the box's state.
        QTest::newRow("ticked") << 1 << 0;
        QTest::newRow("ticked, unticked") << 2 << 1;
        QTest::newRow("ticked, unticked, ticked") << 3 << 0;
    }
    void eachClickWritesTheSwitch() {
        QFETCH(int, clicks);
        QFETCH(int, flag);
        LedgerFixture fx;
        QDialog login;
        Twelcomefrm w(&login);
        w.show();
        auto* chk1 = w.findChild<QCheckBox*>(QStringLiteral("chk1"));
        for (int i = 0; i < clicks; ++i) {
            // Clicks 12 pixels from the left edge at mid-height, so the click lands on the box's
            // left part.
            QTest::mouseClick(chk1, Qt::LeftButton, {}, QPoint(12, chk1->height() / 2));
            // Each click writes at once. The first click (i=0) ticks the box and stores 0, and the
            // second unticks it and stores 1.
            QCOMPARE(::flag(fx), i % 2 == 0 ? 0 : 1);
        }
        QCOMPARE(::flag(fx), flag);
        // Leaving through the button must show the parent dialog and hide the welcome window. It
        // must leave the stored switch as the clicks left it and raise no message box.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btn1")), Qt::LeftButton);
        QVERIFY(login.isVisible());
        QVERIFY(!w.isVisible());
        QCOMPARE(::flag(fx), flag);
        QVERIFY(fx.dialogs.shown.isEmpty());
    }

    void everyWayOutShowsTheLogin_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("button") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("Esc") << 2;
        QTest::newRow("close key (Alt+F4)") << 3;
    }
    void everyWayOutShowsTheLogin() {
        QFETCH(int, way);
        LedgerFixture fx;
        QDialog login;
        Twelcomefrm w(&login);
        w.show();
        // The window is made active so the key clicks below reach it.
        QApplication::setActiveWindow(&w);
        switch (way) {
        case 0:
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btn1")), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(&w, Qt::Key_Return);
            break;
        case 2:
            QTest::keyClick(&w, Qt::Key_Escape);
            break;
        default:
            // close() must return true, meaning the window accepts its close event instead of
            // refusing it.
            QVERIFY(w.close());
        }
        QVERIFY(login.isVisible());
        QVERIFY(!w.isVisible());
        // No way out writes the switch, so the fixture's starting value of 1 stays.
        QCOMPARE(::flag(fx), 1);
    }

    void failingWriteIsReported() {
        LedgerFixture fx;
        // The trigger aborts every update of the flag table, so the click's write fails inside the
        // database.
        store::exec(fx.db(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON flag "
                                            "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
        Twelcomefrm w(nullptr);
        w.show();
        auto* chk1 = w.findChild<QCheckBox*>(QStringLiteral("chk1"));
        QTest::mouseClick(chk1, Qt::LeftButton, {}, QPoint(12, chk1->height() / 2));
        // The failure yields exactly one error dialog. The stored value stays 1, the box goes back
        // to unticked, and the window stays open.
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown.first().icon, ui::Icon::Error);
        QCOMPARE(::flag(fx), 1);
        QVERIFY(!chk1->isChecked());
        QVERIFY(w.isVisible());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, once for every row its
// _data slot adds.
QTEST_MAIN(TstWelcome)
#include "tst_welcome.moc"
