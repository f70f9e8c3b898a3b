// Booking a bill: the preview of what each row will do to the ledger, the choices the import
// remembers (which account a payment method stands for, classification rules), the import itself
// in one transaction, its history and the undo of the latest one.
#pragma once

#include "imports/bill_reader.h"
#include "store/money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace imports {

// What a row does to the ledger.
enum class Kind { Expense, Income, Transfer, Refund, Skip };

// Why a row books nothing.
enum class SkipWhy {
    None,
    Unpaid,      // 未付款
    Failed,      // 失败
    Zero,        // 金额为0
    Imported,    // 已导入: an earlier import (or this bill, once before) has the row
    SameAccount, // 同一账户: a move whose two methods stand for one account
    ByUser,      // 不导入: the user's choice
};

QString serviceName(Service service);    // 支付宝 / 微信支付
QString kindText(Kind kind);             // 支出 / 收入 / 转账 / 退款 / 跳过
QString skipText(SkipWhy why);           // 未付款 ...

// One row of the preview. The window changes kind, classification, accounts and link; everything
// marked "derived" is recomputed by refreshPreview().
struct PreviewRow {
    int row = 0;                 // index into the bill's rows
    QDateTime time;
    Kind kind = Kind::Skip;      // what the row is, as proposed or as the user set it
    SkipWhy skip = SkipWhy::None; // kind Skip: Unpaid, Failed, Zero or ByUser
    QString category;            // Expense, Income and a refund booked as income
    QString subcategory;
    QString account;             // Expense, Income, Refund: the account; Transfer: where money leaves
    QString account2;            // Transfer: where money arrives
    QString method;              // the bill's method texts behind account and account2
    QString method2;
    QDate date;
    store::Money amount;
    QString counterparty;
    QString goods;
    QString order;
    QString refundOf;            // a refund's original order number
    bool link = true;            // 可能重复: link the row to the hand-typed entry rather than book it
    bool accountChosen = false;  // the user set this row's accounts: the method mapping leaves them

    // derived
    SkipWhy held = SkipWhy::None; // Imported or SameAccount: the row books nothing whatever its kind
    bool newCategory = false;
    bool newSubcategory = false;
    int refundRow = -1;          // a refund of a payment of this bill: that preview row
    qint64 refundEntry = 0;      // a refund of a payment an earlier import booked: that entry
    qint64 duplicateOf = 0;      // 可能重复: the hand-typed entry that looks like this row
    QString duplicateText;       // that entry as the preview shows it
    std::optional<store::Money> overdraw; // the balance the row would drive its account to
    QString overdrawAccount;

    // What the row does once the derived marks are counted.
    Kind effectiveKind() const { return held != SkipWhy::None ? Kind::Skip : kind; }
    SkipWhy skipWhy() const { return held != SkipWhy::None ? held : skip; }
    bool linked() const { return effectiveKind() != Kind::Skip && duplicateOf && link; }
    bool books() const { return effectiveKind() != Kind::Skip && !linked(); }
};

// The import as the window holds it.
struct Preview {
    Service service = Service::Alipay;
    QString billAccount;                     // the account the bill is of
    std::map<QString, QString> methods;      // payment method -> account ("" is the bill account)
    std::vector<PreviewRow> rows;            // in the bill's order
};

// A rule the user asked to remember: rows whose counterparty or goods hold the word go under the
// classification.
struct Rule {
    QString word;
    bool income = false;
    QString category;
    QString subcategory;
};

// The accounts a bill of this service most likely belongs to: a remembered choice, else the first
// account whose name holds 支付宝 or 微信. Empty when none.
QString proposeBillAccount(const QSqlDatabase& db, Service service);

// The account a payment method stands for: the remembered choice, else the account whose name
// holds the method's bank name and last four digits (花呗 and credit cards: a credit account of
// that name), else the account whose name holds the method (余额宝, 零钱通), else the bill account.
QString proposeAccount(const QSqlDatabase& db, Service service, const QString& method,
                       const QString& billAccount);

// Told now and then how far a long step has come (rows done, rows in all).
using Progress = std::function<void(int done, int total)>;

// What each row of a bill most likely means, in the bill's order: the reader's proposal, or a
// stand-in.
using Proposer = std::function<std::vector<RowProposal>(const Bill&)>;

// The preview of a bill: each row's kind, classification (rules first), accounts, and the marks
// of refreshPreview(). An empty billAccount takes proposeBillAccount().
Preview makePreview(const QSqlDatabase& db, const Bill& bill, const QString& billAccount,
                    const Proposer& proposer = proposeAll);

// Points every row at the accounts the method mapping names now (after the user changed it).
void applyMethods(Preview& preview);

// Recomputes the derived fields after the user's changes: 已导入 and 同一账户, new classifications,
// refunds' targets, 可能重复, and the rows that would overdraw.
void refreshPreview(const QSqlDatabase& db, Preview& preview);

// Counts and sums of what the preview would book, by kind.
struct KindTotal {
    int count = 0;
    store::Money sum;
};
struct Totals {
    KindTotal expense, income, transfer, refund, skip, linked;
};
Totals totals(const Preview& preview);

// The rows that keep the import from booking: each would overdraw its account.
int overdrawCount(const Preview& preview);

enum class BookOutcome {
    Done,
    Overdraw,      // a row would take an account below its floor (see failedRow)
    NoAccount,     // a booking row names no account, or one that does not exist
    Nothing,       // no row books anything
    Refused,       // an operation refused a row for another reason
};
struct BookResult {
    BookOutcome outcome = BookOutcome::Done;
    int failedRow = -1;   // the preview row that was refused
    qint64 importId = 0;
};

// Books every row that books, in the order the rows happened, in one transaction, with the history
// row, the remembered rows and method mapping, and the rules asked for. Nothing is written unless
// everything is.
BookResult book(const QSqlDatabase& db, const Preview& preview, const QString& fileName,
                const std::vector<Rule>& rules = {}, const Progress& progress = {});

// Past imports, newest first.
struct HistoryItem {
    qint64 id = 0;
    QString time;
    QString file;
    QString service;
    Totals totals;
};
std::vector<HistoryItem> history(const QSqlDatabase& db);

enum class UndoOutcome {
    Done,
    NoImport,  // there is no import to undo
    Overdraw,  // an account would go below its floor (money the import brought has been spent)
};
// Takes back the latest import: every entry, transfer, refund and link it made, in one
// transaction; its rows may then be imported again.
UndoOutcome undoLatestImport(const QSqlDatabase& db, const Progress& progress = {});

// The remark an entry of this row gets: counterparty and goods, cut to a sensible length.
QString remarkOf(const QString& counterparty, const QString& goods);

} // namespace imports
