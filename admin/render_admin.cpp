// Renders the administration windows with sample data (the render command): the welcome window,
// system management after a backup, the restore chooser over snapshots, and the about window at
// several login counts.
#include "admin/about_window.h"
#include "admin/ledger_files.h"
#include "admin/restore_window.h"
#include "admin/snapshots.h"
#include "admin/system_window.h"
#include "admin/welcome_window.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "ui/render.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void renderAdminWindows(const ui::RenderContext& ctx) {
    {
        Twelcomefrm welcome(nullptr);
        ui::saveWindowPng(welcome, ctx, QStringLiteral("welcomefrm"));
        welcome.hide();
    }
    {
        admin::backupLedger(ctx.dm, admin::programDirOf(ctx.dm), QStringLiteral("2026/5/15 / 09:41:26"));
        Tsysfrm sysfrm;
        sysfrm.findChild<QCheckBox*>(QStringLiteral("chk3"))->click();
        ui::saveWindowPng(sysfrm, ctx, QStringLiteral("sysfrm"));
    }
    {
        // The chooser over the manual backup, three days of snapshots (one of them spoilt on the disk)
        // and a snapshot that failed its check.
        const QString dir = admin::programDirOf(ctx.dm);
        const QDateTime day(QDate(2026, 5, 13), QTime(8, 12, 5));
        for (int i = 0; i < 3; ++i)
            admin::SnapshotJob::runToEnd(ctx.dm, dir, day.addDays(i).addSecs(i * 1800));
        QFile spoilt(admin::snapshotFolder(dir) + QStringLiteral("/2026-05-13_081205.ysn.zst"));
        if (spoilt.open(QIODevice::ReadWrite)) {
            spoilt.seek(spoilt.size() / 2);
            spoilt.write("spoilt");
            spoilt.close();
            QFile::remove(admin::snapshotFolder(dir) + QStringLiteral("/2026-05-13_081205.info"));
        }
        QFile failed(admin::snapshotFolder(dir) + QStringLiteral("/failed.txt"));
        if (failed.open(QIODevice::WriteOnly))
            failed.write("2026-05-12T08:03:51\t未通过检查，已删除：数据文件已损坏\n");
        failed.close();
        Thyfrm hyfrm(
            nullptr, admin::listSnapshots(dir),
            Thyfrm::Backup{QStringLiteral("2026/5/15 / 09:41:26"), QFileInfo(admin::backupPath(dir)).size()},
            admin::snapshotFolder(dir));
        ui::saveWindowPng(hyfrm, ctx, QStringLiteral("hyfrm"));
        QDir(admin::snapshotFolder(dir)).removeRecursively();
    }
    const QSqlDatabase db = ctx.dm.con1();
    const QVariant count = store::scalar(db, QStringLiteral("select dlcount from dlcount"));
    const QVariant since = store::scalar(db, QStringLiteral("select startdd from dlcount"));
    store::exec(db, QStringLiteral("update dlcount set startdd=?"), {QStringLiteral("2025-03-08")});
    for (int n : {1, 20, 150, 201}) {
        store::exec(db, QStringLiteral("update dlcount set dlcount=?"), {n});
        Taboutfrm aboutfrm;
        ui::saveWindowPng(aboutfrm, ctx, QStringLiteral("aboutfrm-%1").arg(n));
    }
    store::exec(db, QStringLiteral("update dlcount set dlcount=?, startdd=?"), {count, since});
}
