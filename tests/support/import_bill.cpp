// Hand-built bills for the booking tests.
#include "support/import_bill.h"

using namespace imports;

namespace testbill {

namespace {
// The checks run in a fixed order, so a closed or failed row is skipped even when its type is a
// transfer or a refund, and a zero row is skipped before its type is read. p.from is set on every
// row, skipped ones included.
RowProposal proposalOf(const BillRow& r) {
    RowProposal p;
    p.from = r.method;
    if (r.status.contains(QStringLiteral("关闭"))) {
        p.reason = SkipReason::Unpaid;
    } else if (r.status.contains(QStringLiteral("失败"))) {
        p.reason = SkipReason::Failed;
    } else if (r.amount.isZero()) {
        p.reason = SkipReason::Zero;
    } else if (r.type.startsWith(QStringLiteral("转账:"))) {
        p.kind = Proposal::Transfer;
        // mid(3) drops the three characters 转, 账 and the colon, so "转账:招商银行储蓄卡(8705)" makes the
        // card the destination of the move.
        p.to = r.type.mid(3);
    } else if (r.type == QStringLiteral("退款")) {
        p.kind = Proposal::Refund;
        // The refunded order is the part before the first underscore: "A1_1" refunds "A1". An
        // order with no underscore names itself.
        p.refundOf = r.order.section(QLatin1Char('_'), 0, 0);
    } else {
        p.kind = r.direction == Direction::In ? Proposal::Income : Proposal::Expense;
    }
    return p;
}
} // namespace

// Gives one proposal per row in the bill's order, so proposal i belongs to row i.
std::vector<RowProposal> standIn(const Bill& bill) {
    std::vector<RowProposal> out;
    for (const BillRow& r : bill.rows)
        out.push_back(proposalOf(r));
    return out;
}

BillRow row(const QString& when, const QString& type, const QString& counterparty, qint64 fen, const QString& order,
            const QString& method, Direction direction, const QString& status) {
    BillRow r;
    r.time = QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm"));
    r.type = type;
    r.counterparty = counterparty;
    r.goods = counterparty + QStringLiteral("的商品");
    r.direction = direction;
    r.amount = store::Money::fromFen(fen);
    r.method = method;
    r.status = status;
    r.order = order;
    return r;
}

Bill bill(std::vector<BillRow> rows, Service service) {
    Bill b;
    b.service = service;
    b.layout = QStringLiteral("测试账单");
    b.rows = std::move(rows);
    int line = 2;
    for (BillRow& r : b.rows)
        r.line = line++;
    return b;
}

Bill smallBill() {
    const QString card = QStringLiteral("招商银行储蓄卡(8705)");
    return bill({
        row("2026-05-09 12:00", QStringLiteral("退款"), QStringLiteral("书店"), 4000, QStringLiteral("A1_1"), QString(),
            Direction::Neutral),
        row("2026-05-07 18:30", QStringLiteral("转账:") + card, QStringLiteral("提现"), 10000, QStringLiteral("T1")),
        row("2026-05-05 09:00", QStringLiteral("收入"), QStringLiteral("公司"), 5000, QStringLiteral("I1"), QString(),
            Direction::In),
        row("2026-05-03 20:00", QStringLiteral("餐饮美食"), QStringLiteral("饭馆"), 6000, QStringLiteral("C1"), QString(),
            Direction::Out, QStringLiteral("交易关闭")),
        row("2026-05-02 08:15", QStringLiteral("日用百货"), QStringLiteral("超市"), 20050, QStringLiteral("S1"), card),
        row("2026-05-01 12:10", QStringLiteral("文化休闲"), QStringLiteral("书店"), 4000, QStringLiteral("A1")),
        row("2026-05-01 07:45", QStringLiteral("餐饮美食"), QStringLiteral("早餐铺"), 850, QStringLiteral("B1")),
    });
}

} // namespace testbill
