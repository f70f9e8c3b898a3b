// The monthly and annual statistics: the aggregates against sums computed here, their plans, and the
// window driven as a user would (figures, day browsing, chart switches, opening from the dashboard).
#include "reports/main_window.h"
#include "reports/statistics_ops.h"
#include "reports/statistics_window.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"
#include "ui/footer_grid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QMap>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using reports::ShownMonth;
using store::Money;

namespace {

// Books an entry straight into 收支表 under a Category and Subcategory (made when missing). The
// statistics read no account, so none is moved.
void entry(const LedgerFixture& fx, const QString& date, bool income, const QString& category,
           const QString& name, qint64 fen, const QString& note = QString()) {
    // The word chosen here does three jobs: it is the prefix of the Category and Subcategory
    // tables (收入项目/收入名称 or 支出项目/支出名称), the prefix of the entry's own columns, and the stored 收支类别
    // value.
    const QString k = income ? QStringLiteral("收入") : QStringLiteral("支出");
    // INSERT OR IGNORE makes the classification rows idempotent, so many entries can name one
    // Category or Subcategory, and both rows exist before the entry refers to them.
    store::exec(fx.db(), QStringLiteral("INSERT OR IGNORE INTO %1项目 VALUES (?)").arg(k), {category});
    store::exec(fx.db(), QStringLiteral("INSERT OR IGNORE INTO %1名称 VALUES (?, ?)").arg(k),
                {category, name});
    // Only the chosen kind's Category, Subcategory and amount columns are filled, and the
    // settlement account is always '现金'. The amount goes in as whole fen.
    store::exec(fx.db(),
                QStringLiteral("INSERT INTO 收支表 (日期, 收支类别, %1项目, %1名称, %1金额, 结算账户, 备注) "
                               "VALUES (?, ?, ?, ?, ?, '现金', ?)")
                    .arg(k),
                {date, k, category, name, fen, note});
}

// Looks up a descendant by object name. A missing name aborts the whole run through qFatal, so a
// renamed widget fails at once rather than as a null dereference later in a comparison.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no %s", name);
    return c;
}
QString text(QWidget& w, const char* label) {
    return child<QLabel>(w, label)->text();
}
// The model behind a FooterGrid's table view, which holds exactly the rows the grid shows.
QAbstractItemModel* rows(QWidget& w, const char* grid) {
    return child<ui::FooterGrid>(w, grid)->view()->model();
}
// A grid's rows as shown, cells joined by '|'.
QStringList shownRows(QWidget& w, const char* grid) {
    // Each cell is read with its display role, so amounts come out formatted, e.g.
    // "2026/5/1|3000.00|80.00".
    QAbstractItemModel* m = rows(w, grid);
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
QStringList sliceLabels(QWidget& w, const char* chart) {
    QStringList out;
    // Only the chart's first series is read. Each slice becomes label=value with the value as a
    // plain number, e.g. "奖金 25.0%=1000", while the percentage comes from the slice's own label.
    const auto* pie = qobject_cast<QPieSeries*>(child<QChartView>(w, chart)->chart()->series().value(0));
    for (const QPieSlice* s : pie->slices())
        out << QStringLiteral("%1=%2").arg(s->label()).arg(s->value());
    return out;
}
// A bar chart as "category:first,second" per pair of bars.
QStringList barPairs(QWidget& w, const char* chart) {
    QChart* c = child<QChartView>(w, chart)->chart();
    const auto* bars = qobject_cast<QBarSeries*>(c->series().value(0));
    // The horizontal category axis sets how many pairs are read. At index i the first bar set
    // gives the first number and the second bar set gives the second, e.g. "5:4000,95".
    const auto* axis = qobject_cast<QBarCategoryAxis*>(c->axes(Qt::Horizontal).value(0));
    QStringList out;
    for (int i = 0; i < axis->count(); ++i)
        out << QStringLiteral("%1:%2,%3")
                   .arg(axis->at(i))
                   .arg(bars->barSets()[0]->at(i))
                   .arg(bars->barSets()[1]->at(i));
    return out;
}
QColor colour(QWidget& w, const char* label) {
    // WindowText is the palette role a QLabel draws its text with, so this is the colour the
    // figure appears in.
    return child<QLabel>(w, label)->palette().color(QPalette::WindowText);
}

} // namespace

// Each slot builds its own LedgerFixture, so no ledger state carries from one test to the next.
class TstStatistics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A deterministic spread of entries over three years, summed here row by row and compared with
    // every aggregate; the neighbouring years' edges must stay out.
    void aggregatesAgainstSumsComputedHere() {
        LedgerFixture fx;
        struct Row {
            QDate d;
            bool income;
            QString name;
            qint64 fen;
        };
        QList<Row> all;
        const QStringList incomeNames = {"月薪", "奖金", "利息"};
        const QStringList expenseNames = {"午餐", "房租", "打车", "水电"};
        // A fixed-seed linear congruential generator (wrapping modulo 2^32), so every run books
        // the same 400 rows and the sums below are reproducible.
        quint32 x = 12345;
        for (int i = 0; i < 400; ++i) {
            x = x * 1103515245u + 12345u;
            // Offsets of 0 to 379 days from 2024-12-25 run up to 2026-01-08, so rows fall on both
            // sides of 2025 and the year filter is exercised. x >> 8 keeps 24 bits, so the int
            // stays non-negative.
            const QDate d = QDate(2024, 12, 25).addDays(int(x >> 8) % 380);
            // Roughly one row in three is income. Names come from the kind's own list, and amounts
            // run from 1 to 500000 fen.
            const bool income = (x >> 4) % 3 == 0;
            const QStringList& names = income ? incomeNames : expenseNames;
            all.append({d, income, names[int(x >> 12) % names.size()], 1 + qint64(x >> 6) % 500000});
        }
        // The edges: 2024-12-31 and 2026-01-01 must not count toward 2025, and 2025-12-31 must.
        all.append({QDate(2024, 12, 31), true, "月薪", 777});
        all.append({QDate(2026, 1, 1), false, "午餐", 888});
        all.append({QDate(2025, 12, 31), false, "房租", 5});
        // One name under two Categories is one Subcategory slice.
        entry(fx, QStringLiteral("2025-03-03"), false, QStringLiteral("居家"), QStringLiteral("午餐"), 40);
        // The 居家 entry is already booked above. It is added to the list only so the sums include
        // it, and the loop below skips it so it is not booked a second time under 日常.
        all.append({QDate(2025, 3, 3), false, "午餐", 40});
        // One transaction around the roughly 400 inserts, committed once they are all in.
        store::Transaction booking(fx.db());
        for (const Row& r : all)
            if (r.d != QDate(2025, 3, 3) || r.fen != 40)
                entry(fx, store::isoDate(r.d), r.income,
                      r.income ? QStringLiteral("工资") : QStringLiteral("日常"), r.name, r.fen);
        booking.commit();

        Money yi, ye;
        // QMap keeps its keys sorted, so walking it yields months and days in ascending order. The
        // aggregates are compared against it in the same order, and empty months or days have no
        // key at all.
        QMap<int, std::pair<qint64, qint64>> byMonth;
        QMap<QDate, std::pair<qint64, qint64>> marchDays;
        QMap<QString, qint64> yearIncome, yearExpense, marchExpense;
        for (const Row& r : all) {
            // Only 2025 counts toward the expected sums, matching the year asked for below.
            if (r.d.year() != 2025) continue;
            (r.income ? yi : ye) += Money::fromFen(r.fen);
            (r.income ? byMonth[r.d.month()].first : byMonth[r.d.month()].second) += r.fen;
            (r.income ? yearIncome : yearExpense)[r.name] += r.fen;
            if (r.d.month() == 3) {
                (r.income ? marchDays[r.d].first : marchDays[r.d].second) += r.fen;
                if (!r.income) marchExpense[r.name] += r.fen;
            }
        }
        const QSqlDatabase db = fx.db();
        // Only the year part of loadStatistics is checked here; the month's figures come from the
        // grids and are covered elsewhere.
        const reports::Totals year = reports::loadStatistics(db, 2025, 3).year;
        QCOMPARE(year.income, yi);
        QCOMPARE(year.expense, ye);
        QCOMPARE(year.surplus(), yi - ye);

        const auto months = reports::monthTotals(db, 2025);
        // Equal sizes mean monthTotals returns only months that have entries, and the walk below
        // requires them in ascending order.
        QCOMPARE(qsizetype(months.size()), byMonth.size());
        auto m = byMonth.cbegin();
        for (const reports::MonthTotals& got : months) {
            QCOMPARE(got.month, m.key());
            QCOMPARE(got.totals.income.fen(), m->first);
            QCOMPARE(got.totals.expense.fen(), m->second);
            ++m;
        }
        // The same check for the days of March 2025.
        const auto days = reports::dayTotals(db, 2025, 3);
        QCOMPARE(qsizetype(days.size()), marchDays.size());
        auto d = marchDays.cbegin();
        for (const reports::DayTotals& got : days) {
            QCOMPARE(got.day, d.key());
            QCOMPARE(got.totals.income.fen(), d->first);
            QCOMPARE(got.totals.expense.fen(), d->second);
            ++d;
        }
        // Both sides become "name=fen" lists, so any difference in a name, an amount or the order
        // shows in the failure message.
        const auto compareShares = [](const std::vector<reports::Share>& got,
                                      const QMap<QString, qint64>& want) {
            QStringList g, w;
            for (const reports::Share& s : got)
                g << QStringLiteral("%1=%2").arg(s.name).arg(s.amount.fen());
            for (auto i = want.cbegin(); i != want.cend(); ++i)
                w << QStringLiteral("%1=%2").arg(i.key()).arg(i.value());
            // Ascending by name: the engine's order of UTF-8 bytes is the map's order of these names.
            QCOMPARE(g, w);
        };
        // The income shares for the year, the expense shares for the year, and the expense shares
        // for March. In expense, 午餐 collects both 日常 and 居家 entries into one figure.
        compareShares(reports::subcategoryShares(db, reports::incomeKind(), reports::Period::year(2025)),
                      yearIncome);
        compareShares(reports::subcategoryShares(db, reports::expenseKind(), reports::Period::year(2025)),
                      yearExpense);
        compareShares(reports::subcategoryShares(db, reports::expenseKind(), reports::Period::month(2025, 3)),
                      marchExpense);
    }

    // Each report statement, run through the query planner rather than for its results.
    void statementsReadIndexRanges_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("day summary") << reports::sql::daySummary();
        QTest::newRow("months of a year") << reports::sql::monthTotals();
        QTest::newRow("income by Subcategory") << reports::sql::subcategoryShares(reports::incomeKind());
        QTest::newRow("expense by Subcategory") << reports::sql::subcategoryShares(reports::expenseKind());
        QTest::newRow("a day's entries") << reports::sql::dayEntries(reports::expenseKind());
    }
    // Each figure reads a range of an index that holds what it adds up: no pass over the table, and
    // no look-up of table rows for the sums.
    void statementsReadIndexRanges() {
        QFETCH(QString, sql);
        LedgerFixture fx;
        QSqlQuery q(fx.db());
        // With the EXPLAIN QUERY PLAN prefix SQLite returns the chosen plan instead of running the
        // statement. Preparing it also proves the statement parses.
        QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
        // Every positional parameter is bound to the same date string; only the plan's shape
        // matters, not which rows would match.
        const int params = sql.count(QLatin1Char('?'));
        for (int i = 0; i < params; ++i)
            q.addBindValue(QStringLiteral("2025-01-01"));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QStringList plan;
        while (q.next())
            plan << q.value(3).toString();
        const QString p = plan.join(QLatin1Char('\n'));
        QVERIFY2(p.contains(QStringLiteral("SEARCH 收支表")), qPrintable(p));
        QVERIFY2(!p.contains(QStringLiteral("SCAN 收支表")), qPrintable(p));
        // A statement that reads 结算账户 is exempt from the covering-index check, since it has to
        // reach the table rows for that column.
        if (!sql.contains(QStringLiteral("结算账户")))
            QVERIFY2(p.contains(QStringLiteral("COVERING INDEX")), qPrintable(p));
    }

    // A month and a year without entries, the dashboard's figures (or their absence) taken over,
    // and the surplus in red when nothing was lost, green with its sign when it was.
    void monthFigures_data() {
        // Amounts in fen; -1 stands for a dashboard that has no figures yet.
        QTest::addColumn<qint64>("income");
        QTest::addColumn<qint64>("expense");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QColor>("surplusColour");
        // Dark green 0x008000 is the loss colour. Red is used whenever the surplus is zero or
        // more.
        const QColor red(Qt::red), green(0x00, 0x80, 0x00);
        QTest::newRow("no entries") << qint64(0) << qint64(0) << QStringList{"0.00", "0.00", "0.00"} << red;
        QTest::newRow("surplus exactly 0")
            << qint64(1250) << qint64(1250) << QStringList{"12.50", "12.50", "0.00"} << red;
        QTest::newRow("loss") << qint64(100) << qint64(1350) << QStringList{"1.00", "13.50", "-12.50"}
                              << green;
        // Twice the amount limit is shown as 19999999999999.98, so the display must not clamp or
        // overflow. The surplus 19999999999999.97 is that minus 0.01.
        QTest::newRow("above the amount limit")
            << (Money::limit() + Money::limit()).fen() << qint64(1)
            << QStringList{"19999999999999.98", "0.01", "19999999999999.97"} << red;
        // Before the dashboard's first refresh the window reads the month itself.
        QTest::newRow("no dashboard figures yet")
            << qint64(-1) << qint64(-1) << QStringList{"0.80", "0.00", "0.80"} << red;
    }
    void monthFigures() {
        QFETCH(qint64, income);
        QFETCH(qint64, expense);
        QFETCH(QStringList, shown);
        QFETCH(QColor, surplusColour);
        // -1 becomes an empty optional, the dashboard with no figures; anything else is taken as
        // fen.
        const auto figure = [](qint64 fen) { return fen < 0 ? std::optional<Money>() : Money::fromFen(fen); };
        LedgerFixture fx;
        if (income < 0) {
            entry(fx, QStringLiteral("2026-03-01"), true, QStringLiteral("工资"), QStringLiteral("月薪"), 40);
            entry(fx, QStringLiteral("2026-03-31"), true, QStringLiteral("工资"), QStringLiteral("月薪"), 40);
        }
        // The month and the dashboard's figures go in through ShownMonth.
        TYFLTJfrm w(nullptr, ShownMonth{2026, 3, figure(income), figure(expense)});
        QCOMPARE(w.windowTitle(), QStringLiteral("月分类统计"));
        // lbl5, lbl6 and lbl9 are the month's income, expense and surplus.
        QCOMPARE(QStringList({text(w, "lbl5"), text(w, "lbl6"), text(w, "lbl9")}), shown);
        QCOMPARE(colour(w, "lbl9"), surplusColour);
        // lbl1 and lbl2 give the shown year and month, and lbl15 repeats the year.
        QCOMPARE(QStringList({text(w, "lbl1"), text(w, "lbl2"), text(w, "lbl15")}),
                 QStringList({"2026", "3", "2026"}));
        // Only the "no entries" row has income 0, so only it checks the year section, which reads
        // the database rather than the dashboard.
        if (income == 0) {
            // Nothing booked in the year either: empty grids and charts, year figures 0.00.
            QCOMPARE(QStringList({text(w, "lbl3"), text(w, "lbl4"), text(w, "lbl13")}),
                     QStringList({"0.00", "0.00", "0.00"}));
            for (const char* g : {"dbgrdh13", "dbgrdh11", "dbgrdh12"})
                QCOMPARE(rows(w, g)->rowCount(), 0);
            // Even an empty grid keeps its column captions.
            QCOMPARE(rows(w, "dbgrdh11")->headerData(3, Qt::Horizontal).toString(),
                     QStringLiteral("收入金额"));
            for (const char* c : {"dbcht1", "dbcht2", "dbcht5", "dbcht6"})
                QCOMPARE(sliceLabels(w, c), QStringList());
            QCOMPARE(barPairs(w, "dbcht3"), QStringList());
            QCOMPARE(barPairs(w, "dbcht4"), QStringList());
            // An empty bar chart still tells a screen reader that there is no data.
            QCOMPARE(child<QChartView>(w, "dbcht4")->accessibleDescription(), QStringLiteral("没有数据"));
        }
    }

    // The month's days, their entries, the year's figures and the six charts from one ledger.
    void figuresGridsAndCharts() {
        LedgerFixture fx;
        const auto in = [&](const char* date, const char* name, qint64 fen, const char* note = "") {
            entry(fx, QString::fromLatin1(date), true, QStringLiteral("工资"), QString::fromUtf8(name), fen,
                  QString::fromUtf8(note));
        };
        const auto out = [&](const char* date, const char* name, qint64 fen, const char* note = "") {
            entry(fx, QString::fromLatin1(date), false, QStringLiteral("饮食"), QString::fromUtf8(name), fen,
                  QString::fromUtf8(note));
        };
        in("2026-05-01", "月薪", 300000);
        out("2026-05-01", "午餐", 2000, "第一笔");
        out("2026-05-01", "晚餐", 6000, "第二笔");
        out("2026-05-09", "午餐", 1500);
        in("2026-05-09", "奖金", 100000);
        in("2026-02-10", "月薪", 300000);
        out("2026-02-11", "晚餐", 500);
        out("2025-12-31", "午餐", 99999); // the year before: nowhere
        out("2026-06-01", "午餐", 88888); // the month after: only in the year

        // The figures passed in match May's own sums: income 300000 + 100000, expense 2000 + 6000
        // + 1500 fen.
        TYFLTJfrm w(nullptr, ShownMonth{2026, 5, Money::fromFen(400000), Money::fromFen(9500)});
        // Only May's days appear, each with its totals in yuan: 1 May has expense 20.00 + 60.00 =
        // 80.00.
        QCOMPARE(shownRows(w, "dbgrdh13"), QStringList({"2026/5/1|3000.00|80.00", "2026/5/9|1000.00|15.00"}));
        // The first day is selected; its entries come newest first.
        QCOMPARE(shownRows(w, "dbgrdh11"), QStringList{"2026/5/1|工资|月薪|3000.00|现金|"});
        QCOMPARE(shownRows(w, "dbgrdh12"), QStringList({"2026/5/1|饮食|晚餐|60.00|现金|第二笔",
                                                        "2026/5/1|饮食|午餐|20.00|现金|第一笔"}));
        // Another day reloads both.
        QTableView* days = child<ui::FooterGrid>(w, "dbgrdh13")->view();
        days->setFocus();
        // The day grid needs focus for the Down key to move its selection to 9 May; the change of
        // selection is what reloads both entry grids.
        QTest::keyClick(days, Qt::Key_Down);
        QCOMPARE(shownRows(w, "dbgrdh11"), QStringList{"2026/5/9|工资|奖金|1000.00|现金|"});
        QCOMPARE(shownRows(w, "dbgrdh12"), QStringList{"2026/5/9|饮食|午餐|15.00|现金|"});

        // Year income is 3000 + 1000 + 3000 = 7000.00. Year expense is 20 + 60 + 15 + 5 + 888.88 =
        // 988.88, so the surplus is 6011.12. The 2025-12-31 entry is left out.
        QCOMPARE(QStringList({text(w, "lbl3"), text(w, "lbl4"), text(w, "lbl13")}),
                 QStringList({"7000.00", "988.88", "6011.12"}));

        // May's income pie: 奖金 1000 of 4000 is 25.0%.
        QCOMPARE(sliceLabels(w, "dbcht1"), QStringList({"奖金 25.0%=1000", "月薪 75.0%=3000"}));
        // May's expense pie: 午餐 is 20 + 15 = 35 and 晚餐 is 60, and 35 / 95 = 36.8%.
        QCOMPARE(sliceLabels(w, "dbcht2"), QStringList({"午餐 36.8%=35", "晚餐 63.2%=60"}));
        // The day bars are labelled by day of month, with income then expense in yuan.
        QCOMPARE(barPairs(w, "dbcht3"), QStringList({"1:3000,80", "9:1000,15"}));
        // The month bars show only months with entries. June has income 0 and expense 888.88.
        QCOMPARE(barPairs(w, "dbcht4"), QStringList({"2:3000,5", "5:4000,95", "6:0,888.88"}));
        QCOMPARE(sliceLabels(w, "dbcht5"), QStringList({"奖金 14.3%=1000", "月薪 85.7%=6000"}));
        // The year's expense: 午餐 is 20 + 15 + 888.88 = 923.88, 93.4% of 988.88, and 晚餐 is 60 + 5 =
        // 65.
        QCOMPARE(sliceLabels(w, "dbcht6"), QStringList({"午餐 93.4%=923.88", "晚餐 6.6%=65"}));
        const QChart* bars = child<QChartView>(w, "dbcht4")->chart();
        const auto* sets = qobject_cast<QBarSeries*>(bars->series().value(0));
        QCOMPARE(sets->barSets()[0]->label(), QStringLiteral("月收入"));
        QCOMPARE(sets->barSets()[1]->label(), QStringLiteral("月支出"));
        QCOMPARE(bars->title(), QStringLiteral("年度月收支分析图表"));
        QVERIFY(bars->titleFont().bold());
        QVERIFY(!bars->titleFont().underline());
        // The bar chart's title is bold without underline, while the first pie's title is
        // underlined.
        QVERIFY(child<QChartView>(w, "dbcht1")->chart()->titleFont().underline());

        // What a screen reader reads: the title and the figures.
        const QChartView* pie = child<QChartView>(w, "dbcht2");
        QCOMPARE(pie->accessibleName(), QStringLiteral("月度支出项目分析图表"));
        // The description lists each slice as amount with percentage in full-width brackets, with
        // slices joined by "；".
        QCOMPARE(pie->accessibleDescription(), QStringLiteral("午餐 35.00（36.8%）；晚餐 60.00（63.2%）"));
        QCOMPARE(child<QChartView>(w, "dbcht3")->accessibleDescription(),
                 QStringLiteral("1日：收入 3000.00，支出 80.00；9日：收入 1000.00，支出 15.00"));
    }

    // A pie holds every entry of its period, also one whose Subcategory is no longer in the
    // classification (a ledger written without the engine's links enforced): its slices add up to
    // the period's total, as the day summary does.
    void pieHoldsEveryEntry() {
        LedgerFixture fx;
        entry(fx, QStringLiteral("2026-05-01"), false, QStringLiteral("饮食"), QStringLiteral("午餐"), 2000);
        entry(fx, QStringLiteral("2026-05-02"), false, QStringLiteral("饮食"), QStringLiteral("夜宵"), 700);
        entry(fx, QStringLiteral("2026-05-03"), true, QStringLiteral("工资"), QStringLiteral("奖金"), 5000);
        // With foreign keys off, the Subcategory rows can be deleted while entries still name
        // them: 夜宵 goes from expense, and every income Subcategory goes. The keys are switched
        // back on afterwards.
        store::exec(fx.db(), QStringLiteral("PRAGMA foreign_keys = OFF"));
        store::exec(fx.db(), QStringLiteral("DELETE FROM 支出名称 WHERE 支出名称 = '夜宵'"));
        store::exec(fx.db(), QStringLiteral("DELETE FROM 收入名称"));
        store::exec(fx.db(), QStringLiteral("PRAGMA foreign_keys = ON"));

        TYFLTJfrm w(nullptr, ShownMonth{2026, 5, Money::fromFen(5000), Money::fromFen(2700)});
        // The day summary still counts every entry.
        QCOMPARE(shownRows(w, "dbgrdh13"),
                 QStringList({"2026/5/1|0.00|20.00", "2026/5/2|0.00|7.00", "2026/5/3|50.00|0.00"}));
        // 夜宵 keeps its slice even with no classification row, so the slices add up to 27 = 20 + 7,
        // and 20 / 27 = 74.1%.
        QCOMPARE(sliceLabels(w, "dbcht2"), QStringList({"午餐 74.1%=20", "夜宵 25.9%=7"}));
        QCOMPARE(sliceLabels(w, "dbcht1"), QStringList({"奖金 100.0%=50"}));
        QCOMPARE(sliceLabels(w, "dbcht6"), QStringList({"午餐 74.1%=20", "夜宵 25.9%=7"}));
    }

    // At most one chart shows; a second button hides the first and resets its caption; a grid's
    // double-click shows its chart, the chart's own hides it.
    void chartSwitches() {
        LedgerFixture fx;
        TYFLTJfrm w(nullptr, ShownMonth{2026, 5, Money(), Money()});
        // isVisible reports true only once the window itself is shown, so the window must be on
        // screen before the switches can be checked.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The arrays are parallel: btn1 switches dbcht3, btn2 switches dbcht1, and so on. Note
        // that btn1 is paired with dbcht3, not dbcht1.
        const char* buttons[] = {"btn1", "btn2", "btn3", "btn4", "btn5", "btn6"};
        const char* charts[] = {"dbcht3", "dbcht1", "dbcht2", "dbcht4", "dbcht5", "dbcht6"};
        // Each button's caption, with "+" added when its chart is visible, so one comparison
        // covers captions and visibility together.
        const auto state = [&] {
            QStringList s;
            for (int i = 0; i < 6; ++i)
                s << child<QPushButton>(w, buttons[i])->text() +
                         (child<QChartView>(w, charts[i])->isVisible() ? QStringLiteral("+") : QString());
            return s;
        };
        const QStringList allHidden = {"显示月度日收支分析图表",   "显示月度收入项目分析图表",
                                       "显示月度支出项目分析图表", "显示年度月收支分析图表",
                                       "显示年度收入项目分析图表", "显示年度支出项目分析图表"};
        QCOMPARE(state(), allHidden);
        QTest::mouseClick(child<QPushButton>(w, "btn1"), Qt::LeftButton);
        QStringList expected = allHidden;
        expected[0] = QStringLiteral("隐藏月度日收支分析图表+");
        QCOMPARE(state(), expected);
        // Opening a second chart hides the first and puts the first button's caption back to
        // "显示…".
        QTest::mouseClick(child<QPushButton>(w, "btn2"), Qt::LeftButton);
        expected = allHidden;
        expected[1] = QStringLiteral("隐藏月度收入项目分析图表+");
        QCOMPARE(state(), expected);
        // A second click on the same button hides its chart again.
        QTest::mouseClick(child<QPushButton>(w, "btn2"), Qt::LeftButton);
        QCOMPARE(state(), allHidden);

        for (int i = 3; i < 6; ++i) {
            QTest::mouseClick(child<QPushButton>(w, buttons[i]), Qt::LeftButton);
            // Exactly one chart is visible after each click, and it is the one just asked for.
            QCOMPARE(state().filter(QStringLiteral("+")).size(), 1);
            QVERIFY(child<QChartView>(w, charts[i])->isVisible());
        }
        const auto doubleClick = [](QWidget* on) {
            // The double-click lands at the middle of the widget it is given.
            QTest::mouseDClick(on, Qt::LeftButton, {}, on->rect().center());
        };
        // The expense grid's viewport opens dbcht2, a double-click on that chart's viewport hides
        // it, and the day grid opens dbcht3.
        doubleClick(child<ui::FooterGrid>(w, "dbgrdh12")->view()->viewport());
        expected = allHidden;
        expected[2] = QStringLiteral("隐藏月度支出项目分析图表+");
        QCOMPARE(state(), expected);
        doubleClick(child<QChartView>(w, "dbcht2")->viewport());
        QCOMPARE(state(), allHidden);
        doubleClick(child<ui::FooterGrid>(w, "dbgrdh13")->view()->viewport());
        QVERIFY(child<QChartView>(w, "dbcht3")->isVisible());
    }

    // On a screen smaller than its design (the test screen) the window opens within the usable area
    // and every control can still be reached; a shown chart covers the three grids.
    void fitsASmallScreen() {
        LedgerFixture fx;
        TYFLTJfrm w(nullptr, ShownMonth{2026, 5, Money(), Money()});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // availableGeometry leaves out task bars and docks, so this is the area the window must
        // fit.
        const QRect area = w.screen()->availableGeometry();
        QVERIFY(w.height() <= area.height() && w.width() <= area.width());
        QVERIFY(w.minimumHeight() <= area.height());
        auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        QVERIFY(scroll);
        for (const char* b : {"btn1", "btn6", "lbl13"}) {
            QWidget* c = child<QWidget>(w, b);
            // With zero margins, each control is scrolled into view and must then lie fully inside
            // the viewport.
            scroll->ensureWidgetVisible(c, 0, 0);
            const QRect at(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size());
            QVERIFY2(scroll->viewport()->rect().contains(at), b);
        }
        // btn4 shows the year's month chart, and its rectangle must enclose both group boxes.
        QTest::mouseClick(child<QPushButton>(w, "btn4"), Qt::LeftButton);
        const QRect chart = child<QChartView>(w, "dbcht4")->geometry();
        QVERIFY(chart.contains(child<QWidget>(w, "grp4")->geometry()));
        QVERIFY(chart.contains(child<QWidget>(w, "grp2")->geometry()));
    }

    // A database error is reported; the window still opens, without figures, and its buttons
    // have no chart to switch.
    void databaseErrorLeavesTheWindowOpen() {
        LedgerFixture fx;
        // Closing the connection before the window is built makes every read fail.
        fx.dm->close();
        TYFLTJfrm w(nullptr, ShownMonth{2026, 5, Money(), Money()});
        // One error dialog in total, not one for each failed read.
        QCOMPARE(fx.dialogs.shown.size(), 1);
        QCOMPARE(fx.dialogs.shown[0].icon, ui::Icon::Error);
        // The figures stay empty rather than showing 0.00.
        QCOMPARE(text(w, "lbl5"), QString());
        QCOMPARE(text(w, "lbl3"), QString());
        // With no chart loaded, the button keeps its "显示…" caption.
        QTest::mouseClick(child<QPushButton>(w, "btn1"), Qt::LeftButton);
        QCOMPARE(child<QPushButton>(w, "btn1")->text(), QStringLiteral("显示月度日收支分析图表"));
    }

    // All three places open the statistics for the month the dashboard shows, with its figures;
    // after "上" that is the previous month, across the year's end.
    void opensFromTheDashboard() {
        // The fixture's clock is 2026-01-15, so the dashboard starts on January 2026.
        LedgerFixture fx(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(1000000));
        // January has income 10.00. December 2025 has income 7.00 and expense 25.50, a surplus of
        // -18.50.
        fx.bookEntry(QStringLiteral("2026-01-03"), true, 1000);
        fx.bookEntry(QStringLiteral("2025-12-24"), false, 2550);
        fx.bookEntry(QStringLiteral("2025-12-31"), true, 700);
        Tzjzkfrm main;
        // Waits up to 2000 ms for tmr2 to stop, so the dashboard has its figures before any
        // statistics window copies them.
        QVERIFY(QTest::qWaitFor([&] { return !main.tmr2->isActive(); }, 2000));
        QStringList seen;
        // Each modal window is recorded (title, year, month, month figures, year income) and
        // rejected, so exec returns straight away.
        fx.dialogs.onModal = [&seen](QDialog& d) {
            seen << QStringList({d.windowTitle(), text(d, "lbl1"), text(d, "lbl2"), text(d, "lbl5"),
                                 text(d, "lbl6"), text(d, "lbl9"), text(d, "lbl3")})
                        .join(QLatin1Char(' '));
            return int(QDialog::Rejected);
        };
        // Four actions produce three dialogs: January once, then December twice after the
        // dashboard has moved back a month. The last field is each year's income: 10.00 for 2026
        // and 7.00 for 2025.
        QTest::mouseClick(main.button2, Qt::LeftButton);
        QTest::mouseClick(main.btn1, Qt::LeftButton);
        QTest::mouseClick(main.btn17, Qt::LeftButton);
        main.N9->trigger();
        QCOMPARE(seen, QStringList({"月分类统计 2026 1 10.00 0.00 10.00 10.00",
                                    "月分类统计 2025 12 7.00 25.50 -18.50 7.00",
                                    "月分类统计 2025 12 7.00 25.50 -18.50 7.00"}));
        QVERIFY(fx.dialogs.shown.size() == 3);
    }
};

QTEST_MAIN(TstStatistics)
#include "tst_statistics.moc"
