// Exports: every list's CSV and workbook read back equal to what the list shows, the whole ledger as
// one workbook, the monthly report as PDF text, and exports that stop or fail leaving no file.
#include "entries/entry_browser.h"
#include "entries/entry_ops.h"
#include "exports/export_ops.h"
#include "exports/export_ui.h"
#include "exports/monthly_report.h"
#include "loans/loan_list.h"
#include "loans/loan_ops.h"
#include "reports/main_window.h"
#include "reports/statistics_window.h"
#include "store/db.h"
#include "support/fixture.h"
#include "ui/footer_grid.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <zip.h>

using store::Money;
using Table = QList<QStringList>;

namespace {

// Looks up a named descendant and aborts the whole run with qFatal when it is absent, so a renamed
// widget stops the tests at once instead of leaving a null pointer to dereference later.
template <typename T> T* child(const QObject& w, const QString& name) {
    T* c = w.findChild<T*>(name);
    if (!c) qFatal("no child %s", qPrintable(name));
    return c;
}

// RFC 4180 read back: quoted fields with doubled quotes, commas and line breaks inside.
Table parseCsv(const QByteArray& bytes) {
    // Decodes the bytes as UTF-8 and walks them one character at a time as a two-state machine
    // (inside or outside quotes), so commas and line breaks inside quotes stay in the field.
    QString text = QString::fromUtf8(bytes);
    // Drops the byte-order mark the export writes first, so it does not end up inside the first
    // header field.
    if (text.startsWith(QChar(0xfeff))) text.remove(0, 1);
    Table rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote is one literal quote: "a""b" reads as a"b.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    // A lone quote closes the quoted part; any characters after it, up to the next
                    // comma, still go into the same field.
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            row << field;
            field.clear();
            rows << row;
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Rows are only appended at a CR LF, so a last record with no CR LF after it is not returned;
    // the comparisons rely on every record, the last included, ending in CR LF.
    return rows;
}

// Reads one archive entry whole, or returns an empty array if the entry is missing, cannot be
// opened or reads short; the XML readers then find no elements in it.
QByteArray zipEntry(zip_t* z, const QString& name) {
    zip_stat_t st;
    if (zip_stat(z, name.toUtf8().constData(), 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0);
    if (!f) return {};
    // The buffer is sized from the entry's uncompressed size reported by zip_stat.
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

// A workbook's sheets by name, each as rows of cell texts (numbers as written, in their shortest
// form); empty cells are empty texts.
QMap<QString, Table> readWorkbook(const QString& path, QStringList* order = nullptr) {
    QMap<QString, Table> sheets;
    int err = 0;
    // Opens the archive read-only; if it cannot be opened the result is an empty map and *order is
    // left as it was.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return sheets;
    QStringList shared;
    {
        // Collects the shared string table in <si> order, so a cell's index is a position in this
        // list; IncludeChildElements joins the text of every run inside an entry.
        QXmlStreamReader x(zipEntry(z, QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                shared << x.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    QStringList names;
    {
        // Sheet names in the order workbook.xml lists them; this order is also the order reported
        // through the order argument.
        QXmlStreamReader x(zipEntry(z, QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
                names << x.attributes().value(QLatin1String("name")).toString();
    }
    for (int s = 0; s < names.size(); ++s) {
        // The sheet at position s is read from the part named sheet<s+1>.xml.
        QXmlStreamReader x(zipEntry(z, QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1)));
        Table rows;
        QString type;
        int col = 0;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("row")) {
                // The r attribute of a row is 1-based; rows are padded with empty lists until the
                // table holds r rows, so rows.last() is that row and any skipped rows stay empty.
                const int r = x.attributes().value(QLatin1String("r")).toInt();
                while (rows.size() < r)
                    rows << QStringList();
            } else if (x.name() == QLatin1String("c")) {
                // Converts the column letters of a cell reference to a zero-based index, stopping
                // at the first digit: "AB12" gives A=1, then 1*26+2=28, minus one is 27.
                const QString ref = x.attributes().value(QLatin1String("r")).toString();
                col = 0;
                for (QChar ch : ref) {
                    if (!ch.isLetter()) break;
                    col = col * 26 + (ch.unicode() - 'A' + 1);
                }
                --col;
                // The t attribute picks how the value is read: "s" is a shared-string index, no
                // type is a number, and any other type is taken as text as it stands.
                type = x.attributes().value(QLatin1String("t")).toString();
            } else if (x.name() == QLatin1String("v") || x.name() == QLatin1String("is")) {
                QString v = x.readElementText(QXmlStreamReader::IncludeChildElements);
                // QStringList::value returns an empty string for an index outside the table.
                if (type == QLatin1String("s")) v = shared.value(v.toInt());
                // Numbers as a spreadsheet reads them, to fifteen digits.
                if (type.isEmpty()) v = QString::number(v.toDouble(), 'g', 15);
                // Control characters are written as _xHHHH_.
                static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
                // Matches again from the start after each replacement until no _xHHHH_ is left,
                // putting the character with that hex code in its place.
                for (auto m = escaped.match(v); m.hasMatch(); m = escaped.match(v))
                    v.replace(m.capturedStart(), m.capturedLength(),
                              QChar(m.captured(1).toUShort(nullptr, 16)));
                // The cell goes into the most recently opened row, so a <row> element must come
                // before every <c>.
                QStringList& row = rows.last();
                // Pads the row with empty cells until it reaches this cell's column.
                while (row.size() <= col)
                    row << QString();
                row[col] = v;
            }
        }
        // The map is keyed and sorted by name, so sheet order is only available through the order
        // argument.
        sheets.insert(names[s], rows);
    }
    zip_close(z);
    if (order) *order = names;
    return sheets;
}

// Cells as the workbook writes them: a date as its day number, an amount in its shortest form.
QString workbookDate(const QString& iso) {
    // Counts days from 1899-12-30, the spreadsheet serial-date base: 1900-01-01 gives 2.
    return QString::number(QDate(1899, 12, 30).daysTo(QDate::fromString(iso, Qt::ISODate)));
}
QString workbookAmount(qint64 fen) {
    // Turns fen into yuan and writes it in the shortest form to fifteen digits: 1234 gives
    // "12.34", 850000 gives "8500", -1250 gives "-12.5".
    return QString::number(double(fen) / 100.0, 'g', 15);
}

// The rows a grid shows, as an export writes them: its shown columns in order, then its footer.
Table shownRows(ui::FooterGrid& grid, bool workbook) {
    // QSqlQueryModel loads rows in batches; fetching until nothing is left makes rowCount cover
    // every row, not just the first batch.
    QSqlQueryModel* m = grid.model();
    while (m->canFetchMore())
        m->fetchMore();
    const QList<ui::GridColumn> cols = grid.columns();
    Table rows;
    QStringList header;
    // The header row uses each column's field name.
    for (const ui::GridColumn& c : cols)
        header << c.field;
    rows << header;
    // One running total in fen per column; only amount columns ever add to it.
    QList<qint64> sums(cols.size(), 0);
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int i = 0; i < cols.size(); ++i) {
            // Finds the column by field name in the model's record and takes the raw EditRole
            // value, not the displayed text.
            const QVariant v = m->data(m->index(r, m->record().indexOf(cols[i].field)), Qt::EditRole);
            if (v.isNull()) {
                row << QString();
            } else if (cols[i].displayFormat == QLatin1String(ui::kDateColumn)) {
                row << (workbook ? workbookDate(v.toString()) : v.toString());
            } else if (!cols[i].displayFormat.isEmpty()) {
                sums[i] += v.toLongLong();
                row << (workbook ? workbookAmount(v.toLongLong()) : Money::fromFen(v.toLongLong()).text());
            } else {
                row << v.toString();
            }
        }
        rows << row;
    }
    // A footer row is added only when the grid shows its footer and at least one column has a
    // footer cell.
    if (grid.footerShown() && std::any_of(cols.cbegin(), cols.cend(), [](const ui::GridColumn& c) {
            return c.footer.kind != ui::FooterCell::None;
        })) {
        QStringList footer;
        for (int i = 0; i < cols.size(); ++i) {
            const ui::FooterCell& f = cols[i].footer;
            switch (f.kind) {
            case ui::FooterCell::None:
                footer << QString();
                break;
            case ui::FooterCell::Text:
                footer << f.text;
                break;
            case ui::FooterCell::Sum:
                footer << (workbook ? workbookAmount(sums[i]) : Money::fromFen(sums[i]).text());
                break;
            case ui::FooterCell::Count:
                // A workbook gets the bare row count; CSV feeds the count times 100 fen to
                // Money::format so it reads as a whole number: 3 rows give 300 fen, and "共计#条支出记录"
                // becomes "共计3条支出记录".
                footer << (workbook ? QString::number(m->rowCount())
                                    : Money::fromFen(qint64(m->rowCount()) * 100).format(f.text));
                break;
            }
        }
        rows << footer;
    }
    return rows;
}

// Rows padded to the header's width (a workbook leaves out trailing empty cells).
Table padded(Table rows, int width) {
    // Pads every row, the header included, to the given width, so a workbook row that ends in
    // empty cells compares equal to the grid's row.
    for (QStringList& r : rows)
        while (r.size() < width)
            r << QString();
    return rows;
}

// Remarks that a careless writer breaks: quotes, commas, line breaks, Chinese text.
const QStringList kRemarks{QStringLiteral("午饭，和\"老王\"一起"),
                           QStringLiteral("a,b,c"),
                           QStringLiteral("第一行\n第二行\r\n第三行"),
                           QStringLiteral("  空格  "),
                           QString(),
                           QStringLiteral("\"\"")};

// Two accounts (the first with a comma in its third argument), two entries booked through the
// fixture, a 交通 category with a 打车 item, six expenses on May 1 to 6 carrying kRemarks, and one
// borrowing and one lending.
void sampleLedger(LedgerFixture& fx) {
    fx.insertAccount(QStringLiteral("现金"), Money::fromFen(10'000'000), QStringLiteral("钱包,抽屉"));
    fx.insertAccount(QStringLiteral("工行卡"), Money::fromFen(500'000));
    fx.bookEntry(QStringLiteral("2026-05-01"), true, 850'000);
    fx.bookEntry(QStringLiteral("2026-04-30"), false, 100);
    const QSqlDatabase db = fx.db();
    store::exec(db, QStringLiteral("INSERT INTO 支出项目 VALUES ('交通')"));
    store::exec(db, QStringLiteral("INSERT INTO 支出名称 VALUES ('交通', '打车')"));
    for (int i = 0; i < kRemarks.size(); ++i) {
        // Even indices are 饮食/午餐 and odd ones are 交通/打车, so 打车 falls on May 2, 4 and 6; amounts
        // run 1234*(i+1) fen, 12.34 up to 74.04.
        const bool food = i % 2 == 0;
        QVERIFY(entries::recordEntry(
                    db, entries::Kind::Expense,
                    {QDate(2026, 5, 1 + i), food ? QStringLiteral("饮食") : QStringLiteral("交通"),
                     food ? QStringLiteral("午餐") : QStringLiteral("打车"), Money::fromFen(1234 * (i + 1)),
                     QStringLiteral("现金"), kRemarks[i]}) == entries::Outcome::Done);
    }
    // One loan of each kind, with a quoted name and a comma in its remark; the new id is not used.
    for (auto kind : {loans::Kind::Borrowing, loans::Kind::Lending}) {
        qint64 id = 0;
        QVERIFY(loans::addLoan(db, kind,
                               {QDate(2026, 5, 2), QStringLiteral("现金"), Money::fromFen(30'000),
                                QStringLiteral("张\"三\""), QStringLiteral("说好,月底还")},
                               &id) == loans::Outcome::Done);
    }
}

} // namespace

class TstExports : public QObject {
    Q_OBJECT
private:
    // Shared by every test function; each export writes its file here.
    QTemporaryDir out_;
    // The path the installed save-file chooser returns; answer() sets it before each export.
    QString chosen_;

    // Every save dialog answers the next path chosen by the test.
    void answer(const QString& name) { chosen_ = out_.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(out_.isValid());
        // Every save dialog goes through this chooser: it records the file name the code proposed
        // and answers with chosen_ without showing a dialog.
        exports::setSaveFileChooser(
            [this](QWidget*, const QString&, const QString& proposed, const QString&) {
                proposedNames << QFileInfo(proposed).fileName();
                return chosen_;
            });
    }
    // Restores the default chooser once all tests have run.
    void cleanupTestCase() { exports::setSaveFileChooser({}); }

    // Each kind of list, exported through its own "导出…", reads back as exactly what it shows.
    void everyListExportsWhatItShows_data() {
        // Seven grids in both formats, fourteen data rows; the statistics window is opened for May
        // 2026 and has two grids.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("suffix");
        for (const char* suffix : {"csv", "xlsx"}) {
            QTest::addRow("accounts %s", suffix) << "main"
                                                 << "DBGrideh1" << suffix;
            QTest::addRow("income %s", suffix) << "income"
                                               << "dbgrdh" << suffix;
            QTest::addRow("expense %s", suffix) << "expense"
                                                << "dbgrdh" << suffix;
            QTest::addRow("borrowings %s", suffix) << "borrowings"
                                                   << "dbgrdhJR" << suffix;
            QTest::addRow("lendings %s", suffix) << "lendings"
                                                 << "dbgrdhJC" << suffix;
            QTest::addRow("statistics days %s", suffix) << "statistics"
                                                        << "dbgrdh13" << suffix;
            QTest::addRow("statistics expense %s", suffix) << "statistics"
                                                           << "dbgrdh12" << suffix;
        }
    }
    void everyListExportsWhatItShows() {
        QFETCH(QString, window);
        QFETCH(QString, grid);
        QFETCH(QString, suffix);
        LedgerFixture fx;
        sampleLedger(fx);
        std::unique_ptr<QWidget> w;
        if (window == QLatin1String("main")) {
            // Waits 50 ms after building the main window so pending events run before the grid is
            // read.
            auto m = std::make_unique<Tzjzkfrm>();
            QTest::qWait(50);
            w = std::move(m);
        } else if (window == QLatin1String("income")) {
            w = std::make_unique<Tsrfrm>();
        } else if (window == QLatin1String("expense")) {
            w = std::make_unique<Tzcfrm>();
            child<QCheckBox>(*w, QStringLiteral("chk1"))->click(); // every expense, whatever its date
        } else if (window == QLatin1String("borrowings")) {
            w = std::make_unique<TJRfrm>();
        } else if (window == QLatin1String("lendings")) {
            w = std::make_unique<TJCfrm>();
        } else {
            // The statistics window is opened for May 2026, the month the sample entries fall in.
            w = std::make_unique<TYFLTJfrm>(nullptr, reports::ShownMonth{2026, 5, {}, {}});
        }
        auto* g = w->findChild<ui::FooterGrid*>(grid);
        if (!g) {
            // The loan lists name their grid after their side.
            const auto grids = w->findChildren<ui::FooterGrid*>();
            QCOMPARE(grids.size(), 1);
            g = grids.first();
        }
        const bool workbook = suffix == QLatin1String("xlsx");
        const Table expected = shownRows(*g, workbook);
        // More than a header and one row shows the sample data reached the grid; only the
        // statistics grids are excused from this.
        QVERIFY(expected.size() > 2 || window == QLatin1String("statistics"));

        answer(QStringLiteral("list.") + suffix);
        // Deletes a file left by an earlier data row, so the existence check below proves this
        // export wrote it.
        QFile::remove(chosen_);
        QAction* act = child<QAction>(*g, QStringLiteral("actExport"));
        QCOMPARE(act->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        act->trigger();
        // On failure, prints whatever message dialogs appeared.
        QVERIFY2(QFileInfo::exists(chosen_), qPrintable(fx.dialogs.texts().join(QLatin1Char('\n'))));
        // Exactly one message is expected: the success notice naming the path.
        QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("已导出到“%1”。").arg(chosen_)});

        if (workbook) {
            const QMap<QString, Table> book = readWorkbook(chosen_);
            // A list export is a single sheet; its trailing empty cells are padded back before
            // comparing.
            QCOMPARE(book.size(), 1);
            QCOMPARE(padded(book.first(), int(expected.first().size())), expected);
        } else {
            QFile f(chosen_);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // The CSV must begin with the UTF-8 byte-order mark.
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            QCOMPARE(parseCsv(bytes), expected);
        }
    }

    // A filtered browser exports its rows and no other, and proposes a name from its filters.
    void filteredBrowserExportsOnlyItsRows() {
        LedgerFixture fx;
        sampleLedger(fx);
        Tzcfrm w;
        // Clicks chk2 and picks 交通 in cbb1; the proposed name checked below shows these leave May
        // 2026 and 交通 as the filters.
        child<QCheckBox>(w, QStringLiteral("chk2"))->click();
        child<QComboBox>(w, QStringLiteral("cbb1"))->setCurrentText(QStringLiteral("交通"));
        proposedNames.clear();
        answer(QStringLiteral("filtered.csv"));
        child<QAction>(w, QStringLiteral("actExport"))->trigger();
        // The proposed name ends in .xlsx, yet the answer is a .csv path and the file is read back
        // as CSV.
        QCOMPARE(proposedNames, QStringList{QStringLiteral("支出管理_2026-05-01_2026-05-31_交通.xlsx")});

        QFile f(chosen_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const Table rows = parseCsv(f.readAll());
        // The header, the three 打车 entries of May newest first, the footer.
        QSqlQuery q = store::exec(
            fx.db(), QStringLiteral("SELECT 日期, 支出金额, 备注 FROM 收支表 WHERE 支出项目 = '交通' "
                                    "AND 日期 BETWEEN '2026-05-01' AND '2026-05-31' "
                                    "ORDER BY 日期 DESC, id DESC"));
        Table expected;
        qint64 sum = 0;
        while (q.next()) {
            expected << QStringList{q.value(0).toString(), Money::fromFen(q.value(1).toLongLong()).text(),
                                    q.value(2).toString()};
            sum += q.value(1).toLongLong();
        }
        // The 打车 entries of May 2, 4 and 6.
        QCOMPARE(expected.size(), 3);
        // Header plus three rows plus the footer.
        QCOMPARE(rows.size(), expected.size() + 2);
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList& r = rows[i + 1];
            // Columns 0, 3 and 5 hold date, amount and remark; column 1 is the category.
            QCOMPARE((QStringList{r[0], r[3], r[5]}), expected[i]);
            QCOMPARE(r[1], QStringLiteral("交通"));
        }
        // Sum is 1234 × (2+4+6) = 14808 fen, 148.08; the count cell reads 共计3条支出记录.
        QCOMPARE(rows.last(),
                 (QStringList{QStringLiteral("合   计："), QString(), QString(), Money::fromFen(sum).text(),
                              QString(), QStringLiteral("共计3条支出记录")}));
    }

    // The whole ledger: a sheet per table, every row, amounts in yuan, and no password.
    void wholeLedgerWorkbook() {
        LedgerFixture fx;
        sampleLedger(fx);
        const QString path = out_.filePath(QStringLiteral("ledger.xlsx"));
        QVERIFY(exports::exportLedger(fx.db(), path));
        QStringList order;
        const QMap<QString, Table> book = readWorkbook(path, &order);
        // User tables in creation order, leaving out SQLite's own tables, tables named 备注检索… and
        // virtual tables.
        QSqlQuery tables =
            store::exec(fx.db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                "AND name NOT LIKE 'sqlite%' AND name NOT LIKE '备注检索%' "
                                                "AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY rowid"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        // One sheet per table, in the same order.
        QCOMPARE(order, names);
        for (const QString& t : names)
            QVERIFY2(book.value(t).size() == fx.count(t) + 1, qPrintable(t));
        const Table entries = book.value(QStringLiteral("收支表"));
        // Columns are located by header text, so the check does not depend on column order.
        const int amountAt = int(entries.first().indexOf(QStringLiteral("支出金额")));
        const int remarkAt = int(entries.first().indexOf(QStringLiteral("备注")));
        QSqlQuery q = store::exec(fx.db(), QStringLiteral("SELECT 支出金额, 备注 FROM 收支表 ORDER BY id"));
        // Sheet row r matches the r-th entry by id; a null amount must be an empty cell.
        for (int r = 1; q.next(); ++r) {
            QCOMPARE(entries[r].value(amountAt),
                     q.value(0).isNull() ? QString() : workbookAmount(q.value(0).toLongLong()));
            QCOMPARE(entries[r].value(remarkAt), q.value(1).toString());
        }
        // The 用户 sheet's header holds only 用户名, so no other column of that table is written.
        QCOMPARE(book.value(QStringLiteral("用户")).first(), QStringList{QStringLiteral("用户名")});
    }

    // The report: the month's figures as text, one page per part, no partial file on failure.
    void monthlyReportPdf() {
        // The PDF is checked as text through pdftotext; without it the test is skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        LedgerFixture fx;
        sampleLedger(fx);
        TYFLTJfrm w(nullptr, reports::ShownMonth{2026, 5, {}, {}});
        QList<QChart*> charts;
        // The six chart views dbcht1 to dbcht6 supply the report's charts.
        for (int i = 1; i <= 6; ++i)
            charts << child<QChartView>(w, QStringLiteral("dbcht%1").arg(i))->chart();
        const QString path = out_.filePath(QStringLiteral("report.pdf"));
        exports::writeMonthlyReportPdf(path, fx.db(), 2026, 5, charts);
        QProcess p;
        // -layout keeps the page layout; "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        // Compatibility forms (a radical for its character) as the PDF's font maps them, read as text.
        const QString text =
            QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        // pdftotext ends each page with a form feed.
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // Five pages when charts are given.
        QCOMPARE(pages.size(), 5);
        QVERIFY(pages[0].contains(QStringLiteral("2026年5月收支报表")));
        // May: 8500.00 of income; expense 12.34 + 24.68 + ... + 74.04 = 259.14.
        QVERIFY(pages[0].contains(QStringLiteral("本月收入")) &&
                pages[0].contains(QStringLiteral("8500.00")));
        QVERIFY(pages[0].contains(QStringLiteral("259.14")));
        // May 6 is the date of the last sample expense.
        QVERIFY(pages[1].contains(QStringLiteral("2026-05-06")));
        QVERIFY(pages[2].contains(QStringLiteral("月薪")) && pages[2].contains(QStringLiteral("午餐")));
        QVERIFY(pages[3].contains(QStringLiteral("月度支出项目分析图表")));
        QVERIFY(pages[4].contains(QStringLiteral("年度月收支分析图表")));

        // Without charts the chart pages are left out.
        exports::writeMonthlyReportPdf(path, fx.db(), 2026, 5, {});
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        // Three pages: the two chart pages are gone.
        QCOMPARE(
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(),
            3);
    }

    // The statistics window's buttons: the PDF under the chosen name, the print on the printer
    // the print dialog set up; a cancelled print dialog prints nothing.
    void statisticsWindowPrintsAndWritesPdf() {
        LedgerFixture fx;
        sampleLedger(fx);
        TYFLTJfrm w(nullptr, reports::ShownMonth{2026, 5, {}, {}});
        answer(QStringLiteral("report-button.pdf"));
        proposedNames.clear();
        child<QPushButton>(w, QStringLiteral("btnPdf"))->click();
        // The PDF button proposes a name made from the shown month.
        QCOMPARE(proposedNames, QStringList{QStringLiteral("2026年5月收支报表.pdf")});
        QVERIFY(QFileInfo(chosen_).size() > 0);
        QCOMPARE(fx.dialogs.texts(), QStringList{QStringLiteral("报表已导出到“%1”。").arg(chosen_)});

        const QString printed = out_.filePath(QStringLiteral("printed.pdf"));
        bool go = false;
        // Stands in for the print dialog: it sends the printer to a PDF file and returns go as the
        // dialog's answer.
        exports::setPrintDialogHook([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return go;
        });
        // With go false the print is cancelled, so no file may appear.
        child<QPushButton>(w, QStringLiteral("btnPrint"))->click();
        QVERIFY(!QFileInfo::exists(printed));
        go = true;
        child<QPushButton>(w, QStringLiteral("btnPrint"))->click();
        // The hook is removed before the last check, so a failing check cannot leave it installed.
        exports::setPrintDialogHook({});
        QVERIFY(QFileInfo(printed).size() > 0);
    }

    // A stopped export leaves no file under the name, nor anything beside it; a file that was
    // there stays as it was. A folder that takes no file is refused with its reason.
    void stoppedOrFailedExportLeavesNoFile_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("csv") << "csv";
        QTest::newRow("xlsx") << "xlsx";
    }
    void stoppedOrFailedExportLeavesNoFile() {
        QFETCH(QString, suffix);
        LedgerFixture fx;
        sampleLedger(fx);
        const QSqlDatabase db = fx.db();
        {
            // Nine thousand rows in one transaction give the export enough rows to report progress
            // at least twice.
            store::Transaction t(db);
            for (int i = 0; i < 9000; ++i)
                store::exec(db,
                            QStringLiteral(
                                "INSERT INTO 收支表 (日期, 收支类别, 支出项目, 支出名称, 支出金额, 结算账户) "
                                "VALUES ('2026-03-01', '支出', '饮食', '午餐', 100, '现金')"));
            t.commit();
        }
        QTemporaryDir dir;
        exports::Sheet sheet;
        sheet.name = QStringLiteral("支出");
        exports::Column date;
        date.field = date.title = QStringLiteral("日期");
        date.type = exports::Column::Date;
        sheet.columns << date;
        // Each exported row holds only 日期, written as a date column.
        const exports::Rows rows{db, QStringLiteral("SELECT 日期 FROM 收支表"), {}, 0};

        const QString fresh = dir.filePath(QStringLiteral("fresh.") + suffix);
        int calls = 0;
        // The progress callback allows the first call and stops on the second; the stopped export
        // returns false.
        QVERIFY(!exports::exportRows(rows, sheet, fresh, [&](qint64, qint64) { return ++calls < 2; }));
        QCOMPARE(calls, 2);
        // Hidden files count too, so not even a temporary file may remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        const QString kept = dir.filePath(QStringLiteral("kept.") + suffix);
        {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // A stop on the first progress call must leave the existing file's content.
        QVERIFY(!exports::exportRows(rows, sheet, kept, [](qint64, qint64) { return false; }));
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kept.") + suffix});

        // The whole-ledger export stopped the same way leaves no file either.
        QVERIFY(!exports::exportLedger(db, fresh, [](qint64, qint64) { return false; }));
        QVERIFY(!QFileInfo::exists(fresh));

        // A path inside a folder that does not exist raises FileError instead of returning false.
        QVERIFY_THROWS_EXCEPTION(
            exports::FileError,
            exports::exportRows(rows, sheet, dir.filePath(QStringLiteral("none/x.") + suffix)));
    }

    // A text a spreadsheet would run as a formula stays text: quoted behind an apostrophe in CSV,
    // a string cell in a workbook. Amounts below zero are numbers in both.
    void formulaLikeTextStaysText() {
        LedgerFixture fx;
        const QSqlDatabase db = fx.db();
        exports::Sheet sheet;
        sheet.name = QStringLiteral("备注");
        exports::Column text;
        text.field = text.title = QStringLiteral("t");
        exports::Column amount;
        amount.field = amount.title = QStringLiteral("a");
        amount.type = exports::Column::Money;
        sheet.columns << text << amount;
        // Three rows: texts starting with =, @ and -, with amounts of -1250, 5 and 0 fen.
        const exports::Rows rows{db,
                                 QStringLiteral("SELECT '=HYPERLINK(\"x\")' AS t, -1250 AS a UNION ALL "
                                                "SELECT '@x', 5 UNION ALL SELECT '-2', 0"),
                                 {},
                                 3};
        const QString csv = out_.filePath(QStringLiteral("formula.csv"));
        QVERIFY(exports::exportRows(rows, sheet, csv));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // In CSV each of these texts gets a leading apostrophe; amounts keep two decimals and
        // their sign.
        QCOMPARE(parseCsv(f.readAll()),
                 (Table{{QStringLiteral("t"), QStringLiteral("a")},
                        {QStringLiteral("'=HYPERLINK(\"x\")"), QStringLiteral("-12.50")},
                        {QStringLiteral("'@x"), QStringLiteral("0.05")},
                        {QStringLiteral("'-2"), QStringLiteral("0.00")}}));
        const QString xlsx = out_.filePath(QStringLiteral("formula.xlsx"));
        QVERIFY(exports::exportRows(rows, sheet, xlsx));
        // In the workbook the texts stay as they were and amounts are numbers in their shortest
        // form.
        QCOMPARE(readWorkbook(xlsx).first(),
                 (Table{{QStringLiteral("t"), QStringLiteral("a")},
                        {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("-12.5")},
                        {QStringLiteral("@x"), QStringLiteral("0.05")},
                        {QStringLiteral("-2"), QStringLiteral("0")}}));
    }

    void workbookFormats_data() {
        // Literal text in a display format is quoted for the workbook number format; the # and 0
        // placeholders stay bare.
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("workbook");
        QTest::newRow("sum") << "￥0.00"
                             << "\"￥\"0.00";
        QTest::newRow("count") << "共计#条支出记录"
                               << "\"共计\"#\"条支出记录\"";
        QTest::newRow("plain") << "0.00"
                               << "0.00";
    }
    void workbookFormats() {
        QFETCH(QString, display);
        QFETCH(QString, workbook);
        QCOMPARE(exports::workbookFormat(display), workbook);
    }

public:
    // Filled by the save-file chooser; a test clears it before the export it checks.
    QStringList proposedNames;
};

QTEST_MAIN(TstExports)
#include "tst_exports.moc"
