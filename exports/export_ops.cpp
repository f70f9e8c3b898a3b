// CSV and XLSX writing of lists and of the whole ledger.
#include "exports/export_ops.h"

#include "store/db.h"
#include "store/money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <xlsxwriter.h>

namespace exports {

namespace {

// How often (in rows) the progress is told and may stop the export.
constexpr qint64 kProgressRows = 4096;
// The most characters a workbook cell holds.
constexpr int kCellChars = 32767;

// What every file format writes: sheets of rows, cell by cell.
class Writer {
public:
    virtual ~Writer() = default;
    // Starts a sheet and writes its header row.
    virtual void beginSheet(const Sheet& sheet) = 0;
    // Every cell goes into the writer's current row, which only endRow moves on. Columns must come
    // in rising order, because the CSV writer can only pad forward with separators and cannot go
    // back.
    virtual void text(int column, const QString& value) = 0;
    virtual void date(int column, const QString& isoDate) = 0;
    virtual void money(int column, qint64 fen) = 0;
    virtual void integer(int column, qint64 value) = 0;
    // A footer's sum or count, under the display format of its column's footer.
    virtual void footerMoney(int column, qint64 fen, const QString& format) = 0;
    virtual void footerCount(int column, qint64 count, const QString& format) = 0;
    virtual void footerText(int column, const QString& value) = 0;
    virtual void endRow() = 0;
    virtual void finish() = 0;
};

// ---- CSV ------------------------------------------------------------------------------------------

class CsvWriter : public Writer {
public:
    // Opening truncates any existing file at path. A failure throws FileError carrying the path
    // and the reason.
    explicit CsvWriter(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FileError(
                QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(path), file_.errorString()));
        // The spare 4096 bytes let the row that crosses kFlushBytes be appended before endRow
        // flushes it, usually without growing the buffer.
        buf_.reserve(kFlushBytes + 4096);
        // The byte-order mark tells spreadsheet programs that the text is UTF-8.
        buf_.append("\xEF\xBB\xBF");
    }
    // The column count is kept so that endRow pads every line to the header's width. Titles go
    // through text(), so they are quoted by the same rules as any cell.
    void beginSheet(const Sheet& sheet) override {
        columns_ = int(sheet.columns.size());
        for (int c = 0; c < sheet.columns.size(); ++c)
            text(c, sheet.columns[c].title);
        endRow();
    }
    void text(int column, const QString& value) override {
        separate(column);
        const QByteArray utf8 = value.toUtf8();
        // A text that a spreadsheet would take for a formula is kept as text.
        const bool formula =
            !utf8.isEmpty() && utf8.front() != '\0' && std::strchr("=+-@", utf8.front()) != nullptr;
        const bool quote =
            formula || utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r');
        // Example: a,b is written as "a,b". =1+1 is written as "'=1+1", with the apostrophe inside
        // the quotes so the cell stays text.
        if (!quote) {
            buf_.append(utf8);
            return;
        }
        buf_.append('"');
        if (formula) buf_.append('\'');
        // Inner quotes are doubled. For example, say "hi" is written as "say ""hi""".
        for (char ch : utf8) {
            if (ch == '"') buf_.append('"');
            buf_.append(ch);
        }
        buf_.append('"');
    }
    void date(int column, const QString& isoDate) override { text(column, isoDate); }
    void money(int column, qint64 fen) override {
        separate(column);
        appendFen(fen);
    }
    void integer(int column, qint64 value) override {
        separate(column);
        buf_.append(QByteArray::number(value));
    }
    void footerMoney(int column, qint64 fen, const QString&) override { money(column, fen); }
    // The count is handed over as count yuan (12 rows become 1200 fen), so the same Money
    // formatter that renders footer sums renders the count's text.
    void footerCount(int column, qint64 count, const QString& format) override {
        text(column, store::Money::fromFen(count * 100).format(format));
    }
    void footerText(int column, const QString& value) override { text(column, value); }
    // Missing trailing cells are padded. For example, with 5 columns and only column 1 written,
    // separate(4) adds the three remaining commas. With zero columns, separate(-1) adds nothing.
    void endRow() override {
        // Every line has as many fields as the header.
        separate(columns_ - 1);
        buf_.append("\r\n");
        commas_ = 0;
        // Rows pile up in memory and go to disk about once per MiB, not once per row.
        if (buf_.size() >= kFlushBytes) flush();
    }
    // The buffer, the QFile, and then the error state are each checked in turn. Any failure throws
    // FileError before close.
    void finish() override {
        flush();
        if (!file_.flush() || file_.error() != QFileDevice::NoError)
            throw FileError(QStringLiteral("无法写入“%1”：%2")
                                .arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString()));
        file_.close();
    }

private:
    static constexpr qsizetype kFlushBytes = 1 << 20;

    // commas_ counts the separators already on the line. Writing column c needs exactly c of them
    // in front of it, so cells that were skipped stay empty.
    void separate(int column) {
        // Cells left out on the way (nothing to show) stay empty.
        for (; commas_ < column; ++commas_)
            buf_.append(',');
    }
    // Negating through quint64 also handles the most negative qint64, which plain negation would
    // overflow. Examples: -1234 becomes -12.34 and 5 becomes 0.05.
    void appendFen(qint64 fen) {
        // Written from the integer: no floating point, always two decimals.
        if (fen < 0) buf_.append('-');
        const quint64 a = fen < 0 ? quint64(0) - quint64(fen) : quint64(fen);
        buf_.append(QByteArray::number(a / 100));
        buf_.append('.');
        buf_.append(char('0' + (a % 100) / 10));
        buf_.append(char('0' + a % 10));
    }
    // A short write means the disk refused part of the buffer. It throws, and the buffer is kept.
    void flush() {
        if (file_.write(buf_) != buf_.size())
            throw FileError(QStringLiteral("无法写入“%1”：%2")
                                .arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString()));
        buf_.clear();
    }

    QFile file_;
    QByteArray buf_;
    int columns_ = 0;
    int commas_ = 0; // separators written on the current line
};

// ---- XLSX -----------------------------------------------------------------------------------------

void check(lxw_error e) {
    if (e != LXW_NO_ERROR)
        throw FileError(QStringLiteral("无法写入工作簿：%1").arg(QString::fromUtf8(lxw_strerror(e))));
}

class XlsxWriter : public Writer {
public:
    // The formats are created once per workbook and shared by every sheet. The header is bold,
    // centred and underlined; money shows two decimals; the footer is bold with a line above.
    explicit XlsxWriter(const QString& path) {
        lxw_workbook_options options{};
        // Each row goes to disk once written: memory stays small however long the list.
        options.constant_memory = LXW_TRUE;
        // encodeName gives the path in the local file-name encoding that the C library expects.
        const QByteArray name = QFile::encodeName(path);
        book_ = workbook_new_opt(name.constData(), &options);
        if (!book_) throw FileError(QStringLiteral("无法创建工作簿“%1”").arg(QDir::toNativeSeparators(path)));
        header_ = workbook_add_format(book_);
        format_set_bold(header_);
        format_set_align(header_, LXW_ALIGN_CENTER);
        format_set_bottom(header_, LXW_BORDER_THIN);
        money_ = workbook_add_format(book_);
        format_set_num_format(money_, "0.00");
        date_ = workbook_add_format(book_);
        format_set_num_format(date_, "yyyy-mm-dd");
        footer_ = workbook_add_format(book_);
        format_set_bold(footer_);
        format_set_top(footer_, LXW_BORDER_THIN);
    }
    // finish() clears book_, so only a workbook that was never finished is freed here.
    ~XlsxWriter() override {
        // Not finished: released without assembling the file (the caller removes what exists of it).
        if (book_) lxw_workbook_free(book_);
    }
    void beginSheet(const Sheet& sheet) override {
        // The sheet is copied because openSheet needs its name and columns again each time a long
        // list spills into a further sheet.
        sheet_ = sheet;
        part_ = 1;
        openSheet();
    }
    // An empty text leaves the cell blank. Longer texts are cut to kCellChars UTF-16 units before
    // encoding.
    void text(int column, const QString& value) override {
        if (value.isEmpty()) return;
        const QByteArray utf8 = value.left(kCellChars).toUtf8();
        check(worksheet_write_string(ws_, row_, lxw_col_t(column), utf8.constData(), nullptr));
    }
    void date(int column, const QString& isoDate) override {
        const QDate d = QDate::fromString(isoDate, Qt::ISODate);
        // A value that does not parse as an ISO date is kept as plain text rather than lost.
        if (!d.isValid()) return text(column, isoDate);
        // A workbook counts days from 30 December 1899.
        check(worksheet_write_number(ws_, row_, lxw_col_t(column), double(kEpoch.daysTo(d)), date_));
    }
    void money(int column, qint64 fen) override {
        // Fen become yuan as a double shown with "0.00". For example, 1234 fen is written as
        // 12.34.
        check(worksheet_write_number(ws_, row_, lxw_col_t(column), double(fen) / 100.0, money_));
    }
    void integer(int column, qint64 value) override {
        check(worksheet_write_number(ws_, row_, lxw_col_t(column), double(value), nullptr));
    }
    void footerMoney(int column, qint64 fen, const QString& format) override {
        check(
            worksheet_write_number(ws_, row_, lxw_col_t(column), double(fen) / 100.0, footerFormat(format)));
    }
    void footerCount(int column, qint64 count, const QString& format) override {
        // The count is written as a bare number. Its format's digit part displays it, and the
        // quoted text around it is shown as written.
        check(worksheet_write_number(ws_, row_, lxw_col_t(column), double(count), footerFormat(format)));
    }
    void footerText(int column, const QString& value) override {
        const QByteArray utf8 = value.toUtf8();
        check(worksheet_write_string(ws_, row_, lxw_col_t(column), utf8.constData(), footer_));
    }
    // row_ is the next row to write. With the header in row 0, one sheet holds data rows 1 through
    // LXW_ROW_MAX - 2, which is 1,048,574 rows. The next row opens a sheet named like the first
    // with " (2)", " (3)" and so on.
    void endRow() override {
        ++row_;
        // A sheet holds at most 1,048,576 rows: a longer list goes on in a sheet of its own, under
        // the same header, keeping one row free for the footer.
        if (row_ >= LXW_ROW_MAX - 1) {
            ++part_;
            openSheet();
        }
    }
    // book_ is cleared before workbook_close, so the destructor never touches a workbook that
    // workbook_close has already handled. A failed close throws.
    void finish() override {
        lxw_workbook* book = book_;
        book_ = nullptr;
        check(workbook_close(book));
    }

private:
    static inline const QDate kEpoch{1899, 12, 30};

    // The sheet is named, widths are set and the header row is written. Panes are frozen below the
    // header, and writing resumes at row 1.
    void openSheet() {
        QString name = sheet_.name;
        // Sheet names are at most 31 characters and exclude a few.
        for (QChar& ch : name)
            if (QStringLiteral("[]:*?/\\").contains(ch)) ch = QLatin1Char('_');
        const QString suffix = part_ > 1 ? QStringLiteral(" (%1)").arg(part_) : QString();
        // The suffix is kept whole and the name is cut to make room for it. For example, a
        // 40-character name in part 2 becomes its first 27 characters plus " (2)", which is 31.
        name = name.left(31 - suffix.size()) + suffix;
        // A blank name becomes Sheet1, Sheet2 and so on. The counter gives each blank name its own
        // sheet name.
        if (name.trimmed().isEmpty()) name = QStringLiteral("Sheet%1").arg(++unnamed_);
        const QByteArray utf8 = name.toUtf8();
        ws_ = workbook_add_worksheet(book_, utf8.constData());
        if (!ws_) throw FileError(QStringLiteral("无法创建工作表“%1”").arg(name));
        row_ = 0;
        for (int c = 0; c < sheet_.columns.size(); ++c) {
            const Column& col = sheet_.columns[c];
            check(worksheet_set_column(ws_, lxw_col_t(c), lxw_col_t(c), col.width, nullptr));
            const QByteArray title = col.title.toUtf8();
            check(worksheet_write_string(ws_, 0, lxw_col_t(c), title.constData(), header_));
        }
        worksheet_freeze_panes(ws_, 1, 0);
        row_ = 1;
    }
    // One format is cached per distinct display string, because every workbook_add_format call
    // adds another format to the workbook. For example, "￥0.00" becomes "￥"0.00 with the yuan sign
    // quoted.
    lxw_format* footerFormat(const QString& display) {
        const auto found = footerFormats_.constFind(display);
        if (found != footerFormats_.cend()) return *found;
        lxw_format* f = workbook_add_format(book_);
        format_set_bold(f);
        format_set_top(f, LXW_BORDER_THIN);
        const QByteArray code = workbookFormat(display).toUtf8();
        format_set_num_format(f, code.constData());
        footerFormats_.insert(display, f);
        return f;
    }

    lxw_workbook* book_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format* header_ = nullptr;
    lxw_format* money_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* footer_ = nullptr;
    QHash<QString, lxw_format*> footerFormats_;
    Sheet sheet_;
    int part_ = 1;
    int unnamed_ = 0;
    lxw_row_t row_ = 0;
};

// Only Csv chooses the CSV writer. Every other format value gets a workbook.
std::unique_ptr<Writer> writerFor(Format format, const QString& path) {
    if (format == Format::Csv) return std::make_unique<CsvWriter>(path);
    return std::make_unique<XlsxWriter>(path);
}

// Writes one sheet's rows from a statement that is already running; false when stopped.
bool writeSheet(Writer& w, QSqlQuery& q, const Sheet& sheet, qint64& done, qint64 total,
                const Progress& progress) {
    // Each column's field is looked up once in the statement's record. A field the statement lacks
    // gives -1, and that column stays empty in every row.
    const QSqlRecord rec = q.record();
    QList<int> at;
    for (const Column& c : sheet.columns)
        at << rec.indexOf(c.field);
    // Sums are kept in fen, per column, and only for Money columns. count covers this sheet alone,
    // while done runs across every sheet of one export.
    QList<qint64> sums(sheet.columns.size(), 0);
    qint64 count = 0;
    w.beginSheet(sheet);
    const int n = int(sheet.columns.size());
    while (q.next()) {
        for (int c = 0; c < n; ++c) {
            if (at[c] < 0) continue;
            const QVariant v = q.value(at[c]);
            // NULL values are skipped, leaving the cell empty and adding nothing to the sum.
            if (v.isNull()) continue;
            switch (sheet.columns[c].type) {
            case Column::Text:
                w.text(c, v.toString());
                break;
            case Column::Date:
                w.date(c, v.toString());
                break;
            case Column::Money: {
                const qint64 fen = v.toLongLong();
                sums[c] += fen;
                w.money(c, fen);
                break;
            }
            case Column::Integer:
                w.integer(c, v.toLongLong());
                break;
            }
        }
        w.endRow();
        ++count;
        // Progress is asked at every multiple of kProgressRows of the running total, for example
        // at 4096 and at 8192. Answering false returns at once, with no footer and no finish.
        if (++done % kProgressRows == 0 && progress && !progress(done, total)) return false;
    }
    // next() returns false both at the end and on a failed step. Only lastError tells them apart,
    // and a failure throws DbError.
    if (q.lastError().isValid()) throw store::DbError(q.lastError());
    if (sheet.footer) {
        for (int c = 0; c < n; ++c) {
            const Column& col = sheet.columns[c];
            switch (col.footer) {
            case Column::None:
                break;
            case Column::Static:
                w.footerText(c, col.footerText);
                break;
            case Column::Sum:
                w.footerMoney(c, sums[c], col.footerText);
                break;
            case Column::Count:
                w.footerCount(c, count, col.footerText);
                break;
            }
        }
        w.endRow();
    }
    return true;
}

// The statement is prepared, its values are bound by position, and it is run forward only, so rows
// are read as they come rather than cached.
QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw store::DbError(q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) throw store::DbError(q.lastError());
    return q;
}

// This is SQL identifier quoting with inner quotes doubled. For example, a"b becomes "a""b".
QString quotedName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Wide enough for the title: a Chinese character takes two character widths.
int titleWidth(const QString& title) {
    // Example: 金额 gives 2 + 2×2 = 6, and id gives 2 + 2 = 4. Code points from U+2E80 up count as
    // double width.
    int w = 2;
    for (QChar ch : title)
        w += ch.unicode() >= 0x2e80 ? 2 : 1;
    return w;
}

// Integer columns that hold amounts in fen: each names money in its title.
bool holdsMoney(const QString& column) {
    static const QStringList words{QStringLiteral("金额"), QStringLiteral("余额"), QStringLiteral("收入"),
                                   QStringLiteral("支出"), QStringLiteral("借入"), QStringLiteral("借出"),
                                   QStringLiteral("还款"), QStringLiteral("借款"), QStringLiteral("转入"),
                                   QStringLiteral("转出"), QStringLiteral("归还"), QStringLiteral("预算")};
    // A substring match, so 收入金额 and 借出余额 both count as money.
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& w) { return column.contains(w); });
}

} // namespace

// The temporary file goes in the target's own folder, hidden behind a leading dot, so the later
// rename stays on one file system. XXXXXX is replaced by a unique part.
BesideFile::BesideFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
    const QFileInfo info(target_);
    QTemporaryFile f(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                     QStringLiteral(".XXXXXX"));
    // Without this, the QTemporaryFile would delete the file when it goes out of scope at the end
    // of the constructor. The name is kept in path_ and the file closes here.
    f.setAutoRemove(false);
    if (!f.open())
        throw FileError(QStringLiteral("无法在“%1”中写入文件：%2")
                            .arg(QDir::toNativeSeparators(info.absolutePath()), f.errorString()));
    path_ = f.fileName();
}

// Anything not committed is removed, whether it was stopped, failed or thrown through.
BesideFile::~BesideFile() {
    if (!done_) QFile::remove(path_);
}

void BesideFile::commit() {
    // rename() replaces an existing file in one step: a reader sees the old file or the new one.
    if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) != 0)
        throw FileError(
            QStringLiteral("无法写入“%1”：%2")
                .arg(QDir::toNativeSeparators(target_), QString::fromLocal8Bit(std::strerror(errno))));
    done_ = true;
}

// The test ignores case, so report.CSV is CSV. A name with no suffix is a workbook.
Format formatOf(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::Xlsx;
}

// The digit characters 0 # . and , pass through. Each run of other characters is wrapped in
// quotes, and quotes in the input are dropped. For example, 共计#条支出记录 becomes "共计"#"条支出记录".
QString workbookFormat(const QString& display) {
    QString out;
    QString literal;
    const auto flushLiteral = [&] {
        if (literal.isEmpty()) return;
        out += QLatin1Char('"') + literal + QLatin1Char('"');
        literal.clear();
    };
    for (QChar ch : display) {
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('.') ||
            ch == QLatin1Char(',')) {
            flushLiteral();
            out += ch;
        } else if (ch != QLatin1Char('"')) {
            literal += ch;
        }
    }
    flushLiteral();
    return out;
}

bool exportRows(const Rows& rows, const Sheet& sheet, const QString& path, const Progress& progress) {
    QSqlQuery q = run(rows.db, rows.sql, rows.params);
    return exportQuery(q, rows.total, sheet, path, progress);
}

bool exportQuery(QSqlQuery& q, qint64 total, const Sheet& sheet, const QString& path,
                 const Progress& progress) {
    BesideFile out(path);
    {
        // The writer lives in this inner block, so its file is closed or its workbook released
        // before commit renames it. An early return leaves BesideFile to remove the partial file.
        std::unique_ptr<Writer> w = writerFor(formatOf(path), out.path());
        qint64 done = 0;
        if (!writeSheet(*w, q, sheet, done, total, progress)) return false;
        w->finish();
    }
    // A last call at 100% lets the bar reach its end, and it can still cancel before the rename.
    if (progress && !progress(total, total)) return false;
    out.commit();
    return true;
}

QList<Sheet> ledgerSheets(const QSqlDatabase& db) {
    QList<Sheet> sheets;
    // The records only: the search index (a virtual table and the tables that store it) is derived
    // from them and means nothing in a workbook.
    QSqlQuery tables = run(db,
                           QStringLiteral("SELECT m.name FROM sqlite_master m JOIN pragma_table_list l "
                                          "ON l.schema = 'main' AND l.name = m.name WHERE m.type = 'table' "
                                          "AND l.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                          "ORDER BY m.rowid"),
                           {});
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString& table : names) {
        Sheet s;
        s.name = table;
        QSqlQuery info = run(db, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)), {});
        while (info.next()) {
            Column c;
            // In table_info, value 1 is the column name and value 2 is its declared type.
            c.field = c.title = info.value(1).toString();
            const QString type = info.value(2).toString().toUpper();
            // The password's scramble is no record of the user's money and is not handed out.
            if (table == QStringLiteral("用户") && c.field == QStringLiteral("密码")) continue;
            // A name containing 日期 wins over the declared type. INT types become Money when the
            // name holds a money word (never for id). For example, 收入金额 INTEGER gets width max(13,
            // 10) = 13.
            if (c.field.contains(QStringLiteral("日期"))) {
                c.type = Column::Date;
                c.width = 11;
            } else if (type.contains(QStringLiteral("INT"))) {
                c.type =
                    c.field != QStringLiteral("id") && holdsMoney(c.field) ? Column::Money : Column::Integer;
                c.width = c.type == Column::Money ? 13 : 8;
            } else {
                c.width = c.field.contains(QStringLiteral("备注")) ? 30 : 14;
            }
            c.width = std::max(c.width, titleWidth(c.title));
            s.columns << c;
        }
        sheets << s;
    }
    return sheets;
}

// Every table is counted first, so progress runs against the whole ledger. The file is always a
// workbook, whatever suffix the path has.
bool exportLedger(const QSqlDatabase& db, const QString& path, const Progress& progress) {
    const QList<Sheet> sheets = ledgerSheets(db);
    qint64 total = 0;
    for (const Sheet& s : sheets)
        total +=
            store::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedName(s.name))).toLongLong();
    BesideFile out(path);
    {
        XlsxWriter w(out.path());
        qint64 done = 0;
        for (const Sheet& s : sheets) {
            QStringList fields;
            for (const Column& c : s.columns)
                fields << quotedName(c.field);
            const QString select = QStringLiteral("SELECT %1 FROM %2")
                                       .arg(fields.join(QStringLiteral(", ")), quotedName(s.name));
            // In the order the rows were made; a table without row ids in its own order.
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // Preparing with ORDER BY rowid fails for a table without row ids. That table is then
            // read by the plain select, in its own order.
            if (!q.prepare(select + QStringLiteral(" ORDER BY rowid")))
                q = run(db, select, {});
            else if (!q.exec())
                throw store::DbError(q.lastError());
            // A stop inside any table returns at once, and BesideFile removes the partial
            // workbook.
            if (!writeSheet(w, q, s, done, total, progress)) return false;
        }
        w.finish();
    }
    if (progress && !progress(total, total)) return false;
    out.commit();
    return true;
}

} // namespace exports
