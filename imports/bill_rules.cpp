// What a bill row most likely means for the ledger. The services describe the same things in their
// own words; each rule below names the rows it is for. A row matches the first rule that fits, so the
// order matters: nothing is booked for money that never moved, a refund is a refund whatever
// direction the service gave it, and a move between the user's own accounts is recognised only
// where the service itself says the row is neither income nor expense.
#include "imports/bill_reader.h"

#include <QMultiHash>

namespace imports {

namespace {

RowProposal skip(SkipReason reason) {
    RowProposal p;
    p.kind = Proposal::Skip;
    p.reason = reason;
    return p;
}

RowProposal make(Proposal kind, const QString& from, const QString& to = QString()) {
    RowProposal p;
    p.kind = kind;
    p.from = from;
    p.to = to;
    return p;
}

// The text after `marker` in `text` ("余额宝-转出到余额" after "转出到" is "余额"); empty without it.
QString after(const QString& text, QStringView marker) {
    const qsizetype i = text.indexOf(marker);
    return i < 0 ? QString() : text.mid(i + marker.size()).trimmed();
}

// A credit card as the repayment row names it: "建设银行信用卡还款" -> "建设银行信用卡". The counterparty
// names the card more often than the goods do; the method is what paid, never the card.
QString repaidCard(const BillRow& row) {
    for (const QString& t : {row.counterparty, row.goods}) {
        if (!t.contains(u"信用卡")) continue;
        QString card = t;
        if (card.endsWith(u"还款")) card.chop(2);
        if (card != u"信用卡") return card;
    }
    return row.counterparty;
}

RowProposal proposeAlipay(const BillRow& row) {
    // 交易失败, 还款失败: nothing moved.
    if (row.status.contains(u"失败")) return skip(SkipReason::Failed);
    // Never paid: an order left waiting, or closed while it was still neither income nor expense
    // (不计收支 / 其他 / blank with 交易关闭). A 支出 row that reads 交易关闭 was paid and then refunded
    // whole: it stays an expense, and its refund row nets it.
    if (row.status.contains(u"等待付款") || row.status.contains(u"未付款")) return skip(SkipReason::Unpaid);
    if (row.status.contains(u"关闭") && row.direction != Direction::Out) return skip(SkipReason::Unpaid);
    // A deposit frozen and released, a coupon that paid everything.
    if (row.amount.isZero()) return skip(SkipReason::Zero);

    // A refund is its own row: 交易分类 退款 (the web export has no 交易分类, only 商品名称 "退款-…" with
    // status 退款成功). Its order number is the original's plus "_<suffix>"; the money returns to the
    // method it names.
    if (row.type == u"退款" || (row.goods.startsWith(u"退款-") && row.status.contains(u"退款"))) {
        RowProposal p = make(Proposal::Refund, row.method);
        const qsizetype cut = row.order.indexOf(u'_');
        if (cut > 0) p.refundOf = row.order.left(cut);
        return p;
    }
    // "余额宝-2019.09.29-收益发放": interest, paid into 余额宝 itself (the web export names no method).
    if (row.goods.endsWith(u"收益发放")) {
        const QString fund = row.goods.section(u'-', 0, 0);
        return make(Proposal::Income, fund.isEmpty() || fund == row.goods ? row.method : fund);
    }
    // What the service calls 支出 or 收入 is an expense or an income of the method named. Some own
    // moves are marked 支出 too (支付宝转入到余利宝, a 转账 to oneself): the user turns those into
    // transfers in the preview.
    if (row.direction == Direction::Out) return make(Proposal::Expense, row.method);
    if (row.direction == Direction::In) return make(Proposal::Income, row.method);

    // 不计收支: moves between the user's own accounts. "余额" is the 支付宝 balance itself.
    const QString& g = row.goods;
    // "余额宝-单次转入", "余额宝-自动转入": from the method named into 余额宝.
    if (g.startsWith(u"余额宝-") && g.contains(u"转入"))
        return make(Proposal::Transfer, row.method, QStringLiteral("余额宝"));
    // "余额宝-转出到余额" (or to a card, then the method names the card).
    if (g.startsWith(u"余额宝-") && g.contains(u"转出")) {
        QString to = after(g, u"转出到");
        if (to != u"余额" && !row.method.isEmpty() && row.method != u"余额宝") to = row.method;
        return make(Proposal::Transfer, QStringLiteral("余额宝"), to.isEmpty() ? QStringLiteral("余额") : to);
    }
    // "提现-实时提现": the balance paid out to the card the method names.
    if (g.startsWith(u"提现"))
        return make(Proposal::Transfer, QStringLiteral("余额"),
                    row.method.isEmpty() ? row.counterparty : row.method);
    // "充值-普通充值": a card tops up the balance.
    if (g.startsWith(u"充值")) return make(Proposal::Transfer, row.method, QStringLiteral("余额"));
    // "花呗主动还款-2023年02月账单" (and the automatic one): the method pays 花呗 back.
    if (g.startsWith(u"花呗主动还款") || g.startsWith(u"花呗自动还款"))
        return make(Proposal::Transfer, row.method, QStringLiteral("花呗"));
    // "信用卡还款": the method pays the card the row names.
    if (g.contains(u"信用卡还款") || row.type == u"信用卡还款")
        return make(Proposal::Transfer, row.method, repaidCard(row));
    // Funds bought ("蚂蚁财富-…-买入", "易方达黄金-买入") and sold ("…-卖出至余额宝"): all funds stand
    // as one method "基金", which the user maps to an account of their investments once.
    if (g.endsWith(u"-买入")) return make(Proposal::Transfer, row.method, QStringLiteral("基金"));
    if (g.contains(u"-卖出")) {
        QString to = after(g, u"卖出至");
        if (to.isEmpty()) to = row.method;
        return make(Proposal::Transfer, QStringLiteral("基金"), to);
    }
    // Any other 不计收支 row still moved money between the user's own places: from the method named
    // to the bill's own account (the import skips it when both map to one account).
    return make(Proposal::Transfer, row.method, QString());
}

RowProposal proposeWechat(const BillRow& row) {
    // 当前状态 with 失败 (支付失败, 提现失败) or 关闭 (已关闭): nothing moved.
    if (row.status.contains(u"失败")) return skip(SkipReason::Failed);
    if (row.status.contains(u"关闭") || row.status.contains(u"未支付") || row.status.contains(u"待支付"))
        return skip(SkipReason::Unpaid);
    if (row.amount.isZero()) return skip(SkipReason::Zero);

    // "微信红包-退款", "商户消费-退款", "转账-退款": money back to the method named (零钱 when none).
    // Its 交易单号 is the refund's own, so the original is found by proposeAll, if at all.
    if (row.type.endsWith(u"-退款")) return make(Proposal::Refund, row.method);
    if (row.direction == Direction::Out) return make(Proposal::Expense, row.method);
    if (row.direction == Direction::In) return make(Proposal::Income, row.method);

    // 收/支 "/": a neutral move between the user's own places. "零钱" is the 微信 balance itself.
    const QString& t = row.type;
    // 零钱提现: 零钱 paid out to the card the method names (the counterparty when it names none).
    if (t == u"零钱提现")
        return make(Proposal::Transfer, QStringLiteral("零钱"),
                    row.method.isEmpty() ? row.counterparty : row.method);
    // 零钱充值: a card tops up 零钱.
    if (t == u"零钱充值")
        return make(Proposal::Transfer, row.method.isEmpty() ? row.counterparty : row.method,
                    QStringLiteral("零钱"));
    // "转入零钱通-来自工商银行(9876)": into 零钱通 from the place named.
    if (t.startsWith(u"转入零钱通")) {
        const QString from = row.method.isEmpty() ? after(t, u"来自") : row.method;
        return make(Proposal::Transfer, from, QStringLiteral("零钱通"));
    }
    // "零钱通转出-到零钱", "零钱通转出-到工商银行(9876)".
    if (t.startsWith(u"零钱通转出")) {
        const QString to = after(t, u"到");
        return make(Proposal::Transfer, QStringLiteral("零钱通"), to.isEmpty() ? QStringLiteral("零钱") : to);
    }
    // 信用卡还款: the method pays the card named as counterparty ("建设银行信用卡还款").
    if (t == u"信用卡还款") return make(Proposal::Transfer, row.method, repaidCard(row));
    // 购买理财通: the method buys into 理财通, which the user maps to an investment account once.
    if (t.startsWith(u"购买理财通")) return make(Proposal::Transfer, row.method, QStringLiteral("理财通"));
    // Any other neutral row: from the method named to the bill's own account.
    return make(Proposal::Transfer, row.method, QString());
}

} // namespace

RowProposal propose(Service service, const BillRow& row) {
    return service == Service::Alipay ? proposeAlipay(row) : proposeWechat(row);
}

std::vector<RowProposal> proposeAll(const Bill& bill) {
    std::vector<RowProposal> out;
    out.reserve(bill.rows.size());
    for (const BillRow& row : bill.rows)
        out.push_back(propose(bill.service, row));

    // Refunds whose order number does not lead to the original: the one earlier expense of the same
    // counterparty that is at least as large. Payments are indexed by counterparty first, so a bill of
    // many thousand rows is not searched once per refund.
    QMultiHash<QString, std::size_t> payments;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].kind == Proposal::Expense && !bill.rows[i].counterparty.isEmpty())
            payments.insert(bill.rows[i].counterparty, i);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].kind != Proposal::Refund || !out[i].refundOf.isEmpty()) continue;
        const BillRow& refund = bill.rows[i];
        if (refund.counterparty.isEmpty()) continue;
        const BillRow* only = nullptr;
        int found = 0;
        for (auto it = payments.constFind(refund.counterparty);
             it != payments.cend() && it.key() == refund.counterparty; ++it) {
            const BillRow& paid = bill.rows[*it];
            if (paid.amount < refund.amount || paid.time > refund.time || paid.order.isEmpty()) continue;
            only = &paid;
            if (++found > 1) break; // already more than one: no answer
        }
        if (found == 1) out[i].refundOf = only->order;
    }
    return out;
}

} // namespace imports
