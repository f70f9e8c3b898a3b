// The pieces the bill reader is built from: the text of a CSV bill cut into lines and cells, a ZIP
// container opened in memory, the cells of one XLSX sheet. Only imports/bill_*.cpp use them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

struct zip; // libzip's archive

namespace imports::detail {

// One cell as the file holds it. A spreadsheet's numeric cell keeps its number as written in the
// sheet ("548.58000000000004", "43735.531"): the reader turns it into an amount or a time itself.
struct Cell {
    QString text;
    bool number = false;
};

// One line of a CSV bill, or one row of a sheet, with the line or row number messages name.
struct Record {
    int line = 0;
    std::vector<Cell> cells;
    int more = 0; // cells past the most a line keeps (kMaxCells), counted only
};

// No bill has more than a dozen columns; a line of millions of commas is counted, not kept.
inline constexpr int kMaxCells = 256;

// The bills are at most a few megabytes; anything far larger is refused rather than unpacked.
inline constexpr qint64 kMaxPartBytes = 64 * 1024 * 1024;

// --- CSV ---

// A bill's text: UTF-8 when the bytes are UTF-8 (with or without a byte-order mark), else GB18030,
// the encoding 支付宝 writes and a Chinese spreadsheet saves in.
QString decodeBillText(const QByteArray& bytes);

// Cuts the text into lines and the lines into cells. A bill row never spans lines, so a quote left
// open ends with its line. A cell in quotes takes "" as a quote; text after its closing quote (the
// stray tabs some exports put there) is kept unless it is only blanks. Cells are not yet trimmed.
std::vector<Record> splitCsv(QStringView text);

// --- ZIP ---

class Zip {
public:
    enum class Status { Ok, NeedsPassword, WrongPassword, Damaged, TooLarge, Unsupported };
    struct Entry {
        qint64 index = 0;
        QString name;
        bool encrypted = false;
    };

    // Opens the archive over bytes, which must outlive this object. Nothing is copied to disk.
    explicit Zip(const QByteArray& bytes);
    ~Zip();
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    bool isOpen() const { return archive_ != nullptr; }
    std::vector<Entry> entries() const;
    std::optional<qint64> find(const QString& name) const;
    // Reads one entry whole; password is used only when the entry is encrypted.
    Status read(qint64 index, const QString& password, QByteArray& out) const;

private:
    ::zip* archive_ = nullptr;
};

// True for bytes that start like a ZIP archive (an XLSX is one).
bool looksLikeZip(const QByteArray& bytes);

// --- XLSX ---

struct Sheet {
    bool ok = false;
    QString message;          // when !ok: what is damaged
    std::vector<Record> rows; // rows in sheet order, cells by column (A = 0), missing cells empty
};

// The cells of the sheet named Sheet1 (the first sheet when none is so named), shared and inline
// strings resolved.
Sheet readSheet(const Zip& workbook);

} // namespace imports::detail
