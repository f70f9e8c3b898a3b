// Small bills built by hand for the booking tests, and a stand-in for the reader's proposal that
// reads each row's intent from its cells, so booking is tested apart from reading.
#pragma once

#include "imports/bill_reader.h"

#include <vector>

namespace testbill {

// Proposals for a bill's rows: type "转账:<method>" is a move from the row's method to that one; type 退款 refunds the order
// before "_"; status with 关闭 or 失败, and 0.00, are never booked; otherwise the direction decides.
std::vector<imports::RowProposal> standIn(const imports::Bill& bill);

// One row; when is "yyyy-MM-dd HH:mm", the goods are the counterparty's.
imports::BillRow row(const QString& when, const QString& type, const QString& counterparty, qint64 fen,
                     const QString& order, const QString& method = QString(),
                     imports::Direction direction = imports::Direction::Out,
                     const QString& status = QStringLiteral("交易成功"));

imports::Bill bill(std::vector<imports::BillRow> rows, imports::Service service = imports::Service::Alipay);

// A 支付宝 bill of May 2026 on the accounts 支付宝 and 招商银行 8705: payments from both, income,
// a move to the card, a payment refunded whole in the same bill, one never paid.
imports::Bill smallBill();

} // namespace testbill
