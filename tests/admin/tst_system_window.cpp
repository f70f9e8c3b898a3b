// The system management window driven as a user would: typed text and clicks, then the boxes
// shown, the fields, the focus, the main window's caption and the ledger.
#include "admin/ledger_files.h"
#include "admin/snapshots.h"
#include "admin/system_window.h"
#include "admin/user_ops.h"
#include "app/login_window.h"
#include "reports/main_window.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"
#include "ui/capslock_lamp.h"
#include "ui/dashboard.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using store::Money;

namespace {

// Scrambled form of 302514, the initial password the window's memo names; initialiseFromTheWindow
// compares the stored password against it after initialising, so that check does not depend on how
// scramble works inside.
const QString admin302514 = store::scramble(QStringLiteral("302514"));

// Looks a child up by object name and type, and stops the whole run with qFatal when none matches.
// A renamed widget then fails loudly at once instead of crashing later on a null pointer.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c) qFatal("no %s", name);
    return c;
}
QLineEdit* edit(QWidget& w, const char* name) {
    return child<QLineEdit>(w, name);
}
// Gives the object name of the widget holding focus inside w, or an empty string when none does,
// so comparing with a row's expected focus name works either way.
QString focusName(QWidget& w) {
    return w.focusWidget() ? w.focusWidget()->objectName() : QString();
}
// Clears the box, then sends each character as its own key click carrying that character as the
// event text. The window sees typing as from a keyboard rather than a setText. An empty string
// leaves the box cleared.
void type(QLineEdit* e, const QString& text) {
    e->clear();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
// Key clicks and focus checks need the window to be the active one, so each test verifies this
// result before it clicks anything.
bool showActive(QWidget& w) {
    w.show();
    return QTest::qWaitForWindowActive(&w);
}
// Returns an empty array when the file cannot be opened. Tests compare these bytes before and
// after a refused operation to show the ledger or backup was left untouched.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The constructor installs a callback that counts dashboard refreshes in n. The destructor
// installs an empty one, so no later test calls into a destroyed counter. A second live counter
// would replace the first one's hook.
struct RefreshCounter {
    int n = 0;
    RefreshCounter() {
        ui::setDashboardRefresh([this] { ++n; });
    }
    ~RefreshCounter() { ui::setDashboardRefresh({}); }
};

} // namespace

// Each slot builds its own LedgerFixture, so every test starts from a fresh ledger whose user is
// admin with password 302514, and whose dialog recorder keeps every box shown. A _data slot runs
// its slot once per row.
class TstSystemWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the window's first state as read from the ledger: the renamed user in lbl2, the
    // welcome switch off in chk4, and grp4 and grp2 disabled until their check boxes are clicked.
    // No box is shown on opening or on closing.
    void opening() {
        LedgerFixture fx;
        admin::renameUser(fx.db(), QStringLiteral("张三"));
        admin::setWelcomeSwitch(fx.db(), false);
        Tsysfrm w;
        QVERIFY(showActive(w));
        // Taller than the original by the box of the automatic snapshots.
        QCOMPARE(w.size(), QSize(762, 556));
        // chk5 mirrors the automatic-snapshot switch, which is on in a fresh ledger; lbl10's
        // tooltip gives the snapshot folder with the platform's separators.
        QVERIFY(child<QCheckBox>(w, "chk5")->isChecked());
        QCOMPARE(child<QLabel>(w, "lbl10")->toolTip(),
                 QDir::toNativeSeparators(admin::snapshotFolder(fx.programDir())));
        QCOMPARE(w.windowTitle(), QStringLiteral("系统管理"));
        QCOMPARE(child<QLabel>(w, "lbl2")->text(), QStringLiteral("张三"));
        // With no backup yet, lbl8 says so instead of giving a backup time.
        QCOMPARE(child<QLabel>(w, "lbl8")->text(), QStringLiteral("亲！~您尚未备份数据库……"));
        QVERIFY(!child<QCheckBox>(w, "chk4")->isChecked());
        QVERIFY(!child<QGroupBox>(w, "grp4")->isEnabled());
        QVERIFY(!child<QGroupBox>(w, "grp2")->isEnabled());
        // Split on newlines the memo has nine entries, the first and eighth empty; entries 5 and 6
        // say that initialising empties the ledger and resets the login to admin with password
        // 302514.
        const QStringList memo = child<QPlainTextEdit>(w, "mmo1")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(memo.size(), 9);
        QCOMPARE(memo[5], QStringLiteral("     自动清空所有记录并压缩数据库，"));
        QCOMPARE(memo[6], QStringLiteral("     初始化后系统用户名为：admin,密码：302514。"));
        QVERIFY(memo[0].isEmpty() && memo[7].isEmpty());
        QVERIFY(child<QPlainTextEdit>(w, "mmo1")->isReadOnly());
        // The caps-lock lamp polls on a 10 ms timer.
        QCOMPARE(child<ui::CapsLockLamp>(w, "lamp")->timer()->interval(), 10);
        for (const char* e : {"edt2", "edt3", "edt4"})
            QCOMPARE(edit(w, e)->echoMode(), QLineEdit::Password);
        // A screen reader tells the three password boxes apart by their own labels.
        QStringList names;
        for (const char* e : {"edt1", "edt2", "edt3", "edt4"})
            names << QAccessible::queryAccessibleInterface(edit(w, e))->text(QAccessible::Name);
        QCOMPARE(names, QStringList({"新用户名为", "原始密码为", "新的密码为", "确认新密码"}));

        // The check boxes enable the boxes and never clear them; chk1 unmasks the passwords.
        child<QCheckBox>(w, "chk2")->click();
        // Clicking chk2 and chk3 enables grp4 and grp2. Clicking chk2 again disables grp4 but
        // keeps the name already typed in edt1.
        child<QCheckBox>(w, "chk3")->click();
        QVERIFY(child<QGroupBox>(w, "grp4")->isEnabled() && child<QGroupBox>(w, "grp2")->isEnabled());
        edit(w, "edt1")->setText(QStringLiteral("李四"));
        child<QCheckBox>(w, "chk2")->click();
        QVERIFY(!child<QGroupBox>(w, "grp4")->isEnabled());
        QCOMPARE(edit(w, "edt1")->text(), QStringLiteral("李四"));
        // Each click of chk1 switches the three password boxes between Password and Normal echo.
        child<QCheckBox>(w, "chk1")->click();
        for (const char* e : {"edt2", "edt3", "edt4"})
            QCOMPARE(edit(w, e)->echoMode(), QLineEdit::Normal);
        child<QCheckBox>(w, "chk1")->click();
        QCOMPARE(edit(w, "edt2")->echoMode(), QLineEdit::Password);

        // N1 is the close command of the popup menu pm1. Triggering it hides the window without
        // asking, as the empty list of shown dialogs proves.
        QAction* n1 = w.findChild<QAction*>(QStringLiteral("N1"));
        QCOMPARE(n1->text(), QStringLiteral("关闭窗口"));
        QVERIFY(w.findChild<QMenu*>(QStringLiteral("pm1"))->actions().contains(n1));
        n1->trigger();
        QVERIFY(!w.isVisible());
        QVERIFY(fx.dialogs.shown.isEmpty());
    }

    // 系统设置 and 关于软件 open fresh windows, modally, above the main window.
    void mainWindowCommands() {
        // The onModal hook takes the place of every modal run. It records each dialog's title and
        // parent and returns Rejected at once, so both triggers come back without any user input.
        LedgerFixture fx;
        Tzjzkfrm main;
        QList<QPair<QString, QObject*>> opened;
        fx.dialogs.onModal = [&](QDialog& w) {
            opened.append({w.windowTitle(), w.parent()});
            return int(QDialog::Rejected);
        };
        QVERIFY(main.act9->isEnabled() && main.act10->isEnabled());
        main.act9->trigger();
        main.act10->trigger();
        // Both dialogs name main as their parent, and two titles are recorded, one fresh window
        // for each command.
        QCOMPARE(opened, (QList<QPair<QString, QObject*>>{{QStringLiteral("系统管理"), &main},
                                                          {QStringLiteral("关于软件"), &main}}));
    }

    // Each row pairs the typed text with the name expected in the ledger afterwards. An empty
    // stored value means the typed text must be refused once trimmed.
    void renameUser_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        // Blanks around are trimmed but the one inside is kept: "  张 三  " is stored as "张 三".
        QTest::newRow("blanks around") << "  张 三  "
                                       << "张 三";
        // A single quote must reach the ledger intact, not be lost or break the write.
        QTest::newRow("a quote") << "O'Neil"
                                 << "O'Neil";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    // chk2 enables the name box, the text is typed into edt1 and btn1 submits it. Exactly one box
    // titled 云杉 follows either way. A refusal is a warning that puts focus back on edt1 and leaves
    // the user and caption alone.
    void renameUser() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        LedgerFixture fx;
        Tzjzkfrm main;
        // A caption set beforehand shows that the refusal path never rewrites it.
        main.setWindowTitle(QStringLiteral("before"));
        Tsysfrm w(&main);
        QVERIFY(showActive(w));
        child<QCheckBox>(w, "chk2")->click();
        type(edit(w, "edt1"), typed);
        QTest::mouseClick(child<QPushButton>(w, "btn1"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.shown.size(), 1);
        const Shown box = fx.dialogs.shown[0];
        QCOMPARE(box.title, QStringLiteral("云杉"));
        if (stored.isEmpty()) {
            QCOMPARE(box.text, QStringLiteral("用户名不能为空"));
            QCOMPARE(box.icon, ui::Icon::Warning);
            QCOMPARE(focusName(w), QStringLiteral("edt1"));
            QCOMPARE(admin::readUser(fx.db()).name, QStringLiteral("admin"));
            QCOMPARE(main.windowTitle(), QStringLiteral("before"));
            return;
        }
        QCOMPARE(box.text, QStringLiteral("恭喜，用户名更新成功！记住了，登录的时候要输入这个新的名称"));
        QCOMPARE(box.icon, ui::Icon::None);
        // On success the trimmed name is stored, lbl2 and the main window's caption show it, and
        // edt1 is emptied for the next entry.
        QCOMPARE(admin::readUser(fx.db()).name, stored);
        QCOMPARE(child<QLabel>(w, "lbl2")->text(), stored);
        QCOMPARE(main.windowTitle(),
                 QStringLiteral("云杉个人记账管理软件-V2.1版              当前用户： ") + stored);
        QVERIFY(edit(w, "edt1")->text().isEmpty());
    }

    // The checks come in their order: the old password against the stored one, then the new and
    // the confirmation, all judged as they are stored (without the blanks around them).
    void changePassword_data() {
        // Each row types the old, new and confirming passwords, then expects exactly one message.
        // focus names the box that takes focus after a refusal and is empty on success.
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("stored"); // the password whose scramble is stored afterwards
        const QString wrongOld = QStringLiteral("亲！~原始密码输入错误,请重新输入");
        const QString done = QStringLiteral("亲！~密码更新成功，请牢记新的密码！");
        // A wrong old password is reported before anything about the new one, even when the new
        // one is empty.
        QTest::newRow("wrong old before empty new") << "302515"
                                                    << ""
                                                    << "" << wrongOld << "edt2"
                                                    << "302514";
        // An empty old password counts as wrong, not as missing.
        QTest::newRow("empty old") << ""
                                   << "a"
                                   << "a" << wrongOld << "edt2"
                                   << "302514";
        // Old correct, new empty: focus goes to edt3, and the stored scramble is still that of
        // 302514.
        QTest::newRow("empty new") << "302514"
                                   << ""
                                   << "x"
                                   << "亲！~密码不能设置为空！"
                                   << "edt3"
                                   << "302514";
        QTest::newRow("empty confirmation") << "302514"
                                            << "abc"
                                            << ""
                                            << "亲！~确认密码不能设置为空！"
                                            << "edt4"
                                            << "302514";
        // A mismatch sends focus back to edt3, the new password's box, not to the confirmation.
        QTest::newRow("different") << "302514"
                                   << "abc"
                                   << "abd"
                                   << "新密码和确认密码不一致，请重新输入！"
                                   << "edt3"
                                   << "302514";
        // Both are stored as abc.
        QTest::newRow("same once trimmed") << "302514"
                                           << " abc"
                                           << "abc" << done << ""
                                           << "abc";
        // The old password is trimmed before the comparison, so " 302514 " matches.
        QTest::newRow("old with blanks around") << " 302514 "
                                                << "abc"
                                                << "abc" << done << ""
                                                << "abc";
        // " 新密码 " typed twice is stored as 新密码.
        QTest::newRow("new trimmed") << "302514"
                                     << " 新密码 "
                                     << " 新密码 " << done << ""
                                     << "新密码";
        // Blanks alone would store the empty password: the account would have none.
        QTest::newRow("blanks only") << "302514"
                                     << "   "
                                     << "   "
                                     << "亲！~密码不能设置为空！"
                                     << "edt3"
                                     << "302514";
        // Blanks alone trim to empty, so this is refused as an empty confirmation before any
        // mismatch with abc is considered.
        QTest::newRow("confirmation of blanks") << "302514"
                                                << "abc"
                                                << "  "
                                                << "亲！~确认密码不能设置为空！"
                                                << "edt4"
                                                << "302514";
    }
    // chk3 enables the password boxes, and btn2 submits them. The stored value is compared with
    // scramble(stored), so the test holds whatever form the scramble takes.
    void changePassword() {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, stored);
        LedgerFixture fx;
        Tsysfrm w;
        QVERIFY(showActive(w));
        child<QCheckBox>(w, "chk3")->click();
        type(edit(w, "edt2"), old);
        type(edit(w, "edt3"), fresh);
        type(edit(w, "edt4"), confirm);
        QTest::mouseClick(child<QPushButton>(w, "btn2"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.texts(), QStringList{message});
        QCOMPARE(fx.dialogs.shown[0].icon, focus.isEmpty() ? ui::Icon::None : ui::Icon::Warning);
        QCOMPARE(admin::readUser(fx.db()).storedPassword, store::scramble(stored));
        if (!focus.isEmpty()) QCOMPARE(focusName(w), focus);
        // Only the wrong old password and a success clear the old password's box.
        const bool cleared = focus.isEmpty() || focus == QStringLiteral("edt2");
        // Traced through the rows: "empty new" keeps 302514 in edt2, while "wrong old" and "same
        // once trimmed" leave it empty. A row whose old text was empty has an empty box anyway.
        QCOMPARE(edit(w, "edt2")->text().isEmpty(), cleared || old.isEmpty());
        // A success also empties both boxes for the new password.
        if (focus.isEmpty())
            for (const char* e : {"edt3", "edt4"})
                QVERIFY(edit(w, e)->text().isEmpty());
    }

    // After a change the window checks against the password it stored: a second change in the same
    // window gives the new one as the old, and the replaced one is wrong.
    void secondChangeChecksTheNewPassword() {
        LedgerFixture fx;
        Tsysfrm w;
        QVERIFY(showActive(w));
        child<QCheckBox>(w, "chk3")->click();
        // Types old into edt2 and fresh into both edt3 and edt4, clicks btn2 and returns the last
        // message shown.
        const auto change = [&](const QString& old, const QString& fresh) {
            type(edit(w, "edt2"), old);
            type(edit(w, "edt3"), fresh);
            type(edit(w, "edt4"), fresh);
            QTest::mouseClick(child<QPushButton>(w, "btn2"), Qt::LeftButton);
            return fx.dialogs.lastText();
        };
        const QString done = QStringLiteral("亲！~密码更新成功，请牢记新的密码！");
        const QString wrong = QStringLiteral("亲！~原始密码输入错误,请重新输入");
        QCOMPARE(change(QStringLiteral("302514"), QStringLiteral("abc")), done);
        // The replaced 302514 no longer passes, and the stored scramble stays that of abc.
        QCOMPARE(change(QStringLiteral("302514"), QStringLiteral("xyz")), wrong);
        QCOMPARE(admin::readUser(fx.db()).storedPassword, store::scramble(QStringLiteral("abc")));
        // " abc " trims to abc, the password the first change stored, so the window checks against
        // what it stored rather than what it opened with.
        QCOMPARE(change(QStringLiteral(" abc "), QStringLiteral("xyz")), done);
        QCOMPARE(admin::readUser(fx.db()).storedPassword, store::scramble(QStringLiteral("xyz")));
    }

    // Each destructive operation asks first, with the warning icon; anything but OK changes nothing.
    void confirmationsAndCancel_data() {
        // Title and text are compared exactly, the blank line between warning and question
        // included.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("clear") << "btn5"
                               << "清空数据库"
                               << "警告：数据记录将被清除！\n\n你确定要清空数据库？";
        QTest::newRow("restore") << "btn7"
                                 << "恢复数据库"
                                 << "警告：近期的数据将被清除！\n\n你确定要恢复到最近一次备份时的数据？";
        QTest::newRow("initialise") << "btn8"
                                    << "系统初始化"
                                    << "警告：初始化将会清除所有数据！！\n\n你确定要执行初始化操作？";
    }
    // A backup first makes btn7 reach its question instead of the no-backup message. A second
    // account added after it would vanish on a restore. defaultAnswer false answers every question
    // with no.
    void confirmationsAndCancel() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, text);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        QVERIFY(admin::backupLedger(*fx.dm, fx.programDir(), QStringLiteral("t")) ==
                admin::FileOutcome::Done);
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(100));
        const QByteArray ledger = fileBytes(fx.dataFile());
        fx.dialogs.defaultAnswer = false;
        Tsysfrm w;
        QVERIFY(showActive(w));
        QTest::mouseClick(child<QPushButton>(w, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown[0].kind, Shown::Confirm);
        QCOMPARE(fx.dialogs.shown[0].title, title);
        QCOMPARE(fx.dialogs.shown[0].text, text);
        QCOMPARE(fx.dialogs.shown[0].icon, ui::Icon::Warning);
        // The ledger's bytes, its two accounts and the open window together show that cancelling
        // did nothing.
        QCOMPARE(fileBytes(fx.dataFile()), ledger);
        QCOMPARE(fx.count(QStringLiteral("账户")), 2);
        QVERIFY(w.isVisible());
    }

    // requery runs before the window opens, so the later row count of zero shows the clear
    // refreshed the query too. The fixture's default answer lets the clear go ahead.
    void clearFromTheWindow() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        fx.bookEntry(QStringLiteral("2026-05-01"), false, 30);
        store::requery(*fx.dm);
        RefreshCounter refresh;
        Tsysfrm w;
        QVERIFY(showActive(w));
        QTest::mouseClick(child<QPushButton>(w, "btn5"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.lastText(), QStringLiteral("亲！~数据库清空完成！"));
        QCOMPARE(fx.dialogs.shown.last().icon, ui::Icon::None);
        QCOMPARE(fx.count(QStringLiteral("账户")), 0);
        QCOMPARE(fx.count(QStringLiteral("支出名称")), 0);
        QCOMPARE(fx.dm->qry1->rowCount(), 0);
        // Exactly one refresh: a clear must refresh the dashboard once, not twice.
        QCOMPARE(refresh.n, 1);
    }

    // Backing up twice keeps the second backup; the label and the time file show its time.
    void backupTwice() {
        // Between the clicks an account is added and the clock moves to 2026-05-16 08:00:01, so
        // the second backup differs in content and time. The label writes month and day unpadded.
        LedgerFixture fx;
        Tsysfrm w;
        QVERIFY(showActive(w));
        QTest::mouseClick(child<QPushButton>(w, "btn4"), Qt::LeftButton);
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        fx.clock.set(QDateTime(QDate(2026, 5, 16), QTime(8, 0, 1)));
        QTest::mouseClick(child<QPushButton>(w, "btn4"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.texts(), QStringList(2, QStringLiteral("亲！~数据库备份成功！")));
        QCOMPARE(child<QLabel>(w, "lbl8")->text(),
                 QStringLiteral("亲！~最近一次备份的时间是：2026/5/16 / 08:00:01"));
        QCOMPARE(admin::lastBackupTime(fx.programDir()),
                 std::optional<QString>(QStringLiteral("2026/5/16 / 08:00:01")));
        // A new window shows the same label, so the time is read back from the time file, not just
        // kept by the first window.
        Tsysfrm again;
        QCOMPARE(child<QLabel>(again, "lbl8")->text(), child<QLabel>(w, "lbl8")->text());
        // Opening the backup itself and finding one account shows it is the second backup, taken
        // after that account was added.
        store::Tdmod1 backup;
        backup.open(admin::backupPath(fx.programDir()));
        QCOMPARE(store::scalar(backup.con1(), QStringLiteral("SELECT COUNT(*) FROM 账户")).toInt(), 1);
    }

    // A backup that cannot be completed leaves the earlier one, its time and the label as they were.
    void failedBackupKeepsTheEarlierOne() {
        // The first click makes a backup whose label and bytes are saved. Then the time file is
        // replaced by a folder, so writing it must fail.
        LedgerFixture fx;
        Tsysfrm w;
        QVERIFY(showActive(w));
        QTest::mouseClick(child<QPushButton>(w, "btn4"), Qt::LeftButton);
        const QString label = child<QLabel>(w, "lbl8")->text();
        const QByteArray backup = fileBytes(admin::backupPath(fx.programDir()));
        // The time file cannot be replaced: a folder stands in its place.
        QVERIFY(QFile::remove(admin::backupTimePath(fx.programDir())));
        QVERIFY(QDir().mkpath(admin::backupTimePath(fx.programDir())));
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        fx.clock.set(QDateTime(QDate(2026, 5, 16), QTime(8, 0, 1)));
        // Clearing the recorder leaves only the second click's message. The backup file and lbl8
        // must both still match the first backup.
        fx.dialogs.clear();
        QTest::mouseClick(child<QPushButton>(w, "btn4"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("亲！~数据库备份失败了！")});
        QCOMPARE(fx.dialogs.shown[0].icon, ui::Icon::None);
        QCOMPARE(child<QLabel>(w, "lbl8")->text(), label);
        QCOMPARE(fileBytes(admin::backupPath(fx.programDir())), backup);
    }

    // With no backup at all, btn7 shows a plain message and asks nothing, as the single Message
    // entry shows.
    void restoreWithoutBackupAsksNothing() {
        LedgerFixture fx;
        Tsysfrm w;
        QVERIFY(showActive(w));
        QTest::mouseClick(child<QPushButton>(w, "btn7"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown[0].kind, Shown::Message);
        QCOMPARE(fx.dialogs.shown[0].text, QStringLiteral("亲！~你之前没有过备份数据库，不能恢复！"));
        QCOMPARE(fx.dialogs.shown[0].icon, ui::Icon::None);
    }

    // A backup the ledger check refuses is named with the check's reason on a second line.
    void restoreFromTheWindow_data() {
        // Rows spoil the backup before the restore: truncate it, mark it with user_version 99, or
        // add an entry whose linked names exist nowhere.
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("reason"); // in the second line; empty: the restore succeeds
        QTest::newRow("sound backup") << ""
                                      << "";
        QTest::newRow("empty file") << "empty"
                                    << "文件是空的（0 字节）。";
        // A newer program's backup: never taken for one of ours.
        QTest::newRow("another version") << "version"
                                         << "版本为 99";
        QTest::newRow("a broken link")
            << "link"
            << "文件已损坏（数据表“收支表”的第 1 行引用了“支出名称”中不存在的记录）。";
    }
    void restoreFromTheWindow() {
        QFETCH(QString, spoil);
        QFETCH(QString, reason);
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        QVERIFY(admin::backupLedger(*fx.dm, fx.programDir(), QStringLiteral("t")) ==
                admin::FileOutcome::Done);
        const QString backupFile = admin::backupPath(fx.programDir());
        // Opening with Truncate and closing at the end of the scope leaves a zero-byte backup.
        if (spoil == QLatin1String("empty")) {
            QFile f(backupFile);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (!spoil.isEmpty()) {
            // The backup file is opened on its own, so the spoiling changes it and never the live
            // ledger.
            store::Tdmod1 backup;
            backup.open(backupFile);
            if (spoil == QLatin1String("version"))
                store::exec(backup.con1(), QStringLiteral("PRAGMA user_version = 99"));
            else {
                // Written by something that did not keep the links: an entry of no Subcategory.
                store::exec(backup.con1(), QStringLiteral("PRAGMA foreign_keys = OFF"));
                store::exec(backup.con1(),
                            QStringLiteral("INSERT INTO 收支表 (日期, 收支类别, 支出项目, 支出名称, "
                                           "支出金额, 结算账户) VALUES ('2026-05-01', '支出', "
                                           "'无', '无', 100, '现金')"));
            }
            backup.close();
        }
        // Added after the backup: a successful restore brings the count back to one, while a
        // refusal leaves two and the ledger's bytes as they were.
        fx.insertAccount(QStringLiteral("银行"), Money::fromFen(100));
        const QByteArray ledger = fileBytes(fx.dataFile());
        RefreshCounter refresh;
        Tsysfrm w;
        QVERIFY(showActive(w));
        QTest::mouseClick(child<QPushButton>(w, "btn7"), Qt::LeftButton);
        // Two boxes: the restore question, answered yes by default, then the outcome.
        QCOMPARE(fx.dialogs.shown.size(), 2);
        const bool refused = !reason.isEmpty();
        if (refused) {
            // The failure, then the check's own words about the file.
            const QStringList lines = fx.dialogs.lastText().split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0], QStringLiteral("亲！~数据库恢复失败了！"));
            // The second line starts with the backup's path in native separators and carries the
            // check's reason.
            QVERIFY2(
                lines[1].startsWith(QStringLiteral("数据文件 ") + QDir::toNativeSeparators(backupFile)) &&
                    lines[1].contains(reason),
                qPrintable(lines[1]));
        } else {
            QCOMPARE(fx.dialogs.lastText(), QStringLiteral("恭喜！~数据库恢复成功！"));
        }
        QCOMPARE(fx.dialogs.shown.last().icon, ui::Icon::None);
        QCOMPARE(fx.count(QStringLiteral("账户")), refused ? 2 : 1);
        if (refused) QCOMPARE(fileBytes(fx.dataFile()), ledger);
        // After a successful restore qry1 shows the one restored account.
        if (!refused) QCOMPARE(fx.dm->qry1->rowCount(), 1);
        // At least one dashboard refresh in both outcomes.
        QVERIFY(refresh.n >= 1);
        QVERIFY(w.isVisible());
    }

    // A restored ledger brings its own user, password and welcome switch: both windows show them,
    // and a password change checks against the restored password and keeps the restored user.
    void restoreShowsTheRestoredLedger() {
        // The backup holds 张三, 旧密码 and the welcome switch off. The live ledger is then changed to
        // 李四, 新密码 and on, so each later check tells which ledger the window shows.
        LedgerFixture fx;
        admin::renameUser(fx.db(), QStringLiteral("张三"));
        admin::setPassword(fx.db(), QStringLiteral("旧密码"));
        admin::setWelcomeSwitch(fx.db(), false);
        QVERIFY(admin::backupLedger(*fx.dm, fx.programDir(), QStringLiteral("t")) ==
                admin::FileOutcome::Done);
        admin::renameUser(fx.db(), QStringLiteral("李四"));
        admin::setPassword(fx.db(), QStringLiteral("新密码"));
        admin::setWelcomeSwitch(fx.db(), true);

        Tzjzkfrm main;
        // The caption is built by Tloginfrm::mainCaption, in the form the window writes again
        // after the restore.
        main.setWindowTitle(Tloginfrm::mainCaption(QStringLiteral("李四")));
        Tsysfrm w(&main);
        QVERIFY(showActive(w));
        QCOMPARE(child<QLabel>(w, "lbl2")->text(), QStringLiteral("李四"));
        // After the restore, lbl2, the main caption and chk4 all follow the restored ledger.
        QTest::mouseClick(child<QPushButton>(w, "btn7"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.lastText(), QStringLiteral("恭喜！~数据库恢复成功！"));
        QCOMPARE(child<QLabel>(w, "lbl2")->text(), QStringLiteral("张三"));
        QCOMPARE(main.windowTitle(),
                 QStringLiteral("云杉个人记账管理软件-V2.1版              当前用户： 张三"));
        QVERIFY(!child<QCheckBox>(w, "chk4")->isChecked());

        child<QCheckBox>(w, "chk3")->click();
        const auto change = [&](const QString& old) {
            type(edit(w, "edt2"), old);
            type(edit(w, "edt3"), QStringLiteral("第三个"));
            type(edit(w, "edt4"), QStringLiteral("第三个"));
            QTest::mouseClick(child<QPushButton>(w, "btn2"), Qt::LeftButton);
            return fx.dialogs.lastText();
        };
        // 新密码 was the password before the restore and is now wrong. 旧密码, the restored one, passes,
        // and the change keeps the restored name and welcome switch.
        QCOMPARE(change(QStringLiteral("新密码")), QStringLiteral("亲！~原始密码输入错误,请重新输入"));
        QCOMPARE(change(QStringLiteral("旧密码")), QStringLiteral("亲！~密码更新成功，请牢记新的密码！"));
        const admin::User user = admin::readUser(fx.db());
        QCOMPARE(user.name, QStringLiteral("张三"));
        QCOMPARE(user.storedPassword, store::scramble(QStringLiteral("第三个")));
        QVERIFY(!admin::welcomeSwitch(fx.db()));
    }

    // With the default answer, initialising empties the accounts and resets the user to admin with
    // the scramble of 302514. It rewrites lbl2 and the caption and closes the window.
    void initialiseFromTheWindow() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        admin::renameUser(fx.db(), QStringLiteral("张三"));
        Tzjzkfrm main;
        Tsysfrm w(&main);
        QVERIFY(showActive(w));
        QTest::mouseClick(child<QPushButton>(w, "btn8"), Qt::LeftButton);
        QCOMPARE(fx.dialogs.lastText(),
                 QStringLiteral("亲！~初始化成功！用户名：admin,密码：302514,软件即将关闭，请重新启动！"));
        QCOMPARE(fx.count(QStringLiteral("账户")), 0);
        QCOMPARE(admin::readUser(fx.db()).storedPassword, admin302514);
        QCOMPARE(child<QLabel>(w, "lbl2")->text(), QStringLiteral("admin"));
        QCOMPARE(main.windowTitle(),
                 QStringLiteral("云杉个人记账管理软件-V2.1版            当前用户： admin"));
        QVERIFY(!w.isVisible());

        // A template that is not a ledger: the failure, and why on a second line.
        const QString templateFile = store::Tdmod1::templatePath(fx.programDir());
        {
            QFile f(templateFile);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(f.write("not a ledger") > 0);
        }
        fx.dialogs.clear();
        // A fresh window, since the first one closed after its success.
        Tsysfrm refused(&main);
        QVERIFY(showActive(refused));
        QTest::mouseClick(child<QPushButton>(refused, "btn8"), Qt::LeftButton);
        // The first line is the failure. The second starts with the template's native path and the
        // check's words, and may go on after them.
        QVERIFY2(fx.dialogs.lastText().startsWith(
                     QStringLiteral("亲！~初始化失败了！\n数据文件 %1 不是本程序的账本：")
                         .arg(QDir::toNativeSeparators(templateFile))),
                 qPrintable(fx.dialogs.lastText()));
        QVERIFY(refused.isVisible());

        // Without a template: the same failure message, nothing changes.
        QVERIFY(QFile::remove(store::Tdmod1::templatePath(fx.programDir())));
        fx.dialogs.clear();
        Tsysfrm again(&main);
        QVERIFY(showActive(again));
        QTest::mouseClick(child<QPushButton>(again, "btn8"), Qt::LeftButton);
        // Without a template the message has no second line, and the window stays open.
        QCOMPARE(fx.dialogs.lastText(), QStringLiteral("亲！~初始化失败了！"));
        QVERIFY(again.isVisible());
    }

    // Each click of chk5 writes the switch at once: off, on, off. A new window then reads it
    // unchecked, so the state lives in the ledger, not in the window.
    void snapshotSwitchOnEveryClick() {
        LedgerFixture fx;
        Tsysfrm w;
        QVERIFY(showActive(w));
        QCheckBox* chk5 = child<QCheckBox>(w, "chk5");
        for (bool expected : {false, true, false}) {
            chk5->click();
            QCOMPARE(admin::autoSnapshotsOn(fx.db()), expected);
        }
        Tsysfrm again;
        QVERIFY(!child<QCheckBox>(again, "chk5")->isChecked());
    }

    // With snapshots beside the backup, 还原数据库 offers them all: the chosen one is restored after
    // the usual warning; a damaged one is shown but cannot be chosen, and cancelling changes nothing.
    void restoreChosenFromTheList_data() {
        QTest::addColumn<int>("row"); // -1: cancel
        QTest::addColumn<int>("accounts");
        QTest::addColumn<QString>("question");
        // Rows index the list from the top: the manual backup first, then snapshots newest first,
        // the damaged one last. accounts is the count expected afterwards.
        QTest::newRow("the manual backup") << 0 << 1 << "你确定要恢复到最近一次备份时的数据？";
        // The 5/16 snapshot was taken after 银行 and 支付宝 were added, hence three accounts; the 5/15
        // one has two.
        QTest::newRow("the newer snapshot") << 1 << 3 << "你确定要恢复到 2026/5/16 / 08:00:00 的自动快照？";
        QTest::newRow("the older snapshot") << 2 << 2 << "你确定要恢复到 2026/5/15 / 08:00:00 的自动快照？";
        // Damaged or cancelled, the ledger keeps its four accounts, and no question follows the
        // list.
        QTest::newRow("the damaged snapshot") << 3 << 4 << "";
        QTest::newRow("cancelled") << -1 << 4 << "";
    }
    void restoreChosenFromTheList() {
        QFETCH(int, row);
        QFETCH(int, accounts);
        QFETCH(QString, question);
        LedgerFixture fx;
        // day starts at 5/14 08:00 and moves on a day after each snapshot, the clock with it.
        QDateTime day(QDate(2026, 5, 14), QTime(8, 0));
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        QCOMPARE(admin::backupLedger(*fx.dm, fx.programDir(), QStringLiteral("2026/5/14 / 07:00:00")),
                 admin::FileOutcome::Done);
        for (const char* name : {"银行", "支付宝", "微信"}) {
            // Traced: 5/14 snapshot with one account, add 银行; 5/15 with two, add 支付宝; 5/16 with
            // three, add 微信, leaving four live.
            QCOMPARE(admin::SnapshotJob::runToEnd(*fx.dm, fx.programDir(), day), admin::FileOutcome::Done);
            fx.insertAccount(QString::fromUtf8(name), Money::fromFen(100));
            fx.clock.set(day = day.addDays(1));
        }
        // The oldest snapshot is spoilt on the disk.
        const QString spoilt =
            admin::snapshotFolder(fx.programDir()) + QStringLiteral("/2026-05-14_080000.ysn.zst");
        {
            QFile f(spoilt);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write("spoilt");
        }
        // With the .info file next to the spoilt snapshot gone, the listing keeps nothing from
        // before and must read the file itself to find the damage.
        QFile::remove(admin::snapshotFolder(fx.programDir()) + QStringLiteral("/2026-05-14_080000.info"));

        Tsysfrm w;
        QVERIFY(showActive(w));
        QStringList states;
        bool chosen = false;
        // Shows the list and records each row's texts in columns 0 and 6, then clicks the row. A
        // row that cannot be selected rejects the dialog; otherwise btn1 is clicked and the
        // dialog's own result returned.
        fx.dialogs.onModal = [&](QDialog& d) {
            d.show();
            auto* lst = d.findChild<QTreeWidget*>(QStringLiteral("lst1"));
            for (int r = 0; r < lst->topLevelItemCount(); ++r)
                states.append(lst->topLevelItem(r)->text(0) + QLatin1Char(' ') +
                              lst->topLevelItem(r)->text(6));
            if (row < 0) return int(QDialog::Rejected);
            QTreeWidgetItem* item = lst->topLevelItem(row);
            // The click lands on the viewport at the row's centre, as a user's would, so a row
            // that refuses selection stays unselected.
            QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->visualItemRect(item).center());
            chosen = item->isSelected();
            if (!chosen) return int(QDialog::Rejected);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btn1")), Qt::LeftButton);
            return d.result();
        };
        QTest::mouseClick(child<QPushButton>(w, "btn7"), Qt::LeftButton);
        // Every row is listed, the damaged one too, with its state in column 6.
        QCOMPARE(states, (QStringList{QStringLiteral("手动备份 可恢复"), QStringLiteral("自动快照 可恢复"),
                                      QStringLiteral("自动快照 可恢复"), QStringLiteral("自动快照 已损坏")}));
        QCOMPARE(fx.count(QStringLiteral("账户")), accounts);
        if (question.isEmpty()) {
            // Nothing asked past the list.
            QCOMPARE(fx.dialogs.shown.size(), 1);
            QVERIFY(!chosen);
            return;
        }
        // Three boxes: the list, the restore warning and the success. The warning's question names
        // the snapshot's time when a snapshot was chosen.
        QCOMPARE(fx.dialogs.shown.size(), 3);
        QCOMPARE(fx.dialogs.shown[1].title, QStringLiteral("恢复数据库"));
        QCOMPARE(fx.dialogs.shown[1].text, QStringLiteral("警告：近期的数据将被清除！\n\n") + question);
        QCOMPARE(fx.dialogs.shown[1].icon, ui::Icon::Warning);
        QCOMPARE(fx.dialogs.lastText(), QStringLiteral("恭喜！~数据库恢复成功！"));
        QCOMPARE(fx.dm->qry1->rowCount(), accounts);
    }

    // chk4 starts checked in a fresh ledger, and each click writes the welcome switch at once.
    void welcomeSwitchOnEveryClick() {
        LedgerFixture fx;
        Tsysfrm w;
        QVERIFY(showActive(w));
        QCheckBox* chk4 = child<QCheckBox>(w, "chk4");
        QVERIFY(chk4->isChecked());
        for (bool expected : {false, true, false}) {
            chk4->click();
            QCOMPARE(admin::welcomeSwitch(fx.db()), expected);
        }
    }
};

QTEST_MAIN(TstSystemWindow)
#include "tst_system_window.moc"
