// The system management window.
#include "admin/system_window.h"
#include "ui_system_window.h"

#include "admin/ledger_files.h"
#include "admin/restore_window.h"
#include "admin/user_ops.h"
#include "app/login_window.h"
#include "exports/export_ui.h"
#include "reports/main_window.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/busy_cursor.h"
#include "ui/context_menu.h"
#include "ui/dashboard.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace {

const QString kBackupFailed = QStringLiteral("亲！~数据库备份失败了！");
const QString kRestoreFailed = QStringLiteral("亲！~数据库恢复失败了！");
const QString kInitialiseFailed = QStringLiteral("亲！~初始化失败了！");

// A refused file gets the check's reason on a second line: the user learns what is wrong with it
// (another version, damaged, not a ledger at all).
QString withReason(const QString& failure, const QString& reason) {
    // An empty reason leaves the failure message unchanged, so a failure with no stated cause gets
    // no dangling blank line; kRestoreFailed with a reason R becomes two lines, the failure and
    // then R.
    return reason.isEmpty() ? failure : failure + QLatin1Char('\n') + reason;
}

// Every file operation in this window (backup time, backup path, snapshot folder, restore,
// initialise) is resolved against this folder, read from the shared data module on each call, so
// store::dmod1 must exist before any of them run.
QString programDir() {
    return admin::programDirOf(*store::dmod1);
}

} // namespace

// Builds the designed widgets, connects each button and check box to its handler wrapped in
// ui::guarded, adds the ledger export, and only then fills the window from the ledger through
// FormCreate, so every widget it writes already exists.
Tsysfrm::Tsysfrm(QWidget* owner) : QDialog(owner), form(std::make_unique<Ui::Tsysfrm>()) {
    form->setupUi(this);
    form->lamp->timer()->setObjectName(QStringLiteral("tmr1"));
    for (QLineEdit* e : {form->edt2, form->edt3, form->edt4})
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Each box is named after its own label (a screen reader would otherwise give all three the
    // group's title).
    form->lbl5->setBuddy(form->edt1);
    form->lbl6->setBuddy(form->edt2);
    form->lbl7->setBuddy(form->edt3);
    form->lbl9->setBuddy(form->edt4);

    // closeWindowMenu is handed &pm1 for the menu it builds and returns the close action, kept as
    // N1 and connected to close this window.
    N1 = ui::closeWindowMenu(this, QStringLiteral("pm1"), &pm1);
    connect(N1, &QAction::triggered, this, ui::guarded([this] { close(); }));

    connect(form->btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(form->btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    // The backup handler is btn6Click, reached from the btn4 button.
    connect(form->btn4, &QPushButton::clicked, this, ui::guarded([this] { btn6Click(); }));
    connect(form->btn7, &QPushButton::clicked, this, ui::guarded([this] { btn7Click(); }));
    connect(form->btn5, &QPushButton::clicked, this, ui::guarded([this] { btn5Click(); }));
    connect(form->btn8, &QPushButton::clicked, this, ui::guarded([this] { btn8Click(); }));
    connect(form->chk1, &QCheckBox::clicked, this, ui::guarded([this] { chk1Click(); }));
    connect(form->chk2, &QCheckBox::clicked, this, ui::guarded([this] { chk2Click(); }));
    connect(form->chk3, &QCheckBox::clicked, this, ui::guarded([this] { chk3Click(); }));
    connect(form->chk4, &QCheckBox::clicked, this, ui::guarded([this] { chk4Click(); }));
    connect(form->chk5, &QCheckBox::clicked, this, ui::guarded([this] { chk5Click(); }));
    exports::addLedgerExport(this);
    ui::guarded([this] { FormCreate(); })();
}

Tsysfrm::~Tsysfrm() = default;

// A blank line, four numbered items of which the fourth continues on two lines pushed in by five
// spaces, a blank line and the advice: nine lines, joined with newlines by FormCreate.
QStringList Tsysfrm::memoLines() {
    const QString indent(5, QLatin1Char(' '));
    return {QString(),
            QStringLiteral("1、备份数据库：自动备份最新数据；"),
            QStringLiteral("2、还原数据库：恢复最近一次备份的数据库；"),
            QStringLiteral("3、清空数据库：自动清空所有记录（用户名密码不变）。"),
            QStringLiteral("4、初始化数据库："),
            indent + QStringLiteral("自动清空所有记录并压缩数据库，"),
            indent + QStringLiteral("初始化后系统用户名为：admin,密码：302514。"),
            QString(),
            QStringLiteral("*小建议：亲！清空或初始化数据库前请先备份，有备无患！")};
}

// The gap between the version and the user is 14 spaces here, 12 in initialisedCaption and 20 in
// Tloginfrm::mainCaption.
QString Tsysfrm::renamedCaption(const QString& user) {
    return QStringLiteral("云杉个人记账管理软件-V2.1版") + QString(14, QLatin1Char(' ')) +
           QStringLiteral("当前用户： ") + user;
}

QString Tsysfrm::initialisedCaption() {
    return QStringLiteral("云杉个人记账管理软件-V2.1版") + QString(12, QLatin1Char(' ')) +
           QStringLiteral("当前用户： admin");
}

// Fills the memo, then reads the ledger's user and welcome switch, then the snapshot setting, then
// the backup line: the last backup time when lastBackupTime finds one, otherwise a notice that no
// backup has been made.
void Tsysfrm::FormCreate() {
    ui::applyStandardStyle(this);
    form->mmo1->setPlainText(memoLines().join(QLatin1Char('\n')));
    readLedgerValues();
    showSnapshotSetting();
    if (const std::optional<QString> time = admin::lastBackupTime(programDir()))
        showBackupTime(*time);
    else
        form->lbl8->setText(QStringLiteral("亲！~您尚未备份数据库……"));
}

// storedPassword_ keeps the scrambled form as read from the ledger, never typed text; an empty 用户
// table gives a default User, so the name label and storedPassword_ both end up empty.
void Tsysfrm::readLedgerValues() {
    const admin::User user = admin::readUser(store::dmod1->con1());
    storedPassword_ = user.storedPassword;
    form->lbl2->setText(user.name);
    form->chk4->setChecked(admin::welcomeSwitch(store::dmod1->con1()));
}

void Tsysfrm::showBackupTime(const QString& time) {
    form->lbl8->setText(QStringLiteral("亲！~最近一次备份的时间是：") + time);
}

// With no main window (zjzkfrm null) the caption change is simply dropped.
void Tsysfrm::setMainCaption(const QString& caption) {
    if (zjzkfrm) zjzkfrm->setWindowTitle(caption);
}

// The name is trimmed before the check, so blanks alone count as empty; the caption, label and
// cleared box change only after renameUser returns, so if the update throws the window still shows
// the old name.
void Tsysfrm::btn1Click() {
    const QString name = store::trimmedText(form->edt1->text());
    if (name.isEmpty()) {
        ui::warn(QStringLiteral("用户名不能为空"));
        form->edt1->setFocus();
        return;
    }
    admin::renameUser(store::dmod1->con1(), name);
    setMainCaption(renamedCaption(name));
    form->lbl2->setText(name);
    ui::inform(QStringLiteral("恭喜，用户名更新成功！记住了，登录的时候要输入这个新的名称"));
    form->edt1->clear();
}

void Tsysfrm::btn2Click() {
    // The old password is checked in scrambled form: the trimmed typed text is scrambled and
    // compared with storedPassword_, the same scramble the ledger holds.
    if (store::scramble(store::trimmedText(form->edt2->text())) != storedPassword_) {
        ui::warn(QStringLiteral("亲！~原始密码输入错误,请重新输入"));
        form->edt2->clear();
        form->edt2->setFocus();
        return;
    }
    // Judged as they will be stored: the login trims what is typed, so blanks alone would store
    // the empty password, and " abc" is the same password as "abc".
    const QString fresh = store::trimmedText(form->edt3->text());
    const QString confirmation = store::trimmedText(form->edt4->text());
    if (fresh.isEmpty()) {
        ui::warn(QStringLiteral("亲！~密码不能设置为空！"));
        form->edt3->setFocus();
        return;
    }
    if (confirmation.isEmpty()) {
        ui::warn(QStringLiteral("亲！~确认密码不能设置为空！"));
        form->edt4->setFocus();
        return;
    }
    if (fresh != confirmation) {
        ui::warn(QStringLiteral("新密码和确认密码不一致，请重新输入！"));
        form->edt3->setFocus();
        return;
    }
    // setPassword scrambles the plain text itself, so fresh is passed unscrambled here and
    // scrambled separately for the copy kept in this window.
    admin::setPassword(store::dmod1->con1(), fresh);
    // The next change in this window checks against the password now stored.
    storedPassword_ = store::scramble(fresh);
    ui::inform(QStringLiteral("亲！~密码更新成功，请牢记新的密码！"));
    form->edt2->clear();
    form->edt3->clear();
    form->edt4->clear();
}

// The statements behind the shared list models are saved before the tables are emptied, so
// reopenLists can prepare and run each one again on con1 and then requery the data module; the 用户
// and flag tables are not in clearLedger's list, so the user and welcome switch survive, as the
// memo promises.
void Tsysfrm::btn5Click() {
    if (!ui::dialogs().confirm(QStringLiteral("清空数据库"),
                               QStringLiteral("警告：数据记录将被清除！\n\n你确定要清空数据库？"),
                               ui::Icon::Warning))
        return;
    store::Tdmod1& dm = *store::dmod1;
    const admin::ListStatements lists = admin::listStatements(dm);
    {
        // The busy cursor lasts only for this block, so it is gone before the dashboard refresh
        // and the message.
        ui::BusyCursor busy;
        admin::clearLedger(dm.con1());
        admin::reopenLists(dm, lists);
    }
    ui::triggerDashboardRefresh();
    ui::inform(QStringLiteral("亲！~数据库清空完成！"));
}

void Tsysfrm::btn6Click() {
    // The time text is built once and used twice: passed to backupLedger and, only on Done, shown
    // in lbl8, so the label matches the time handed over; any other outcome shows kBackupFailed
    // and leaves the label as it was.
    const QDateTime now = store::clock().now();
    const QString time = ui::shortDateText(now.date()) + QStringLiteral(" / ") + ui::longTimeText(now.time());
    admin::FileOutcome outcome;
    {
        ui::BusyCursor busy;
        outcome = admin::backupLedger(*store::dmod1, programDir(), time);
    }
    if (outcome != admin::FileOutcome::Done) return ui::inform(kBackupFailed);
    ui::inform(QStringLiteral("亲！~数据库备份成功！"));
    showBackupTime(time);
}

void Tsysfrm::btn7Click() {
    // hasBackup is read before the snapshots are listed; a listing with neither snapshots nor
    // failures skips the chooser entirely.
    const bool hasBackup = QFileInfo::exists(admin::backupPath(programDir()));
    admin::SnapshotListing listing;
    {
        ui::BusyCursor busy;
        listing = admin::listSnapshots(programDir());
    }
    // Without snapshots to choose from, restoring is what it always was: the one backup.
    if (listing.snapshots.isEmpty() && listing.failures.isEmpty()) {
        if (!hasBackup) return ui::inform(QStringLiteral("亲！~你之前没有过备份数据库，不能恢复！"));
        return restoreChosen(nullptr);
    }
    std::optional<Thyfrm::Backup> backup;
    // The chooser offers the backup only when its file exists, with its recorded time (empty when
    // none is found) and its size in bytes from QFileInfo.
    if (hasBackup)
        backup = Thyfrm::Backup{admin::lastBackupTime(programDir()).value_or(QString()),
                                QFileInfo(admin::backupPath(programDir())).size()};
    Thyfrm hyfrm(this, listing, backup, admin::snapshotFolder(programDir()));
    if (ui::dialogs().runModal(hyfrm) != QDialog::Accepted) return;
    // A chosen backup takes precedence over a chosen snapshot; a dialog accepted with neither
    // chosen restores nothing.
    if (hyfrm.backupChosen()) return restoreChosen(nullptr);
    if (const admin::SnapshotInfo* chosen = hyfrm.snapshotChosen()) {
        // A copy: the window and its listing go before the restore.
        const admin::SnapshotInfo snapshot = *chosen;
        restoreChosen(&snapshot);
    }
}

// A null snapshot means the single backup, a non-null one that snapshot's file; both share the
// confirmation, the busy cursor, the dashboard refresh and the re-reading of the ledger's values.
void Tsysfrm::restoreChosen(const admin::SnapshotInfo* snapshot) {
    const QString question =
        snapshot ? QStringLiteral("你确定要恢复到 %1 的自动快照？").arg(Thyfrm::timeText(snapshot->time))
                 : QStringLiteral("你确定要恢复到最近一次备份时的数据？");
    if (!ui::dialogs().confirm(QStringLiteral("恢复数据库"),
                               QStringLiteral("警告：近期的数据将被清除！\n\n") + question,
                               ui::Icon::Warning))
        return;
    admin::FileOutcome outcome;
    QString refusal;
    {
        ui::BusyCursor busy;
        // Whatever reason the restore gives for refusing the file lands in refusal and becomes the
        // failure message's second line through withReason.
        outcome = snapshot ? admin::restoreSnapshot(*store::dmod1, programDir(), snapshot->file, &refusal)
                           : admin::restoreLedger(*store::dmod1, programDir(), &refusal);
    }
    // The ledger in place changed or not, the figures are read again from it.
    ui::triggerDashboardRefresh();
    if (outcome != admin::FileOutcome::Done) return ui::inform(withReason(kRestoreFailed, refusal));
    // The restored ledger has its own user, password and welcome switch.
    readLedgerValues();
    showSnapshotSetting();
    // The caption is rebuilt from the label readLedgerValues has just set, so it names the
    // restored ledger's user.
    setMainCaption(renamedCaption(form->lbl2->text()));
    ui::inform(QStringLiteral("恭喜！~数据库恢复成功！"));
}

void Tsysfrm::btn8Click() {
    if (!ui::dialogs().confirm(QStringLiteral("系统初始化"),
                               QStringLiteral("警告：初始化将会清除所有数据！！\n\n你确定要执行初始化操作？"),
                               ui::Icon::Warning))
        return;
    admin::FileOutcome outcome;
    QString refusal;
    {
        ui::BusyCursor busy;
        // As in restoreChosen, the dashboard is refreshed whether or not the initialisation
        // succeeded, and a refusal reason is appended to the failure message.
        outcome = admin::initialiseLedger(*store::dmod1, programDir(), &refusal);
    }
    ui::triggerDashboardRefresh();
    if (outcome != admin::FileOutcome::Done) return ui::inform(withReason(kInitialiseFailed, refusal));
    // On Done the caption and label are set to admin directly, without reading the ledger back.
    setMainCaption(initialisedCaption());
    form->lbl2->setText(QStringLiteral("admin"));
    ui::inform(QStringLiteral("亲！~初始化成功！用户名：admin,密码：302514,软件即将关闭，请重新启动！"));
    // Closing the login window ends the program; without one (a test, the render command) this
    // window simply closes.
    close();
    if (loginfrm) loginfrm->close();
}

void Tsysfrm::chk1Click() {
    // One box switches all three password boxes together; unticked returns them to Password echo,
    // where the style sheet's mask applies again.
    const QLineEdit::EchoMode mode = form->chk1->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    for (QLineEdit* e : {form->edt2, form->edt3, form->edt4})
        e->setEchoMode(mode);
}

void Tsysfrm::chk2Click() {
    // chk2 gates grp4 and chk3 gates grp2 only when clicked; FormCreate does not set them, so
    // their starting state comes from setupUi.
    form->grp4->setEnabled(form->chk2->isChecked());
}

void Tsysfrm::chk3Click() {
    form->grp2->setEnabled(form->chk3->isChecked());
}

// The folder text is elided in the middle to the label's width at call time, keeping the start and
// end of a long path; the tooltip carries the whole folder and the accessible name the whole text,
// since the shown text may be cut.
void Tsysfrm::showSnapshotSetting() {
    form->chk5->setChecked(admin::autoSnapshotsOn(store::dmod1->con1()));
    const QString folder = QDir::toNativeSeparators(admin::snapshotFolder(programDir()));
    const QString text = QStringLiteral("保存位置：") + folder;
    form->lbl10->setText(form->lbl10->fontMetrics().elidedText(text, Qt::ElideMiddle, form->lbl10->width()));
    form->lbl10->setToolTip(folder);
    form->lbl10->setAccessibleName(text);
}

void Tsysfrm::chk5Click() {
    const bool ticked = form->chk5->isChecked();
    try {
        admin::setAutoSnapshots(store::dmod1->con1(), ticked);
    } catch (const store::DbError&) {
        // If storing the setting throws a DbError, the box is flipped back to what it showed
        // before the click and the error is rethrown to the guarded caller.
        form->chk5->setChecked(!ticked);
        throw;
    }
}

void Tsysfrm::chk4Click() {
    // The welcome switch is the same flag table the login window reads at start to decide whether
    // to show the welcome window first.
    const bool ticked = form->chk4->isChecked();
    try {
        admin::setWelcomeSwitch(store::dmod1->con1(), ticked);
    } catch (const store::DbError&) {
        // The box keeps showing what is stored.
        form->chk4->setChecked(!ticked);
        throw;
    }
}
