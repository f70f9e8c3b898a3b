// Booking bills on a small ledger: what each kind of row books, the method mapping, refunds, the
// balance rule, rows never booked twice, rows that look like hand-typed entries, rules, and the
// undo of an import. Bills are built by hand; a stand-in proposer reads each row's intent from its
// cells, so these tests judge the booking, not the reading.
#include "accounts/account_ops.h"
#include "entries/classification_ops.h"
#include "imports/import_ops.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"
#include "support/import_bill.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace imports;
using store::Money;

namespace {

const QString kBill = QStringLiteral("支付宝余额");
const QString kCard = QStringLiteral("招商银行 8705");
const QString kFund = QStringLiteral("余额宝");

Money yuan(double y) {
    return Money::fromFen(qRound64(y * 100));
}

BillRow row(const QString& when, const QString& type, const QString& counterparty, double amount,
            const QString& order, const QString& method = QString(), Direction d = Direction::Out,
            const QString& status = QStringLiteral("交易成功")) {
    return testbill::row(when, type, counterparty, yuan(amount).fen(), order, method, d, status);
}

Bill bill(std::vector<BillRow> rows) {
    return testbill::bill(std::move(rows));
}

Preview preview(const LedgerFixture& fx, const Bill& b) {
    return makePreview(fx.db(), b, QString(), testbill::standIn);
}

Money balance(const LedgerFixture& fx, const QString& account) {
    return fx.accountMoney(account, QStringLiteral("余额"));
}

int entryCount(const LedgerFixture& fx, const QString& kind) {
    return store::scalar(fx.db(), QStringLiteral("SELECT count(*) FROM 收支表 WHERE 收支类别 = ?"), {kind}).toInt();
}

// What the user sees of the ledger: every account's figures and every entry, ids aside.
QString figures(const LedgerFixture& fx) {
    QString out;
    QSqlQuery q = store::exec(fx.db(), QStringLiteral("SELECT * FROM 账户 ORDER BY id"));
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out += q.value(i).toString() + QLatin1Char(',');
    q = store::exec(fx.db(), QStringLiteral("SELECT 日期, 收支类别, 收入项目, 收入名称, 收入金额, 支出项目, 支出名称, "
                                           "支出金额, 结算账户, 备注 FROM 收支表 ORDER BY 日期, 备注, 收支类别"));
    while (q.next()) {
        out += QLatin1Char('\n');
        for (int i = 0; i < 10; ++i)
            out += q.value(i).toString() + QLatin1Char(',');
    }
    return out + QStringLiteral("\nmoves:") + QString::number(fx.count(QStringLiteral("资金往来")));
}

} // namespace

class TstImportOps : public QObject {
    Q_OBJECT

    std::unique_ptr<LedgerFixture> fx;

private Q_SLOTS:
    void init() {
        fx = std::make_unique<LedgerFixture>();
        fx->insertAccount(kBill, yuan(500));
        fx->insertAccount(kCard, yuan(1000));
        fx->insertAccount(kFund, yuan(0));
    }
    void cleanup() { fx.reset(); }

    // A month's bill: payments from two methods, income, a move, a refund of a payment in the same
    // bill (part, then the rest), a refund whose payment the ledger never saw, rows never booked.
    void eachKindBooks() {
        const Bill b = bill({
            row("2026-05-09 09:00", QStringLiteral("退款"), QStringLiteral("影院"), 20, QStringLiteral("B9_1"), QString(), Direction::Neutral),
            row("2026-05-08 09:00", QStringLiteral("退款"), QStringLiteral("书店"), 30, QStringLiteral("A1_2"), QString(), Direction::Neutral),
            row("2026-05-07 09:00", QStringLiteral("退款"), QStringLiteral("书店"), 10, QStringLiteral("A1_1"), QString(), Direction::Neutral),
            row("2026-05-06 09:00", QStringLiteral("转账:余额宝"), QStringLiteral("余额宝"), 100, QStringLiteral("T1")),
            row("2026-05-05 09:00", QStringLiteral("收入"), QStringLiteral("公司"), 50, QStringLiteral("I1"), QString(), Direction::In),
            row("2026-05-04 09:00", QStringLiteral("餐饮美食"), QStringLiteral("饭馆"), 0, QStringLiteral("Z1")),
            row("2026-05-03 09:00", QStringLiteral("餐饮美食"), QStringLiteral("饭馆"), 60, QStringLiteral("C1"), QString(),
                Direction::Out, QStringLiteral("交易关闭")),
            row("2026-05-02 09:00", QStringLiteral("日用百货"), QStringLiteral("超市"), 200, QStringLiteral("S1"),
                QStringLiteral("招商银行储蓄卡(8705)")),
            row("2026-05-01 09:00", QStringLiteral("文化休闲"), QStringLiteral("书店"), 40, QStringLiteral("A1")),
        });
        Preview p = preview(*fx, b);
        QCOMPARE(p.billAccount, kBill);
        QCOMPARE(p.rows[7].account, kCard);
        QCOMPARE(p.rows[3].account2, kFund);
        QCOMPARE(p.rows[5].skipWhy(), SkipWhy::Zero);
        QCOMPARE(p.rows[6].skipWhy(), SkipWhy::Unpaid);
        QCOMPARE(p.rows[2].refundRow, 8);
        QCOMPARE(p.rows[0].refundRow, -1);
        QVERIFY(p.rows[8].newCategory);
        QCOMPARE(p.rows[8].category, QStringLiteral("文化休闲"));
        QCOMPARE(p.rows[8].subcategory, QStringLiteral("其他"));
        const Totals t = totals(p);
        QCOMPARE(t.expense.count, 2);
        QCOMPARE(t.expense.sum, yuan(240));
        QCOMPARE(t.refund.count, 3);
        QCOMPARE(t.skip.count, 2);

        const BookResult r = book(fx->db(), p, QStringLiteral("bill.csv"));
        QCOMPARE(r.outcome, BookOutcome::Done);
        // The book refunded whole (10 then 30) is gone; the cinema's refund is income under 退款.
        QCOMPARE(entryCount(*fx, QStringLiteral("支出")), 1);
        QCOMPARE(entryCount(*fx, QStringLiteral("收入")), 2);
        QCOMPARE(store::scalar(fx->db(), QStringLiteral("SELECT 收入金额 FROM 收支表 WHERE 收入项目 = '退款' AND 收入名称 = '退款'"))
                     .toLongLong(),
                 2000);
        QCOMPARE(balance(*fx, kBill), yuan(500 + 50 - 100 + 20));
        QCOMPARE(balance(*fx, kCard), yuan(800));
        QCOMPARE(balance(*fx, kFund), yuan(100));
        QCOMPARE(fx->count(QStringLiteral("资金往来")), 1);
        QCOMPARE(history(fx->db()).size(), size_t(1));
        QCOMPARE(history(fx->db())[0].totals.expense.sum, yuan(240));
        QVERIFY_LEDGER(*fx);
    }

    // A partial refund lowers the payment; a later bill's refund finds the payment an earlier
    // import booked.
    void refundsAcrossImports() {
        QCOMPARE(book(fx->db(), preview(*fx, bill({row("2026-05-01 09:00", QStringLiteral("购物"), QStringLiteral("店"), 80,
                                                       QStringLiteral("P1"))})),
                      QStringLiteral("a.csv"))
                     .outcome,
                 BookOutcome::Done);
        const Preview p = preview(*fx, bill({row("2026-05-10 09:00", QStringLiteral("退款"), QStringLiteral("店"), 30,
                                                 QStringLiteral("P1_r"), QString(), Direction::Neutral)}));
        QVERIFY(p.rows[0].refundEntry != 0);
        QCOMPARE(book(fx->db(), p, QStringLiteral("b.csv")).outcome, BookOutcome::Done);
        QCOMPARE(store::scalar(fx->db(), QStringLiteral("SELECT 支出金额 FROM 收支表")).toLongLong(), 5000);
        QCOMPARE(entryCount(*fx, QStringLiteral("收入")), 0);
        QCOMPARE(balance(*fx, kBill), yuan(450));
        QVERIFY_LEDGER(*fx);
    }

    void methodMapping() {
        const QSqlDatabase db = fx->db();
        QVERIFY(accounts::addAccount(db, QStringLiteral("花呗"), Money(), QString(), {true, yuan(2000)}) ==
                accounts::Outcome::Done);
        QCOMPARE(proposeAccount(db, Service::Alipay, QStringLiteral("招商银行储蓄卡(8705)"), kBill), kCard);
        QCOMPARE(proposeAccount(db, Service::Alipay, QStringLiteral("中信银行信用卡(6428)"), kBill), kBill);
        QCOMPARE(proposeAccount(db, Service::Alipay, QStringLiteral("花呗分期(3期)"), kBill), QStringLiteral("花呗"));
        QCOMPARE(proposeAccount(db, Service::Alipay, QStringLiteral("余额宝"), kBill), kFund);
        QCOMPARE(proposeAccount(db, Service::Alipay, QStringLiteral("账户余额"), kBill), kBill);

        // The user maps the card method to another account: remembered, through a rename, and
        // forgotten with the account.
        Preview p = preview(*fx, bill({row("2026-05-02 09:00", QStringLiteral("购物"), QStringLiteral("店"), 10,
                                           QStringLiteral("M1"), QStringLiteral("招商银行储蓄卡(8705)"))}));
        fx->insertAccount(QStringLiteral("家用卡"), yuan(100));
        p.methods[QStringLiteral("招商银行储蓄卡(8705)")] = QStringLiteral("家用卡");
        applyMethods(p);
        refreshPreview(db, p);
        QCOMPARE(p.rows[0].account, QStringLiteral("家用卡"));
        QCOMPARE(book(db, p, QStringLiteral("m.csv")).outcome, BookOutcome::Done);
        QCOMPARE(balance(*fx, QStringLiteral("家用卡")), yuan(90));
        const qint64 id = store::scalar(db, QStringLiteral("SELECT id FROM 账户 WHERE 账户名称 = '家用卡'")).toLongLong();
        QVERIFY(accounts::renameAccount(db, id, QStringLiteral("共同卡"), QString()) == accounts::Outcome::Done);
        QCOMPARE(proposeAccount(db, Service::Alipay, QStringLiteral("招商银行储蓄卡(8705)"), kBill), QStringLiteral("共同卡"));
        QCOMPARE(proposeAccount(db, Service::Wechat, QStringLiteral("招商银行储蓄卡(8705)"), kBill), kCard);
        QCOMPARE(undoLatestImport(db), UndoOutcome::Done);
        QVERIFY(accounts::deleteAccount(db, id) == accounts::Outcome::Done);
        QCOMPARE(proposeAccount(db, Service::Alipay, QStringLiteral("招商银行储蓄卡(8705)"), kBill), kCard);
    }

    // Own-account moves: between two accounts a recorded transfer, within one nothing.
    void ownMoves() {
        Preview p = preview(*fx, bill({
            row("2026-05-02 09:00", QStringLiteral("转账:余额"), QStringLiteral("提现"), 30, QStringLiteral("W2")),
            row("2026-05-01 09:00", QStringLiteral("转账:招商银行储蓄卡(8705)"), QStringLiteral("提现"), 40, QStringLiteral("W1")),
        }));
        QCOMPARE(p.rows[0].skipWhy(), SkipWhy::SameAccount);
        QCOMPARE(p.rows[1].effectiveKind(), Kind::Transfer);
        QCOMPARE(book(fx->db(), p, QStringLiteral("w.csv")).outcome, BookOutcome::Done);
        QCOMPARE(balance(*fx, kBill), yuan(460));
        QCOMPARE(balance(*fx, kCard), yuan(1040));
        QCOMPARE(store::scalar(fx->db(), QStringLiteral("SELECT 金额 FROM 资金往来 WHERE 类别 = '转账'")).toLongLong(), 4000);
        // A payment the service calls 支出 the user turns into a move to an account of their own.
        p = preview(*fx, bill({row("2026-05-03 09:00", QStringLiteral("转账红包"), QStringLiteral("自己"), 25, QStringLiteral("W3"))}));
        p.rows[0].kind = Kind::Transfer;
        p.rows[0].account2 = kFund;
        p.rows[0].accountChosen = true;
        refreshPreview(fx->db(), p);
        QCOMPARE(book(fx->db(), p, QStringLiteral("w2.csv")).outcome, BookOutcome::Done);
        QCOMPARE(balance(*fx, kFund), yuan(25));
        QVERIFY_LEDGER(*fx);
    }

    // A row that would overdraw is marked with the balance it would reach; nothing books until it
    // is skipped, and the rows after it are judged as if it were not there.
    void overdraw() {
        Preview p = preview(*fx, bill({
            row("2026-05-03 09:00", QStringLiteral("购物"), QStringLiteral("店"), 400, QStringLiteral("O3")),
            row("2026-05-02 09:00", QStringLiteral("购物"), QStringLiteral("店"), 600, QStringLiteral("O2")),
            row("2026-05-01 09:00", QStringLiteral("购物"), QStringLiteral("店"), 50, QStringLiteral("O1")),
        }));
        QCOMPARE(overdrawCount(p), 1);
        QCOMPARE(p.rows[1].overdraw, std::optional<Money>(yuan(-150)));
        QCOMPARE(p.rows[1].overdrawAccount, kBill);
        const QString before = figures(*fx);
        const BookResult refused = book(fx->db(), p, QStringLiteral("o.csv"));
        QCOMPARE(refused.outcome, BookOutcome::Overdraw);
        QCOMPARE(refused.failedRow, 1);
        QCOMPARE(figures(*fx), before);
        QCOMPARE(fx->count(QStringLiteral("导入记录")), 0);
        p.rows[1].kind = Kind::Skip;
        p.rows[1].skip = SkipWhy::ByUser;
        refreshPreview(fx->db(), p);
        QCOMPARE(overdrawCount(p), 0);
        QCOMPARE(book(fx->db(), p, QStringLiteral("o.csv")).outcome, BookOutcome::Done);
        QCOMPARE(balance(*fx, kBill), yuan(50));
    }

    // The same bill again adds nothing; an overlapping one only its new rows.
    void onceOnly() {
        const BillRow paid = row("2026-05-01 09:00", QStringLiteral("购物"), QStringLiteral("店"), 10, QStringLiteral("D1"));
        BillRow noNumber = row("2026-05-02 09:00", QStringLiteral("购物"), QStringLiteral("摊"), 5, QString());
        QCOMPARE(book(fx->db(), preview(*fx, bill({noNumber, paid})), QStringLiteral("1.csv")).outcome, BookOutcome::Done);
        Preview again = preview(*fx, bill({noNumber, paid}));
        QCOMPARE(again.rows[0].skipWhy(), SkipWhy::Imported);
        QCOMPARE(again.rows[1].skipWhy(), SkipWhy::Imported);
        QCOMPARE(book(fx->db(), again, QStringLiteral("1.csv")).outcome, BookOutcome::Nothing);
        const BillRow later = row("2026-05-03 09:00", QStringLiteral("购物"), QStringLiteral("店"), 7, QStringLiteral("D3"));
        noNumber.time = noNumber.time.addSecs(60); // another payment at the same stall
        const Preview overlap = preview(*fx, bill({later, noNumber, paid}));
        QCOMPARE(totals(overlap).expense.count, 2);
        QCOMPARE(book(fx->db(), overlap, QStringLiteral("2.csv")).outcome, BookOutcome::Done);
        QCOMPARE(entryCount(*fx, QStringLiteral("支出")), 4);
        QVERIFY_LEDGER(*fx);
    }

    // A row like an entry typed by hand: linked, it books nothing and the entry takes the order
    // number; imported anyway, it books.
    void lookalikes_data() {
        QTest::addColumn<bool>("link");
        QTest::newRow("linked") << true;
        QTest::newRow("imported anyway") << false;
    }
    void lookalikes() {
        QFETCH(bool, link);
        fx->bookEntry(QStringLiteral("2026-05-02"), false, 1234, kBill);
        const qint64 typed = store::scalar(fx->db(), QStringLiteral("SELECT max(id) FROM 收支表")).toLongLong();
        const Bill b = bill({row("2026-05-01 20:00", QStringLiteral("餐饮美食"), QStringLiteral("食堂"), 12.34, QStringLiteral("L1"))});
        Preview p = preview(*fx, b);
        QCOMPARE(p.rows[0].duplicateOf, typed);
        QVERIFY(p.rows[0].duplicateText.contains(QStringLiteral("2026/5/2")));
        QVERIFY(p.rows[0].duplicateText.contains(QStringLiteral("午餐")));
        p.rows[0].link = link;
        QCOMPARE(book(fx->db(), p, QStringLiteral("l.csv")).outcome, BookOutcome::Done);
        QCOMPARE(entryCount(*fx, QStringLiteral("支出")), link ? 1 : 2);
        QCOMPARE(balance(*fx, kBill), yuan(500) - Money::fromFen(link ? 1234 : 2468));
        QCOMPARE(preview(*fx, b).rows[0].skipWhy(), SkipWhy::Imported);
        // Once linked or imported, the typed entry is no longer offered to another row.
        if (link) {
            const Preview other = preview(*fx, bill({row("2026-05-02 08:00", QStringLiteral("餐饮美食"), QStringLiteral("食堂"),
                                                         12.34, QStringLiteral("L2"))}));
            QCOMPARE(other.rows[0].duplicateOf, qint64(0));
        }
        QVERIFY_LEDGER(*fx);
    }

    // A rule asked for at import files later rows first and follows a rename of its classification.
    void rules() {
        Preview p = preview(*fx, bill({row("2026-05-01 09:00", QStringLiteral("餐饮美食"), QStringLiteral("瑞幸咖啡"), 9,
                                           QStringLiteral("R1"))}));
        p.rows[0].category = QStringLiteral("饮食");
        p.rows[0].subcategory = QStringLiteral("咖啡");
        refreshPreview(fx->db(), p);
        QVERIFY(p.rows[0].newCategory);
        QCOMPARE(book(fx->db(), p, QStringLiteral("r.csv"), {{QStringLiteral("瑞幸"), false, QStringLiteral("饮食"), QStringLiteral("咖啡")}})
                     .outcome,
                 BookOutcome::Done);
        QVERIFY(entries::renameSubcategory(fx->db(), entries::expenseTables(), QStringLiteral("饮食"), QStringLiteral("咖啡"),
                                           QStringLiteral("饮品")) == entries::ClassOutcome::Done);
        const Preview next = preview(*fx, bill({row("2026-05-05 09:00", QStringLiteral("餐饮美食"), QStringLiteral("瑞幸咖啡 店"),
                                                    9, QStringLiteral("R2"))}));
        QCOMPARE(next.rows[0].subcategory, QStringLiteral("饮品"));
        QVERIFY(!next.rows[0].newSubcategory);
    }

    // A refusal halfway through leaves the ledger as it was.
    void wholeOrNothing() {
        Preview p = preview(*fx, bill({
            row("2026-05-02 09:00", QStringLiteral("转账:余额宝"), QStringLiteral("转入"), 10, QStringLiteral("H2")),
            row("2026-05-01 09:00", QStringLiteral("购物"), QStringLiteral("店"), 10, QStringLiteral("H1")),
        }));
        QVERIFY(accounts::deleteAccount(fx->db(), store::scalar(fx->db(), QStringLiteral("SELECT id FROM 账户 WHERE 账户名称 = ?"),
                                                                 {kFund}).toLongLong()) == accounts::Outcome::Done);
        const QString before = figures(*fx);
        const BookResult r = book(fx->db(), p, QStringLiteral("h.csv"));
        QCOMPARE(r.outcome, BookOutcome::NoAccount);
        QCOMPARE(r.failedRow, 0);
        QCOMPARE(figures(*fx), before);
        QCOMPARE(fx->count(QStringLiteral("导入记录")) + fx->count(QStringLiteral("导入账单行")) +
                     fx->count(QStringLiteral("支出项目")),
                 0);
    }

    // Undo puts back every figure: payments, refunds that lowered or deleted them, moves, links.
    void undo() {
        fx->bookEntry(QStringLiteral("2026-04-30"), false, 1000, kBill);
        QCOMPARE(book(fx->db(), preview(*fx, bill({row("2026-05-01 09:00", QStringLiteral("购物"), QStringLiteral("店"), 80,
                                                       QStringLiteral("U1"))})),
                      QStringLiteral("u1.csv"))
                     .outcome,
                 BookOutcome::Done);
        const QString before = figures(*fx);
        const Preview p = preview(*fx, bill({
            row("2026-05-06 09:00", QStringLiteral("退款"), QStringLiteral("店"), 80, QStringLiteral("U1_1"), QString(), Direction::Neutral),
            row("2026-05-05 09:00", QStringLiteral("退款"), QStringLiteral("摊"), 15, QStringLiteral("U3_1"), QString(), Direction::Neutral),
            row("2026-05-04 09:00", QStringLiteral("购物"), QStringLiteral("摊"), 15, QStringLiteral("U3")),
            row("2026-05-03 09:00", QStringLiteral("转账:余额宝"), QStringLiteral("转入"), 100, QStringLiteral("U2")),
            row("2026-04-30 12:00", QStringLiteral("餐饮"), QStringLiteral("食堂"), 10, QStringLiteral("U4")),
            row("2026-05-02 09:00", QStringLiteral("收入"), QStringLiteral("公司"), 70, QStringLiteral("U5"), QString(), Direction::In),
        }));
        QVERIFY(p.rows[4].duplicateOf);
        QCOMPARE(book(fx->db(), p, QStringLiteral("u2.csv")).outcome, BookOutcome::Done);
        QCOMPARE(entryCount(*fx, QStringLiteral("支出")), 1); // the typed one; the shop and the stall refunded whole
        QCOMPARE(undoLatestImport(fx->db()), UndoOutcome::Done);
        QCOMPARE(figures(*fx), before);
        QCOMPARE(history(fx->db()).size(), size_t(1));
        QVERIFY_LEDGER(*fx);
        // The rows can be imported again, and the typed entry is offered again.
        const Preview again = preview(*fx, bill({row("2026-04-30 12:00", QStringLiteral("餐饮"), QStringLiteral("食堂"), 10,
                                                     QStringLiteral("U4"))}));
        QVERIFY(again.rows[0].duplicateOf);
        // The refund of the shop, undone, comes back with the payment the first import booked.
        QCOMPARE(undoLatestImport(fx->db()), UndoOutcome::Done);
        QCOMPARE(undoLatestImport(fx->db()), UndoOutcome::NoImport);
        QCOMPARE(entryCount(*fx, QStringLiteral("支出")), 1);
    }

    // The services' real bills, read and booked whole: every account moves by exactly the income,
    // less the payments, plus the refunds the preview shows (moves net to nothing), the ledger keeps
    // its invariants, and the same file again adds nothing.
    void sampleBills_data() {
        QTest::addColumn<QString>("file");
        for (const char* f : {"alipay-web-2019.csv", "alipay-app-2021.csv", "alipay-app-2023.csv", "wechat-2019.csv",
                              "wechat-2025.xlsx", "wechat-2026.xlsx"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void sampleBills() {
        QFETCH(QString, file);
        QFile f(QStringLiteral(YUNSHAN_BILLS "/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const ReadResult read = readBill(f.readAll());
        QCOMPARE(read.status, ReadStatus::Ok);
        const QSqlDatabase db = fx->db();
        fx->insertAccount(QStringLiteral("微信零钱"), yuan(100000));
        // Every account holds enough: the bills move money out of 余额宝 and cards too.
        store::exec(db, QStringLiteral("UPDATE 账户 SET 起始金额 = 10000000, 余额 = 10000000"));
        const Preview p = makePreview(db, read.bill, QString());
        QCOMPARE(p.billAccount, read.bill.service == Service::Alipay ? kBill : QStringLiteral("微信零钱"));
        QCOMPARE(overdrawCount(p), 0);
        const Totals t = totals(p);
        QVERIFY(t.expense.count > 0);
        const qint64 before = store::scalar(db, QStringLiteral("SELECT sum(余额) FROM 账户")).toLongLong();
        QCOMPARE(book(db, p, file).outcome, BookOutcome::Done);
        const qint64 after = store::scalar(db, QStringLiteral("SELECT sum(余额) FROM 账户")).toLongLong();
        QCOMPARE(after - before, (t.income.sum - t.expense.sum + t.refund.sum).fen());
        QCOMPARE(fx->count(QStringLiteral("资金往来")), t.transfer.count);
        QVERIFY_LEDGER(*fx);
        const Preview again = makePreview(db, read.bill, QString());
        const Totals t2 = totals(again);
        QCOMPARE(t2.skip.count, int(read.bill.rows.size()));
        QCOMPARE(book(db, again, file).outcome, BookOutcome::Nothing);
    }

    // Income an import brought and that has been spent since cannot be taken back.
    void undoUnderBalanceRule() {
        QCOMPARE(book(fx->db(), preview(*fx, bill({row("2026-05-01 09:00", QStringLiteral("收入"), QStringLiteral("公司"), 300,
                                                       QStringLiteral("G1"), QString(), Direction::In)})),
                      QStringLiteral("g.csv"))
                     .outcome,
                 BookOutcome::Done);
        QVERIFY(accounts::transfer(fx->db(), kBill, kCard, yuan(700)) == accounts::Outcome::Done);
        const QString before = figures(*fx);
        QCOMPARE(undoLatestImport(fx->db()), UndoOutcome::Overdraw);
        QCOMPARE(figures(*fx), before);
        QCOMPARE(history(fx->db()).size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(TstImportOps)
#include "tst_import_ops.moc"
