// The main window's account commands.
#include "accounts/account_commands.h"

#include "accounts/account_ops.h"
#include "accounts/add_account.h"
#include "accounts/statement_window.h"
#include "accounts/transfer_window.h"
#include "accounts/update_account.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/context_menu.h"
#include "ui/dashboard.h"
#include "ui/dialogs.h"
#include "ui/footer_grid.h"
#include "ui/guard.h"

#include <QMenu>
#include <QSqlRecord>
#include <QTableView>

namespace accounts {

namespace {

// A record taken from an empty grid carries no id, which converts to an empty string. Every
// command that acts on current runs this test first.
bool hasRow(const QSqlRecord& current) {
    return !current.value(QStringLiteral("id")).toString().isEmpty();
}

// These are the same eight accumulator columns that deleteAccount reads. The grid record is
// checked against them here, so the usual refusal comes before the confirmation question.
const char* const accumulators[] = {"收入", "支出", "借入", "付还款", "借出", "收借款", "转入", "转出"};

} // namespace

void addAccountCommand(QWidget* owner) {
    Taddfrm addfrm(owner);
    ui::dialogs().runModal(addfrm);
}

void editAccountCommand(QWidget* owner, const QSqlRecord& current) {
    if (!hasRow(current)) return ui::warn(QStringLiteral("\n没有可操作记录！\n"));
    Tupdatefrm updatefrm(owner, current);
    ui::dialogs().runModal(updatefrm);
}

void deleteAccountCommand(const QSqlRecord& current) {
    if (!hasRow(current)) return ui::inform(QStringLiteral("没有可操作记录!"));
    const QString notEmpty = QStringLiteral("\n对不起，该账户下有收支记录不能删除!\n");
    for (const char* column : accumulators)
        if (!store::moneyOf(current.value(QString::fromUtf8(column))).isZero()) return ui::warn(notEmpty);
    // Confirmation is asked only once the grid's own figures show nothing counted.
    if (!ui::dialogs().confirm(QStringLiteral("删除记录"), QStringLiteral("你确定要删除该资金账户？"),
                               ui::Icon::Question))
        return;
    // The row may have moved on since the grid read it: the operation judges the stored figures.
    const Outcome outcome =
        deleteAccount(store::dmod1->con1(), current.value(QStringLiteral("id")).toLongLong());
    // The requery runs before the outcome is judged. The grid then shows the stored figures even
    // when a refusal proved its copy stale.
    store::requery(*store::dmod1);
    if (outcome == Outcome::NotEmpty) return ui::warn(notEmpty);
    // The dashboard is refreshed only after a real delete; both refusals return before this line.
    ui::triggerDashboardRefresh();
}

void transferCommand(QWidget* owner) {
    // A transfer needs a source and a different target, so fewer than two names leaves nothing to
    // choose.
    if (accountNames(store::dmod1->con1()).size() < 2)
        return ui::warn(QStringLiteral("\n至少需要两个资金账户才能转账!请先添加资金账户。\n"));
    TZKfrm ZKfrm(owner);
    ui::dialogs().runModal(ZKfrm);
}

void statementCommand(QWidget* owner, const QSqlRecord& current) {
    if (!hasRow(current)) return ui::warn(QStringLiteral("\n没有可操作记录！\n"));
    TZHMXfrm ZHMXfrm(owner, current.value(QStringLiteral("id")).toLongLong());
    ui::dialogs().runModal(ZHMXfrm);
}

void attachStatementCommand(ui::FooterGrid* grid, QWidget* owner) {
    QTableView* view = grid->view();
    QMenu* menu = ui::contextMenu(grid, view, QStringLiteral("pmAccounts"));
    QAction* statement = menu->addAction(QStringLiteral("账户明细"));
    statement->setObjectName(QStringLiteral("actStatement"));
    // The current record is read when the handler fires, not when it is attached, so each call
    // acts on the row selected at that moment. Using grid as the connection context removes both
    // connections once the grid is destroyed.
    const auto open = ui::guarded([grid, owner] { statementCommand(owner, grid->currentRecord()); });
    QObject::connect(statement, &QAction::triggered, grid, open);
    QObject::connect(view, &QAbstractItemView::doubleClicked, grid, open);
}

} // namespace accounts
