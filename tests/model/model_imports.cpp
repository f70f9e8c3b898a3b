// The reference model's part for bill imports: a small bill of payments and income booked on one
// account (rows of orders already imported pass by, a row that would overdraw refuses the whole
// import), and the undo of the latest import.
#include "imports/import_ops.h"
#include "reference_model.h"
#include "support/import_bill.h"

#include <algorithm>

namespace model {

namespace {

// Names match the model side, which returns Done, Overdraw, NoAccount or Nothing.
QString outcomeName(imports::BookOutcome o) {
    switch (o) {
    case imports::BookOutcome::Done: return QStringLiteral("Done");
    case imports::BookOutcome::Overdraw: return QStringLiteral("Overdraw");
    case imports::BookOutcome::NoAccount: return QStringLiteral("NoAccount");
    case imports::BookOutcome::Nothing: return QStringLiteral("Nothing");
    case imports::BookOutcome::Refused: return QStringLiteral("Refused");
    }
    return QStringLiteral("?");
}

struct Row {
    QString when;  // yyyy-MM-dd HH:mm
    bool income = false;
    QString type;
    QString counterparty;
    qint64 fen = 0;
    // Together with fen this forms the key that marks a row as already imported.
    QString order;
};

Step importBill(Rng& rng, const Model& m0) {
    const QString account = accountName(rng);
    static const QStringList types{QStringLiteral("餐饮美食"), QStringLiteral("日用百货"), QStringLiteral("交通出行")};
    // Amounts scale with the account: its available sum, at least 100, or 5000 for a name no model
    // account has. With 1000 available each row draws 1 to 550 fen, so two or three expenses can
    // overdraw.
    qint64 around = 5000;
    for (const Account& x : m0.accounts)
        if (x.name == account) around = std::max<qint64>(x.available(), 100);
    std::vector<Row> rows;
    const int n = int(between(rng, 1, 3));
    for (int i = 0; i < n; ++i) {
        Row r;
        // The hour runs from 10 to 23 and the day is zero-padded, as in "2026-05-07 14:00". The
        // text therefore sorts as time, which the model's ordering relies on.
        r.when = QStringLiteral("2026-05-%1 %2:00").arg(between(rng, 1, 28), 2, 10, QLatin1Char('0')).arg(between(rng, 10, 23));
        r.income = rng() % 4 == 0;
        r.type = r.income ? QStringLiteral("收入") : pick(rng, types);
        r.counterparty = QStringLiteral("商户%1").arg(between(rng, 1, 3));
        r.fen = between(rng, 1, around / 2 + 50);
        // Only twelve order numbers exist, so repeats within a bill and across imports happen
        // often and reach the already-imported skip.
        r.order = QStringLiteral("M%1").arg(between(rng, 1, 12));
        rows.push_back(r);
    }
    QStringList text;
    for (const Row& r : rows)
        text << QStringLiteral("%1 %2 %3 %4").arg(r.order, r.when, r.income ? QStringLiteral("收入") : QStringLiteral("支出"),
                                                  money(r.fen));
    return {QStringLiteral("import a bill on %1: %2").arg(account, text.join(QStringLiteral("; "))),
            [=](const QSqlDatabase& db) {
                std::vector<imports::BillRow> bill;
                for (const Row& r : rows)
                    bill.push_back(testbill::row(r.when, r.type, r.counterparty, r.fen, r.order, QString(),
                                                 r.income ? imports::Direction::In : imports::Direction::Out));
                imports::Preview p = imports::makePreview(db, testbill::bill(bill), account, testbill::standIn);
                // Rows like hand-typed entries are imported all the same: the model knows no lookalikes.
                for (imports::PreviewRow& r : p.rows)
                    r.link = false;
                return outcomeName(imports::book(db, p, QStringLiteral("model.csv")).outcome);
            },
            [=](Model& m) {
                // The rows that book: not imported before, once each, in the order they happened
                // (a bill lists the newest first, so rows of one moment go by the reverse of it).
                std::vector<int> order(rows.size());
                for (int i = 0; i < int(rows.size()); ++i)
                    order[size_t(i)] = i;
                // Earlier times come first. Rows at the same moment go by descending index, so
                // rows 0 and 2 at one time book as 2, then 0.
                std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
                    return rows[size_t(x)].when != rows[size_t(y)].when ? rows[size_t(x)].when < rows[size_t(y)].when : x > y;
                });
                // A copy, so an import that is refused leaves m.importedRows untouched.
                QSet<QString> seen = m.importedRows;
                // Order and amount together, such as "M3|1250". The same order with another amount
                // is a different row.
                auto key = [](const Row& r) { return r.order + QLatin1Char('|') + QString::number(r.fen); };
                std::vector<int> books;
                for (const int i : order) {
                    // A key seen before, from an earlier import or an earlier row of this bill,
                    // books nothing.
                    if (seen.contains(key(rows[size_t(i)]))) continue;
                    seen.insert(key(rows[size_t(i)]));
                    books.push_back(i);
                }
                // Nothing is decided before the account is looked up, so a bill whose rows were
                // all imported reports Nothing even on a missing account.
                if (books.empty()) return QStringLiteral("Nothing");
                Account* acc = m.account(account);
                if (!acc) return QStringLiteral("NoAccount");
                // Runs the rows in time order on a copy, so an income earlier in time can fund a
                // later payment. An Overdraw midway leaves the real account as it was.
                Account probe = *acc;
                for (const int i : books) {
                    const Row& r = rows[size_t(i)];
                    if (!r.income && !probe.mayGive(r.fen)) return QStringLiteral("Overdraw");
                    Model::move(probe, r.income ? Income : Expense, r.fen);
                }
                // Missing classifications are made in the bill's order, then the entries in time order.
                std::vector<int> byFile = books;
                // Classifications follow the bill's row order, unlike the entries below, which
                // follow books' time order.
                std::sort(byFile.begin(), byFile.end());
                for (const int i : byFile) {
                    const Row& r = rows[size_t(i)];
                    Classification& c = r.income ? m.income : m.expense;
                    if (!c.hasCategory(r.type)) c.categories << r.type;
                    // Each imported type gets the subcategory 其他, and the entries below use that
                    // pair.
                    if (!c.hasPair(r.type, QStringLiteral("其他"))) c.subcategories << std::pair{r.type, QStringLiteral("其他")};
                }
                // The batch keeps the new entry ids and row keys, which undoImport needs to take
                // this import back out.
                Model::ImportBatch batch;
                for (const int i : books) {
                    const Row& r = rows[size_t(i)];
                    Entry e;
                    e.id = ++m.lastEntryId;
                    // Keeps the yyyy-MM-dd part of the time.
                    e.date = r.when.left(10);
                    e.income = r.income;
                    e.category = r.type;
                    e.subcategory = QStringLiteral("其他");
                    e.amount = r.fen;
                    e.account = account;
                    e.note = imports::remarkOf(r.counterparty, r.counterparty + QStringLiteral("的商品"));
                    m.entries.append(e);
                    // Booked on the real account now that the probe has passed every row.
                    Model::move(*acc, r.income ? Income : Expense, r.fen);
                    batch.entries << e.id;
                    batch.rows << key(r);
                    m.importedRows.insert(key(r));
                }
                m.imports.append(batch);
                return QStringLiteral("Done");
            }};
}

// Only the latest import can be undone; the random source and the model are not needed to draw
// this step.
Step undoImport(Rng&, const Model&) {
    return {QStringLiteral("undo the latest import"),
            [](const QSqlDatabase& db) {
                switch (imports::undoLatestImport(db)) {
                case imports::UndoOutcome::Done: return QStringLiteral("Done");
                case imports::UndoOutcome::NoImport: return QStringLiteral("NoImport");
                case imports::UndoOutcome::Overdraw: return QStringLiteral("Overdraw");
                }
                return QStringLiteral("?");
            },
            [](Model& m) {
                if (m.imports.isEmpty()) return QStringLiteral("NoImport");
                // The last batch is copied, because next.imports.removeLast() would otherwise
                // destroy it while it is still read.
                const Model::ImportBatch batch = m.imports.last();
                // Its entries go, the newest first, each as they stand now (corrected or not); one
                // that was deleted meanwhile is passed by. Income already spent refuses it all.
                Model next = m;
                // Works on the copy next, and m is replaced only at the end, so an Overdraw
                // partway leaves the model whole.
                for (auto id = batch.entries.crbegin(); id != batch.entries.crend(); ++id) {
                    const auto at = std::find_if(next.entries.begin(), next.entries.end(),
                                                 [&](const Entry& e) { return e.id == *id; });
                    if (at == next.entries.end()) continue;
                    Account* acc = next.account(at->account);
                    // An entry whose account the model lacks is removed without any move.
                    if (acc) {
                        // Taking back an income needs the account to be able to give that amount;
                        // an expense going away puts money back.
                        if (at->income && !acc->mayGive(at->amount)) return QStringLiteral("Overdraw");
                        Model::move(*acc, at->income ? Income : Expense, -at->amount);
                    }
                    next.entries.erase(at);
                }
                // Freeing the keys lets the same bill rows be imported again later.
                for (const QString& k : batch.rows)
                    next.importedRows.remove(k);
                next.imports.removeLast();
                m = next;
                return QStringLiteral("Done");
            }};
}

} // namespace

// Importing is drawn with the number 6 and undoing with 2.
QList<StepMaker> importSteps() {
    return {{QStringLiteral("import a bill"), 6, importBill}, {QStringLiteral("undo an import"), 2, undoImport}};
}

} // namespace model
