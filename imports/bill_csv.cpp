// The text of a CSV bill: its encoding, its lines and its cells.
#include "imports/bill_parts.h"

#include <QStringDecoder>

namespace imports::detail {

QString decodeBillText(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    // The prefix is dropped so it does not become part of the first cell.
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    {
        // Stateless strict UTF-8: any invalid sequence sets hasError, and the whole text is
        // decoded again as GB18030 instead.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(view);
        if (!utf8.hasError()) return text;
    }
    QStringDecoder gb("GB18030");
    return gb.decode(view);
}

namespace {

bool blank(QChar c) {
    // U+3000 is the ideographic (full-width) space, treated like an ordinary space or tab.
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

// Cuts one line (without its line end) into cells.
void splitLine(QStringView line, Record& record) {
    std::vector<Cell>& cells = record.cells;
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        // Once kMaxCells cells are taken, the rest is only counted, e.g. a remainder "a,b" sets
        // more to 2.
        if (int(cells.size()) == kMaxCells) {
            record.more = int(line.sliced(i).count(u',')) + 1;
            return;
        }
        QString cell;
        // Blanks before an opening quote do not make the cell unquoted.
        qsizetype j = i;
        while (j < n && blank(line[j]))
            ++j;
        if (j < n && line[j] == u'"') {
            i = j + 1;
            for (;;) {
                // The line has already been cut off at its line end, so a quoted cell can never
                // span two lines.
                if (i >= n) break; // left open: the line ends it
                if (line[i] == u'"') {
                    // A doubled quote inside a quoted cell stands for one quote character.
                    if (i + 1 < n && line[i + 1] == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += line[i++];
            }
            const qsizetype rest = i;
            while (i < n && line[i] != u',')
                ++i;
            const QStringView after = line.sliced(rest, i - rest);
            // Text between the closing quote and the comma is kept when it is not blank, so "ab" x
            // gives the cell ab x.
            if (!after.trimmed().isEmpty()) cell += after;
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != u',')
                ++i;
            // Unquoted cells keep their blanks; an empty line gives a record with one empty cell.
            cell = line.sliced(start, i - start).toString();
        }
        cells.push_back(Cell{std::move(cell), false});
        if (i >= n) return;
        ++i; // the comma
    }
}

} // namespace

std::vector<Record> splitCsv(QStringView text) {
    std::vector<Record> records;
    qsizetype pos = 0;
    int line = 0;
    // Because the loop stops when pos reaches the end, a final newline does not add an empty
    // record.
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0) end = text.size();
        QStringView l = text.sliced(pos, end - pos);
        // Dropping a trailing carriage return makes CRLF and LF files split the same way.
        if (l.endsWith(u'\r')) l.chop(1);
        Record r;
        // Lines are numbered from 1, counting blank lines as well.
        r.line = ++line;
        splitLine(l, r);
        records.push_back(std::move(r));
        pos = end + 1;
    }
    return records;
}

} // namespace imports::detail
