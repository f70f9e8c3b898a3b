// Generated bills and in-memory ZIP archives for the bill reader's tests and benchmarks.
#include "support/generated_bill.h"

#include <QDateTime>
#include <QStringEncoder>

#include <zip.h>

#include <stdexcept>

namespace billgen {

namespace {

// A small deterministic generator: the same key, the same bill on every machine.
class Random {
public:
    // The key is mixed into the starting state, and next() is a xorshift step with shifts 13, 17
    // and 5. Equal keys therefore give equal sequences.
    explicit Random(unsigned key) : state_(key * 2654435761u + 12345u) {}
    unsigned next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Reduces next() modulo n, which gives 0 to n-1. n must be positive.
    int below(int n) { return int(next() % unsigned(n)); }
    // The array length is taken from the parameter's type, so adding entries to a table widens the
    // choice with no other edit.
    template <class T, std::size_t N> const T& pick(const T (&items)[N]) { return items[below(int(N))]; }

private:
    unsigned state_;
};

// A row's kind only steers the tallies in count(). The bill text is built from the row's string
// fields.
enum class Kind { Expense, Income, Transfer, Refund, Skip };

// One bill line before formatting. The amount starts as a default Money, and rows that set no text
// field leave it empty.
struct Row {
    Kind kind = Kind::Expense;
    QDateTime time;
    QString type, counterparty, goods, direction, method, status, order, merchantOrder, note;
    store::Money amount;
    bool refunded = false;
};

// Where a row's time goes: a few minutes after the one before.
QDateTime timeOf(int i, Random& rnd) {
    // Row i sits i*263 seconds after the fixed start, plus 0 to 59 seconds of jitter. The jitter
    // is smaller than the step, so times strictly increase; row 2, for example, falls 526 to 585
    // seconds in.
    static const QDateTime start(QDate(2025, 3, 1), QTime(8, 0));
    return start.addSecs(qint64(i) * 263 + rnd.below(60));
}

store::Money amountOf(Random& rnd, int lowFen, int highFen) {
    // Gives lowFen up to highFen-1 fen. For example, 100 and 50000 give 1.00 to 499.99.
    return store::Money::fromFen(lowFen + rnd.below(highFen - lowFen));
}

// Rows are tallied by kind, but amounts are summed by direction text alone. Any row written as 收入
// therefore adds to in, and any 支出 row adds to out, whatever its kind.
void count(GeneratedBill& bill, const Row& r) {
    ++bill.rows;
    switch (r.kind) {
    case Kind::Expense:
        ++bill.expenses;
        break;
    case Kind::Income:
        ++bill.incomes;
        break;
    case Kind::Transfer:
        ++bill.transfers;
        break;
    case Kind::Refund:
        ++bill.refunds;
        break;
    case Kind::Skip:
        ++bill.skips;
        break;
    }
    if (r.direction == u"支出") bill.out += r.amount;
    if (r.direction == u"收入") bill.in += r.amount;
}

// 支付宝 pads its cells with blanks to about twenty characters.
QString pad(const QString& cell, int width = 20) {
    // leftJustified pads to the width but never truncates, so longer cells keep their full length.
    return cell.leftJustified(width);
}

struct Purchase {
    const char16_t* category;
    const char16_t* counterparty;
    const char16_t* goods;
};

// Each entry gives the category, counterparty and goods for both expense rows and skipped rows.
const Purchase kAlipayPurchases[] = {
    {u"餐饮美食", u"东莞肯德基有限公司", u"KFC外送订单"},
    {u"日用百货", u"好邻居连锁便利店", u"好邻居订单"},
    {u"交通出行", u"一卡通", u"一卡通充值"},
    {u"数码电器", u"苏宁易购官方旗舰店", u"【礼遇价】128g内存卡"},
    {u"充值缴费", u"国家电网", u"电费缴纳"},
    {u"服饰装扮", u"优衣库官方旗舰店", u"男装 圆领T恤"},
};
const char16_t* const kAlipayMethods[] = {u"余额", u"余额宝", u"花呗", u"招商银行储蓄卡(8705)",
                                          u"中信银行信用卡(6428)"};

} // namespace

// All rows are built before anything is counted or written, because a later refund can rewrite an
// earlier expense's status. A roll of 0–44 makes an expense, 45–54 an income, 55–64 a refund (or
// an expense while none is open), 65–84 a transfer and 85–99 a skipped row.
GeneratedBill alipayBill(int rows, unsigned key) {
    Random rnd(key);
    std::vector<Row> list;
    list.reserve(std::size_t(rows));
    // Holds the indexes in list of expenses not yet refunded. Each refund removes the one it uses,
    // so no expense is refunded twice.
    std::vector<std::size_t> refundable;
    for (int i = 0; i < rows; ++i) {
        Row r;
        r.time = timeOf(i, rnd);
        // Each row's index, zero-padded to 24 digits after the fixed prefix, makes every order
        // number distinct.
        r.order = QStringLiteral("2025%1").arg(i, 24, 10, QLatin1Char('0'));
        r.status = QStringLiteral("交易成功");
        const int roll = rnd.below(100);
        // The second clause turns a refund roll into an expense when nothing is open to refund.
        // This also keeps below() from being called with zero.
        if (roll < 45 || (roll >= 55 && roll < 65 && refundable.empty())) {
            const Purchase& p = rnd.pick(kAlipayPurchases);
            r.kind = Kind::Expense;
            r.type = QString::fromUtf16(p.category);
            r.counterparty = QString::fromUtf16(p.counterparty);
            r.goods = QString::fromUtf16(p.goods);
            r.direction = QStringLiteral("支出");
            r.method = QString::fromUtf16(rnd.pick(kAlipayMethods));
            r.amount = amountOf(rnd, 100, 50000);
            r.merchantOrder = QStringLiteral("T%1").arg(i, 20, 10, QLatin1Char('0'));
            // Read before push_back, list.size() is this row's index.
            refundable.push_back(list.size());
        } else if (roll < 55) {
            r.kind = Kind::Income;
            if (rnd.below(2)) {
                r.type = QStringLiteral("转账红包");
                r.counterparty = QStringLiteral("张*三");
                r.goods = QStringLiteral("转账");
                r.direction = QStringLiteral("收入");
                r.method = QStringLiteral("余额");
                r.amount = amountOf(rnd, 1000, 200000);
            } else {
                r.type = QStringLiteral("投资理财");
                r.counterparty = QStringLiteral("天弘基金管理有限公司");
                // The yield line names the day before the row's own date.
                r.goods = QStringLiteral("余额宝-%1-收益发放")
                              .arg(r.time.date().addDays(-1).toString(u"yyyy.MM.dd"));
                // This income row has a neutral direction, so count() tallies it as an income but
                // adds nothing to in.
                r.direction = QStringLiteral("不计收支");
                r.method = QStringLiteral("余额宝");
                r.amount = amountOf(rnd, 1, 300);
            }
        } else if (roll < 65) {
            // A refund of an earlier expense, whole or in part; a whole one closes the original.
            const std::size_t k = std::size_t(rnd.below(int(refundable.size())));
            Row& original = list[refundable[k]];
            refundable.erase(refundable.begin() + qsizetype(k));
            r.kind = Kind::Refund;
            r.type = QStringLiteral("退款");
            r.counterparty = original.counterparty;
            r.goods = QStringLiteral("退款-") + original.goods;
            r.direction = QStringLiteral("不计收支");
            r.method = original.method;
            r.status = QStringLiteral("退款成功");
            // The refund's order number is the original's plus _R and this row's index, which ties
            // the two together.
            r.order = original.order + QStringLiteral("_R%1").arg(i);
            r.merchantOrder = original.merchantOrder;
            const bool whole = rnd.below(2);
            // A partial refund is half the original rounded down, but at least one fen. For
            // example, 999 fen gives 499, and 1 fen gives 1.
            r.amount = whole ? original.amount
                             : store::Money::fromFen(std::max<qint64>(1, original.amount.fen() / 2));
            // Only a whole refund closes the original. A partial one leaves it 交易成功.
            if (whole) original.status = QStringLiteral("交易关闭");
        } else if (roll < 85) {
            // All six variants share the neutral direction and an amount of 10.00 to 4999.99, so
            // they count only as transfers.
            r.kind = Kind::Transfer;
            r.direction = QStringLiteral("不计收支");
            r.amount = amountOf(rnd, 1000, 500000);
            // The default branch handles the sixth case, value 5.
            switch (rnd.below(6)) {
            case 0:
                r.type = QStringLiteral("投资理财");
                r.counterparty = QStringLiteral("天弘基金管理有限公司");
                r.goods = QStringLiteral("余额宝-单次转入");
                r.method = QStringLiteral("招商银行储蓄卡(8705)");
                break;
            case 1:
                r.type = QStringLiteral("投资理财");
                r.counterparty = QStringLiteral("天弘基金管理有限公司");
                r.goods = QStringLiteral("余额宝-转出到余额");
                r.method = QStringLiteral("余额宝");
                break;
            case 2:
                r.type = QStringLiteral("信用借还");
                r.counterparty = QStringLiteral("花呗");
                r.goods = QStringLiteral("花呗主动还款-2025年03月账单");
                r.method = QStringLiteral("余额");
                break;
            case 3:
                r.type = QStringLiteral("账户存取");
                r.counterparty = QStringLiteral("招商银行");
                r.goods = QStringLiteral("提现-实时提现");
                r.method = QStringLiteral("招商银行储蓄卡(8705)");
                break;
            case 4:
                r.type = QStringLiteral("账户存取");
                r.counterparty = QStringLiteral("招商银行");
                r.goods = QStringLiteral("充值-普通充值");
                r.method = QStringLiteral("招商银行储蓄卡(8705)");
                break;
            default:
                r.type = QStringLiteral("投资理财");
                r.counterparty = QStringLiteral("蚂蚁财富-蚂蚁（杭州）基金销售有限公司");
                r.goods = QStringLiteral("蚂蚁财富-易方达蓝筹精选混合-买入");
                r.method = QStringLiteral("余额宝");
                break;
            }
        } else {
            const Purchase& p = rnd.pick(kAlipayPurchases);
            r.kind = Kind::Skip;
            r.type = QString::fromUtf16(p.category);
            r.counterparty = QString::fromUtf16(p.counterparty);
            r.goods = QString::fromUtf16(p.goods);
            // Rolls 85–92 give closed, unpaid orders with an amount but a neutral direction. Rolls
            // 93–99 give a 支出 row with a default Money amount.
            if (roll < 93) { // an order never paid
                r.direction = QStringLiteral("不计收支");
                r.status = QStringLiteral("交易关闭");
                r.amount = amountOf(rnd, 100, 50000);
            } else { // a coupon paid it all
                r.direction = QStringLiteral("支出");
                r.method = QStringLiteral("余额");
                r.amount = store::Money();
            }
        }
        list.push_back(std::move(r));
    }

    GeneratedBill bill;
    // Counting happens only after the list is complete, so the header agrees with the rows as
    // written.
    for (const Row& r : list)
        count(bill, r);
    QString text;
    // The size is only a capacity hint, so a wrong estimate costs speed, not correctness.
    text.reserve(qsizetype(rows) * 260 + 2000);
    // An empty bill uses one fixed time for both ends.
    const QString first = list.empty() ? QStringLiteral("2025-03-01 00:00:00")
                                       : list.front().time.toString(u"yyyy-MM-dd HH:mm:ss");
    const QString last = list.empty() ? first : list.back().time.toString(u"yyyy-MM-dd HH:mm:ss");
    // arg(first, last) fills %1 and %2, and %2 appears twice. Each later single arg then fills the
    // lowest marker left, %3 through %8, in order.
    text += QStringLiteral(
                "------------------------------------------------------------------------------------\n"
                "导出信息：\n姓名：xx\n支付宝账户：xx@example.com\n起始时间：[%1]    终止时间：[%2]\n"
                "导出交易类型：[全部]\n导出时间：[%2]\n共%3笔记录\n收入：%4笔 %5元\n支出：%6笔 %7元\n"
                "不计收支：%8笔 0.00元\n\n特别提示：\n")
                .arg(first, last)
                .arg(rows)
                .arg(bill.incomes)
                .arg(bill.in.text())
                .arg(bill.expenses)
                .arg(bill.out.text())
                .arg(bill.transfers);
    // Adds nine numbered notice lines, 1 to 9.
    for (int k = 1; k <= 9; ++k)
        text += QStringLiteral("%1.本明细仅供个人对账使用。\n").arg(k);
    text += QStringLiteral(
        "\n------------------------支付宝（中国）网络技术有限公司  电子客户回单------------------------\n");
    // The header cells are padded with blanks, like the data cells below.
    text += QStringLiteral(
        "交易时间            ,交易分类                ,交易对方                ,对方账号                ,"
        "商品说明                ,收/支                 ,金额                  ,收/付款方式              ,"
        "交易状态                ,交易订单号     ,商家订单号           ,备注                  ,\n");
    for (const Row& r : list) {
        // Each row begins with its time followed by " ,". Every text cell is padded, and the order
        // numbers are not.
        text += r.time.toString(u"yyyy-MM-dd HH:mm:ss") + QStringLiteral(" ,");
        text += pad(r.type) + u',' + pad(r.counterparty) + u',' + pad(QStringLiteral("/")) + u',';
        text += pad(r.goods) + u',' + pad(r.direction) + u',' + pad(r.amount.text()) + u',';
        text += pad(r.method) + u',' + pad(r.status) + u',';
        // Both order numbers end with a tab before their comma. Every row, like the header, ends
        // with a trailing comma.
        text += r.order + QStringLiteral("\t,") + r.merchantOrder + QStringLiteral("\t,") + pad(r.note) +
                QStringLiteral(",\n");
    }
    // The text is built as a QString and encoded only here, so a reader must decode GB18030 to get
    // it back.
    QStringEncoder gb("GB18030");
    bill.bytes = gb.encode(text);
    return bill;
}

namespace {

struct WechatPurchase {
    const char16_t* type;
    const char16_t* counterparty;
    const char16_t* goods;
    const char16_t* status;
};

// Unlike the purchase table above, each entry carries its own status too.
const WechatPurchase kWechatPurchases[] = {
    {u"商户消费", u"美团平台商户", u"美团订单-12345", u"支付成功"},
    {u"扫二维码付款", u"某餐厅", u"收款方备注:二维码收款", u"已转账"},
    {u"转账", u"房东", u"转账备注:微信转账", u"朋友已收钱"},
    {u"商户消费", u"云膳过桥米线(传奇广场店)", u"总共消费,含餐位费", u"支付成功"},
    {u"亲属卡交易", u"哈哈", u"亲属卡", u"支付成功"},
};
const char16_t* const kWechatMethods[] = {u"零钱", u"零钱通", u"招商银行(1234)", u"工商银行储蓄卡(9876)"};

// The amount column uses this ¥ prefix. The refund statuses further down use the full-width ￥ sign
// instead.
QString yuan(store::Money m) {
    return QStringLiteral("¥") + m.text();
}

} // namespace

// Adding 7919 to the key makes this generator's sequence differ from alipayBill's for the same
// key. The roll bands are the same. Refunds here are written as 收入 and rewrite the original's
// status. The output is UTF-8 CSV with a comma-padded preamble.
GeneratedBill wechatBill(int rows, unsigned key) {
    Random rnd(key + 7919);
    std::vector<Row> list;
    list.reserve(std::size_t(rows));
    std::vector<std::size_t> refundable;
    for (int i = 0; i < rows; ++i) {
        Row r;
        r.time = timeOf(i, rnd);
        // Every row gets an order number and a merchant number built from its index. Refunds later
        // replace the order number.
        r.order = QStringLiteral("42000%1").arg(i, 23, 10, QLatin1Char('0'));
        r.merchantOrder = QStringLiteral("M%1").arg(i, 18, 10, QLatin1Char('0'));
        const int roll = rnd.below(100);
        if (roll < 45 || (roll >= 55 && roll < 65 && refundable.empty())) {
            const WechatPurchase& p = rnd.pick(kWechatPurchases);
            r.kind = Kind::Expense;
            r.type = QString::fromUtf16(p.type);
            r.counterparty = QString::fromUtf16(p.counterparty);
            r.goods = QString::fromUtf16(p.goods);
            r.status = QString::fromUtf16(p.status);
            r.direction = QStringLiteral("支出");
            r.method = QString::fromUtf16(rnd.pick(kWechatMethods));
            r.amount = amountOf(rnd, 100, 50000);
            // Rows of type 转账 are never added to refundable, so they are never refunded.
            if (r.type != u"转账") refundable.push_back(list.size());
        } else if (roll < 55) {
            r.kind = Kind::Income;
            r.direction = QStringLiteral("收入");
            // Incomes range from 0.10 to 999.99.
            r.amount = amountOf(rnd, 10, 100000);
            if (rnd.below(2)) {
                r.type = QStringLiteral("微信红包");
                r.counterparty = QStringLiteral("同事");
                r.goods = QStringLiteral("/");
                r.method = QStringLiteral("/");
                r.status = QStringLiteral("已存入零钱");
            } else {
                r.type = QStringLiteral("二维码收款");
                r.counterparty = QStringLiteral("用户A");
                r.goods = QStringLiteral("收款方备注:二维码收款");
                r.method = QStringLiteral("零钱");
                r.status = QStringLiteral("已收钱");
            }
        } else if (roll < 65) {
            const std::size_t k = std::size_t(rnd.below(int(refundable.size())));
            Row& original = list[refundable[k]];
            refundable.erase(refundable.begin() + qsizetype(k));
            r.kind = Kind::Refund;
            r.type = original.type + QStringLiteral("-退款");
            r.counterparty = original.counterparty;
            r.goods = original.goods;
            r.direction = QStringLiteral("收入");
            r.method = original.method;
            const bool whole = rnd.below(2);
            r.amount = whole ? original.amount
                             : store::Money::fromFen(std::max<qint64>(1, original.amount.fen() / 2));
            // A partial refund's status shows the refunded amount.
            r.status = whole ? QStringLiteral("已全额退款") : QStringLiteral("已退款￥") + r.amount.text();
            // The original's status is rewritten as well, with the amount in parentheses for a
            // partial refund.
            original.status =
                whole ? QStringLiteral("已全额退款") : QStringLiteral("已退款(￥%1)").arg(r.amount.text());
            // Refunds take their own order-number series instead of extending the original's.
            r.order = QStringLiteral("50300%1").arg(i, 23, 10, QLatin1Char('0'));
        } else if (roll < 85) {
            r.kind = Kind::Transfer;
            // A "/" direction matches neither 收入 nor 支出, so count() adds transfers to neither
            // total.
            r.direction = QStringLiteral("/");
            r.counterparty = QStringLiteral("/");
            r.goods = QStringLiteral("/");
            r.status = QStringLiteral("支付成功");
            r.amount = amountOf(rnd, 1000, 500000);
            switch (rnd.below(6)) {
            case 0: {
                r.type = QStringLiteral("零钱提现");
                r.counterparty = QStringLiteral("招商银行(1234)");
                r.method = QStringLiteral("招商银行(1234)");
                r.status = QStringLiteral("提现已到账");
                // The withdrawal fee is a thousandth of the amount, but at least 10 fen. For
                // example, 250000 fen gives 250, and 5000 fen gives 10. The fee appears only in
                // the note, and the amount is unchanged.
                const store::Money fee = store::Money::fromFen(std::max<qint64>(10, r.amount.fen() / 1000));
                r.note = QStringLiteral("服务费¥") + fee.text();
                break;
            }
            case 1:
                r.type = QStringLiteral("零钱充值");
                r.counterparty = QStringLiteral("工商银行(9876)");
                r.method = QStringLiteral("工商银行(9876)");
                r.status = QStringLiteral("充值完成");
                break;
            case 2:
                r.type = QStringLiteral("转入零钱通-来自零钱");
                r.method = QStringLiteral("零钱");
                break;
            case 3:
                r.type = QStringLiteral("零钱通转出-到零钱");
                r.method = QStringLiteral("零钱通");
                break;
            case 4:
                r.type = QStringLiteral("信用卡还款");
                r.counterparty = QStringLiteral("建设银行信用卡还款");
                r.method = QStringLiteral("零钱");
                break;
            default:
                r.type = QStringLiteral("购买理财通");
                r.counterparty = QStringLiteral("理财通");
                r.goods = QStringLiteral("鹏华增值宝(000569)");
                r.method = QStringLiteral("工商银行储蓄卡(9876)");
                break;
            }
        } else {
            const WechatPurchase& p = rnd.pick(kWechatPurchases);
            r.kind = Kind::Skip;
            r.type = QString::fromUtf16(p.type);
            r.counterparty = QString::fromUtf16(p.counterparty);
            r.goods = QString::fromUtf16(p.goods);
            // Skipped rows keep the 支出 direction, so count() adds their amounts, closed orders'
            // included, to out.
            r.direction = QStringLiteral("支出");
            r.method = QStringLiteral("零钱");
            if (roll < 93) {
                r.status = QStringLiteral("已关闭");
                r.amount = amountOf(rnd, 100, 50000);
            } else {
                r.status = QStringLiteral("支付成功");
                r.amount = store::Money();
            }
        }
        // Empty notes become "/", so every row has a note cell.
        if (r.note.isEmpty()) r.note = QStringLiteral("/");
        list.push_back(std::move(r));
    }

    GeneratedBill bill;
    for (const Row& r : list)
        count(bill, r);
    // Ten commas give each preamble line the eleven columns of the table below.
    const QString commas(10, u',');
    const QString first = list.empty() ? QStringLiteral("2025-03-01 00:00:00")
                                       : list.front().time.toString(u"yyyy-MM-dd HH:mm:ss");
    const QString last = list.empty() ? first : list.back().time.toString(u"yyyy-MM-dd HH:mm:ss");
    const QString preamble[] = {
        QStringLiteral("微信支付账单明细"),
        QStringLiteral("微信昵称：[测试]"),
        QStringLiteral("起始时间：[%1] 终止时间：[%2]").arg(first, last),
        QStringLiteral("导出类型：[全部]"),
        QStringLiteral("导出时间：[%1]").arg(last),
        QString(),
        QStringLiteral("共%1笔记录").arg(rows),
        QStringLiteral("收入：%1笔 %2元").arg(bill.incomes).arg(bill.in.text()),
        QStringLiteral("支出：%1笔 %2元").arg(bill.expenses).arg(bill.out.text()),
        QStringLiteral("中性交易：%1笔 0.00元").arg(bill.transfers),
        QStringLiteral("注："),
        QStringLiteral("1. 充值/提现/理财通购买/零钱通存取/信用卡还款等交易，将计入中性交易"),
        QStringLiteral("2. 本明细仅展示当前账单中的交易，不包括已删除的记录"),
        QStringLiteral("3. 本明细仅供个人对账使用"),
        QString(),
        QStringLiteral("----------------------微信支付账单明细列表--------------------"),
    };
    QString text;
    text.reserve(qsizetype(rows) * 200 + 2000);
    for (const QString& l : preamble)
        text += l + commas + u'\n';
    text += QStringLiteral(
        "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n");
    // Only goods and note are quoted, with embedded double quotes doubled as in CSV. The other
    // fields go in unquoted.
    const auto quoted = [](const QString& s) {
        return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    for (const Row& r : list) {
        text += r.time.toString(u"yyyy-MM-dd HH:mm:ss") + u',' + r.type + u',' + r.counterparty + u',';
        text += quoted(r.goods) + u',' + r.direction + u',' + yuan(r.amount) + u',' + r.method + u',';
        // Both order numbers are followed by a tab before their comma.
        text += r.status + u',' + r.order + QStringLiteral("\t,") + r.merchantOrder + QStringLiteral("\t,");
        text += quoted(r.note) + u'\n';
    }
    // Encodes the text as UTF-8, with no byte-order mark added here.
    bill.bytes = text.toUtf8();
    return bill;
}

// Works entirely in memory. The archive is opened over an empty buffer source, files are added as
// buffers, and zip_close writes everything into the buffer, which is then read out. Every failure
// throws std::runtime_error.
QByteArray zipArchive(const std::vector<std::pair<QString, QByteArray>>& files, const QString& password) {
    // libzip writes nothing for an archive without files; an empty archive is its end record alone.
    if (files.empty()) return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    // The error record is needed only for opening, so it is released straight after.
    zip_error_fini(&error);
    if (!archive) throw std::runtime_error("libzip cannot write an archive in memory");
    // This extra reference keeps the buffer alive after zip_close frees the archive, so the
    // written bytes can still be read.
    zip_source_keep(buffer);
    const QByteArray pass = password.toUtf8();
    for (const auto& [name, content] : files) {
        // The content outlives the archive: libzip reads it when the archive is closed.
        zip_source_t* s = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        // A failed source gives index -1, so both failures lead to the same throw.
        const zip_int64_t index =
            s ? zip_file_add(archive, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) throw std::runtime_error("libzip cannot add a file");
        // With an empty password, files are stored without encryption. Otherwise each file gets
        // AES-256 with the same password.
        if (!password.isEmpty() &&
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, pass.constData()) != 0)
            throw std::runtime_error("libzip cannot encrypt with AES");
    }
    // Closing is the step that writes the whole archive into the buffer.
    if (zip_close(archive) != 0) throw std::runtime_error("libzip cannot close the archive");

    QByteArray out;
    zip_stat_t st;
    // The whole archive is read in one call. A short read clears out so that the check below
    // throws.
    if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
        out.resize(qsizetype(st.size));
        const zip_int64_t got = zip_source_read(buffer, out.data(), st.size);
        zip_source_close(buffer);
        if (got != zip_int64_t(st.size)) out.clear();
    }
    // Drops the reference taken by zip_source_keep.
    zip_source_free(buffer);
    // An empty result covers a failed stat, a failed open and a short read alike.
    if (out.isEmpty()) throw std::runtime_error("libzip wrote no archive");
    return out;
}

} // namespace billgen
