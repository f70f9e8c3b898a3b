// Finding records of every kind at once: the words of a search, the records that match them newest
// first, a screenful at a time, and their counts and sums per kind.
#pragma once

#include "store/money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

namespace search {

// The kinds of record a search finds, in the order they stand within one day.
enum class Kind { Income = 0, Expense = 1, Borrowing = 2, Lending = 3 };
inline constexpr int kKinds = 4;

// "收入", "支出", "借入", "借出".
QString kindName(Kind kind);

struct Filter {
    // Words separated by blanks; every word must match.
    QString text;
    // Both ends included; nothing for an open end.
    std::optional<QDate> from, to;
    std::array<bool, kKinds> kinds{true, true, true, true};
    std::optional<store::Money> least, most;
};

// One found record: what the result list shows of it.
struct Hit {
    Kind kind = Kind::Income;
    qint64 id = 0;
    QString date; // yyyy-MM-dd
    // Category and Subcategory of an entry; empty for a loan.
    QString category, subcategory;
    // The lender or borrower of a loan; empty for an entry.
    QString person;
    store::Money amount;
    QString account;
    QString remark;
};

struct Totals {
    std::array<qint64, kKinds> counts{};
    std::array<store::Money, kKinds> sums{};
    qint64 count() const { return counts[0] + counts[1] + counts[2] + counts[3]; }
};

// The words of a search text: split at blanks (full-width ones too), each kept once, ASCII letters
// in lower case, as the search compares them.
QStringList wordsOf(const QString& text);

// The amount a word names when it is a plain decimal number of at most two decimals above 0
// ("28.5", "28.50", "28"); nothing otherwise.
std::optional<store::Money> amountOf(const QString& word);

// One search over the ledger. For each kind of entry the words decide the way: when the rarest word
// has few candidates of that kind (through the remark index, the classification, account and amount
// indexes), only those entries are read; otherwise the kind is read newest first, where matches are
// then plentiful. Loans, far fewer, are always read newest first.
class Search {
public:
    // Above this many candidates a word is common: reading newest first finds a screenful sooner.
    static constexpr int kCandidateLimit = 4000;

    // candidateLimit: above this many candidates a word counts as common.
    Search(const QSqlDatabase& db, const Filter& filter, int candidateLimit = kCandidateLimit);
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // Nothing to look for: no words.
    bool isEmpty() const;
    const QStringList& words() const;
    // The next matches, at most n, newest date first; within a day income, expense, Borrowings,
    // Lendings, each newest recorded first. Empty once every match has been given.
    QList<Hit> next(int n);
    bool atEnd() const;
    // The number and the sum of the amounts of every match, per kind.
    Totals totals() const;
    // Whether the entries of a kind are read through their candidates (the rarest word is rare).
    bool throughCandidates(Kind kind) const;

private:
    struct State;
    std::unique_ptr<State> d;
};

// Every column of the record behind a hit, as the correction windows read a list's row; an empty
// record when it is gone.
QSqlRecord recordOf(const QSqlDatabase& db, Kind kind, qint64 id);

// Where the remark index and the entries' remarks disagree (a piece indexed for an entry whose
// remark lacks it, or missing for one whose remark has it); empty when they agree.
QStringList indexDifferences(const QSqlDatabase& db);

} // namespace search
