// Recurring income and expense: templates with a schedule, the occurrences that fall due, and
// recording or skipping them. An occurrence is known by its template and date; once recorded or
// skipped it is kept, so no restart, second start or clock set back offers it again.
#pragma once

#include "entries/entry_ops.h"
#include "store/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace planning {

enum class Unit { Day, Week, Month, Year };
// The stored names: 日, 周, 月, 年.
QString unitText(Unit unit);

struct Schedule {
    Unit unit = Unit::Month;
    int every = 1;      // 1 … 999 units between occurrences
    int dayOfMonth = 1; // months only: 1 … 31; beyond a month's end means its last day
    QDate start;
    QDate end;     // invalid: no end date
    int count = 0; // 0: no limit on the number of occurrences
};

// The n-th occurrence (n from 0), or an invalid date past the end date or the count. Every
// occurrence is counted from the start, so a clamped month end never shifts the later ones.
QDate occurrence(const Schedule& s, qint64 n);

struct Template {
    qint64 id = 0;
    entries::Kind kind = entries::Kind::Expense;
    QString category; // empty once its classification was deleted
    QString subcategory;
    store::Money amount;
    QString account;
    QString remark;
    Schedule schedule;
    bool paused = false;
    QString pauseReason;
    QDate next; // the first occurrence neither recorded nor skipped; invalid when none is left
};

enum class PlanOutcome {
    Done,
    NotPositive,    // an amount not above 0.00
    BeyondLimit,    // an amount above Money::limit()
    BadSchedule,    // every or day out of range, no start, an end before the start
    NoSuchCategory, // the Category and Subcategory do not exist
    NoSuchAccount,  // the settlement account does not exist
    NoSuchTemplate, // deleted meanwhile
    NeedsCategory,  // resuming a template whose classification was deleted
};

// The templates in the order they were made.
std::vector<Template> templates(const QSqlDatabase& db);

[[nodiscard]] PlanOutcome addTemplate(const QSqlDatabase& db, const Template& t, qint64* newId = nullptr);
// Changes what a template records and its schedule. A changed schedule starts after the latest
// occurrence already recorded or skipped; what was still open under the old one is no longer due.
// A paused template whose classification was deleted stays paused until it is resumed.
[[nodiscard]] PlanOutcome changeTemplate(const QSqlDatabase& db, const Template& t);
// Pauses a template, or resumes it: occurrences that fell within the pause are passed over, the
// next is the first on or after today.
[[nodiscard]] PlanOutcome pauseTemplate(const QSqlDatabase& db, qint64 id, bool pause, QDate today);
// Deletes a template and its occurrence dates; the entries it recorded stay.
[[nodiscard]] PlanOutcome deleteTemplate(const QSqlDatabase& db, qint64 id);

struct Occurrence {
    qint64 templateId = 0;
    QDate date;
    entries::Kind kind = entries::Kind::Expense;
    QString category;
    QString subcategory;
    store::Money amount;
    QString account;
    QString remark;
};

// Every occurrence up to today of every running template that was neither recorded nor skipped,
// by date then template. Reads only the templates whose next occurrence has come.
std::vector<Occurrence> dueOccurrences(const QSqlDatabase& db, QDate today);

// Records an occurrence as an ordinary entry through the entry operations, with their rules, and
// keeps its date, in one transaction. Refused (nothing written, the occurrence stays due) with the
// entry operations' outcomes, Overdraw among them; NoSuchEntry when the template is gone or paused
// or the occurrence was handled meanwhile. The entry's id goes to *entryId when given.
[[nodiscard]] entries::Outcome recordOccurrence(const QSqlDatabase& db, qint64 templateId, QDate date,
                                                qint64* entryId = nullptr);
// Keeps an occurrence as skipped. NoSuchEntry as above.
[[nodiscard]] entries::Outcome skipOccurrence(const QSqlDatabase& db, qint64 templateId, QDate date);

} // namespace planning
