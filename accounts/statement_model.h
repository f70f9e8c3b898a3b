// The statement of one account: every movement of its money over a range of days, newest first,
// with the balance after each. Its number of rows and its totals come from aggregates over the
// indexes; the rows are read, a chunk of each source at a time, only as far as the grid has
// scrolled, and merged in date order, which gives each its balance on the way.
#pragma once

#include "accounts/statement_ops.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QVariantList>
#include <array>

namespace accounts {

class StatementModel : public QSqlQueryModel {
public:
    explicit StatementModel(QObject* parent = nullptr);

    // Lists the account with this id over the range. Columns: 日期, 类别, 摘要, 收入金额, 支出金额 (fen,
    // empty where the row moves nothing that way), 余额 (fen, after the row), 备注, and for the
    // windows 源 (a StatementSource), id (the row's id in its table) and 借贷id (the loan of a
    // repayment, collection or loan row). An account that is gone lists nothing.
    void list(const QSqlDatabase& db, qint64 accountId, const StatementRange& range);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

    // The footer's figures: money in, money out over the listed rows, and their number.
    QVariantList totals() const { return {moneyIn_, moneyOut_, qint64(total_)}; }
    // The account's name and balance as they were when listed.
    QString accountName() const { return name_; }
    store::Money balance() const { return store::Money::fromFen(balance_); }
    // The balance before the oldest listed row.
    store::Money balanceBefore() const { return store::Money::fromFen(before_); }

    struct Row {
        QString date;
        int source = 0;
        qint64 id = 0;
        QString kind;
        QString detail;
        QVariant in, out;
        QString note;
        QVariant loan;
        qint64 balance = 0;
        qint64 net() const { return in.toLongLong() - out.toLongLong(); }
    };
    // Row r, read when it has not been yet (a default row beyond the end).
    Row rowAt(int r) const;

private:
    struct Feed {
        QList<Row> buffer;
        qsizetype next = 0;
        bool exhausted = false;
        QString lastDate;
        qint64 lastId = 0;
        int chunk = 64;
    };
    void refill(int source) const;
    bool take() const;
    bool rowsUpTo(int r) const;

    QSqlDatabase db_;
    qint64 accountId_ = 0;
    QString name_;
    QString from_, to_;
    qint64 balance_ = 0;
    qint64 before_ = 0;
    qint64 moneyIn_ = 0, moneyOut_ = 0;
    int total_ = 0;
    // The rows made here rather than read: where the recorded history starts, the opening amount.
    QList<Row> synthetic_;
    mutable std::array<Feed, 5> feeds_;
    mutable qsizetype syntheticNext_ = 0;
    mutable QList<Row> rows_;
    mutable qint64 running_ = 0;
};

} // namespace accounts
