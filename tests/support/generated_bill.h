// Bills of any length made up for tests and benchmarks, byte for byte as the services write them:
// 支付宝's 2023 layout in GB18030, 微信支付's CSV in UTF-8. The same arguments give the same bytes.
// Also ZIP archives written in memory, with AES encryption when a password is given.
#pragma once

#include "store/money.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace billgen {

// What a generated bill holds, as the generator meant each row: what a reader and propose() should
// make of it.
struct GeneratedBill {
    QByteArray bytes;
    int rows = 0;
    int expenses = 0;  // 支出 paid
    int incomes = 0;   // 收入, interest included
    int transfers = 0; // moves between the user's own accounts
    int refunds = 0;   // each of an earlier expense of the same bill
    int skips = 0;     // closed (never paid) and zero rows
    store::Money out;  // the sum of the rows marked 支出, closed and zero ones included
    store::Money in;   // the sum of the rows marked 收入
};

// A bill of `rows` rows in time order, starting 2025-03-01: expenses of a few methods, income,
// refunds of earlier expenses (never more than the expense), own-account moves, closed and zero rows.
GeneratedBill alipayBill(int rows, unsigned key = 1);
GeneratedBill wechatBill(int rows, unsigned key = 1);

// A ZIP archive of the given files (name, content), written in memory. With a password every file is
// encrypted with AES-256, as the services' e-mailed bills may be.
QByteArray zipArchive(const std::vector<std::pair<QString, QByteArray>>& files, const QString& password = {});

} // namespace billgen
