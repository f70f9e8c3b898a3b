// Renders the import window with a small 支付宝 bill over the sample ledger (the render command).
#include "entries/entry_ops.h"
#include "imports/import_window.h"
#include "store/clock.h"
#include "store/dmod1.h"
#include "ui/render.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace imports;

namespace {

// Builds one bill row from an amount in fen, so 1590 becomes 15.90. The direction is In only for
// the type 收入; refunds and 账户存取 rows come out as Out, and what they really are is left to the
// proposal below.
BillRow billRow(const QDateTime& time, const QString& type, const QString& counterparty, const QString& goods,
                qint64 fen, const QString& order, const QString& method, const QString& status = QStringLiteral("交易成功")) {
    BillRow r;
    r.time = time;
    r.type = type;
    r.counterparty = counterparty;
    r.goods = goods;
    r.amount = store::Money::fromFen(fen);
    r.order = order;
    r.method = method;
    r.status = status;
    r.direction = type == QStringLiteral("收入") ? Direction::In : Direction::Out;
    return r;
}

// The reader's part, as far as this sample needs it.
RowProposal sampleRowProposal(const BillRow& r) {
    RowProposal p;
    p.from = r.method;
    // The status is tested before the type, so a closed transaction is skipped as unpaid whatever
    // its type, and no kind is set for it.
    if (r.status == QStringLiteral("交易关闭")) {
        p.reason = SkipReason::Unpaid;
    } else if (r.type == QStringLiteral("退款")) {
        p.kind = Proposal::Refund;
        // The refunded order is the part of the order before the first underscore:
        // "2026051122001_1" gives "2026051122001", which is the order of the book purchase further
        // down this sample.
        p.refundOf = r.order.section(QLatin1Char('_'), 0, 0);
    } else if (r.type == QStringLiteral("账户存取")) {
        p.kind = Proposal::Transfer;
        // Every 账户存取 row in this sample is proposed as a move into 余额宝, whatever its counterparty.
        p.to = QStringLiteral("余额宝");
    } else {
        p.kind = r.direction == Direction::In ? Proposal::Income : Proposal::Expense;
    }
    return p;
}

// One proposal per bill row, in the same order, so proposal i belongs to bill row i.
std::vector<RowProposal> sampleProposal(const Bill& bill) {
    std::vector<RowProposal> out;
    for (const BillRow& r : bill.rows)
        out.push_back(sampleRowProposal(r));
    return out;
}

} // namespace

// Before the bill is shown, a 28.00 expense on 支付宝 is recorded eight days back. This is the same
// amount as the canteen row, which is dated seven days back.
void renderImportsWindows(const ui::RenderContext& ctx) {
    const QDate today = store::clock().today();
    // Every bill row is dated from this time, three days before today at 12:05. The refund lands
    // on today minus one and the appliance on today minus nine.
    const QDateTime at(today.addDays(-3), QTime(12, 5));
    (void)entries::recordEntry(ctx.dm.con1(), entries::Kind::Expense,
                               {today.addDays(-8), QStringLiteral("饮食"), QStringLiteral("午餐"),
                                store::Money::fromFen(2800), QStringLiteral("支付宝"), QStringLiteral("食堂")});
    Bill bill;
    bill.service = Service::Alipay;
    bill.layout = QStringLiteral("支付宝账单（2023年起）");
    bill.rows = {
        billRow(at.addDays(2), QStringLiteral("退款"), QStringLiteral("某书店"), QStringLiteral("退款-《山海经》"), 3900,
                QStringLiteral("2026051122001_1"), QString()),
        billRow(at.addDays(1), QStringLiteral("账户存取"), QStringLiteral("余额宝"), QStringLiteral("余额宝-单次转入"), 50000,
                QStringLiteral("2026051022002"), QString()),
        billRow(at, QStringLiteral("收入"), QStringLiteral("张三"), QStringLiteral("转账"), 20000, QStringLiteral("2026050922003"),
                QString()),
        billRow(at.addDays(-1), QStringLiteral("餐饮美食"), QStringLiteral("瑞幸咖啡"), QStringLiteral("生椰拿铁"), 1590,
                QStringLiteral("2026050822004"), QStringLiteral("招商银行储蓄卡(8705)")),
        billRow(at.addDays(-2), QStringLiteral("日用百货"), QStringLiteral("某超市"), QStringLiteral("纸巾等 6 件"), 8620,
                QStringLiteral("2026050722005"), QString(), QStringLiteral("交易关闭")),
        billRow(at.addDays(-4), QStringLiteral("餐饮美食"), QStringLiteral("职工食堂"), QStringLiteral("午餐"), 2800,
                QStringLiteral("2026050522006"), QString()),
        billRow(at.addDays(-5), QStringLiteral("文化休闲"), QStringLiteral("某书店"), QStringLiteral("《山海经》"), 3900,
                QStringLiteral("2026051122001"), QString()),
        billRow(at.addDays(-6), QStringLiteral("数码电器"), QStringLiteral("某电器城"), QStringLiteral("洗衣机"), 899900,
                QStringLiteral("2026050322007"), QStringLiteral("花呗")),
    };
    // The path in edt1 only fills the picture. showBill is handed the bill and the sample proposer
    // directly, so no file is read.
    Tdrzdfrm drzdfrm(nullptr);
    drzdfrm.edt1->setText(QStringLiteral("/home/user/下载/支付宝交易明细(20260501-20260531).csv"));
    drzdfrm.showBill(bill, QStringLiteral("支付宝交易明细(20260501-20260531).csv"), sampleProposal);
    drzdfrm.resize(1366 - 40, 768 - 60);
    ui::saveWindowPng(drzdfrm, ctx, QStringLiteral("import_preview"));
    // The history after the bill went in, its over-large payment left out.
    Preview p = drzdfrm.preview();
    for (PreviewRow& r : p.rows)
        if (r.overdraw) {
            r.kind = Kind::Skip;
            r.skip = SkipWhy::ByUser;
        }
    (void)book(ctx.dm.con1(), p, QStringLiteral("支付宝交易明细(20260501-20260531).csv"));
    // A second window is built after book has written the bill. It opens on tab 1, the history, so
    // the new import appears there.
    Tdrzdfrm after(nullptr);
    after.resize(1366 - 40, 768 - 60);
    after.tab1->setCurrentIndex(1);
    ui::saveWindowPng(after, ctx, QStringLiteral("import_history"));
}
