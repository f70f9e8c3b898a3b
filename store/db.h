// Statement running over the ledger connection: errors become DbError, operations run in one
// transaction.
#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <stdexcept>

namespace store {

// A failed statement or connection step, carrying the engine's own text and, when the engine
// gave one, its result code (SQLITE_BUSY, SQLITE_FULL, ...; 0 when unknown).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, int code = 0);
    // The error of a failed Qt SQL call, with its full text and the engine's result code.
    explicit DbError(const QSqlError& error);
    QString text() const { return text_; }
    int code() const { return code_; }

private:
    QString text_;
    int code_ = 0;
};

// The fullest text of an error: the engine's message, or the driver's when the engine said
// nothing (a failed prepare or a lost connection leaves databaseText() empty).
QString errorText(const QSqlError& e);

// Whether a statement failed because another connection held the lock past the busy timeout.
bool lockedByAnother(const DbError& e);

// What a user can do about a failure, in one Chinese sentence: the ledger is used by another
// program, cannot be written, the disk is full, or the file is damaged. Empty for other failures.
QString failureAdvice(const DbError& e);

// Prepares and runs one statement with positional '?' parameters; throws DbError on failure.
// Values are always bound, never spliced into the text; a null QString is bound as empty text
// (only an invalid QVariant writes NULL).
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, std::initializer_list<QVariant> params = {});
// The same, for values gathered at run time.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params);

// The first column of the first row of a query, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, std::initializer_list<QVariant> params = {});

// Runs an operation's statements as one unit: commit() makes them land, leaving the scope without
// it (a thrown DbError) rolls every one of them back. The write lock is taken at the start
// (BEGIN IMMEDIATE): a transaction that first reads and later writes would otherwise meet another
// process's lock with a read lock already held, and SQLite then fails at once instead of waiting
// out the connection's busy timeout.
// Opened while another transaction runs on the connection, it is a savepoint inside it: commit()
// keeps its statements for the outer transaction to commit, leaving without commit() undoes only
// them. An operation that refuses thus leaves the work of a larger one (a bill's import) intact.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    void rollback() noexcept;

    QSqlDatabase db_;
    bool done_ = false;
    bool nested_ = false;
};

// While one lives, exec() on its connection, on this thread, keeps each statement it prepares and
// runs the same text again without preparing it anew: for operations that run the same few
// statements thousands of times (a bill's import and its undo), where preparing costs more than
// running. A query returned for a text is the same one the next run of that text uses, so its rows
// must be read before the text runs again; the operations read a query as far as they need before
// their next statement. Declare it after the operation's Transaction, so that it lets go of its
// statements before the transaction ends either way.
class StatementCache {
public:
    explicit StatementCache(const QSqlDatabase& db);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

private:
    friend QSqlQuery exec(const QSqlDatabase&, const QString&, const QVariantList&);
    QString connection_;
    QHash<QString, QSqlQuery> queries_;
    StatementCache* outer_ = nullptr;
};

} // namespace store
