// Renders the account windows with sample data (the render command).
#include "accounts/add_account.h"
#include "accounts/statement_window.h"
#include "accounts/transfer_window.h"
#include "accounts/update_account.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/render.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>

// Each window lives in its own block, so it is destroyed before the next is built. Fields are
// found by their designer object names and filled before each picture.
void renderAccountsWindows(const ui::RenderContext& ctx) {
    {
        Taddfrm addfrm;
        addfrm.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(QStringLiteral("零钱通"));
        addfrm.findChild<QLineEdit*>(QStringLiteral("edt2"))->setText(QStringLiteral("200"));
        addfrm.findChild<QPlainTextEdit*>(QStringLiteral("mmo1"))->setPlainText(QStringLiteral("微信零钱"));
        ui::saveWindowPng(addfrm, ctx, QStringLiteral("add_account"));
    }
    {
        // The query is refreshed first, so record(0) is the first account row of the current
        // sample data.
        store::requery(ctx.dm);
        Tupdatefrm updatefrm(nullptr, ctx.dm.qry1->record(0));
        ui::saveWindowPng(updatefrm, ctx, QStringLiteral("update_account"));
    }
    {
        TZKfrm ZKfrm;
        ZKfrm.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(QStringLiteral("500"));
        ui::saveWindowPng(ZKfrm, ctx, QStringLiteral("transfer_window"));
        // A card in debt shows what it may still give.
        auto* source = ZKfrm.findChild<QComboBox*>(QStringLiteral("cbb1"));
        // The same transfer window is captured twice; the second picture follows the change of
        // source to the card in debt.
        source->setCurrentIndex(source->findText(QStringLiteral("信用卡")));
        ui::saveWindowPng(ZKfrm, ctx, QStringLiteral("transfer_window_credit"));
    }
    {
        Taddfrm addfrm;
        addfrm.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(QStringLiteral("招商信用卡"));
        // A negative opening amount on a credit account with limit 20000 lies within the allowed
        // debt.
        addfrm.findChild<QLineEdit*>(QStringLiteral("edt2"))->setText(QStringLiteral("-320"));
        addfrm.findChild<QComboBox*>(QStringLiteral("cbb1"))->setCurrentIndex(1);
        addfrm.findChild<QLineEdit*>(QStringLiteral("edt3"))->setText(QStringLiteral("20000"));
        ui::saveWindowPng(addfrm, ctx, QStringLiteral("add_account_credit"));
    }
    {
        // The sample account is looked up by name. An invalid scalar converts to id 0.
        const qint64 bank =
            store::scalar(ctx.dm.con1(), QStringLiteral("SELECT id FROM 账户 WHERE 账户名称 = '工行卡'")).toLongLong();
        TZHMXfrm ZHMXfrm(nullptr, bank);
        ui::saveWindowPng(ZHMXfrm, ctx, QStringLiteral("statement_window"));
        // click() toggles the box as a user would, so the second picture follows the toggled
        // state.
        ZHMXfrm.findChild<QCheckBox*>(QStringLiteral("chk1"))->click();
        ui::saveWindowPng(ZHMXfrm, ctx, QStringLiteral("statement_window_history"));
    }
}
