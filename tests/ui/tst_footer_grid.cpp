// The list grid: display formats, the footer's aggregates over exactly the listed rows, the shown
// columns, the current row, lazy fetching and the footer following the columns.
#include "store/db.h"
#include "support/accessible_tree.h"
#include "support/fixture.h"
#include "ui/footer_grid.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using store::Money;
using ui::FooterCell;
using ui::GridColumn;

namespace {
// Builds the four-column layout that most tests share: title, design width, display format, and
// footer cell. The first footer is fixed text, the two money columns are sums under a currency
// mask, and the note column counts rows into the "#" of its mask.
QList<GridColumn> accountColumns() {
    return {
        {QStringLiteral("账户名称"), 90, QString(), FooterCell::staticText(QStringLiteral("合   计："))},
        {QStringLiteral("起始金额"), 80, QStringLiteral("#.##"), FooterCell::sum(QStringLiteral("￥0.00"))},
        {QStringLiteral("余额"), 80, QStringLiteral("0.00"), FooterCell::sum(QStringLiteral("￥0.00"))},
        {QStringLiteral("备注"), 128, QString(), FooterCell::count(QStringLiteral("共计#个资金账户"))},
    };
}

// Walks the header in visual order and maps each position back to its logical section, skipping
// hidden ones. The result therefore lists titles as the user sees them left to right, not in model
// order.
QStringList shownTitles(const QTableView* v) {
    QStringList out;
    const QHeaderView* h = v->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical)) out << v->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

// Finds a footer label by its accessibleDescription, which the grid is expected to set to the
// column's field name. Returns null when no label carries that field, so callers that dereference
// it rely on the field having a footer.
QLabel* footerLabel(const ui::FooterGrid& g, const QString& field) {
    for (QLabel* l : g.findChildren<QLabel*>())
        if (l->accessibleDescription() == field) return l;
    return nullptr;
}
} // namespace

class TstFooterGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Values are stored in fen (hundredths), so 1250 reads as 12.5 under "#.##" and as 12.50 under
    // "0.00". "#.##" drops a zero value, the leading zero below one and trailing fraction zeros,
    // while "0.00" always shows two decimals.
    void displayFormats_data() {
        QTest::addColumn<QVariant>("fen");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("#.## fraction") << QVariant(1250) << "#.##"
                                       << "12.5";
        QTest::newRow("#.## zero shows nothing") << QVariant(0) << "#.##"
                                                 << "";
        QTest::newRow("#.## whole") << QVariant(1200000) << "#.##"
                                    << "12000";
        QTest::newRow("#.## below one") << QVariant(5) << "#.##"
                                        << ".05";
        QTest::newRow("#.## negative") << QVariant(-16850) << "#.##"
                                       << "-168.5";
        // A null LongLong variant binds as SQL NULL, so this row checks that an unset value shows
        // empty rather than as zero.
        QTest::newRow("#.## unset") << QVariant(QMetaType(QMetaType::LongLong)) << "#.##"
                                    << "";
        QTest::newRow("0.00 zero") << QVariant(0) << "0.00"
                                   << "0.00";
        QTest::newRow("0.00 fraction") << QVariant(1250) << "0.00"
                                       << "12.50";
        QTest::newRow("0.00 negative") << QVariant(-16800) << "0.00"
                                       << "-168.00";
        // The largest allowed amount must come out as a plain decimal string, with no exponent or
        // grouping.
        QTest::newRow("0.00 large") << QVariant(Money::limit().fen()) << "0.00"
                                    << "9999999999999.99";
    }
    // One row in a one-column table, with the footer summing under the same format as the cells,
    // so the total of that single row must read exactly like the cell itself.
    void displayFormats() {
        QFETCH(QVariant, fen);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        LedgerFixture fx;
        store::exec(fx.db(), QStringLiteral("CREATE TABLE t (v INTEGER)"));
        store::exec(fx.db(), QStringLiteral("INSERT INTO t VALUES (?)"), {fen});
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("SELECT v FROM t"), fx.db());
        ui::FooterGrid g;
        g.setColumns({{QStringLiteral("v"), 80, format, FooterCell::sum(format)}});
        g.setModel(&model);
        QCOMPARE(g.view()->model()->index(0, 0).data().toString(), shown);
        QCOMPARE(g.footerText(QStringLiteral("v")), shown);
    }

    // Three accounts: 150000 + 1200050 − 16800 = 1333250 fen, so ￥13332.50 in both money footers,
    // and a count of 3. With id descending, row 0 is the last inserted account and row 2 the
    // first.
    void footerAndColumnsOverAccounts() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(150000), QStringLiteral("零用"));
        fx.insertAccount(QStringLiteral("工行卡"), Money::fromFen(1200050));
        fx.insertAccount(QStringLiteral("信用卡"), Money::fromFen(-16800));
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select * from 账户 order by id desc"), fx.db());
        ui::FooterGrid g;
        g.setColumns(accountColumns());
        g.setModel(&model);

        QCOMPARE(shownTitles(g.view()), QStringList({"账户名称", "起始金额", "余额", "备注"}));
        // The design width applies through the column's logical section, which the grid resolves
        // from the field name.
        QCOMPARE(g.view()->horizontalHeader()->sectionSize(g.section(QStringLiteral("备注"))), 128);
        QCOMPARE(g.footerText(QStringLiteral("账户名称")), QStringLiteral("合   计："));
        QCOMPARE(g.footerText(QStringLiteral("起始金额")), QStringLiteral("￥13332.50"));
        QCOMPARE(g.footerText(QStringLiteral("余额")), QStringLiteral("￥13332.50"));
        QCOMPARE(g.footerText(QStringLiteral("备注")), QStringLiteral("共计3个资金账户"));
        // The footer cells are plain labels: assistive technology reads them.
        QCOMPARE(footerLabel(g, QStringLiteral("备注"))->text(), QStringLiteral("共计3个资金账户"));
        // A freshly read list stands on its first row; the grid follows the user's choice.
        QCOMPARE(g.currentRecord().value(QStringLiteral("账户名称")).toString(), QStringLiteral("信用卡"));
        // Row 2 under "order by id desc" is the first account inserted; column 1 shows that any
        // cell of the row selects its record.
        g.view()->setCurrentIndex(g.view()->model()->index(2, 1));
        QCOMPARE(g.currentRecord().value(QStringLiteral("账户名称")).toString(), QStringLiteral("现金"));

        // A re-query brings the footer up to date and keeps the column layout.
        store::exec(fx.db(), QStringLiteral("DELETE FROM 账户 WHERE 账户名称 = '信用卡'"));
        // Deleting the −16800 account leaves 1350050 fen, ￥13500.50, across two rows. The re-query
        // also resets the current row to the new first row.
        model.setQuery(QStringLiteral("select * from 账户 order by id desc"), fx.db());
        QCOMPARE(shownTitles(g.view()), QStringList({"账户名称", "起始金额", "余额", "备注"}));
        QCOMPARE(g.footerText(QStringLiteral("余额")), QStringLiteral("￥13500.50"));
        QCOMPARE(g.footerText(QStringLiteral("备注")), QStringLiteral("共计2个资金账户"));
        QCOMPARE(g.currentRecord().value(QStringLiteral("账户名称")).toString(), QStringLiteral("工行卡"));
    }

    // With no rows, sums fall back to their zero mask (￥0.00), the count's "#" shows nothing as a
    // zero does under "#.##", and there is no current row (−1 and an empty record).
    void emptyList() {
        LedgerFixture fx;
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select * from 账户 order by id desc"), fx.db());
        ui::FooterGrid g;
        g.setColumns(accountColumns());
        g.setModel(&model);
        QCOMPARE(g.view()->model()->rowCount(), 0);
        QCOMPARE(g.footerText(QStringLiteral("起始金额")), QStringLiteral("￥0.00"));
        QCOMPARE(g.footerText(QStringLiteral("余额")), QStringLiteral("￥0.00"));
        QCOMPARE(g.footerText(QStringLiteral("备注")), QStringLiteral("共计个资金账户"));
        QVERIFY(g.currentRecord().isEmpty());
        QCOMPARE(g.currentRow(), -1);

        // A list emptied of its statement (a closed ledger) shows the empty footer, not an error.
        model.setQuery(QSqlQuery());
        // A default-constructed QSqlQuery has no statement; the footer must treat that like an
        // empty result.
        QCOMPARE(g.footerText(QStringLiteral("备注")), QStringLiteral("共计个资金账户"));
    }

    // The note column starts at 60 with an empty FooterCell. The balance column also asks for 60,
    // but its footer text for the largest amount is far wider. The grid must widen that section to
    // at least the label's size hint and leave the footerless column at its design width.
    void columnNeverNarrowerThanItsFooter() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::limit());
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select * from 账户"), fx.db());
        ui::FooterGrid g;
        g.setColumns(
            {{QStringLiteral("余额"), 60, QStringLiteral("0.00"), FooterCell::sum(QStringLiteral("￥0.00"))},
             {QStringLiteral("备注"), 60, QString(), FooterCell()}});
        g.setModel(&model);
        const QLabel* l = footerLabel(g, QStringLiteral("余额"));
        QCOMPARE(l->text(), QStringLiteral("￥9999999999999.99"));
        QVERIFY(l->sizeHint().width() <=
                g.view()->horizontalHeader()->sectionSize(g.section(QStringLiteral("余额"))));
        QCOMPARE(g.view()->horizontalHeader()->sectionSize(g.section(QStringLiteral("备注"))), 60);
    }

    // The same filter is written with positional and named placeholders. Both are bound by index,
    // which QSqlQuery accepts for named placeholders too.
    void footerCoversOnlyTheListedRows_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("positional")
            << "select * from 账户 where 起始金额 >= ? and 账户名称 <> ? order by id desc";
        QTest::newRow("named")
            << "select * from 账户 where 起始金额 >= :low and 账户名称 <> :name order by id desc";
    }
    // Accounts hold 100..500 fen. The filter ">= 300 and not 账户4" keeps 账户3 and 账户5: 300 + 500 =
    // 800 fen = ￥8.00 over 2 rows. The footer must apply the same bindings, not total the whole
    // table.
    void footerCoversOnlyTheListedRows() {
        QFETCH(QString, sql);
        LedgerFixture fx;
        for (int i = 1; i <= 5; ++i)
            fx.insertAccount(QStringLiteral("账户%1").arg(i), Money::fromFen(i * 100));
        QSqlQuery q(fx.db());
        QVERIFY(q.prepare(sql));
        q.bindValue(0, 300);
        q.bindValue(1, QStringLiteral("账户4"));
        QVERIFY(q.exec());
        QSqlQueryModel model;
        model.setQuery(std::move(q));
        ui::FooterGrid g;
        g.setColumns(accountColumns());
        g.setModel(&model);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(g.footerText(QStringLiteral("起始金额")), QStringLiteral("￥8.00"));
        QCOMPARE(g.footerText(QStringLiteral("备注")), QStringLiteral("共计2个资金账户"));
    }

    // The footer totals without the list's order, but never past what limits or binds the rows.
    void footerOverOrderedStatements_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("count");
        QTest::newRow("order") << "select * from 账户 where 起始金额 > ? order by id desc"
                               << "共计4个资金账户";
        QTest::newRow("limit") << "select * from 账户 where 起始金额 > ? order by id desc limit 2"
                               << "共计2个资金账户";
        QTest::newRow("marker in the order")
            << "select * from 账户 where 起始金额 > ? order by (起始金额 = ?) desc, ';' limit 3"
            << "共计3个资金账户";
        QTest::newRow("order inside")
            << "select * from (select * from 账户 order by id limit 1) where 起始金额 > ?"
            << "共计个资金账户";
    }
    // With the first binding at 100, the strict ">" keeps accounts 2..5 (four rows), so 4 is
    // expected when no limit applies. In the "marker" row a second "?" and a quoted ";" sit inside
    // the ORDER BY, so both bindings and the limit of 3 must survive. In "order inside" the
    // subquery's limit keeps only account 1 (100), which fails "> 100" and leaves an empty count.
    void footerOverOrderedStatements() {
        QFETCH(QString, sql);
        QFETCH(QString, count);
        LedgerFixture fx;
        for (int i = 1; i <= 5; ++i)
            fx.insertAccount(QStringLiteral("账户%1").arg(i), Money::fromFen(i * 100));
        QSqlQuery q(fx.db());
        QVERIFY(q.prepare(sql));
        q.bindValue(0, 100);
        // Only the statement with two placeholders gets the second value; binding an index the
        // statement lacks is avoided.
        if (sql.count(QLatin1Char('?')) > 1) q.bindValue(1, 300);
        QVERIFY(q.exec());
        QSqlQueryModel model;
        model.setQuery(std::move(q));
        ui::FooterGrid g;
        g.setColumns(accountColumns());
        g.setModel(&model);
        QCOMPARE(g.footerText(QStringLiteral("备注")), count);
    }

    // The 5000 inserts run inside one transaction so the setup is a single commit.
    void longListsAreFetchedLazily() {
        LedgerFixture fx;
        store::Transaction t(fx.db());
        store::exec(
            fx.db(),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                           "INSERT INTO 账户 (账户名称, 起始金额, 余额) SELECT 'a' || i, i, i FROM n"));
        t.commit();
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select * from 账户 order by id desc"), fx.db());
        ui::FooterGrid g;
        g.setColumns(accountColumns());
        g.setModel(&model);
        g.resize(600, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // QSqlQueryModel fetches rows in batches as the view needs them, so fewer than 5000 are
        // loaded after showing. The footer still counts all 5000 and sums 1 + … + 5000 = 12502500
        // fen = ￥125025.00, so it does not total the fetched rows only.
        QVERIFY(model.rowCount() < 5000);
        QCOMPARE(g.footerText(QStringLiteral("备注")), QStringLiteral("共计5000个资金账户"));
        QCOMPARE(g.footerText(QStringLiteral("起始金额")), QStringLiteral("￥125025.00"));
    }

    // The view holds only the shown columns in their order, so a screen reader reads a row as the
    // user sees it, titles included; the table carries its name. Tab leaves the grid.
    void accessibleColumnsAndTab() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(150000), QStringLiteral("零用"));
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select * from 账户 order by id desc"), fx.db());
        // The grid sits between two line edits so Tab and Backtab show where focus goes on leaving
        // it.
        QWidget w;
        auto* before = new QLineEdit(&w);
        auto* g = new ui::FooterGrid(&w);
        auto* after = new QLineEdit(&w);
        auto* lay = new QVBoxLayout(&w);
        for (QWidget* c :
             {static_cast<QWidget*>(before), static_cast<QWidget*>(g), static_cast<QWidget*>(after)})
            lay->addWidget(c);
        g->setColumns(accountColumns());
        g->setModel(&model);
        g->setListName(QStringLiteral("资金账户"));
        // The model's "select *" is wider than the layout, yet the view's model exposes exactly
        // the four designed columns. Assistive reads therefore match the screen.
        QCOMPARE(g->view()->model()->columnCount(), 4);
        QCOMPARE(accessible::columnTitles(g->view()), QStringList({"账户名称", "起始金额", "余额", "备注"}));
        // 150000 fen is "1500" under "#.##" and "1500.00" under "0.00".
        QCOMPARE(accessible::rowTexts(g->view(), 0), QStringList({"现金", "1500", "1500.00", "零用"}));
        QCOMPARE(QAccessible::queryAccessibleInterface(g->view())->text(QAccessible::Name),
                 QStringLiteral("资金账户"));
        // A re-query keeps the columns; new columns are followed.
        model.setQuery(QStringLiteral("select 备注, 账户名称 from 账户"), fx.db());
        // The new query returns 备注 before 账户名称, but the view keeps the designed order and drops
        // the columns the query no longer has.
        QCOMPARE(accessible::columnTitles(g->view()), QStringList({"账户名称", "备注"}));

        w.show();
        QApplication::setActiveWindow(&w);
        g->view()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), g->view());
        // A plain QTableView uses Tab to move between cells. The grid must instead pass Tab and
        // Backtab to the neighbouring widgets.
        QTest::keyClick(g->view(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        g->view()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(g->view(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // The designed widths total 90 + 80 + 80 + 128 = 378, wider than the 250-pixel grid, so
    // horizontal scrolling is needed.
    void footerFollowsTheColumns() {
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(150000));
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select * from 账户 order by id desc"), fx.db());
        ui::FooterGrid g;
        g.setColumns(accountColumns());
        g.setModel(&model);
        g.resize(250, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QHeaderView* h = g.view()->horizontalHeader();
        // A label is aligned when it starts at its section's viewport position and matches its
        // width. Scrolling shifts those positions, so alignment must be recomputed from the
        // header, not the layout.
        const auto aligned = [&](const QString& field) {
            const int logical = g.section(field);
            const QLabel* l = footerLabel(g, field);
            return l->x() == h->sectionViewportPosition(logical) && l->width() == h->sectionSize(logical);
        };
        QVERIFY(aligned(QStringLiteral("余额")));
        // The grid owns its own scroll bar as a direct child, below the footer. Moving it must
        // drive the view's bar to the same value.
        QScrollBar* bar = g.findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(bar && bar->isVisible());
        bar->setValue(bar->maximum());
        QCOMPARE(g.view()->horizontalScrollBar()->value(), bar->maximum());
        // Retries because the labels may be repositioned after the scroll signal is processed, not
        // synchronously.
        QTRY_VERIFY(aligned(QStringLiteral("余额")));
        QVERIFY(aligned(QStringLiteral("备注")));
        // Widening an earlier section moves every later section, so the note footer must shift
        // with it.
        g.view()->horizontalHeader()->resizeSection(g.section(QStringLiteral("起始金额")), 150);
        QVERIFY(aligned(QStringLiteral("备注")));
    }

    // A width the user dragged survives re-queries; new columns bring the design widths back.
    void draggedWidthsOutlastRequeries() {
        // The name column is dragged to 170. A re-query with the same columns keeps that width,
        // and untouched columns keep their design width (128).
        LedgerFixture fx;
        fx.insertAccount(QStringLiteral("现金"), Money::fromFen(100));
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select * from 账户 order by id desc"), fx.db());
        ui::FooterGrid g;
        g.setColumns(accountColumns());
        g.setModel(&model);
        QHeaderView* h = g.view()->horizontalHeader();
        const int name = g.section(QStringLiteral("账户名称"));
        const int note = g.section(QStringLiteral("备注"));
        h->resizeSection(name, 170);
        model.setQuery(QStringLiteral("select * from 账户 where id > 0 order by id desc"), fx.db());
        QCOMPARE(h->sectionSize(name), 170);
        QCOMPARE(h->sectionSize(note), 128);
        // Calling setColumns again makes the next query count as a new layout, restoring the
        // design width of 90.
        g.setColumns(accountColumns());
        model.setQuery(QStringLiteral("select * from 账户 order by id desc"), fx.db());
        QCOMPARE(h->sectionSize(name), 90);
    }

    // Seeking walks past the rows fetched so far; a row that is not listed leaves the first current.
    void seekRowFetchesAndFallsBack() {
        // 1000 rows in id-descending order put a1, the first inserted, at row 999. That is beyond
        // the model's first batch, so seekRow must fetch further to find it.
        LedgerFixture fx;
        store::Transaction t(fx.db());
        store::exec(
            fx.db(),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                           "INSERT INTO 账户 (账户名称, 起始金额, 余额) SELECT 'a' || i, i, i FROM n"));
        t.commit();
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("select * from 账户 order by id desc"), fx.db());
        ui::FooterGrid g;
        g.setColumns(accountColumns());
        g.setModel(&model);
        QVERIFY(g.seekRow(QStringLiteral("账户名称"), QStringLiteral("a1")));
        QCOMPARE(g.currentRow(), 999);
        QCOMPARE(g.currentRecord().value(QStringLiteral("起始金额")).toInt(), 1);
        // A failed seek returns false and falls back to row 0 rather than leaving the earlier
        // current row or none.
        QVERIFY(!g.seekRow(QStringLiteral("账户名称"), QStringLiteral("none")));
        QCOMPARE(g.currentRow(), 0);
    }
};

// Generates main(), which creates the application object the widgets need and runs each private
// slot with its data rows.
QTEST_MAIN(TstFooterGrid)
#include "tst_footer_grid.moc"
