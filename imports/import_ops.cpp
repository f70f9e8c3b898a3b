// The preview and the booking of a bill, over the ledger's own operations.
#include "imports/import_ops.h"

#include "accounts/account_ops.h"
#include "accounts/statement_ops.h"
#include "entries/classification_ops.h"
#include "entries/entry_ops.h"
#include "store/clock.h"
#include "store/db.h"
#include "store/ledger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>
#include <numeric>

using store::Money;

namespace imports {

namespace {

// The same text is the category and subcategory of refund income and, through kindText, the 处理
// value a refund's 导入账单行 row stores; undoLatestImport compares that stored value against this
// constant, so the two must stay equal.
const QString kRefund = QStringLiteral("退款");
const QString kOther = QStringLiteral("其他");
const QString kUnclassified = QStringLiteral("未分类");

// The identity a bill row is remembered by in 导入账单行.标识. With an order it is order and amount in
// fen, e.g. order "A7" for 12.50 gives "A7|1250", so the same order at another amount is a
// different row. Without an order, the leading '|' marks the time, amount and counterparty form.
QString identityOf(const PreviewRow& r) {
    if (!r.order.isEmpty()) return r.order + QLatin1Char('|') + QString::number(r.amount.fen());
    return QLatin1Char('|') + r.time.toString(Qt::ISODate) + QLatin1Char('|') + QString::number(r.amount.fen()) +
           QLatin1Char('|') + r.counterparty;
}

entries::Kind entryKind(bool income) { return income ? entries::Kind::Income : entries::Kind::Expense; }

// Classification::load passes 0 and 1 here, so index 0 of its arrays is always expense and index 1
// income.
const entries::ClassificationTables& tablesOf(bool income) {
    return income ? entries::incomeTables() : entries::expenseTables();
}

// Whether a row books an entry under a classification, and of which kind.
bool classified(const PreviewRow& r, bool* income) {
    // Only rows that book can need a classification. Transfers never do, and a refund needs one
    // only when it matched no payment in this bill or the ledger, since it then books whole as
    // income under 退款.
    if (!r.books()) return false;
    if (r.kind == Kind::Expense || r.kind == Kind::Income) {
        *income = r.kind == Kind::Income;
        return true;
    }
    if (r.kind == Kind::Refund && r.refundRow < 0 && r.refundEntry == 0) {
        *income = true;
        return true;
    }
    return false;
}

// The order rows are booked in: the order they happened. Bills list the newest first, so rows of
// one moment keep the reverse of the file's order.
std::vector<int> bookingOrder(const Preview& p) {
    // Each row's moment is read once: comparing local times converts them again on every call.
    std::vector<qint64> at(p.rows.size());
    for (size_t i = 0; i < at.size(); ++i)
        at[i] = p.rows[i].time.toMSecsSinceEpoch();
    std::vector<int> order(p.rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Rows with different moments sort by time. Rows of the same millisecond put the higher file
    // index first, e.g. rows 3 and 5 at one moment give 5, 3, undoing the bill's newest-first
    // listing.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (at[size_t(a)] != at[size_t(b)]) return at[size_t(a)] < at[size_t(b)];
        return a > b;
    });
    return order;
}

// The classifications the ledger already has, indexed by the income flag, so refreshPreview can
// mark rows whose category or category/subcategory pair is new.
struct Classification {
    QSet<QString> categories[2];
    QSet<QString> pairs[2];
    // Joins with U+001F so that, for example, "ab"+"c" and "a"+"bc" give different keys.
    static QString pair(const QString& c, const QString& s) { return c + QChar(0x1f) + s; }
    void load(const QSqlDatabase& db) {
        for (int income = 0; income < 2; ++income) {
            const entries::ClassificationTables& t = tablesOf(income);
            // The subcategory table is named like its own column, so this reads every stored
            // (category, subcategory) pair of one direction.
            QSqlQuery q = store::exec(db, QStringLiteral("SELECT %1, %2 FROM %2").arg(t.category, t.subcategory));
            while (q.next())
                pairs[income].insert(pair(q.value(0).toString(), q.value(1).toString()));
            // Categories are loaded apart from the pairs so that a category without any
            // subcategory still counts as existing.
            for (const QString& c : entries::categories(db, t))
                categories[income].insert(c);
        }
    }
};

struct Rules {
    struct Item {
        QString word;
        bool income;
        QString category, subcategory;
    };
    std::vector<Item> items;
    // Longest keyword first, then by id: match returns the first hit, so for the text "abc x" a
    // rule "abc" wins over a rule "ab".
    void load(const QSqlDatabase& db) {
        QSqlQuery q = store::exec(db, QStringLiteral("SELECT 关键词, 收支类别, 收入项目, 收入名称, 支出项目, 支出名称 FROM "
                                                     "导入分类规则 ORDER BY length(关键词) DESC, id"));
        while (q.next()) {
            const bool income = q.value(1).toString() == QStringLiteral("收入");
            // An income rule takes columns 2 and 3; an expense rule takes columns 4 and 5.
            items.push_back({q.value(0).toString(), income, q.value(income ? 2 : 4).toString(),
                             q.value(income ? 3 : 5).toString()});
        }
    }
    // A rule applies only to rows of its own direction, and a keyword found in either the
    // counterparty or the goods text is enough. Null when no rule fits.
    const Item* match(bool income, const QString& counterparty, const QString& goods) const {
        for (const Item& i : items)
            if (i.income == income && (counterparty.contains(i.word) || goods.contains(i.word))) return &i;
        return nullptr;
    }
};

// Callers treat an empty name as no such account.
QString accountNameById(const QSqlDatabase& db, const QVariant& id) {
    return store::scalar(db, QStringLiteral("SELECT 账户名称 FROM 账户 WHERE id = ?"), {id}).toString();
}

// book skips a method whose account yields 0 here.
qint64 accountId(const QSqlDatabase& db, const QString& name) {
    return store::scalar(db, QStringLiteral("SELECT id FROM 账户 WHERE 账户名称 = ?"), {name}).toLongLong();
}

// One stored entry, as a refund finds it and its undo puts it back.
struct StoredEntry {
    qint64 id = 0;
    entries::EntryValues values;
};

// Reads an entry only when it is still an expense, so a refund never lowers an income, and a
// payment that is gone or changed kind yields nullopt.
std::optional<StoredEntry> expenseEntry(const QSqlDatabase& db, qint64 id) {
    QSqlQuery q = store::exec(db,
                              QStringLiteral("SELECT 日期, 支出项目, 支出名称, 支出金额, 结算账户, 备注 FROM 收支表 "
                                             "WHERE id = ? AND 收支类别 = '支出'"),
                              {id});
    if (!q.next()) return std::nullopt;
    StoredEntry e;
    e.id = id;
    e.values = {QDate::fromString(q.value(0).toString(), Qt::ISODate), q.value(1).toString(), q.value(2).toString(),
                store::moneyOf(q.value(3)), q.value(4).toString(), q.value(5).toString()};
    return e;
}

// The amount is written as a fen string so that the round trip through entryFromJson is exact.
// undoLatestImport uses this to bring back a payment a refund deleted.
QString entryJson(const entries::EntryValues& v) {
    QJsonObject o;
    o.insert(QStringLiteral("日期"), store::isoDate(v.date));
    o.insert(QStringLiteral("项目"), v.category);
    o.insert(QStringLiteral("名称"), v.subcategory);
    o.insert(QStringLiteral("金额"), QString::number(v.amount.fen()));
    o.insert(QStringLiteral("账户"), v.account);
    o.insert(QStringLiteral("备注"), v.remark);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Missing fields come back empty, with an invalid date or an amount of 0 fen.
entries::EntryValues entryFromJson(const QString& text) {
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    return {QDate::fromString(o.value(QStringLiteral("日期")).toString(), Qt::ISODate),
            o.value(QStringLiteral("项目")).toString(), o.value(QStringLiteral("名称")).toString(),
            Money::fromFen(o.value(QStringLiteral("金额")).toString().toLongLong()),
            o.value(QStringLiteral("账户")).toString(), o.value(QStringLiteral("备注")).toString()};
}

} // namespace

// Any service other than Alipay is named as WeChat Pay. The name is also the 来源 key in 导入账单行,
// 导入账户对应 and 导入记录.
QString serviceName(Service service) {
    return service == Service::Alipay ? QStringLiteral("支付宝") : QStringLiteral("微信支付");
}

// These texts match the 收支类别 values of 收支表, which refreshPreview relies on when it looks up
// hand-typed entries by kindText.
QString kindText(Kind kind) {
    switch (kind) {
    case Kind::Expense: return QStringLiteral("支出");
    case Kind::Income: return QStringLiteral("收入");
    case Kind::Transfer: return QStringLiteral("转账");
    case Kind::Refund: return QStringLiteral("退款");
    case Kind::Skip: break;
    }
    return QStringLiteral("跳过");
}

QString skipText(SkipWhy why) {
    switch (why) {
    case SkipWhy::Unpaid: return QStringLiteral("未付款");
    case SkipWhy::Failed: return QStringLiteral("失败");
    case SkipWhy::Zero: return QStringLiteral("金额为0");
    case SkipWhy::Imported: return QStringLiteral("已导入");
    case SkipWhy::SameAccount: return QStringLiteral("同一账户");
    case SkipWhy::ByUser: return QStringLiteral("不导入");
    case SkipWhy::None: break;
    }
    return {};
}

// Goods are dropped when empty, equal to the counterparty, or "/". A text of 75 characters keeps
// 59 and gains "…", giving 60.
QString remarkOf(const QString& counterparty, const QString& goods) {
    // Long goods texts (whole order descriptions) would crowd the browsers' remark column.
    constexpr int kMax = 60;
    QString text = counterparty;
    if (!goods.isEmpty() && goods != counterparty && goods != QStringLiteral("/"))
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + goods;
    text = store::trimmedText(text);
    if (text.size() > kMax) text = text.left(kMax - 1) + QStringLiteral("…");
    return text;
}

// First the account book remembered for this service under the empty method. Failing that, the
// lowest-id account whose name contains the service word. Empty when neither exists.
QString proposeBillAccount(const QSqlDatabase& db, Service service) {
    const QString remembered = accountNameById(
        db, store::scalar(db, QStringLiteral("SELECT 账户 FROM 导入账户对应 WHERE 来源 = ? AND 付款方式 = ''"),
                          {serviceName(service)}));
    if (!remembered.isEmpty()) return remembered;
    const QString word = service == Service::Alipay ? QStringLiteral("支付宝") : QStringLiteral("微信");
    return store::scalar(db, QStringLiteral("SELECT 账户名称 FROM 账户 WHERE instr(账户名称, ?) > 0 ORDER BY id LIMIT 1"),
                         {word})
        .toString();
}

// Tries in turn: a remembered mapping, a bank card by its last four digits, a 花呗 credit account,
// the service's own balance, then any account containing the method's plain name. Every miss falls
// back to the bill account.
QString proposeAccount(const QSqlDatabase& db, Service service, const QString& method, const QString& billAccount) {
    if (method.isEmpty()) return billAccount;
    const QString remembered = accountNameById(
        db, store::scalar(db, QStringLiteral("SELECT 账户 FROM 导入账户对应 WHERE 来源 = ? AND 付款方式 = ?"),
                          {serviceName(service), method}));
    if (!remembered.isEmpty()) return remembered;
    struct Account {
        QString name;
        bool credit;
    };
    std::vector<Account> all;
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT 账户名称, 账户类型 FROM 账户 ORDER BY id"));
    while (q.next())
        all.push_back({q.value(0).toString(), q.value(1).toString() == QString::fromUtf8(store::kCreditAccount)});
    auto find = [&](auto pred) -> QString {
        for (const Account& a : all)
            if (pred(a)) return a.name;
        return {};
    };
    // For "X银行信用卡(1234)", group 1 is "X银行", group 2 is "信用卡" and group 3 is "1234". The lazy first
    // group lets the optional card word land in group 2. Both ASCII and full-width brackets are
    // accepted.
    static const QRegularExpression card(QStringLiteral("^(.*?)(储蓄卡|借记卡|信用卡)?[(（](\\d{4})[)）]$"));
    if (const QRegularExpressionMatch m = card.match(method); m.hasMatch()) {
        QString bank = m.captured(1);
        // Cuts a branch or other suffix after "银行". When "银行" starts the text (at == 0), the text
        // is kept whole.
        if (const int at = bank.indexOf(QStringLiteral("银行")); at > 0) bank = bank.left(at + 2);
        const QString digits = m.captured(3);
        const bool credit = m.captured(2) == QStringLiteral("信用卡");
        const QString found = find([&](const Account& a) {
            // A credit card needs a credit account. A debit card or an unnamed card may match an
            // account of any type.
            return a.name.contains(digits) && a.name.contains(bank) && (!credit || a.credit);
        });
        if (!found.isEmpty()) return found;
        // A method shaped like a card that finds no account goes straight to the bill account,
        // without the plain-name search below.
        return billAccount;
    }
    if (method.contains(QStringLiteral("花呗"))) {
        const QString found = find([](const Account& a) { return a.credit && a.name.contains(QStringLiteral("花呗")); });
        return found.isEmpty() ? billAccount : found;
    }
    // The service's own balance is the bill account itself.
    static const QStringList own{QStringLiteral("余额"), QStringLiteral("账户余额"), QStringLiteral("零钱")};
    if (own.contains(method)) return billAccount;
    QString plain = method;
    // Drops everything from the first bracket on, e.g. "ABC(x)" becomes "ABC".
    plain.remove(QRegularExpression(QStringLiteral("[(（].*$")));
    // A one-character name would match too many accounts, so it is not searched.
    if (plain.size() >= 2) {
        const QString found = find([&](const Account& a) { return a.name.contains(plain); });
        if (!found.isEmpty()) return found;
    }
    return billAccount;
}

Preview makePreview(const QSqlDatabase& db, const Bill& bill, const QString& billAccount, const Proposer& proposer) {
    Preview p;
    p.service = bill.service;
    p.billAccount = billAccount.isEmpty() ? proposeBillAccount(db, bill.service) : billAccount;
    Rules rules;
    rules.load(db);
    p.rows.reserve(bill.rows.size());
    // proposals[i] is read as the proposal for bill row i.
    const std::vector<RowProposal> proposals = proposer(bill);
    for (int i = 0; i < int(bill.rows.size()); ++i) {
        const BillRow& b = bill.rows[size_t(i)];
        const RowProposal& proposal = proposals[size_t(i)];
        PreviewRow r;
        r.row = i;
        r.time = b.time;
        // A row without a valid time is dated today by the store's clock.
        r.date = b.time.isValid() ? b.time.date() : store::clock().today();
        r.amount = b.amount;
        r.counterparty = b.counterparty;
        r.goods = b.goods;
        r.order = b.order;
        r.method = proposal.from;
        r.method2 = proposal.to;
        r.refundOf = proposal.refundOf;
        switch (proposal.kind) {
        case Proposal::Expense: r.kind = Kind::Expense; break;
        case Proposal::Income: r.kind = Kind::Income; break;
        case Proposal::Transfer: r.kind = Kind::Transfer; break;
        case Proposal::Refund: r.kind = Kind::Refund; break;
        case Proposal::Skip: r.kind = Kind::Skip; break;
        }
        // Any skip reason other than these three is shown as the user's own choice.
        if (r.kind == Kind::Skip)
            r.skip = proposal.reason == SkipReason::Unpaid   ? SkipWhy::Unpaid
                     : proposal.reason == SkipReason::Failed ? SkipWhy::Failed
                     : proposal.reason == SkipReason::Zero   ? SkipWhy::Zero
                                                             : SkipWhy::ByUser;
        // A refund that finds no payment of its own is income under 退款; the others take the
        // rules, then the service's own classification.
        const bool income = r.kind == Kind::Income || r.kind == Kind::Refund;
        if (r.kind == Kind::Refund) {
            r.category = kRefund;
            r.subcategory = kRefund;
        } else if (const Rules::Item* rule = rules.match(income, r.counterparty, r.goods)) {
            r.category = rule->category;
            r.subcategory = rule->subcategory;
        } else {
            // Only Alipay rows fall back to the bill's own type column. WeChat rows, or Alipay
            // rows without a type, become 未分类/其他.
            r.category = bill.service == Service::Alipay && !b.type.isEmpty() ? b.type : kUnclassified;
            r.subcategory = kOther;
        }
        // Each distinct method, the transfer target included, is proposed once. The map is shared
        // by all rows of the bill.
        for (const QString& m : {r.method, r.method2})
            if (!p.methods.count(m)) p.methods[m] = proposeAccount(db, bill.service, m, p.billAccount);
        p.rows.push_back(std::move(r));
    }
    // The empty method always means the bill account, whatever proposeAccount returned for it.
    p.methods[QString()] = p.billAccount;
    // Accounts must be set before refreshPreview, because every check there reads r.account and
    // r.account2.
    applyMethods(p);
    refreshPreview(db, p);
    return p;
}

// The bill account can change after the preview is built, so the empty method is re-pointed here.
// An unmapped or empty mapping also falls back to it.
void applyMethods(Preview& p) {
    p.methods[QString()] = p.billAccount;
    auto accountOf = [&](const QString& method) {
        const auto it = p.methods.find(method);
        return it == p.methods.end() || it->second.isEmpty() ? p.billAccount : it->second;
    };
    for (PreviewRow& r : p.rows) {
        // A row whose account the user picked by hand keeps it. account2 is kept only for
        // transfers.
        if (r.accountChosen) continue;
        r.account = accountOf(r.method);
        r.account2 = r.kind == Kind::Transfer ? accountOf(r.method2) : QString();
    }
}

// Recomputes every derived mark from scratch, in phases: imported and same-account holds, possible
// duplicates, refund matches, new classifications, then overdraws. Each later phase reads
// effectiveKind or books, which the earlier ones change.
void refreshPreview(const QSqlDatabase& db, Preview& p) {
    const QString service = serviceName(p.service);
    Classification cls;
    cls.load(db);
    // Each question goes to the ledger once for the whole bill: a query per row would cost more
    // than everything else a preview does.
    auto jsonList = [](const QStringList& items) {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(items)).toJson(QJsonDocument::Compact));
    };

    // seen catches repeats inside the bill itself. taken keeps one hand-typed entry from being
    // claimed by two rows.
    QSet<QString> seen;
    QSet<qint64> taken;
    const std::vector<int> order = bookingOrder(p);
    QStringList identities;
    for (PreviewRow& r : p.rows) {
        r.held = SkipWhy::None;
        r.newCategory = r.newSubcategory = false;
        r.refundRow = -1;
        r.refundEntry = 0;
        r.overdraw.reset();
        r.overdrawAccount.clear();
        // Skip rows are neither looked up nor held.
        if (r.kind != Kind::Skip) identities << identityOf(r);
    }
    QSet<QString> known;
    {
        // json_each expands the one JSON parameter, so the whole list goes to the ledger in a
        // single query.
        QSqlQuery q = store::exec(db,
                                  QStringLiteral("SELECT j.value FROM json_each(?) j WHERE EXISTS (SELECT 1 FROM 导入账单行 "
                                                 "WHERE 来源 = ? AND 标识 = j.value)"),
                                  {jsonList(identities), service});
        while (q.next())
            known.insert(q.value(0).toString());
    }
    // 已导入 and 同一账户 first: they decide which rows book at all.
    for (const int i : order) {
        PreviewRow& r = p.rows[size_t(i)];
        if (r.kind == Kind::Skip) continue;
        const QString id = identityOf(r);
        // For two rows with order "A" and 500 fen, the one earlier in booking order books and the
        // other is held as 已导入, as is any row a previous import already recorded.
        if (seen.contains(id) || known.contains(id)) {
            r.held = SkipWhy::Imported;
            continue;
        }
        seen.insert(id);
        if (r.kind == Kind::Transfer && !r.account.isEmpty() && r.account == r.account2) r.held = SkipWhy::SameAccount;
    }
    // 可能重复: a hand-typed entry of the same kind, amount and account within a day, one per row,
    // the nearest day first. The entries of each account over the bill's days are read at once.
    struct Typed {
        qint64 id;
        QDate date;
        QString text;
    };
    // Per account, the first and last date of its expense and income rows, so each account needs
    // one query.
    std::map<QString, std::pair<QDate, QDate>> spans;
    for (const PreviewRow& r : p.rows) {
        const Kind k = r.effectiveKind();
        if (k != Kind::Expense && k != Kind::Income) continue;
        auto [it, fresh] = spans.emplace(r.account, std::make_pair(r.date, r.date));
        if (!fresh) {
            it->second.first = std::min(it->second.first, r.date);
            it->second.second = std::max(it->second.second, r.date);
        }
    }
    std::map<std::tuple<QString, QString, qint64>, std::vector<Typed>> typed; // (account, kind, fen)
    for (const auto& [account, span] : spans) {
        QSqlQuery q = store::exec(
            db,
            QStringLiteral("SELECT e.id, e.日期, e.收支类别, ifnull(e.支出金额, e.收入金额), ifnull(e.支出项目, e.收入项目), "
                           "ifnull(e.支出名称, e.收入名称), e.备注 FROM 收支表 e WHERE e.结算账户 = ? AND e.日期 BETWEEN ? AND ? "
                           "AND NOT EXISTS (SELECT 1 FROM 导入账单行 l WHERE l.收支表id = e.id) ORDER BY e.id"),
            {account, store::isoDate(span.first.addDays(-1)), store::isoDate(span.second.addDays(1))});
        while (q.next()) {
            const QDate d = QDate::fromString(q.value(1).toString(), Qt::ISODate);
            typed[{account, q.value(2).toString(), q.value(3).toLongLong()}].push_back(
                {q.value(0).toLongLong(), d,
                 QStringLiteral("%1 %2/%3 %4 %5")
                     .arg(d.toString(QStringLiteral("yyyy/M/d")), q.value(4).toString(), q.value(5).toString(),
                          store::moneyOf(q.value(3)).text(), q.value(6).toString())
                     .trimmed()});
        }
    }
    // Booking order decides who claims an entry first. For a row dated the 10th, with free entries
    // on the 9th and the 10th, the one on the 10th wins. On equal gaps the lower id, read first,
    // stays.
    for (const int i : order) {
        PreviewRow& r = p.rows[size_t(i)];
        const qint64 before = r.duplicateOf;
        r.duplicateOf = 0;
        r.duplicateText.clear();
        const Kind k = r.effectiveKind();
        if (k == Kind::Expense || k == Kind::Income) {
            const auto it = typed.find({r.account, kindText(k), r.amount.fen()});
            const Typed* best = nullptr;
            if (it != typed.end())
                for (const Typed& t : it->second) {
                    const qint64 gap = std::abs(t.date.daysTo(r.date));
                    if (gap > 1 || taken.contains(t.id)) continue;
                    if (!best || gap < std::abs(best->date.daysTo(r.date))) best = &t;
                }
            if (best) {
                taken.insert(best->id);
                r.duplicateOf = best->id;
                r.duplicateText = best->text;
            }
        }
        // Whenever the matched entry changes (found, lost or swapped), link is set back to true.
        // An unchanged match keeps whatever the user chose.
        if (r.duplicateOf != before) r.link = true;
    }
    // Refunds find their payment: one of this bill booked before them, or one an earlier import booked.
    std::map<QString, qint64> earlier;
    {
        QStringList refunded;
        for (const PreviewRow& r : p.rows)
            if (r.effectiveKind() == Kind::Refund && !r.refundOf.isEmpty()) refunded << r.refundOf;
        if (!refunded.isEmpty()) {
            QSqlQuery q = store::exec(
                db,
                QStringLiteral("SELECT l.订单号, l.收支表id FROM 导入账单行 l JOIN 收支表 e ON e.id = l.收支表id "
                               "WHERE l.来源 = ? AND l.订单号 IN (SELECT value FROM json_each(?)) AND l.处理 = '支出' "
                               "AND e.收支类别 = '支出' ORDER BY l.id"),
                {service, jsonList(refunded)});
            while (q.next())
                earlier[q.value(0).toString()] = q.value(1).toLongLong();
        }
    }
    std::map<QString, int> paymentRow;
    for (const int i : order) {
        PreviewRow& r = p.rows[size_t(i)];
        // emplace keeps the first booking payment of an order. Because the walk follows booking
        // order, a refund sees only payments booked before it.
        if (r.books() && r.kind == Kind::Expense && !r.order.isEmpty()) paymentRow.emplace(r.order, i);
        if (r.effectiveKind() != Kind::Refund || r.refundOf.isEmpty()) continue;
        // A payment in this bill is preferred over one from an earlier import.
        if (const auto it = paymentRow.find(r.refundOf); it != paymentRow.end()) {
            r.refundRow = it->second;
        } else if (const auto e = earlier.find(r.refundOf); e != earlier.end()) {
            r.refundEntry = e->second;
        }
    }
    // New classifications.
    for (PreviewRow& r : p.rows) {
        bool income = false;
        if (!classified(r, &income)) continue;
        // The income flag from classified picks the expense or income set.
        r.newCategory = !cls.categories[income].contains(r.category);
        r.newSubcategory = !cls.pairs[income].contains(Classification::pair(r.category, r.subcategory));
    }
    // The balance rule, row by row in the order of booking, on the stored figures. A row that would
    // overdraw is counted as not booked, so the marks do not cascade onto the rows after it.
    std::map<QString, std::optional<store::AccountStanding>> standing;
    // Each account's standing is read once and then carried forward as rows move money. An account
    // without a standing is never checked.
    auto standingOf = [&](const QString& name) -> std::optional<store::AccountStanding>& {
        auto it = standing.find(name);
        if (it == standing.end()) it = standing.emplace(name, store::accountStanding(db, name)).first;
        return it->second;
    };
    std::map<int, Money> remainingOfRow;
    std::map<qint64, std::pair<QString, Money>> remainingOfEntry;
    for (const int i : order) {
        PreviewRow& r = p.rows[size_t(i)];
        if (!r.books()) continue;
        std::vector<std::pair<QString, Money>> moves;
        switch (r.kind) {
        case Kind::Expense:
            moves = {{r.account, -r.amount}};
            // The part of this payment that later refunds in the bill may still lower.
            remainingOfRow[i] = r.amount;
            break;
        case Kind::Income: moves = {{r.account, r.amount}}; break;
        case Kind::Transfer: moves = {{r.account, -r.amount}, {r.account2, r.amount}}; break;
        // A refund first lowers its payment. With a payment of 100.00 and refunds of 30.00 then
        // 80.00, the first gives 30 back to the payment's account; the second gives 70 there and
        // 10 to the refund's own account.
        case Kind::Refund: {
            QString target = r.account;
            Money lowered;
            if (r.refundRow >= 0 && remainingOfRow.count(r.refundRow)) {
                target = p.rows[size_t(r.refundRow)].account;
                lowered = std::min(r.amount, remainingOfRow[r.refundRow]);
                remainingOfRow[r.refundRow] -= lowered;
            } else if (r.refundEntry) {
                auto it = remainingOfEntry.find(r.refundEntry);
                if (it == remainingOfEntry.end()) {
                    const std::optional<StoredEntry> e = expenseEntry(db, r.refundEntry);
                    it = remainingOfEntry.emplace(r.refundEntry, std::make_pair(e ? e->values.account : QString(),
                                                                                e ? e->values.amount : Money()))
                             .first;
                }
                target = it->second.first;
                lowered = std::min(r.amount, it->second.second);
                it->second.second -= lowered;
            }
            moves = {{target, lowered}, {r.account, r.amount - lowered}};
            break;
        }
        case Kind::Skip: break;
        }
        bool refused = false;
        for (const auto& [name, delta] : moves) {
            std::optional<store::AccountStanding>& s = standingOf(name);
            // Only moves that take money out are checked. If the account may not give the amount,
            // overdraw holds the balance it would reach, e.g. 50.00 less 80.00 gives -30.00.
            if (!s || delta >= Money() || store::mayGive(*s, -delta)) continue;
            r.overdraw = s->balance + delta;
            r.overdrawAccount = name;
            refused = true;
            break;
        }
        // A refused row moves nothing, so the rows after it are judged as if it were absent.
        if (refused) continue;
        for (const auto& [name, delta] : moves)
            if (std::optional<store::AccountStanding>& s = standingOf(name)) s->balance += delta;
    }
}

Totals totals(const Preview& p) {
    Totals t;
    for (const PreviewRow& r : p.rows) {
        KindTotal* k = nullptr;
        // A linked row counts only under linked, whatever its kind. The switch covers every kind,
        // so k is never null.
        if (r.linked()) {
            k = &t.linked;
        } else {
            switch (r.effectiveKind()) {
            case Kind::Expense: k = &t.expense; break;
            case Kind::Income: k = &t.income; break;
            case Kind::Transfer: k = &t.transfer; break;
            case Kind::Refund: k = &t.refund; break;
            case Kind::Skip: k = &t.skip; break;
            }
        }
        ++k->count;
        k->sum += r.amount;
    }
    return t;
}

int overdrawCount(const Preview& p) {
    return int(std::count_if(p.rows.begin(), p.rows.end(), [](const PreviewRow& r) { return r.overdraw.has_value(); }));
}

// Everything is written inside one transaction and committed only at the end. Every early return
// leaves before t.commit().
BookResult book(const QSqlDatabase& db, const Preview& given, const QString& fileName, const std::vector<Rule>& rules,
                const Progress& progress) {
    BookResult result;
    store::Transaction t(db);
    // Every row runs the same few statements: prepared once each.
    const store::StatementCache cache(db);
    // The figures may have moved since the preview was made: judge them again inside the transaction.
    Preview p = given;
    refreshPreview(db, p);
    for (int i = 0; i < int(p.rows.size()); ++i) {
        const PreviewRow& r = p.rows[size_t(i)];
        // Any overdraw or missing account anywhere stops the booking before anything is written,
        // reporting the first such row.
        if (r.overdraw) return {BookOutcome::Overdraw, i, 0};
        if (r.books() && (r.account.isEmpty() || (r.kind == Kind::Transfer && r.account2.isEmpty())))
            return {BookOutcome::NoAccount, i, 0};
    }
    const Totals sums = totals(p);
    // Only skip rows are left, so nothing is written.
    if (sums.expense.count + sums.income.count + sums.transfer.count + sums.refund.count + sums.linked.count == 0)
        return {BookOutcome::Nothing, -1, 0};
    const QString service = serviceName(p.service);

    // The skip count stored includes linked rows, which book no entry of their own.
    const qint64 importId =
        store::exec(db,
                    QStringLiteral("INSERT INTO 导入记录 (时间, 文件, 来源, 支出笔数, 支出金额, 收入笔数, 收入金额, 转账笔数, "
                                   "转账金额, 退款笔数, 退款金额, 跳过笔数) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {store::clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), fileName, service,
                     sums.expense.count, sums.expense.sum.fen(), sums.income.count, sums.income.sum.fen(),
                     sums.transfer.count, sums.transfer.sum.fen(), sums.refund.count, sums.refund.sum.fen(),
                     sums.skip.count + sums.linked.count})
            .lastInsertId()
            .toLongLong();

    // Missing classifications, through the classification's own operations.
    auto ensure = [&](bool income, const QString& category, const QString& subcategory) {
        const entries::ClassificationTables& tb = tablesOf(income);
        if (!entries::categories(db, tb).contains(category)) (void)entries::addCategory(db, tb, category);
        if (!entries::subcategories(db, tb, category).contains(subcategory))
            (void)entries::addSubcategory(db, tb, category, subcategory);
    };
    QSet<QString> made;
    for (const PreviewRow& r : p.rows) {
        bool income = false;
        if (!classified(r, &income) || !(r.newCategory || r.newSubcategory)) continue;
        // Prefixed with "0" or "1" so the same pair can be made once per direction.
        const QString key = QString::number(income) + Classification::pair(r.category, r.subcategory);
        if (made.contains(key)) continue;
        made.insert(key);
        ensure(income, r.category, r.subcategory);
    }
    // Rules with a blank keyword or classification are not saved. The columns of the other
    // direction are written as NULL.
    for (const Rule& rule : rules) {
        if (store::trimmedText(rule.word).isEmpty() || rule.category.isEmpty() || rule.subcategory.isEmpty()) continue;
        ensure(rule.income, rule.category, rule.subcategory);
        store::exec(db,
                    QStringLiteral("INSERT OR REPLACE INTO 导入分类规则 (关键词, 收支类别, 收入项目, 收入名称, 支出项目, 支出名称) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {store::trimmedText(rule.word), rule.income ? QStringLiteral("收入") : QStringLiteral("支出"),
                     rule.income ? QVariant(rule.category) : QVariant(), rule.income ? QVariant(rule.subcategory) : QVariant(),
                     rule.income ? QVariant() : QVariant(rule.category),
                     rule.income ? QVariant() : QVariant(rule.subcategory)});
    }
    // The method mapping is remembered for the methods the bill used.
    for (const auto& [method, account] : p.methods) {
        const qint64 id = accountId(db, account);
        if (!id) continue;
        store::exec(db, QStringLiteral("INSERT OR REPLACE INTO 导入账户对应 (来源, 付款方式, 账户) VALUES (?, ?, ?)"),
                    {service, method, id});
    }

    const QString remember = QStringLiteral("INSERT INTO 导入账单行 (导入, 来源, 标识, 订单号, 处理, 收支表id, 资金往来id, "
                                            "退款对象, 退款金额, 原行, 原记录) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Zero ids are stored as NULL.
    auto idOrNull = [](qint64 id) { return id ? QVariant(id) : QVariant(); };
    std::map<int, qint64> entryOfRow;  // preview row -> the expense entry it booked
    std::map<int, qint64> rememberedOf; // preview row -> its 导入账单行 row
    auto refuse = [&](int i, BookOutcome o) { return BookResult{o, i, 0}; };
    auto fromEntries = [](entries::Outcome o) {
        return o == entries::Outcome::Overdraw        ? BookOutcome::Overdraw
               : o == entries::Outcome::NoSuchAccount ? BookOutcome::NoAccount
                                                      : BookOutcome::Refused;
    };

    int done = 0;
    const int total = int(p.rows.size());
    // Booking order again, so a payment of this bill is booked, and in entryOfRow, before any
    // refund that refers to it.
    for (const int i : bookingOrder(p)) {
        if (progress && ++done % 250 == 0) progress(done, total);
        const PreviewRow& r = p.rows[size_t(i)];
        const Kind k = r.effectiveKind();
        if (k == Kind::Skip) continue;
        const QString remark = remarkOf(r.counterparty, r.goods);
        qint64 entry = 0, move = 0, target = 0, originRow = 0;
        Money lowered;
        QString original;
        QString done = kindText(k);
        // A linked row writes only its 导入账单行 row, pointing at the hand-typed entry. Undo skips
        // such rows, so the entry survives.
        if (r.linked()) {
            done = QStringLiteral("关联");
            entry = r.duplicateOf;
        } else if (k == Kind::Expense || k == Kind::Income) {
            // Refuses before it writes anything: no savepoint of its own is needed.
            const entries::Outcome o = entries::recordEntryWithin(
                db, entryKind(k == Kind::Income), {r.date, r.category, r.subcategory, r.amount, r.account, remark}, &entry);
            if (o != entries::Outcome::Done) return refuse(i, fromEntries(o));
            if (k == Kind::Expense) entryOfRow[i] = entry;
        } else if (k == Kind::Transfer) {
            const accounts::Outcome o = accounts::transfer(db, r.account, r.account2, r.amount, {r.date, remark});
            if (o != accounts::Outcome::Done)
                return refuse(i, o == accounts::Outcome::Overdraw        ? BookOutcome::Overdraw
                                 : o == accounts::Outcome::NoSuchAccount ? BookOutcome::NoAccount
                                                                         : BookOutcome::Refused);
            // The id of the row the transfer inserted last, kept as 资金往来id so undo can hand it to
            // accounts::undoMove.
            move = store::scalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        } else {
            // A refund lowers the payment it refunds, deleting it when refunded whole; what is
            // left over (or a refund of a payment the ledger does not hold) is income under 退款.
            qint64 paid = 0;
            // For a payment of this bill, its entry and its own 导入账单行 row. originRow lets undo
            // re-point that row if it brings a deleted payment back.
            if (r.refundRow >= 0 && entryOfRow.count(r.refundRow)) {
                paid = entryOfRow[r.refundRow];
                originRow = rememberedOf[r.refundRow];
            } else if (r.refundEntry) {
                paid = r.refundEntry;
                // For a payment from an earlier import, the latest import row that booked it.
                originRow = store::scalar(db, QStringLiteral("SELECT id FROM 导入账单行 WHERE 收支表id = ? AND 处理 = '支出' "
                                                             "ORDER BY id DESC LIMIT 1"),
                                          {paid})
                                .toLongLong();
            }
            Money rest = r.amount;
            // If the payment is gone or is no longer an expense, the whole refund is income.
            if (const std::optional<StoredEntry> e = paid ? expenseEntry(db, paid) : std::nullopt) {
                lowered = std::min(r.amount, e->values.amount);
                rest = r.amount - lowered;
                entries::Outcome o;
                // A payment of 100.00 refunded 100.00 is deleted and its values kept in 原记录.
                // Refunded 30.00, it is corrected to 70.00, and target and lowered let undo add
                // the 30.00 back.
                if (lowered == e->values.amount) {
                    original = entryJson(e->values);
                    o = entries::deleteEntry(db, entries::Kind::Expense, paid);
                } else {
                    entries::EntryValues v = e->values;
                    v.amount -= lowered;
                    o = entries::correctEntry(db, entries::Kind::Expense, paid, v);
                    target = paid;
                }
                if (o != entries::Outcome::Done) return refuse(i, fromEntries(o));
            }
            // What the payment could not take, e.g. 10.00 of an 80.00 refund against 70.00 left,
            // books as income under 退款 on the refund's account.
            if (rest > Money()) {
                ensure(true, kRefund, kRefund);
                const entries::Outcome o = entries::recordEntryWithin(db, entries::Kind::Income,
                                                                      {r.date, kRefund, kRefund, rest, r.account, remark}, &entry);
                if (o != entries::Outcome::Done) return refuse(i, fromEntries(o));
            }
        }
        // Records what this row did, so undoLatestImport can reverse it without the bill.
        const QSqlQuery q = store::exec(db, remember,
                                        {importId, service, identityOf(r), r.order, done, idOrNull(entry),
                                         idOrNull(move), idOrNull(target), lowered.fen(), idOrNull(originRow), original});
        rememberedOf[i] = q.lastInsertId().toLongLong();
    }
    t.commit();
    result.importId = importId;
    return result;
}

std::vector<HistoryItem> history(const QSqlDatabase& db) {
    std::vector<HistoryItem> out;
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT id, 时间, 文件, 来源, 支出笔数, 支出金额, 收入笔数, 收入金额, 转账笔数, "
                                                 "转账金额, 退款笔数, 退款金额, 跳过笔数 FROM 导入记录 ORDER BY id DESC"));
    while (q.next()) {
        HistoryItem h;
        h.id = q.value(0).toLongLong();
        h.time = q.value(1).toString();
        h.file = q.value(2).toString();
        h.service = q.value(3).toString();
        h.totals.expense = {q.value(4).toInt(), store::moneyOf(q.value(5))};
        h.totals.income = {q.value(6).toInt(), store::moneyOf(q.value(7))};
        h.totals.transfer = {q.value(8).toInt(), store::moneyOf(q.value(9))};
        h.totals.refund = {q.value(10).toInt(), store::moneyOf(q.value(11))};
        // Only a count of skipped rows is stored, so the skip sum is always zero.
        h.totals.skip = {q.value(12).toInt(), Money()};
        out.push_back(h);
    }
    return out;
}

UndoOutcome undoLatestImport(const QSqlDatabase& db, const Progress& progress) {
    store::Transaction t(db);
    const store::StatementCache cache(db);
    // Only the most recent import can be undone. max(id) gives NULL when there is none.
    const QVariant latest = store::scalar(db, QStringLiteral("SELECT max(id) FROM 导入记录"));
    if (latest.isNull() || !latest.isValid()) return UndoOutcome::NoImport;
    struct Row {
        qint64 id;
        QString done;
        qint64 entry, move, target;
        Money lowered;
        qint64 originRow;
        QString original;
    };
    std::vector<qint64> ids;
    {
        // Newest row first, which reverses the booking order, so refunds are undone before the
        // payments they lowered.
        QSqlQuery q = store::exec(db, QStringLiteral("SELECT id FROM 导入账单行 WHERE 导入 = ? ORDER BY id DESC"), {latest});
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
    }
    // Each row is read when its turn comes: undoing a refund brings back a payment it deleted, and
    // the payment's own row, later in this walk, must find the entry as it is now.
    auto rowOf = [&](qint64 id) {
        QSqlQuery q = store::exec(db,
                                  QStringLiteral("SELECT id, 处理, 收支表id, 资金往来id, 退款对象, 退款金额, 原行, 原记录 FROM "
                                                 "导入账单行 WHERE id = ?"),
                                  {id});
        q.next();
        return Row{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                   q.value(4).toLongLong(), store::moneyOf(q.value(5)), q.value(6).toLongLong(), q.value(7).toString()};
    };
    // Works for both entries::Outcome and accounts::Outcome. Only an overdraw stops the undo;
    // other outcomes let the walk go on.
    auto overdraw = [](auto o) { return o == decltype(o)::Overdraw; };
    int done = 0;
    for (const qint64 id : ids) {
        if (progress && ++done % 250 == 0) progress(done, int(ids.size()));
        const Row r = rowOf(id);
        if (r.done == QStringLiteral("关联")) continue;
        if (r.done == QStringLiteral("转账")) {
            if (r.move && overdraw(accounts::undoMove(db, r.move))) return UndoOutcome::Overdraw;
            continue;
        }
        // The entry may be an expense, an income, or a refund's income rest, so its kind is read
        // from the ledger.
        if (r.entry) {
            const bool income = store::scalar(db, QStringLiteral("SELECT 收支类别 FROM 收支表 WHERE id = ?"), {r.entry})
                                    .toString() == QStringLiteral("收入");
            if (overdraw(entries::deleteEntry(db, entryKind(income), r.entry))) return UndoOutcome::Overdraw;
        }
        // Only a refund that lowered a payment has anything more to undo.
        if (r.done != kRefund || r.lowered <= Money()) continue;
        // The payment the refund lowered takes its amount back; one it deleted comes back whole.
        if (r.target) {
            if (const std::optional<StoredEntry> e = expenseEntry(db, r.target)) {
                entries::EntryValues v = e->values;
                // A payment corrected from 100.00 to 70.00 by a 30.00 refund goes back to 100.00.
                v.amount += r.lowered;
                if (overdraw(entries::correctEntry(db, entries::Kind::Expense, r.target, v))) return UndoOutcome::Overdraw;
            }
        } else if (!r.original.isEmpty()) {
            qint64 again = 0;
            // The payment comes back under a new id. Pointing its import row at that id lets the
            // row's own turn, later in this walk or in an older import's undo, delete the right
            // entry.
            const entries::Outcome o = entries::recordEntry(db, entries::Kind::Expense, entryFromJson(r.original), &again);
            if (overdraw(o)) return UndoOutcome::Overdraw;
            if (o == entries::Outcome::Done && r.originRow)
                store::exec(db, QStringLiteral("UPDATE 导入账单行 SET 收支表id = ? WHERE id = ?"), {again, r.originRow});
        }
    }
    // The import record goes last, after every row has been reversed.
    store::exec(db, QStringLiteral("DELETE FROM 导入记录 WHERE id = ?"), {latest});
    t.commit();
    return UndoOutcome::Done;
}

} // namespace imports
