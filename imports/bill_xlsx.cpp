// The cells of one sheet of an XLSX workbook, read with QXmlStreamReader from the parts libzip
// hands over: the workbook names the sheet, its relationships name the part, shared strings resolve
// the text cells. Nothing of formatting, formulas or other sheets is read.
#include "imports/bill_parts.h"

#include <QXmlStreamReader>

#include <unordered_map>

namespace imports::detail {

namespace {

// No bill is wider than a dozen columns; cells far to the right only count towards the row's width.
constexpr int kMaxColumns = 64;

bool readPart(const Zip& zip, const QString& name, QByteArray& out) {
    const std::optional<qint64> i = zip.find(name);
    return i && zip.read(*i, QString(), out) == Zip::Status::Ok;
}

// "A1" -> 0, "K17" -> 10; -1 when there is no column.
int columnOf(QStringView ref) {
    int col = 0, letters = 0;
    for (const QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            col = col * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            col = col * 26 + (u - u'a' + 1);
        else
            break;
        if (++letters > 3) return -1;
    }
    return letters ? col - 1 : -1;
}

// An element's name without its prefix. The large parts are read without namespace processing,
// which roughly halves the reader's work; a writer that prefixes its elements ("x:row") still reads.
QStringView local(const QXmlStreamReader& xml) {
    const QStringView name = xml.name();
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

// Resolves a relationship target against the folder of the part that names it ("xl/").
QString resolveTarget(const QString& target) {
    if (target.startsWith(u'/')) return target.mid(1);
    QStringList parts = QStringLiteral("xl").split(u'/');
    for (const QString& p : target.split(u'/')) {
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (!p.isEmpty() && p != QLatin1String(".")) {
            parts << p;
        }
    }
    return parts.join(u'/');
}

// The text of an <si> or <is>: its <t>, or the <t> of its runs; phonetic hints (<rPh>) left out.
QString richText(QXmlStreamReader& xml) {
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (local(xml) == u"rPh") {
                xml.skipCurrentElement();
            } else if (local(xml) == u"t") {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace

Sheet readSheet(const Zip& workbook) {
    Sheet sheet;
    const auto damaged = [&sheet](const QString& why) {
        sheet.ok = false;
        sheet.message = why;
        sheet.rows.clear();
        return sheet;
    };

    // Which part is the sheet: the workbook's Sheet1, else its first sheet.
    QByteArray bytes;
    if (!readPart(workbook, QStringLiteral("xl/workbook.xml"), bytes))
        return damaged(QStringLiteral("表格文件缺少工作簿"));
    QString relId, firstRelId;
    {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"sheet") continue;
            QString id;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == u"id" && !a.prefix().isEmpty()) id = a.value().toString();
            if (firstRelId.isEmpty()) firstRelId = id;
            if (xml.attributes().value(QLatin1String("name")) == u"Sheet1") {
                relId = id;
                break;
            }
        }
        if (xml.hasError() && relId.isEmpty()) return damaged(QStringLiteral("表格文件的工作簿已损坏"));
    }
    if (relId.isEmpty()) relId = firstRelId;

    QString sheetPart, stringsPart = QStringLiteral("xl/sharedStrings.xml");
    if (readPart(workbook, QStringLiteral("xl/_rels/workbook.xml.rels"), bytes)) {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (!relId.isEmpty() && a.value(QLatin1String("Id")) == relId)
                sheetPart = resolveTarget(a.value(QLatin1String("Target")).toString());
            if (a.value(QLatin1String("Type")).endsWith(u"/sharedStrings"))
                stringsPart = resolveTarget(a.value(QLatin1String("Target")).toString());
        }
    }
    if (sheetPart.isEmpty()) sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

    std::vector<QString> strings;
    if (readPart(workbook, stringsPart, bytes)) {
        QXmlStreamReader xml(bytes);
        xml.setNamespaceProcessing(false);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && local(xml) == u"si")
                strings.push_back(richText(xml));
        }
        if (xml.hasError()) return damaged(QStringLiteral("表格文件的文字部分已损坏"));
    }

    if (!readPart(workbook, sheetPart, bytes)) return damaged(QStringLiteral("表格文件缺少工作表"));
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    Record* row = nullptr;
    int lastRow = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (local(xml) == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            lastRow = ok && r > 0 ? r : lastRow + 1;
            sheet.rows.push_back(Record{lastRow, {}, 0});
            row = &sheet.rows.back();
            row->cells.reserve(12);
        } else if (local(xml) == u"c" && row) {
            const QXmlStreamAttributes a = xml.attributes();
            int col = a.hasAttribute(QLatin1String("r")) ? columnOf(a.value(QLatin1String("r")))
                                                         : int(row->cells.size());
            if (col < 0) col = int(row->cells.size());
            const QStringView type = a.value(QLatin1String("t"));
            Cell cell;
            QString value;
            bool inlineText = false;
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::EndElement && local(xml) == u"c") break;
                if (token != QXmlStreamReader::StartElement) continue;
                if (local(xml) == u"v") {
                    // Read the text directly: readElementText() costs a tenth of the whole sheet.
                    value.clear();
                    while (xml.readNext() == QXmlStreamReader::Characters)
                        value += xml.text();
                } else if (local(xml) == u"is") {
                    value = richText(xml);
                    inlineText = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (type == u"s") {
                bool ok = false;
                const qsizetype k = value.toLongLong(&ok);
                if (!ok || k < 0 || k >= qsizetype(strings.size()))
                    return damaged(QStringLiteral("第 %1 行：表格文件的文字索引已损坏").arg(lastRow));
                cell.text = strings[std::size_t(k)];
            } else if (type == u"inlineStr" || type == u"str" || inlineText) {
                cell.text = value;
            } else if (type == u"b" || type == u"e") {
                cell.text = value;
            } else {
                cell.text = value;
                cell.number = !value.isEmpty();
            }
            if (cell.text.isEmpty()) continue;
            // A cell beyond the bill's columns still widens the row, so a shifted row is noticed.
            const int slot = std::min(col, kMaxColumns);
            if (int(row->cells.size()) <= slot) row->cells.resize(std::size_t(slot) + 1);
            row->cells[std::size_t(slot)] = std::move(cell);
        }
    }
    if (xml.hasError()) return damaged(QStringLiteral("表格文件的工作表已损坏"));
    sheet.ok = true;
    return sheet;
}

} // namespace imports::detail
