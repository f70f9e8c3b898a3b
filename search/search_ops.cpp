// The search over entries and loans: conditions built per word with bound values only, the choice
// between reading candidates and reading newest first, and the merge of the four kinds.
#include "search/search_ops.h"

#include "store/db.h"
#include "store/ledger.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace search {

namespace {

using store::Money;

// SQLite's lower() folds ASCII letters only; the words are folded the same way.
QString asciiLower(QString s) {
    for (QChar& c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return s;
}

// A word's pieces as the remark index holds them: the word itself when it has one or two
// characters, otherwise each of its two-character pieces.
QString indexQuery(const QString& word) {
    const QList<uint> chars = word.toUcs4();
    const auto token = [](const QList<uint>& cs) {
        return QLatin1Char('"') +
               QString::fromLatin1(
                   QString::fromUcs4(reinterpret_cast<const char32_t*>(cs.constData()), cs.size())
                       .toUtf8()
                       .toHex()) +
               QLatin1Char('"');
    };
    if (chars.size() <= 2) return token(chars);
    QStringList pieces;
    for (qsizetype i = 0; i + 1 < chars.size(); ++i) {
        const QString t = token(chars.mid(i, 2));
        if (!pieces.contains(t)) pieces << t;
    }
    return pieces.join(QStringLiteral(" AND "));
}

struct Word {
    QString text;
    std::optional<Money> amount;
};

// SQL text with its bound values, built up piece by piece.
struct Sql {
    QString text;
    QVariantList params;
    Sql& add(const QString& t, const QVariantList& p = {}) {
        text += t;
        params += p;
        return *this;
    }
    Sql& add(const Sql& o) { return add(o.text, o.params); }
};

// How each kind's records are read.
struct KindTable {
    Kind kind;
    QString table;
    QString columns; // id, date, category, subcategory, person, amount, account, remark
    QString amount;  // the record's amount as an expression
    QString only;    // restricts the table to the kind ("" when the table holds it alone)
    QString ordered; // the index that reads the kind newest first
};

const KindTable& kindTable(Kind k) {
    static const KindTable tables[kKinds] = {
        {Kind::Income, QStringLiteral("收支表"),
         QStringLiteral("id, 日期, 收入项目, 收入名称, '', 收入金额, 结算账户, 备注"),
         QStringLiteral("收入金额"), QStringLiteral("收支类别 = '收入'"), QStringLiteral("收支表_类别_日期")},
        {Kind::Expense, QStringLiteral("收支表"),
         QStringLiteral("id, 日期, 支出项目, 支出名称, '', 支出金额, 结算账户, 备注"),
         QStringLiteral("支出金额"), QStringLiteral("收支类别 = '支出'"), QStringLiteral("收支表_类别_日期")},
        {Kind::Borrowing, QStringLiteral("借入"),
         QStringLiteral("id, 日期, '', '', 借款人, 借入金额, 结算账户, 备注"), QStringLiteral("借入金额"),
         QString(), QStringLiteral("借入_日期")},
        {Kind::Lending, QStringLiteral("借出"),
         QStringLiteral("id, 日期, '', '', 借款人, 借出金额, 结算账户, 备注"), QStringLiteral("借出金额"),
         QString(), QStringLiteral("借出_日期")},
    };
    return tables[int(k)];
}

QString kindNameOf(Kind k);

bool isEntry(Kind k) {
    return k == Kind::Income || k == Kind::Expense;
}

// What one word asks of a record of a kind: one of its texts holds the word, or its amount is the
// word's amount. A Category, Subcategory or account name holds the word when its row in its own
// (small) table does: those few names are looked up once per statement, and each record only
// probes them. Every row a listing or a total reads is checked this way, through the candidates too.
Sql wordCondition(Kind k, const Word& w) {
    const KindTable& t = kindTable(k);
    Sql s;
    if (isEntry(k)) {
        const bool income = k == Kind::Income;
        s.add(QStringLiteral(
                  "(instr(lower(备注), ?) > 0 OR (%1, %2) IN (SELECT %1, %2 FROM %2 WHERE "
                  "instr(lower(%1), ?) > 0 OR instr(lower(%2), ?) > 0) OR 结算账户 IN (SELECT 账户名称 "
                  "FROM 账户 WHERE instr(lower(账户名称), ?) > 0)")
                  .arg(income ? QStringLiteral("收入项目") : QStringLiteral("支出项目"),
                       income ? QStringLiteral("收入名称") : QStringLiteral("支出名称")),
              {w.text, w.text, w.text, w.text});
    } else {
        s.add(QStringLiteral("(instr(lower(借款人), ?) > 0 OR instr(lower(备注), ?) > 0 OR "
                             "instr(lower(结算账户), ?) > 0"),
              {w.text, w.text, w.text});
    }
    if (w.amount) s.add(QStringLiteral(" OR %1 = ?").arg(t.amount), {w.amount->fen()});
    return s.add(QStringLiteral(")"));
}

// The entries of a kind that may match one word, found through indexes alone. The remark index
// does not know the kind: its entries stand for both.
Sql candidates(Kind k, const Word& w) {
    const bool income = k == Kind::Income;
    const QString cat = income ? QStringLiteral("收入项目") : QStringLiteral("支出项目");
    const QString sub = income ? QStringLiteral("收入名称") : QStringLiteral("支出名称");
    Sql s;
    s.add(QStringLiteral("SELECT rowid AS id FROM 备注检索 WHERE 备注检索 MATCH ?"), {indexQuery(w.text)});
    s.add(QStringLiteral(" UNION SELECT id FROM 收支表 WHERE (%1, %2) IN (SELECT %1, %2 FROM %2 WHERE "
                         "instr(lower(%1), ?) > 0 OR instr(lower(%2), ?) > 0)")
              .arg(cat, sub),
          {w.text, w.text});
    s.add(QStringLiteral(" UNION SELECT id FROM 收支表 WHERE 结算账户 IN (SELECT 账户名称 FROM 账户 WHERE "
                         "instr(lower(账户名称), ?) > 0) AND 收支类别 = ?"),
          {w.text, kindNameOf(k)});
    if (w.amount)
        s.add(QStringLiteral(" UNION SELECT id FROM 收支表 WHERE %1 = ?").arg(kindTable(k).amount),
              {w.amount->fen()});
    return s;
}

QString kindNameOf(Kind k) {
    return kindName(k);
}

} // namespace

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::Income:
        return QStringLiteral("收入");
    case Kind::Expense:
        return QStringLiteral("支出");
    case Kind::Borrowing:
        return QStringLiteral("借入");
    case Kind::Lending:
        return QStringLiteral("借出");
    }
    return {};
}

QStringList wordsOf(const QString& text) {
    QStringList words;
    QString current;
    const auto flush = [&] {
        if (!current.isEmpty() && !words.contains(current)) words << current;
        current.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            flush();
        else
            current += c;
    }
    flush();
    for (QString& w : words)
        w = asciiLower(w);
    words.removeDuplicates();
    return words;
}

std::optional<Money> amountOf(const QString& word) {
    static const QRegularExpression plain(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!plain.match(word).hasMatch()) return std::nullopt;
    const store::AmountParse p = store::parseAmount(word);
    if (!p.ok() || p.beyondFen != 0 || p.value <= Money()) return std::nullopt;
    return p.value;
}

struct Search::State {
    QSqlDatabase db;
    Filter filter;
    QStringList words;
    QList<Word> parsed;
    // Per kind, the ids of the candidate entries as a JSON array, when the kind is read through them.
    std::array<std::optional<QString>, kKinds> candidates;

    struct Stream {
        Kind kind = Kind::Income;
        bool done = false;
        bool started = false;
        QString lastDate;
        qint64 lastId = 0;
        QList<Hit> buffer;
    };
    QList<Stream> streams;

    // The conditions every read of a kind shares: the filters and every word.
    Sql conditions(Kind k) const {
        const KindTable& t = kindTable(k);
        Sql s;
        s.add(t.only.isEmpty() ? QStringLiteral("1") : t.only);
        if (filter.from) s.add(QStringLiteral(" AND 日期 >= ?"), {store::isoDate(*filter.from)});
        if (filter.to) s.add(QStringLiteral(" AND 日期 <= ?"), {store::isoDate(*filter.to)});
        if (filter.least) s.add(QStringLiteral(" AND %1 >= ?").arg(t.amount), {filter.least->fen()});
        if (filter.most) s.add(QStringLiteral(" AND %1 <= ?").arg(t.amount), {filter.most->fen()});
        if (candidates[int(k)])
            s.add(QStringLiteral(" AND id IN (SELECT value FROM json_each(?))"), {*candidates[int(k)]});
        for (const Word& w : parsed)
            s.add(QStringLiteral(" AND ")).add(wordCondition(k, w));
        return s;
    }

    void fetch(Stream& st, int n) {
        const KindTable& t = kindTable(st.kind);
        Sql s;
        // Read newest first along the kind's date index, unless the candidates are few: then they are
        // looked up by id and put in order.
        const bool alongIndex = !candidates[int(st.kind)];
        s.add(
            QStringLiteral("SELECT %1 FROM %2 %3 WHERE ")
                .arg(t.columns, t.table,
                     alongIndex ? QStringLiteral("INDEXED BY ") + t.ordered : QStringLiteral("NOT INDEXED")));
        s.add(conditions(st.kind));
        if (st.started) s.add(QStringLiteral(" AND (日期, id) < (?, ?)"), {st.lastDate, st.lastId});
        s.add(QStringLiteral(" ORDER BY 日期 DESC, id DESC LIMIT ?"), {n});
        QSqlQuery q = store::exec(db, s.text, s.params);
        int got = 0;
        while (q.next()) {
            Hit h;
            h.kind = st.kind;
            h.id = q.value(0).toLongLong();
            h.date = q.value(1).toString();
            h.category = q.value(2).toString();
            h.subcategory = q.value(3).toString();
            h.person = q.value(4).toString();
            h.amount = store::moneyOf(q.value(5));
            h.account = q.value(6).toString();
            h.remark = q.value(7).toString();
            st.buffer << h;
            st.lastDate = h.date;
            st.lastId = h.id;
            st.started = true;
            ++got;
        }
        if (got < n) st.done = true;
    }
};

Search::Search(const QSqlDatabase& db, const Filter& filter, int candidateLimit)
    : d(std::make_unique<State>()) {
    d->db = db;
    d->filter = filter;
    d->words = wordsOf(filter.text);
    for (const QString& w : d->words)
        d->parsed << Word{w, amountOf(w)};
    if (d->words.isEmpty()) return;

    for (const Kind k : {Kind::Income, Kind::Expense}) {
        if (!filter.kinds[int(k)]) continue;
        // The rarest word by its candidates, counted no further than the limit.
        int fewest = candidateLimit + 1;
        const Word* rarest = nullptr;
        for (const Word& w : d->parsed) {
            const Sql c = candidates(k, w);
            // UNION ALL stops at the limit (a plain UNION gathers every row first to drop repeats); a
            // repeat counted twice only makes a word look commoner than it is.
            QSqlQuery q = store::exec(
                db,
                QStringLiteral("SELECT count(*) FROM (%1 LIMIT ?)")
                    .arg(QString(c.text).replace(QStringLiteral(" UNION "), QStringLiteral(" UNION ALL "))),
                c.params + QVariantList{candidateLimit + 1});
            const int n = q.next() ? q.value(0).toInt() : 0;
            if (n < fewest) {
                fewest = n;
                rarest = &w;
            }
        }
        if (rarest) {
            const Sql c = candidates(k, *rarest);
            QSqlQuery q = store::exec(db, QStringLiteral("SELECT json_group_array(id) FROM (%1)").arg(c.text),
                                      c.params);
            d->candidates[int(k)] = q.next() ? q.value(0).toString() : QStringLiteral("[]");
        }
    }
    for (int k = 0; k < kKinds; ++k)
        if (filter.kinds[k]) {
            State::Stream st;
            st.kind = Kind(k);
            d->streams << st;
        }
}

Search::~Search() = default;

bool Search::isEmpty() const {
    return d->words.isEmpty();
}

const QStringList& Search::words() const {
    return d->words;
}

bool Search::throughCandidates(Kind kind) const {
    return d->candidates[int(kind)].has_value();
}

QList<Hit> Search::next(int n) {
    QList<Hit> out;
    if (isEmpty()) return out;
    const int page = std::max(n, 50);
    while (out.size() < n) {
        State::Stream* best = nullptr;
        for (State::Stream& st : d->streams) {
            if (st.buffer.isEmpty() && !st.done) d->fetch(st, page);
            if (st.buffer.isEmpty()) continue;
            if (!best) {
                best = &st;
                continue;
            }
            const Hit& a = st.buffer.front();
            const Hit& b = best->buffer.front();
            // Newest date first, then the kinds in their order (streams come in that order).
            if (a.date > b.date) best = &st;
        }
        if (!best) break;
        out << best->buffer.takeFirst();
    }
    return out;
}

bool Search::atEnd() const {
    if (isEmpty()) return true;
    return std::all_of(d->streams.begin(), d->streams.end(),
                       [](const State::Stream& st) { return st.done && st.buffer.isEmpty(); });
}

Totals Search::totals() const {
    Totals t;
    if (isEmpty()) return t;
    // Entry kinds read newest first, without a date range, are counted in one pass over the table in
    // its own order (an index would add a lookup per entry); the others each by their own statement.
    QList<Kind> wholeTable;
    for (const State::Stream& st : d->streams) {
        const KindTable& kt = kindTable(st.kind);
        if (isEntry(st.kind) && !d->candidates[int(st.kind)] && !d->filter.from && !d->filter.to) {
            wholeTable << st.kind;
            continue;
        }
        Sql s;
        s.add(QStringLiteral("SELECT count(*), coalesce(sum(%1), 0) FROM %2%3 WHERE ")
                  .arg(kt.amount, kt.table,
                       d->candidates[int(st.kind)] ? QStringLiteral(" NOT INDEXED") : QString()));
        s.add(d->conditions(st.kind));
        QSqlQuery q = store::exec(d->db, s.text, s.params);
        if (q.next()) {
            t.counts[int(st.kind)] = q.value(0).toLongLong();
            t.sums[int(st.kind)] = store::moneyOf(q.value(1));
        }
    }
    if (!wholeTable.isEmpty()) {
        Sql s;
        s.add(QStringLiteral(
            "SELECT coalesce(sum(收支类别 = '收入'), 0), coalesce(sum(收入金额), 0), "
            "coalesce(sum(收支类别 = '支出'), 0), coalesce(sum(支出金额), 0) FROM 收支表 NOT INDEXED "
            "WHERE "));
        for (qsizetype i = 0; i < wholeTable.size(); ++i)
            s.add(i ? QStringLiteral(" OR (") : QStringLiteral("("))
                .add(d->conditions(wholeTable[i]))
                .add(QStringLiteral(")"));
        QSqlQuery q = store::exec(d->db, s.text, s.params);
        if (q.next())
            for (const Kind k : wholeTable) {
                const int at = k == Kind::Income ? 0 : 2;
                t.counts[int(k)] = q.value(at).toLongLong();
                t.sums[int(k)] = store::moneyOf(q.value(at + 1));
            }
    }
    return t;
}

QSqlRecord recordOf(const QSqlDatabase& db, Kind kind, qint64 id) {
    const KindTable& t = kindTable(kind);
    QSqlQuery q =
        store::exec(db,
                    QStringLiteral("SELECT * FROM %1 WHERE id = ?%2")
                        .arg(t.table, t.only.isEmpty() ? QString() : QStringLiteral(" AND ") + t.only),
                    {id});
    return q.next() ? q.record() : QSqlRecord();
}

QStringList indexDifferences(const QSqlDatabase& db) {
    // The index's own (piece, entry) pairs against those the remarks give.
    store::exec(db, QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.备注检索_词 USING "
                                   "fts5vocab(main, 备注检索, 'instance')"));
    const QString pieces = QStringLiteral(
        "SELECT DISTINCT lower(hex(lower(substr(备注, key + 1, n)))) AS term, 收支表.id AS doc FROM 收支表, "
        "json_each('[' || rtrim(replace(hex(zeroblob(length(备注))), '00', '0,'), ',') || ']'), "
        "(SELECT 1 AS n UNION ALL SELECT 2) WHERE 备注 <> ''");
    // One pass: a pair found on one side only is a difference.
    QSqlQuery q = store::exec(
        db, QStringLiteral("SELECT term, doc, sum(side) FROM (SELECT DISTINCT term, doc, 1 AS side FROM "
                           "temp.备注检索_词 UNION ALL SELECT term, doc, 2 FROM (%1)) GROUP BY term, doc "
                           "HAVING sum(side) <> 3 LIMIT 20")
                .arg(pieces));
    QStringList out;
    while (q.next())
        out << (q.value(2).toInt() == 1 ? QStringLiteral("entry %1 is indexed under %2 that its remark lacks")
                                        : QStringLiteral("entry %1 is not indexed under %2 of its remark"))
                   .arg(q.value(1).toString(), q.value(0).toString());
    return out;
}

} // namespace search
