// Writing lists and the whole ledger to files others can read: CSV (UTF-8 with a byte-order mark,
// quoted as RFC 4180 asks) and XLSX workbooks (libxlsxwriter in its constant-memory mode, so a list
// of a million rows is written in a few megabytes). Rows are streamed from the statement that lists
// them; the file appears under its name only once it is complete.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <stdexcept>

namespace exports {

enum class Format { Csv, Xlsx };
// By the name's suffix: .csv is CSV, anything else a workbook.
Format formatOf(const QString& path);

// One column of an exported sheet.
struct Column {
    // How a value is written: text as it is, a date (yyyy-MM-dd) as a date, an amount held in fen as
    // yuan with two decimals, an integer as a number.
    enum Type { Text, Date, Money, Integer };
    // What the footer row holds under the column.
    enum Footer { None, Static, Sum, Count };

    QString field; // the field of the listed rows
    QString title; // the header
    Type type = Text;
    int width = 12; // in characters, for the workbook
    Footer footer = None;
    // The static text, or the display format of the sum ("￥0.00") or of the count ("共计#条支出记录").
    QString footerText;
};

struct Sheet {
    QString name; // the workbook's sheet name
    QList<Column> columns;
    bool footer = false;
};

// The listed rows: a statement with its positional parameters, run once more, forward only.
struct Rows {
    QSqlDatabase db;
    QString sql;
    QVariantList params;
    qint64 total = 0; // the number of rows when known beforehand (for the progress), else 0
};

// Told now and then how many rows are written and how many there are in all (0 when unknown);
// answering false stops the export.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// A file that could not be written (a folder that is not writable, a full disk), with the reason.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// The file being written, beside the one asked for: renamed over it by commit() once complete,
// removed when it never was.
class BesideFile {
public:
    explicit BesideFile(const QString& target); // throws FileError when the folder takes no file
    ~BesideFile();
    BesideFile(const BesideFile&) = delete;
    BesideFile& operator=(const BesideFile&) = delete;

    QString path() const { return path_; }
    void commit();

private:
    QString target_;
    QString path_;
    bool done_ = false;
};

// Writes the rows as one sheet to path, in the format its suffix names, with a header row and,
// when the sheet has one, a footer row of the static texts, the sums and the count of exactly the
// rows written. False when the progress stopped it; a stopped or failed export leaves no file under
// path (an existing one stays as it was). Database failures throw store::DbError, file failures
// FileError.
bool exportRows(const Rows& rows, const Sheet& sheet, const QString& path, const Progress& progress = {});
// The same over a statement that already ran (forward only), total rows as for Rows.
bool exportQuery(QSqlQuery& rows, qint64 total, const Sheet& sheet, const QString& path,
                 const Progress& progress = {});

// Every table of the ledger as a sheet of one workbook, in the order the tables were made, every
// row in id order; amounts as yuan, dates as dates. The login password is left out. False when
// the progress stopped it (no file then).
bool exportLedger(const QSqlDatabase& db, const QString& path, const Progress& progress = {});

// The sheets exportLedger writes, without their rows: one per table the ledger holds.
QList<Sheet> ledgerSheets(const QSqlDatabase& db);

// A workbook's number format for a display format: its digits kept, every other run of text
// quoted ("￥0.00" → "￥"0.00).
QString workbookFormat(const QString& displayFormat);

} // namespace exports
