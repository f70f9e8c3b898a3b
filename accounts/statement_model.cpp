// The statement of one account.
#include "accounts/statement_model.h"

#include "store/db.h"
#include "store/ledger.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace accounts {

namespace {

// Each refill multiplies a feed's chunk by 4 up to this cap. Example: 64 → 256 → 1024 → 4096, and
// it stays at 4096 from then on.
constexpr int kLargestChunk = 4096;

// One source of movements. The row statement joins what the rows show; the aggregates read the
// table alone, so that they stay on its index.
struct FeedSql {
    // This is the tiebreak used by before() between rows of the same day.
    int source;
    bool byName; // the account is matched by name (entries, loans) or by id (moves)
    // The fields below are SQL fragments spliced into the row and total queries. "NULL" stands in
    // for a side a source never has, and COALESCE(SUM(NULL), 0) then sums to 0.
    const char* rowsFrom;
    const char* totalsFrom;
    const char* account;
    const char* date;
    const char* id;
    const char* kind;
    const char* detail;
    const char* in;
    const char* out;
    const char* note;
    const char* loan;
};

// Each move appears in two feeds: once for the account that gave (转出账户) and once for the one that
// received (转入账户). 类别 '转账' reads as a transfer and anything else as a repayment or collection. The
// LEFT JOINs with COALESCE keep a move whose counterpart row is gone, naming it with an empty
// string.
const FeedSql kFeeds[] = {
    {FromEntry, true, "收支表", "收支表", "结算账户 = ?", "日期", "id", "收支类别",
     "CASE 收支类别 WHEN '收入' THEN 收入项目 || '/' || 收入名称 ELSE 支出项目 || '/' || 支出名称 END",
     "收入金额", "支出金额", "备注", "NULL"},
    {FromBorrowing, true, "借入", "借入", "结算账户 = ?", "日期", "id", "'借入'", "'向' || 借款人 || '借入'",
     "借入金额", "NULL", "备注", "id"},
    {FromLending, true, "借出", "借出", "结算账户 = ?", "日期", "id", "'借出'", "'借给' || 借款人", "NULL",
     "借出金额", "备注", "id"},
    {FromMove, false,
     "资金往来 m LEFT JOIN 账户 a ON a.id = m.转入账户 "
     "LEFT JOIN 借入 j ON m.类别 = '还款' AND j.id = m.借贷id",
     "资金往来 m", "m.转出账户 = ?", "m.日期", "m.id", "CASE m.类别 WHEN '转账' THEN '转出' ELSE '还款' END",
     "CASE m.类别 WHEN '转账' THEN '转到' || COALESCE(a.账户名称, '') ELSE '还给' || COALESCE(j.借款人, '') END",
     "NULL", "m.金额", "m.备注", "m.借贷id"},
    {FromMove, false,
     "资金往来 m LEFT JOIN 账户 a ON a.id = m.转出账户 "
     "LEFT JOIN 借出 j ON m.类别 = '收款' AND j.id = m.借贷id",
     "资金往来 m", "m.转入账户 = ?", "m.日期", "m.id", "CASE m.类别 WHEN '转账' THEN '转入' ELSE '收款' END",
     "CASE m.类别 WHEN '转账' THEN '来自' || COALESCE(a.账户名称, '') ELSE '收回' || COALESCE(j.借款人, '') END",
     "m.金额", "NULL", "m.备注", "m.借贷id"},
};

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Forward-only, with positional binding in params order. A prepare or exec failure throws
// store::DbError.
QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw store::DbError(q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) throw store::DbError(q.lastError());
    return q;
}

// Returns 0 when the query yields no row.
qint64 one(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = run(db, sql, params);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Newest first: later day, then higher source, then higher id.
bool before(const StatementModel::Row& a, const StatementModel::Row& b) {
    // Dates are ISO text, so comparing the strings orders them by day. On the same day the higher
    // source comes first, then the higher id.
    if (a.date != b.date) return a.date > b.date;
    if (a.source != b.source) return a.source > b.source;
    return a.id > b.id;
}

} // namespace

StatementModel::StatementModel(QObject* parent) : QSqlQueryModel(parent) {}

// Only totals are computed here. Rows are produced lazily by rowsUpTo as the view asks, and all
// cursors are reset first.
void StatementModel::list(const QSqlDatabase& db, qint64 accountId, const StatementRange& range) {
    db_ = db;
    accountId_ = accountId;
    // Without a range, the bounds span every ISO date, so every row lies in range.
    from_ = range.byDate ? store::isoDate(range.from) : QStringLiteral("0000-01-01");
    to_ = range.byDate ? store::isoDate(range.to) : QStringLiteral("9999-12-31");
    total_ = 0;
    moneyIn_ = moneyOut_ = 0;
    synthetic_.clear();
    name_.clear();
    balance_ = before_ = 0;

    QSqlQuery account =
        run(db, QStringLiteral("SELECT 账户名称, 起始金额, 余额 FROM 账户 WHERE id = ?"), {accountId});
    // A missing account leaves every total at 0 and every feed exhausted, so the statement is
    // empty.
    const bool exists = account.next();
    qint64 opening = 0;
    if (exists) {
        name_ = account.value(0).toString();
        opening = account.value(1).toLongLong();
        balance_ = account.value(2).toLongLong();
    }
    account.finish();

    qint64 inRange = 0, afterRange = 0, beforeRange = 0;
    bool anyBefore = false;
    if (exists) {
        for (const FeedSql& f : kFeeds) {
            const QVariant who = f.byName ? QVariant(name_) : QVariant(accountId);
            const QString where = s(f.account);
            QSqlQuery q = run(db,
                              QStringLiteral("SELECT COUNT(*), COALESCE(SUM(%1), 0), COALESCE(SUM(%2), 0) FROM %3 "
                                             "WHERE %4 AND %5 BETWEEN ? AND ?")
                                  .arg(s(f.in), s(f.out), s(f.totalsFrom), where, s(f.date)),
                              {who, from_, to_});
            if (q.next()) {
                total_ += q.value(0).toInt();
                moneyIn_ += q.value(1).toLongLong();
                moneyOut_ += q.value(2).toLongLong();
                // inRange is the net in minus out of this feed inside the range, summed over all
                // feeds.
                inRange += q.value(1).toLongLong() - q.value(2).toLongLong();
            }
            afterRange += one(db,
                              QStringLiteral("SELECT COALESCE(SUM(%1), 0) - COALESCE(SUM(%2), 0) FROM %3 "
                                             "WHERE %4 AND %5 > ?")
                                  .arg(s(f.in), s(f.out), s(f.totalsFrom), where, s(f.date)),
                              {who, to_});
            // Only a date range can have anything before it. After the first feed that has
            // something, the query is skipped.
            if (!anyBefore && range.byDate)
                anyBefore = one(db,
                                QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 AND %3 < ?)")
                                    .arg(s(f.totalsFrom), where, s(f.date)),
                                {who, from_}) != 0;
        }
    }

    // Moves made before records began (a ledger kept from before them) are in the running totals
    // only: their sum, what the balance holds beyond every listed movement, stands as one line on
    // the day records began. Without that day (a loan paid back in full and then deleted leaves its
    // movements behind too) the line stands at the start of the history.
    const QVariant startDay =
        store::scalar(db, QStringLiteral("SELECT 日期 FROM 往来起点 ORDER BY rowid LIMIT 1"));
    const QString start = startDay.isValid() ? startDay.toString() : QString();
    std::optional<qint64> unlisted;
    if (exists && !anyBefore) {
        // With nothing before the range, the range holds the whole history. Example: balance 1000,
        // opening 200, in-range net 500, after-range net 100 gives an unlisted amount of 200.
        unlisted = balance_ - opening - inRange - afterRange;
    } else if (exists && !start.isEmpty() && start >= from_) {
        for (const FeedSql& f : kFeeds)
            beforeRange += one(db,
                               QStringLiteral("SELECT COALESCE(SUM(%1), 0) - COALESCE(SUM(%2), 0) FROM %3 "
                                              "WHERE %4 AND %5 < ?")
                                   .arg(s(f.in), s(f.out), s(f.totalsFrom), s(f.account), s(f.date)),
                               {f.byName ? QVariant(name_) : QVariant(accountId), from_});
        unlisted = balance_ - opening - beforeRange - inRange - afterRange;
    }
    const bool gap = unlisted && *unlisted != 0;
    // The opening amount is part of the range when nothing of the account lies before it.
    const bool reachesStart = exists && !anyBefore && !(gap && !start.isEmpty() && start < from_);
    // end is the balance on the last day of the range. Example: balance 1000 with an after-range
    // net of 100 gives 900.
    qint64 end = balance_ - afterRange;
    // A start-day line later than the range is also part of the balance but not of the range, so
    // it is taken out too.
    if (gap && !start.isEmpty() && start > to_) end -= *unlisted;
    if (gap && (start.isEmpty() ? reachesStart : (start >= from_ && start <= to_))) {
        Row r;
        r.date = start;
        r.source = FromStart;
        // The opening row below has an empty date. Since an empty string compares below any ISO
        // date, it comes last in newest-first order.
        r.id = 1;
        r.kind = historyStartText();
        r.detail = start.isEmpty() ? QStringLiteral("转账、还款和收款中没有逐笔记录的部分")
                                   : QStringLiteral("此前的转账、还款和收款只记了合计");
        (*unlisted > 0 ? r.in : r.out) = qAbs(*unlisted);
        synthetic_ << r;
    }
    if (reachesStart) {
        Row r;
        r.source = FromStart;
        r.kind = openingText();
        r.in = opening;
        synthetic_ << r;
    }
    // Synthetic rows count toward the row total and the in and out sums like any other row.
    for (const Row& r : synthetic_) {
        ++total_;
        moneyIn_ += r.in.toLongLong();
        moneyOut_ += r.out.toLongLong();
    }
    // before_ is the balance before the first listed row. Example: end 900, in 700, out 200 gives
    // 400.
    before_ = end - (moneyIn_ - moneyOut_);

    for (Feed& f : feeds_)
        f = Feed{};
    // Exhausted feeds make refill return nothing, so a missing account yields no rows.
    if (!exists)
        for (Feed& f : feeds_)
            f.exhausted = true;
    syntheticNext_ = 0;
    rows_.clear();
    // running_ starts at the range's end balance; each row taken moves it back by that row's net.
    running_ = end;

    // The columns come from an empty statement: the model knows its rows itself.
    QSqlQuery shape(db);
    // LIMIT 0 gives the column names and no rows. rowCount and data answer for the rows, and the
    // column order here matches the switch in data().
    if (!shape.exec(QStringLiteral("SELECT '' AS 日期, '' AS 类别, '' AS 摘要, 0 AS 收入金额, 0 AS 支出金额, "
                                   "0 AS 余额, '' AS 备注, 0 AS 源, 0 AS id, 0 AS 借贷id LIMIT 0")))
        throw store::DbError(shape.lastError());
    setQuery(std::move(shape));
    // setQuery reports a failure through lastError rather than by throwing, so it is turned into
    // store::DbError here.
    if (lastError().isValid()) throw store::DbError(lastError());
}

void StatementModel::refill(int i) const {
    Feed& feed = feeds_[i];
    const FeedSql& f = kFeeds[i];
    feed.buffer.clear();
    feed.next = 0;
    if (feed.exhausted) return;
    // QString::arg takes at most nine arguments in one call, so %10 is filled by the second arg().
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 WHERE %10 AND %1 BETWEEN ? AND ?")
                      .arg(s(f.date), s(f.id), s(f.kind), s(f.detail), s(f.in), s(f.out), s(f.note), s(f.loan),
                           s(f.rowsFrom))
                      .arg(s(f.account));
    QVariantList params{f.byName ? QVariant(name_) : QVariant(accountId_), from_, to_};
    // Rows come in (date DESC, id DESC) order. Example: if the last row read is day D with id 17,
    // the next chunk takes day D rows with ids below 17, then earlier days.
    if (!feed.lastDate.isEmpty()) {
        // Keyset continuation on the index's order: the rows after the last one read.
        sql += QStringLiteral(" AND %1 <= ? AND (%1 < ? OR %2 < ?)").arg(s(f.date), s(f.id));
        params << feed.lastDate << feed.lastDate << feed.lastId;
    }
    sql += QStringLiteral(" ORDER BY %1 DESC, %2 DESC LIMIT %3").arg(s(f.date), s(f.id)).arg(feed.chunk);
    QSqlQuery q = run(db_, sql, params);
    while (q.next()) {
        Row r;
        r.date = q.value(0).toString();
        r.source = f.source;
        r.id = q.value(1).toLongLong();
        r.kind = q.value(2).toString();
        r.detail = q.value(3).toString();
        r.in = q.value(4);
        r.out = q.value(5);
        r.note = q.value(6).toString();
        r.loan = q.value(7);
        feed.buffer << r;
    }
    // A short chunk means the feed has no more rows, so later refills return at once.
    feed.exhausted = feed.buffer.size() < feed.chunk;
    if (!feed.buffer.isEmpty()) {
        feed.lastDate = feed.buffer.last().date;
        feed.lastId = feed.buffer.last().id;
    }
    // Chunks grow so that a short view reads little, while a long scroll needs few queries.
    feed.chunk = std::min(feed.chunk * 4, kLargestChunk);
}

// This is one step of a merge over the head rows of all feeds and the next synthetic row, taking
// the newest by before().
bool StatementModel::take() const {
    const Row* best = nullptr;
    int from = -1;
    for (int i = 0; i < int(feeds_.size()); ++i) {
        Feed& f = feeds_[i];
        // A feed whose buffer is used up is refilled here; an exhausted feed refills to an empty
        // buffer and is skipped.
        if (f.next >= f.buffer.size()) refill(i);
        if (f.next >= f.buffer.size()) continue;
        const Row& head = f.buffer.at(f.next);
        if (!best || before(head, *best)) {
            best = &head;
            from = i;
        }
    }
    // synthetic_ already lies in newest-first order, with the history line before the opening row,
    // so only its next row competes.
    if (syntheticNext_ < synthetic_.size() && (!best || before(synthetic_.at(syntheticNext_), *best))) {
        best = &synthetic_.at(syntheticNext_);
        from = -1;
    }
    if (!best) return false;
    Row r = *best;
    if (from >= 0)
        ++feeds_[from].next;
    else
        ++syntheticNext_;
    // A row shows the balance after it; running_ then drops by its net to give the balance before
    // it, which is what the next older row shows.
    r.balance = running_;
    running_ -= r.net();
    rows_ << r;
    return true;
}

bool StatementModel::rowsUpTo(int r) const {
    // Stops at total_, or when every source runs dry first because the stored rows changed since
    // list().
    while (rows_.size() <= r && rows_.size() < total_)
        if (!take()) break;
    return r < rows_.size();
}

StatementModel::Row StatementModel::rowAt(int r) const {
    // Out-of-range rows and rows that could not be produced come back as a default Row.
    if (r < 0 || r >= total_ || !rowsUpTo(r)) return Row();
    return rows_.at(r);
}

int StatementModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : total_;
}

// rowCount already reports all total_ rows; their contents are read lazily in data(), so there is
// nothing more to fetch.
bool StatementModel::canFetchMore(const QModelIndex&) const {
    return false;
}

void StatementModel::fetchMore(const QModelIndex&) {}

QVariant StatementModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= total_ || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    Row r;
    try {
        if (!rowsUpTo(index.row())) return QVariant();
        r = rows_.at(index.row());
    } catch (const store::DbError&) {
        // The view asks from its own paint; a failing read shows an empty row.
        return QVariant();
    }
    switch (index.column()) {
    case 0:
        return r.date;
    case 1:
        return r.kind;
    case 2:
        return r.detail;
    case 3:
        return r.in;
    case 4:
        return r.out;
    case 5:
        return r.balance;
    case 6:
        return r.note;
    case 7:
        return r.source;
    case 8:
        return r.id;
    case 9:
        return r.loan;
    }
    return QVariant();
}

} // namespace accounts
