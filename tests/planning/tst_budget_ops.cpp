// Budgets: which budget holds in a month, what was spent and is left, the colour thresholds, and
// the overruns an expense leaves behind.
#include "entries/classification_ops.h"
#include "planning/budget_ops.h"
#include "store/db.h"
#include "support/fixture.h"

#include <QtTest>

using planning::Level;
using store::Money;

namespace {
const QString food = QStringLiteral("饮食");

Money yuan(qint64 y) {
    return Money::fromFen(y * 100);
}
} // namespace

class TstBudgetOps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A budget holds from its month on until changed; changing it later keeps the earlier months'.
    void budgetsHoldUntilChanged() {
        LedgerFixture fx;
        const QSqlDatabase db = fx.db();
        fx.bookEntry(QStringLiteral("2026-01-01"), false, 1); // makes 饮食/午餐
        QCOMPARE(planning::setBudget(db, food, 2026, 2, yuan(500)), planning::BudgetOutcome::Done);
        QCOMPARE(planning::setBudget(db, QString(), 2026, 3, yuan(3000)), planning::BudgetOutcome::Done);
        QCOMPARE(planning::setBudget(db, food, 2026, 5, yuan(600)), planning::BudgetOutcome::Done);
        QVERIFY(!planning::budgetFor(db, food, 2026, 1));
        QCOMPARE(planning::budgetFor(db, food, 2026, 2), yuan(500));
        QCOMPARE(planning::budgetFor(db, food, 2026, 4), yuan(500));
        QCOMPARE(planning::budgetFor(db, food, 2026, 5), yuan(600));
        QCOMPARE(planning::budgetFor(db, food, 2027, 1), yuan(600));
        // The whole month's budget is a key of its own.
        QVERIFY(!planning::budgetFor(db, QString(), 2026, 2));
        QCOMPARE(planning::budgetFor(db, QString(), 2026, 4), yuan(3000));
        // Set again for the same month: replaced, not doubled.
        QCOMPARE(planning::setBudget(db, food, 2026, 5, yuan(650)), planning::BudgetOutcome::Done);
        QCOMPARE(planning::budgetFor(db, food, 2026, 5), yuan(650));
        QCOMPARE(planning::budgetFor(db, food, 2026, 4), yuan(500));
        // Cleared from July on: none from then, May and June keep theirs.
        QCOMPARE(planning::setBudget(db, food, 2026, 7, std::nullopt), planning::BudgetOutcome::Done);
        QVERIFY(!planning::budgetFor(db, food, 2026, 7));
        QVERIFY(!planning::budgetFor(db, food, 2026, 12));
        QCOMPARE(planning::budgetFor(db, food, 2026, 6), yuan(650));
        // A budget of a Category that does not exist, a negative one: refused, nothing written.
        const int rows = fx.count(QStringLiteral("预算"));
        QCOMPARE(planning::setBudget(db, QStringLiteral("无此项"), 2026, 5, yuan(1)),
                 planning::BudgetOutcome::NoSuchCategory);
        QCOMPARE(planning::setBudget(db, food, 2026, 5, Money::fromFen(-1)),
                 planning::BudgetOutcome::Negative);
        QCOMPARE(planning::setBudget(db, food, 2026, 5, Money::fromFen(Money::limit().fen() + 1)),
                 planning::BudgetOutcome::BeyondLimit);
        QCOMPARE(fx.count(QStringLiteral("预算")), rows);
    }

    // Spent counts only the month's expense of the Category (the whole month: every expense), left
    // is what remains, and the year runs from January to the month.
    void spentAndLeft() {
        LedgerFixture fx;
        const QSqlDatabase db = fx.db();
        fx.bookEntry(QStringLiteral("2026-04-30"), false, 1000);
        fx.bookEntry(QStringLiteral("2026-05-01"), false, 2500);
        fx.bookEntry(QStringLiteral("2026-05-31"), false, 500);
        fx.bookEntry(QStringLiteral("2026-06-01"), false, 9000);
        fx.bookEntry(QStringLiteral("2026-05-10"), true, 77700); // income counts for nothing
        QVERIFY(entries::addCategory(db, entries::expenseTables(), QStringLiteral("交通")) ==
                entries::ClassOutcome::Done);
        QVERIFY(entries::addSubcategory(db, entries::expenseTables(), QStringLiteral("交通"),
                                        QStringLiteral("地铁")) == entries::ClassOutcome::Done);
        store::exec(
            db, QStringLiteral("INSERT INTO 收支表 (日期, 收支类别, 支出项目, 支出名称, 支出金额, 结算账户) "
                               "VALUES ('2026-05-20', '支出', '交通', '地铁', 400, '现金')"));
        (void)planning::setBudget(db, food, 2026, 1, Money::fromFen(4000));
        (void)planning::setBudget(db, QString(), 2026, 5, Money::fromFen(5000));
        QCOMPARE(planning::monthSpent(db, food, 2026, 5), Money::fromFen(3000));
        QCOMPARE(planning::monthSpent(db, QString(), 2026, 5), Money::fromFen(3400));
        QCOMPARE(planning::yearSpent(db, food, 2026, 5), Money::fromFen(4000));
        // The one-pass figures of the budget window agree with the single sums.
        const QHash<QString, planning::Spending> all = planning::spendingByCategory(db, 2026, 5);
        for (const QString& key : {QString(), food, QStringLiteral("交通")}) {
            QCOMPARE(all.value(key).month, planning::monthSpent(db, key, 2026, 5));
            QCOMPARE(all.value(key).year, planning::yearSpent(db, key, 2026, 5));
        }
        const std::vector<planning::BudgetUse> use = planning::monthUse(db, 2026, 5);
        QCOMPARE(use.size(), size_t(2));
        QCOMPARE(use[0].category, QString()); // the whole month first
        QCOMPARE(use[0].left(), Money::fromFen(1600));
        QCOMPARE(use[1].category, food);
        QCOMPARE(use[1].spent, Money::fromFen(3000));
        QCOMPARE(use[1].left(), Money::fromFen(1000));
        // Nothing set in a month before any budget: nothing to show.
        QVERIFY(planning::monthUse(db, 2025, 12).empty());
        QVERIFY(!planning::totalUse(db, 2026, 4));
    }

    void levels_data() {
        QTest::addColumn<qint64>("spent");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("share");
        QTest::newRow("79.99%") << qint64(7999) << qint64(10000) << int(Level::Green) << "79.99%";
        QTest::newRow("80%") << qint64(8000) << qint64(10000) << int(Level::Amber) << "80.00%";
        QTest::newRow("100%") << qint64(10000) << qint64(10000) << int(Level::Amber) << "100.00%";
        QTest::newRow("100.01%") << qint64(10001) << qint64(10000) << int(Level::Red) << "100.01%";
        QTest::newRow("nothing spent") << qint64(0) << qint64(10000) << int(Level::Green) << "0.00%";
        QTest::newRow("zero budget, unspent") << qint64(0) << qint64(0) << int(Level::Green) << "0.00%";
        QTest::newRow("zero budget, spent") << qint64(1) << qint64(0) << int(Level::Red) << "—";
        // Just under 80 % by a fraction of a fen: still green, and never shown as 80 %.
        QTest::newRow("79.9999%") << qint64(799999) << qint64(1000000) << int(Level::Green) << "79.99%";
        QTest::newRow("largest amounts")
            << Money::limit().fen() << Money::limit().fen() << int(Level::Amber) << "100.00%";
    }
    void levels() {
        QFETCH(qint64, spent);
        QFETCH(qint64, budget);
        QFETCH(int, level);
        QFETCH(QString, share);
        QCOMPARE(int(planning::levelOf(Money::fromFen(spent), Money::fromFen(budget))), level);
        QCOMPARE(planning::shareText(Money::fromFen(spent), Money::fromFen(budget)), share);
    }

    // After a saved expense: the budgets it leaves exceeded, each by how much; none at exactly 100 %.
    void overruns() {
        LedgerFixture fx;
        const QSqlDatabase db = fx.db();
        fx.bookEntry(QStringLiteral("2026-05-02"), false, 10000);
        (void)planning::setBudget(db, food, 2026, 5, Money::fromFen(10000));
        (void)planning::setBudget(db, QString(), 2026, 5, Money::fromFen(12000));
        QVERIFY(planning::overruns(db, QDate(2026, 5, 2), food).empty());
        fx.bookEntry(QStringLiteral("2026-05-09"), false, 1);
        std::vector<planning::BudgetUse> over = planning::overruns(db, QDate(2026, 5, 9), food);
        QCOMPARE(over.size(), size_t(1));
        QCOMPARE(over[0].category, food);
        QCOMPARE(over[0].left(), Money::fromFen(-1));
        fx.bookEntry(QStringLiteral("2026-05-20"), false, 2000);
        over = planning::overruns(db, QDate(2026, 5, 20), food);
        QCOMPARE(over.size(), size_t(2));
        QCOMPARE(over[1].category, QString());
        QCOMPARE(over[1].left(), Money::fromFen(-1));
        // Another month has its own spending.
        QVERIFY(planning::overruns(db, QDate(2026, 6, 1), food).empty());
    }

    // A renamed Category keeps its budgets; a deleted one takes them along.
    void classificationChanges() {
        LedgerFixture fx;
        const QSqlDatabase db = fx.db();
        QVERIFY(entries::addCategory(db, entries::expenseTables(), QStringLiteral("交通")) ==
                entries::ClassOutcome::Done);
        (void)planning::setBudget(db, QStringLiteral("交通"), 2026, 3, yuan(200));
        QVERIFY(entries::renameCategory(db, entries::expenseTables(), QStringLiteral("交通"),
                                        QStringLiteral("出行")) == entries::ClassOutcome::Done);
        QCOMPARE(planning::budgetFor(db, QStringLiteral("出行"), 2026, 5), yuan(200));
        QVERIFY(entries::deleteCategory(db, entries::expenseTables(), QStringLiteral("出行")) ==
                entries::ClassOutcome::Done);
        QCOMPARE(fx.count(QStringLiteral("预算")), 0);
    }
};

QTEST_GUILESS_MAIN(TstBudgetOps)
#include "tst_budget_ops.moc"
