// Recurring templates and their occurrences over the ledger connection.
#include "planning/schedule_ops.h"

#include "store/db.h"
#include "store/ledger.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

using entries::Kind;
using store::Money;

namespace planning {

namespace {

const QString kColumns = QStringLiteral("id, 收支类别, ifnull(收入项目, 支出项目), ifnull(收入名称, "
                                        "支出名称), 金额, 结算账户, 备注, 周期, 间隔, 每月日, "
                                        "起始日期, 结束日期, 次数, 暂停, 暂停原因, 下次日期, 下次序号");

Unit unitOf(const QString& text) {
    if (text == QStringLiteral("日")) return Unit::Day;
    if (text == QStringLiteral("周")) return Unit::Week;
    if (text == QStringLiteral("年")) return Unit::Year;
    return Unit::Month;
}

QDate dateOf(const QVariant& v) {
    return v.isNull() ? QDate() : QDate::fromString(v.toString(), Qt::ISODate);
}

QVariant dateValue(QDate d) {
    return d.isValid() ? QVariant(store::isoDate(d)) : QVariant();
}

struct Row {
    Template t;
    qint64 nextIndex = 0;
};

Row rowOf(const QSqlQuery& q) {
    Row r;
    Template& t = r.t;
    t.id = q.value(0).toLongLong();
    t.kind = q.value(1).toString() == QStringLiteral("收入") ? Kind::Income : Kind::Expense;
    t.category = q.value(2).toString();
    t.subcategory = q.value(3).toString();
    t.amount = store::moneyOf(q.value(4));
    t.account = q.value(5).toString();
    t.remark = q.value(6).toString();
    t.schedule.unit = unitOf(q.value(7).toString());
    t.schedule.every = q.value(8).toInt();
    t.schedule.dayOfMonth = q.value(9).toInt();
    t.schedule.start = dateOf(q.value(10));
    t.schedule.end = dateOf(q.value(11));
    t.schedule.count = q.value(12).isNull() ? 0 : q.value(12).toInt();
    t.paused = q.value(13).toInt() != 0;
    t.pauseReason = q.value(14).toString();
    t.next = dateOf(q.value(15));
    r.nextIndex = q.value(16).toLongLong();
    return r;
}

std::optional<Row> readTemplate(const QSqlDatabase& db, qint64 id) {
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT %1 FROM 定期收支 WHERE id = ?").arg(kColumns), {id});
    if (!q.next()) return std::nullopt;
    return rowOf(q);
}

bool handled(const QSqlDatabase& db, qint64 id, QDate date) {
    return store::scalar(db, QStringLiteral("SELECT 1 FROM 定期收支记录 WHERE 定期收支 = ? AND 日期 = ?"),
                         {id, store::isoDate(date)})
        .isValid();
}

// Points the template at its first occurrence from index `from` on that lies after `after` and on
// or after `atLeast` (either may be invalid) and was neither recorded nor skipped.
void setNext(const QSqlDatabase& db, qint64 id, const Schedule& s, qint64 from, QDate after, QDate atLeast) {
    for (qint64 n = std::max<qint64>(from, 0);; ++n) {
        const QDate d = occurrence(s, n);
        if (d.isValid() &&
            ((after.isValid() && d <= after) || (atLeast.isValid() && d < atLeast) || handled(db, id, d)))
            continue;
        store::exec(db, QStringLiteral("UPDATE 定期收支 SET 下次序号 = ?, 下次日期 = ? WHERE id = ?"),
                    {n, dateValue(d), id});
        return;
    }
}

PlanOutcome check(const QSqlDatabase& db, const Template& t) {
    if (t.amount <= Money()) return PlanOutcome::NotPositive;
    if (t.amount > Money::limit()) return PlanOutcome::BeyondLimit;
    const Schedule& s = t.schedule;
    if (s.every < 1 || s.every > 999 || s.dayOfMonth < 1 || s.dayOfMonth > 31 || !s.start.isValid() ||
        (s.end.isValid() && s.end < s.start) || s.count < 0)
        return PlanOutcome::BadSchedule;
    const entries::KindColumns& c = entries::columnsOf(t.kind);
    if (!store::scalar(
             db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %1 = ?").arg(c.subcategory, c.category),
             {t.category, t.subcategory})
             .isValid())
        return PlanOutcome::NoSuchCategory;
    if (!store::balanceLookup(db, t.account)) return PlanOutcome::NoSuchAccount;
    return PlanOutcome::Done;
}

// The values of a template's columns from 收支类别 to 次数, in the order of kWritten.
const QString kWritten = QStringLiteral("收支类别, 收入项目, 收入名称, 支出项目, 支出名称, 金额, 结算账户, "
                                        "备注, 周期, 间隔, 每月日, 起始日期, 结束日期, 次数");

QVariantList writtenValues(const Template& t) {
    const bool income = t.kind == Kind::Income;
    const QVariant none;
    const Schedule& s = t.schedule;
    return {entries::columnsOf(t.kind).kind,
            income ? QVariant(t.category) : none,
            income ? QVariant(t.subcategory) : none,
            income ? none : QVariant(t.category),
            income ? none : QVariant(t.subcategory),
            t.amount.fen(),
            t.account,
            t.remark,
            unitText(s.unit),
            s.every,
            s.dayOfMonth,
            store::isoDate(s.start),
            dateValue(s.end),
            s.count > 0 ? QVariant(s.count) : none};
}

bool sameSchedule(const Schedule& a, const Schedule& b) {
    return a.unit == b.unit && a.every == b.every && a.dayOfMonth == b.dayOfMonth && a.start == b.start &&
           a.end == b.end && a.count == b.count;
}

} // namespace

QString unitText(Unit unit) {
    switch (unit) {
    case Unit::Day:
        return QStringLiteral("日");
    case Unit::Week:
        return QStringLiteral("周");
    case Unit::Year:
        return QStringLiteral("年");
    case Unit::Month:
        break;
    }
    return QStringLiteral("月");
}

QDate occurrence(const Schedule& s, qint64 n) {
    if (n < 0 || !s.start.isValid() || s.every < 1) return {};
    if (s.count > 0 && n >= s.count) return {};
    // Far beyond any ledger's dates: the arithmetic below stays in range.
    if (n * s.every > 400000) return {};
    const int steps = int(n * s.every);
    QDate d;
    switch (s.unit) {
    case Unit::Day:
        d = s.start.addDays(steps);
        break;
    case Unit::Week:
        d = s.start.addDays(qint64(steps) * 7);
        break;
    case Unit::Year:
        // 29 February falls on the 28th in other years and comes back in leap years.
        d = s.start.addYears(steps);
        break;
    case Unit::Month: {
        const auto onDay = [&](QDate first) {
            return first.addDays(std::min(s.dayOfMonth, first.daysInMonth()) - 1);
        };
        QDate first(s.start.year(), s.start.month(), 1);
        // A day already past in the start's month: the schedule begins in the month after.
        if (onDay(first) < s.start) first = first.addMonths(1);
        d = onDay(first.addMonths(steps));
        break;
    }
    }
    if (!d.isValid() || (s.end.isValid() && d > s.end)) return {};
    return d;
}

std::vector<Template> templates(const QSqlDatabase& db) {
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT %1 FROM 定期收支 ORDER BY id").arg(kColumns));
    std::vector<Template> out;
    while (q.next())
        out.push_back(rowOf(q).t);
    return out;
}

PlanOutcome addTemplate(const QSqlDatabase& db, const Template& t, qint64* newId) {
    store::Transaction tr(db);
    if (const PlanOutcome o = check(db, t); o != PlanOutcome::Done) return o;
    const QSqlQuery q = store::exec(
        db,
        QStringLiteral("INSERT INTO 定期收支 (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(kWritten),
        writtenValues(t));
    const qint64 id = q.lastInsertId().toLongLong();
    setNext(db, id, t.schedule, 0, {}, {});
    tr.commit();
    if (newId) *newId = id;
    return PlanOutcome::Done;
}

PlanOutcome changeTemplate(const QSqlDatabase& db, const Template& t) {
    store::Transaction tr(db);
    const std::optional<Row> old = readTemplate(db, t.id);
    if (!old) return PlanOutcome::NoSuchTemplate;
    if (const PlanOutcome o = check(db, t); o != PlanOutcome::Done) return o;
    QVariantList values = writtenValues(t);
    values << t.id;
    store::exec(
        db,
        QStringLiteral("UPDATE 定期收支 SET (%1) = (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), 暂停原因 = '' "
                       "WHERE id = ?")
            .arg(kWritten),
        values);
    if (!sameSchedule(old->t.schedule, t.schedule)) {
        const QDate latest = dateOf(store::scalar(
            db, QStringLiteral("SELECT MAX(日期) FROM 定期收支记录 WHERE 定期收支 = ?"), {t.id}));
        setNext(db, t.id, t.schedule, 0, latest, {});
    }
    tr.commit();
    return PlanOutcome::Done;
}

PlanOutcome pauseTemplate(const QSqlDatabase& db, qint64 id, bool pause, QDate today) {
    store::Transaction tr(db);
    const std::optional<Row> row = readTemplate(db, id);
    if (!row) return PlanOutcome::NoSuchTemplate;
    if (pause) {
        store::exec(db, QStringLiteral("UPDATE 定期收支 SET 暂停 = 1 WHERE id = ?"), {id});
    } else {
        if (row->t.category.isEmpty()) return PlanOutcome::NeedsCategory;
        store::exec(db, QStringLiteral("UPDATE 定期收支 SET 暂停 = 0, 暂停原因 = '' WHERE id = ?"), {id});
        if (row->t.paused) setNext(db, id, row->t.schedule, row->nextIndex, {}, today);
    }
    tr.commit();
    return PlanOutcome::Done;
}

PlanOutcome deleteTemplate(const QSqlDatabase& db, qint64 id) {
    store::Transaction tr(db);
    if (!readTemplate(db, id)) return PlanOutcome::NoSuchTemplate;
    store::exec(db, QStringLiteral("DELETE FROM 定期收支 WHERE id = ?"), {id});
    tr.commit();
    return PlanOutcome::Done;
}

std::vector<Occurrence> dueOccurrences(const QSqlDatabase& db, QDate today) {
    std::vector<Occurrence> out;
    QSqlQuery q = store::exec(
        db,
        QStringLiteral("SELECT %1 FROM 定期收支 WHERE 暂停 = 0 AND 下次日期 <= ? ORDER BY id").arg(kColumns),
        {store::isoDate(today)});
    while (q.next()) {
        const Row r = rowOf(q);
        QSet<QString> done;
        QSqlQuery h =
            store::exec(db, QStringLiteral("SELECT 日期 FROM 定期收支记录 WHERE 定期收支 = ? AND 日期 >= ?"),
                        {r.t.id, store::isoDate(r.t.next)});
        while (h.next())
            done.insert(h.value(0).toString());
        for (qint64 n = r.nextIndex;; ++n) {
            const QDate d = occurrence(r.t.schedule, n);
            if (!d.isValid() || d > today) break;
            if (d < r.t.next || done.contains(store::isoDate(d))) continue;
            out.push_back(
                {r.t.id, d, r.t.kind, r.t.category, r.t.subcategory, r.t.amount, r.t.account, r.t.remark});
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.date < b.date; });
    return out;
}

namespace {

// The template an occurrence belongs to, when it may still be decided: running, classified, and
// the date not passed over nor handled already.
std::optional<Row> openOccurrence(const QSqlDatabase& db, qint64 templateId, QDate date) {
    std::optional<Row> row = readTemplate(db, templateId);
    if (!row || row->t.paused || row->t.category.isEmpty() || !row->t.next.isValid() || date < row->t.next ||
        handled(db, templateId, date))
        return std::nullopt;
    return row;
}

void keep(const QSqlDatabase& db, const Row& row, QDate date, const QString& how, const QVariant& entryId) {
    store::exec(
        db, QStringLiteral("INSERT INTO 定期收支记录 (定期收支, 日期, 处理, 收支表id) VALUES (?, ?, ?, ?)"),
        {row.t.id, store::isoDate(date), how, entryId});
    if (date == row.t.next) setNext(db, row.t.id, row.t.schedule, row.nextIndex, {}, {});
}

} // namespace

entries::Outcome recordOccurrence(const QSqlDatabase& db, qint64 templateId, QDate date, qint64* entryId) {
    store::Transaction tr(db);
    const std::optional<Row> row = openOccurrence(db, templateId, date);
    if (!row) return entries::Outcome::NoSuchEntry;
    const Template& t = row->t;
    qint64 id = 0;
    const entries::Outcome o = entries::recordEntryWithin(
        db, t.kind, {date, t.category, t.subcategory, t.amount, t.account, t.remark}, &id);
    if (o != entries::Outcome::Done) return o;
    keep(db, *row, date, QStringLiteral("记账"), id);
    tr.commit();
    if (entryId) *entryId = id;
    return entries::Outcome::Done;
}

entries::Outcome skipOccurrence(const QSqlDatabase& db, qint64 templateId, QDate date) {
    store::Transaction tr(db);
    const std::optional<Row> row = openOccurrence(db, templateId, date);
    if (!row) return entries::Outcome::NoSuchEntry;
    keep(db, *row, date, QStringLiteral("跳过"), QVariant());
    tr.commit();
    return entries::Outcome::Done;
}

} // namespace planning
