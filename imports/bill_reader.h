// Reading the bills that 支付宝 and 微信支付 export: CSV, XLSX, and the password-protected ZIP the
// services e-mail. A bill is recognised by its content, never by its file name. Nothing here touches
// the ledger: the result is the bill's rows as the service wrote them, plus what each row most likely
// means for the ledger.
#pragma once

#include "store/money.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace imports {

enum class Service { Alipay, Wechat };

// What the bill says of a row's direction: 支出, 收入, or neither (不计收支, 其他, "/", blank).
enum class Direction { Out, In, Neutral };

// One row of a bill as the service wrote it, every cell trimmed of blanks and tabs. A lone "/" (the
// 微信支付 bills' mark for "none") reads as an empty cell.
struct BillRow {
    int line = 0;           // the CSV line, or the sheet row, counted from 1: what messages name
    QDateTime time;         // 交易时间 (the web export's 交易创建时间), local time
    QString type;           // 支付宝: 交易分类 (web: 类型); 微信支付: 交易类型
    QString counterparty;   // 交易对方
    QString goods;          // 商品说明, 商品名称 or 商品
    Direction direction = Direction::Neutral;
    store::Money amount;    // never negative; a 零钱提现 includes its fee from 备注
    QString method;         // 收/付款方式 or 支付方式; empty for "/" or none
    QString status;         // 交易状态 or 当前状态
    QString order;          // 交易订单号, 交易号 or 交易单号
    QString merchantOrder;  // 商家订单号 or 商户单号
    QString note;           // 备注
    store::Money fee;       // 零钱提现: the 服务费 named in 备注, already part of amount; 0 otherwise
};

struct Bill {
    Service service = Service::Alipay;
    QString layout;         // the layout's name for the window, e.g. "支付宝账单（2023年起）"
    std::vector<BillRow> rows;
};

enum class ReadStatus {
    Ok,
    NeedsPassword,   // an encrypted ZIP and no password given
    WrongPassword,   // an encrypted ZIP the password does not open
    Unrecognised,    // none of the known bills
    Malformed,       // a known bill with a damaged row or file
};

struct ReadResult {
    ReadStatus status = ReadStatus::Unrecognised;
    Bill bill;              // complete when Ok, empty otherwise
    QString message;        // for anything but Ok: what was expected, and where
    int line = 0;           // the line or row the message names; 0 when none
};

// Reads a bill from a file's bytes. A ZIP is opened in memory (no clear copy ever reaches the disk)
// and must hold one bill; password is used only when it is encrypted.
ReadResult readBill(const QByteArray& bytes, const QString& password = {});

// What a row most likely means, before any choice of the user's or any look at the ledger.
enum class Proposal { Expense, Income, Transfer, Refund, Skip };
enum class SkipReason { None, Unpaid, Failed, Zero };  // 未付款, 失败, 金额为0

struct RowProposal {
    Proposal kind = Proposal::Skip;
    SkipReason reason = SkipReason::None;
    // The accounts' side of the row, as payment-method texts that the import maps to Fund accounts
    // ("" is the bill's own account). Expense and Income: from = the method paid with or paid into.
    // Transfer: money leaves `from` and reaches `to` (e.g. "招商银行储蓄卡(8705)" to "余额宝",
    // "余额" to "花呗" for a 花呗 repayment).
    QString from;
    QString to;
    QString refundOf;       // Refund: the order number of the payment it refunds ("" when unknown)
};

RowProposal propose(Service service, const BillRow& row);

// propose() for every row of a bill, in the bill's order. A refund whose original payment cannot be
// told from its order number (微信支付 refunds, anonymised or odd 支付宝 numbers) takes the order number
// of the one earlier payment in the same bill it can only belong to: same counterparty, at least its
// amount, paid before it; "" when there is none or more than one.
std::vector<RowProposal> proposeAll(const Bill& bill);

}  // namespace imports
