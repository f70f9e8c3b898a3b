// The toolkit's platform-facing widgets: the calculator hook of amount edits (with a stand-in
// calculator program) and the Caps Lock lamp (with a keyboard double).
#include "platform/calculator.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "ui/calculator_hook.h"
#include "ui/capslock_lamp.h"
#include "ui/context_menu.h"
#include "ui/dialogs.h"
#include "ui/window_style.h"

#include <QAccessible>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {
class FakeKeyboard : public platform::Keyboard {
public:
    bool on = false;
    int strokes = 0;
    bool capsLockOn() const override { return on; }
    void toggleCapsLock() override {
        on = !on;
        ++strokes;
    }
};

QStringList lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A window with an amount edit (edt1) and another control (edt2).
struct AmountWindow {
    QDialog w;
    QLineEdit* edt1 = new QLineEdit(&w);
    QLineEdit* edt2 = new QLineEdit(&w);
    AmountWindow() {
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(edt1);
        lay->addWidget(edt2);
        ui::attachCalculator(edt1);
        w.show();
        QApplication::setActiveWindow(&w);
        edt1->setFocus();
    }
};
} // namespace

class TstToolkit : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString program_;
    QString started() const { return dir_.filePath(QStringLiteral("started")); }
    QString closed() const { return dir_.filePath(QStringLiteral("closed")); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The stand-in calculator notes its start and its close request, then runs until asked to close
        // (or for half a minute, so that a failed test leaves nothing behind).
        program_ = dir_.filePath(QStringLiteral("calculator"));
        QFile f(program_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "trap 'echo $$ >> \"%2\"; exit 0' TERM\n"
                               "echo $$ >> \"%1\"\n"
                               "i=0; while [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n")
                    .arg(started(), closed())
                    .toLocal8Bit());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void init() {
        QFile::remove(started());
        QFile::remove(closed());
    }

    void calculatorHook() {
        platform::DesktopCalculator calc({QStringLiteral("no-such-calculator-here"), program_});
        platform::setCalculator(&calc);
        {
            AmountWindow a;
            QCOMPARE(a.edt1->toolTip(), QStringLiteral("亲！~需要计算器吗？请双击！"));
            QTest::mouseDClick(a.edt1, Qt::LeftButton);
            QTest::mouseDClick(a.edt1, Qt::LeftButton);
            QTRY_COMPARE(lines(started()).size(), 2);
            QCOMPARE(calc.running().size(), 2);

            // Another control of the window takes the focus: the latest calculator closes.
            a.edt2->setFocus();
            QTRY_COMPARE(lines(closed()), QStringList{lines(started()).at(1)});
            QTRY_COMPARE(calc.running().size(), 1);

            // Leaving a control without the hook closes nothing; neither does our window losing the
            // activation (the user clicks into the calculator).
            a.edt1->setFocus();
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QTRY_VERIFY(!a.edt1->hasFocus());
            QApplication::setActiveWindow(&a.w);
            QTRY_VERIFY(a.edt1->hasFocus());
            QCOMPARE(calc.running().size(), 1);

            // Closing the window closes one.
            a.w.close();
            QTRY_COMPARE(lines(closed()).size(), 2);
            QCOMPARE(calc.running().size(), 0);
        }
        while (!calc.running().isEmpty())
            calc.closeOne();
        platform::setCalculator(nullptr);
    }

    void noCalculatorInstalled() {
        platform::DesktopCalculator calc(
            {QStringLiteral("no-such-calculator-here"), QStringLiteral("/nonexistent/calc")});
        QVERIFY(calc.program().isEmpty());
        platform::setCalculator(&calc);
        {
            AmountWindow a;
            QTest::mouseDClick(a.edt1, Qt::LeftButton);
            a.edt2->setFocus();
            a.w.close();
        }
        QVERIFY(calc.running().isEmpty());
        platform::setCalculator(nullptr);
    }

    // A box or child window gives the keyboard back to the control that had it when it opened,
    // whichever window the window system activates after it.
    void focusReturnsToTheOpener() {
        AmountWindow opener;
        opener.edt2->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), opener.edt2);
        {
            const ui::FocusReturn back;
            QDialog child;
            auto* edit = new QLineEdit(&child);
            child.show();
            QApplication::setActiveWindow(&child);
            edit->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            child.hide();
            QApplication::setActiveWindow(nullptr);
        }
        QTRY_COMPARE(QApplication::focusWidget(), opener.edt2);
    }

    // A window opens at its design size where the screen allows, at most the usable area and
    // resizable down to its layout's minimum, with a maximise button, centred over the window that
    // opened it; its labelled controls are named after their labels.
    void windowsFitTheScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget opener;
        opener.setGeometry(area.left() + 20, area.top() + 40, 400, 300);
        opener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opener));

        QDialog big(&opener);
        auto* lay = new QVBoxLayout(&big);
        auto* label = new QLabel(QStringLiteral("金    额："), &big);
        auto* edit = new QLineEdit(&big);
        label->setBuddy(edit);
        lay->addWidget(label);
        lay->addWidget(edit);
        big.resize(area.width() + 300, area.height() + 300); // designed for a larger screen
        ui::applyStandardStyle(&big);
        big.show();
        QVERIFY(QTest::qWaitForWindowExposed(&big));
        QVERIFY(big.width() <= area.width() && big.height() <= area.height());
        QVERIFY(big.minimumWidth() <= area.width() && big.minimumHeight() <= area.height());
        QVERIFY(big.maximumHeight() > big.minimumHeight());
        QVERIFY(big.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(area.contains(big.geometry().topLeft()));
        QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name),
                 QStringLiteral("金额"));

        QDialog small(&opener);
        new QVBoxLayout(&small);
        small.resize(200, 100);
        ui::applyStandardStyle(&small);
        small.show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        QCOMPARE(small.size(), QSize(200, 100)); // the design size, where it fits
        const QPoint offset = small.frameGeometry().center() - opener.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 30,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void capsLockLamp() {
        FakeKeyboard kb;
        platform::setKeyboard(&kb);
        {
            ui::CapsLockLamp lamp;
            lamp.show();
            QCOMPARE(lamp.size(), QSize(113, 24));
            QVERIFY(lamp.timer()->isActive());
            QCOMPARE(lamp.timer()->interval(), 10);
            QVERIFY(lamp.img2->isVisible());
            QVERIFY(!lamp.img1->isVisible());
            QVERIFY(!lamp.img1->pixmap().isNull() && !lamp.img2->pixmap().isNull());

            // The grey light turns Caps Lock on; a tick later the green one shows.
            QTest::mouseClick(&lamp, Qt::LeftButton);
            QCOMPARE(kb.strokes, 1);
            QTRY_VERIFY(lamp.img1->isVisible());
            QVERIFY(!lamp.img2->isVisible());

            // Caps Lock switched off elsewhere: the lamp follows by itself.
            kb.on = false;
            QTRY_VERIFY(lamp.img2->isVisible());
            kb.on = true;
            QTRY_VERIFY(lamp.img1->isVisible());
            QTest::mouseClick(&lamp, Qt::LeftButton);
            QCOMPARE(kb.strokes, 2);
            QVERIFY(!kb.on);
            QTRY_VERIFY(lamp.img2->isVisible());
        }
        platform::setKeyboard(nullptr);
    }

    // A right-click over a list's rows opens the list's menu where the pointer is; a right-click on
    // the window outside it opens the window's menu, whose one entry is "关闭窗口".
    void contextMenus() {
        QWidget w;
        auto* view = new QTableView(&w);
        QStandardItemModel rows(3, 2);
        view->setModel(&rows);
        view->setGeometry(20, 30, 200, 120);
        w.resize(300, 200);
        QMenu* onList = ui::contextMenu(&w, view, QStringLiteral("pm1"));
        onList->addAction(QStringLiteral("修改"));
        QMenu* onWindow = nullptr;
        QAction* close = ui::closeWindowMenu(&w, QStringLiteral("pm2"), &onWindow);
        QCOMPARE(close->text(), QStringLiteral("关闭窗口"));
        QCOMPARE(close->objectName(), QStringLiteral("N1"));
        QCOMPARE(w.findChild<QMenu*>(QStringLiteral("pm2")), onWindow);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        const auto rightClick = [](QWidget* on, QPoint at) {
            QContextMenuEvent e(QContextMenuEvent::Mouse, at, on->mapToGlobal(at));
            QApplication::sendEvent(on, &e);
        };
        const QPoint overRows(15, 25);
        rightClick(view->viewport(), overRows);
        QTRY_VERIFY(onList->isVisible());
        QVERIFY(!onWindow->isVisible());
        QCOMPARE(onList->pos(), view->viewport()->mapToGlobal(overRows));
        onList->close();

        rightClick(&w, QPoint(250, 180));
        QTRY_VERIFY(onWindow->isVisible());
        QVERIFY(!onList->isVisible());
        QCOMPARE(onWindow->pos(), w.mapToGlobal(QPoint(250, 180)));
        onWindow->close();
    }
};

QTEST_MAIN(TstToolkit)
#include "tst_toolkit.moc"
