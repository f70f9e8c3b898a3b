// The reference model's part for the records of transfers, repayments and collections: taking one
// back, and the check that the records and the running totals tell the same story.
#include "accounts/statement_ops.h"
#include "reference_model.h"
#include "store/db.h"

#include <QSqlQuery>

namespace model {

namespace {

// Adds to the reference model a step that takes back one recorded move, and the check of the
// ledger's 资金往来 rows against the model's moves. The ledger action calls accounts::undoMove and
// names its outcome. The model action predicts that name and, only on Done, reverses the totals
// the move changed and erases it. moveDifferences pairs rows with moves by position, then checks
// inside the ledger that running totals and loans' returned totals equal the sums of their rows.
QString outcomeName(accounts::UndoOutcome o) {
    switch (o) {
    case accounts::UndoOutcome::Done:
        return QStringLiteral("Done");
    case accounts::UndoOutcome::NoSuchMove:
        return QStringLiteral("NoSuchMove");
    case accounts::UndoOutcome::LoanGone:
        return QStringLiteral("LoanGone");
    case accounts::UndoOutcome::Overdraw:
        return QStringLiteral("Overdraw");
    }
    return QStringLiteral("?");
}

Loan* loanWithId(QList<Loan>& loans, qint64 id) {
    for (Loan& l : loans)
        if (l.id == id) return &l;
    return nullptr;
}

Step undoMove(Rng& rng, const Model& m0) {
    // Usually an existing move's id. When there are none, or one time in eight, it is the id one
    // past the last issued, which no move holds, so NoSuchMove comes up.
    const qint64 id = m0.moves.isEmpty() || rng() % 8 == 0
                          ? m0.lastMoveId + 1
                          : m0.moves.at(int(rng() % quint64(m0.moves.size()))).id;
    return {QStringLiteral("undo move #%1").arg(id),
            [=](const QSqlDatabase& db) { return outcomeName(accounts::undoMove(db, id)); },
            [=](Model& m) {
                const auto at = std::find_if(m.moves.begin(), m.moves.end(), [id](const Move& x) { return x.id == id; });
                if (at == m.moves.end()) return QStringLiteral("NoSuchMove");
                const Move mv = *at;
                Account* from = m.account(mv.from);
                Account* to = m.account(mv.to);
                // Undoing a transfer takes the amount back out of the receiving account, so that
                // account must be able to give it. Moving both totals by the negative amount
                // raises the source's balance and lowers the target's.
                if (mv.kind == QStringLiteral("转账")) {
                    if (!to || !to->mayGive(mv.amount)) return QStringLiteral("Overdraw");
                    Model::move(*from, TransferOut, -mv.amount);
                    Model::move(*to, TransferIn, -mv.amount);
                } else if (mv.kind == QStringLiteral("还款")) {
                    Loan* loan = loanWithId(m.borrowings, mv.loan);
                    if (!loan) return QStringLiteral("LoanGone");
                    loan->back -= mv.amount;
                    Model::move(*from, Repaid, -mv.amount);
                } else {
                    Loan* loan = loanWithId(m.lendings, mv.loan);
                    if (!loan) return QStringLiteral("LoanGone");
                    if (!to || !to->mayGive(mv.amount)) return QStringLiteral("Overdraw");
                    loan->back -= mv.amount;
                    Model::move(*to, Collected, -mv.amount);
                }
                m.moves.erase(at);
                return QStringLiteral("Done");
            }};
}

} // namespace

// Moves are appended with growing ids and erase keeps their order, so index i pairs equal ids
// until one side has a move the other lacks.
QStringList moveDifferences(const Model& m, const QSqlDatabase& db) {
    QStringList out;
    // COALESCE turns a missing account or loan into 0, the value the model stores for none, as in
    // a transfer's 借贷id.
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT id, 日期, 类别, COALESCE(转出账户, 0), COALESCE(转入账户, 0), "
                                                 "COALESCE(借贷id, 0), 金额, 备注 FROM 资金往来 ORDER BY id"));
    int i = 0;
    for (; q.next(); ++i) {
        if (i >= m.moves.size()) {
            out << QStringLiteral("资金往来 #%1 is not in the model").arg(q.value(0).toString());
            continue;
        }
        const Move& mv = m.moves.at(i);
        const QString who = QStringLiteral("资金往来 #%1").arg(mv.id);
        compare(out, who, "id", q.value(0).toLongLong(), mv.id);
        compare(out, who, "日期", q.value(1).toString(), mv.date);
        compare(out, who, "类别", q.value(2).toString(), mv.kind);
        compare(out, who, "转出账户", q.value(3).toLongLong(), mv.from);
        compare(out, who, "转入账户", q.value(4).toLongLong(), mv.to);
        compare(out, who, "借贷id", q.value(5).toLongLong(), mv.loan);
        compare(out, who, "金额", q.value(6).toLongLong(), mv.amount);
        compare(out, who, "备注", q.value(7).toString(), mv.remark);
    }
    // Here i is the number of ledger rows, so extra model moves are reported once, with both
    // counts.
    if (i < m.moves.size())
        out << QStringLiteral("资金往来: %1 rows in the ledger, %2 in the model").arg(i).arg(m.moves.size());

    // Within the ledger itself: every running total of moves is the sum of its records, and every
    // loan's returned total the sum of the repayments or collections recorded on it.
    QSqlQuery totals = store::exec(
        db, QStringLiteral(
                "SELECT 账户名称, 转入 - (SELECT COALESCE(SUM(金额), 0) FROM 资金往来 WHERE 类别 = '转账' AND 转入账户 = a.id), "
                "转出 - (SELECT COALESCE(SUM(金额), 0) FROM 资金往来 WHERE 类别 = '转账' AND 转出账户 = a.id), "
                "付还款 - (SELECT COALESCE(SUM(金额), 0) FROM 资金往来 WHERE 类别 = '还款' AND 转出账户 = a.id), "
                "收借款 - (SELECT COALESCE(SUM(金额), 0) FROM 资金往来 WHERE 类别 = '收款' AND 转入账户 = a.id) "
                "FROM 账户 a"));
    // Columns 1 to 4 are 转入, 转出, 付还款 and 收借款, each minus the sum of its kind of rows. Any nonzero
    // remainder is reported with its column number.
    while (totals.next())
        for (int c = 1; c <= 4; ++c)
            if (totals.value(c).toLongLong() != 0)
                out << QStringLiteral("账户 %1: running total %2 is %3 away from its records")
                           .arg(totals.value(0).toString())
                           .arg(c)
                           .arg(totals.value(c).toLongLong());
    // 借入's 偿还金额 is checked against 还款 rows and 借出's 收回金额 against 收款 rows. Each loan id whose total
    // differs is reported.
    for (const auto& [table, back, kind] :
         {std::tuple{"借入", "偿还金额", "还款"}, std::tuple{"借出", "收回金额", "收款"}}) {
        QSqlQuery l = store::exec(
            db, QStringLiteral("SELECT id FROM %1 l WHERE %2 <> (SELECT COALESCE(SUM(金额), 0) FROM 资金往来 "
                               "WHERE 类别 = '%3' AND 借贷id = l.id)")
                    .arg(QString::fromUtf8(table), QString::fromUtf8(back), QString::fromUtf8(kind)));
        while (l.next())
            out << QStringLiteral("%1 #%2: returned total differs from its records")
                       .arg(QString::fromUtf8(table), l.value(0).toString());
    }
    return out;
}

QList<StepMaker> moveSteps() {
    return {{QStringLiteral("undo move"), 12, undoMove}};
}

} // namespace model
