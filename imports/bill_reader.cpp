// Reading a bill: what kind of file it is (a ZIP around it, an XLSX, a CSV in one of the known
// layouts), where its header is, and each row's cells read into a BillRow.
#include "imports/bill_reader.h"

#include "imports/bill_parts.h"

#include <QDate>
#include <QTime>

#include <array>
#include <cmath>
#include <span>

namespace imports {

using detail::Cell;
using detail::Record;

namespace {

const QString kExpected = QStringLiteral("不是支付宝或微信支付导出的账单（CSV、XLSX 或 ZIP）。");

// A layout: its header as the service writes it and where each of BillRow's cells stands (-1: the
// layout has no such column).
struct Layout {
    Service service;
    const char16_t* name;
    std::span<const char16_t* const> header;
    int time, type, counterparty, goods, direction, amount, method, status, order, merchantOrder, note;
};

constexpr const char16_t* kAlipayWeb[] = {u"交易号",       u"商家订单号",     u"交易创建时间", u"付款时间",
                                          u"最近修改时间", u"交易来源地",     u"类型",         u"交易对方",
                                          u"商品名称",     u"金额（元）",     u"收/支",        u"交易状态",
                                          u"服务费（元）", u"成功退款（元）", u"备注",         u"资金状态"};
constexpr const char16_t* kAlipay2021[] = {u"收/支",       u"交易对方",   u"对方账号", u"商品说明",
                                           u"收/付款方式", u"金额",       u"交易状态", u"交易分类",
                                           u"交易订单号",  u"商家订单号", u"交易时间"};
constexpr const char16_t* kAlipay2023[] = {u"交易时间", u"交易分类",   u"交易对方",   u"对方账号",
                                           u"商品说明", u"收/支",      u"金额",       u"收/付款方式",
                                           u"交易状态", u"交易订单号", u"商家订单号", u"备注"};
constexpr const char16_t* kWechat[] = {u"交易时间", u"交易类型", u"交易对方", u"商品",
                                       u"收/支",    u"金额(元)", u"支付方式", u"当前状态",
                                       u"交易单号", u"商户单号", u"备注"};

const Layout kLayouts[] = {
    {Service::Alipay, u"支付宝账单（网页版）", kAlipayWeb, 2, 6, 7, 8, 10, 9, -1, 11, 0, 1, 14},
    {Service::Alipay, u"支付宝账单（2021–2022年）", kAlipay2021, 10, 7, 1, 3, 0, 5, 4, 6, 8, 9, -1},
    {Service::Alipay, u"支付宝账单（2023年起）", kAlipay2023, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11},
    {Service::Wechat, u"微信支付账单", kWechat, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
};

// The preamble before the header is at most a couple of dozen lines in every layout.
constexpr int kHeaderSearch = 60;

// The cells of a record, trimmed, without the empty cells a trailing comma or padding leaves.
int namedWidth(const Record& r) {
    int w = int(r.cells.size());
    while (w > 0 && r.cells[std::size_t(w - 1)].text.trimmed().isEmpty())
        --w;
    return w;
}

bool isHeader(const Record& r, const Layout& layout) {
    if (namedWidth(r) != int(layout.header.size())) return false;
    for (std::size_t i = 0; i < layout.header.size(); ++i)
        if (QStringView(r.cells[i].text).trimmed() != QStringView(layout.header[i])) return false;
    return true;
}

QString cellText(const Record& r, int column) {
    if (column < 0 || column >= int(r.cells.size())) return QString();
    QString t = r.cells[std::size_t(column)].text.trimmed();
    if (t == u"/") t.clear();
    return t;
}

// "2019-09-26 12:45:27", and as a spreadsheet saves it again: "2022/9/19 17:44", "2020.9.6 16:59".
QDateTime parseTime(QStringView text) {
    int numbers[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto separatorAt = [&](int k) {
        // y-M-d, then blanks (or a T), then H:m[:s]
        if (k < 2) return text[i] == u'-' || text[i] == u'/' || text[i] == u'.';
        if (k == 2) return text[i] == u' ' || text[i] == u'T';
        return text[i] == u':';
    };
    while (count < 6) {
        int digits = 0, value = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9' && digits < 4) {
            value = value * 10 + (text[i].unicode() - u'0');
            ++i;
            ++digits;
        }
        if (digits == 0) return {};
        numbers[count++] = value;
        if (i == n) break;
        if (count == 6 || !separatorAt(count - 1)) return {};
        ++i;
        if (count == 3)
            while (i < n && text[i] == u' ')
                ++i;
    }
    if (i != n || count < 5) return {};
    const QDate date(numbers[0], numbers[1], numbers[2]);
    const QTime time(numbers[3], numbers[4], numbers[5]);
    if (!date.isValid() || !time.isValid() || numbers[0] < 1900) return {};
    return QDateTime(date, time);
}

// A spreadsheet's date serial: days since 1899-12-30, the fraction the time of day.
QDateTime parseSerial(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 1 || v > 2958465) return {};
    qint64 days = qint64(std::floor(v));
    qint64 seconds = std::llround((v - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0).addSecs(int(seconds)));
}

// A spreadsheet's number as written in the sheet ("548.58000000000004", "7.0000000000000007E-2") to
// the nearest fen, by its decimal digits: a bill's amounts have two decimals, and the noise a binary
// float leaves in the last digits never reaches the fen.
std::optional<store::Money> numberToMoney(QStringView text) {
    qsizetype e = text.indexOf(u'E', 0, Qt::CaseInsensitive);
    QStringView mantissa = e < 0 ? text : text.first(e);
    int exponent = 0;
    if (e >= 0) {
        bool ok = false;
        exponent = text.sliced(e + 1).toInt(&ok);
        if (!ok || exponent < -30 || exponent > 30) return std::nullopt;
    }
    bool negative = false;
    if (mantissa.startsWith(u'-')) {
        negative = true;
        mantissa = mantissa.sliced(1);
    }
    QString digits;
    int pointShift = 0; // digits after the point
    bool point = false;
    for (const QChar c : mantissa) {
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            digits += c;
            if (point) ++pointShift;
        } else {
            return std::nullopt;
        }
    }
    if (digits.isEmpty()) return std::nullopt;
    // value = digits * 10^(exponent - pointShift); fen = value * 100.
    const int shift = exponent - pointShift + 2;
    QString whole = digits;
    QChar next = u'0';
    if (shift >= 0) {
        whole += QString(shift, u'0');
    } else {
        const qsizetype keep = digits.size() + shift;
        next = keep >= 0 && keep < digits.size() ? digits[keep] : QChar(u'0');
        whole = keep > 0 ? digits.first(keep) : QStringLiteral("0");
    }
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > 16) return std::nullopt;
    qint64 fen = whole.toLongLong() + (next >= u'5' ? 1 : 0);
    if (fen > store::Money::limit().fen()) return std::nullopt;
    if (negative) fen = -fen;
    return store::Money::fromFen(fen);
}

ReadResult failure(ReadStatus status, const QString& message, int line = 0) {
    ReadResult r;
    r.status = status;
    r.message = message;
    r.line = line;
    return r;
}

ReadResult rowError(int line, const QString& what) {
    return failure(ReadStatus::Malformed, QStringLiteral("第 %1 行：%2").arg(line).arg(what), line);
}

// 零钱提现's fee as 备注 names it: "服务费¥0.10".
store::Money withdrawalFee(const QString& note) {
    if (!note.startsWith(u"服务费")) return {};
    const store::AmountParse p = store::parseAmount(QStringView(note).sliced(3));
    return p.ok() && !p.negative ? p.value : store::Money();
}

// The rows of a bill whose header is records[headerAt]. `exactWidth`: a CSV row must have exactly
// the header's cells; a sheet's row may leave trailing cells out.
ReadResult readRows(const std::vector<Record>& records, std::size_t headerAt, const Layout& layout,
                    bool exactWidth) {
    ReadResult result;
    result.bill.service = layout.service;
    result.bill.layout = QString::fromUtf16(layout.name);
    // Every 支付宝 line ends with a comma; when the header does, so do its rows, and that last empty
    // cell is not one of the row's items.
    const Record& header = records[headerAt];
    const bool trailingComma = int(header.cells.size()) == int(layout.header.size()) + 1;
    const int expected = int(layout.header.size());
    result.bill.rows.reserve(records.size() - headerAt);
    for (std::size_t k = headerAt + 1; k < records.size(); ++k) {
        const Record& r = records[k];
        if (!r.cells.empty() && r.cells[0].text.trimmed().startsWith(u"---")) break; // the footer
        if (namedWidth(r) == 0) continue;
        int width = int(r.cells.size()) + r.more;
        if (!exactWidth)
            width = namedWidth(r);
        else if (trailingComma && r.more == 0 && r.cells.back().text.trimmed().isEmpty())
            --width;
        if (exactWidth ? width != expected : width > expected)
            return rowError(r.line, QStringLiteral("应有 %1 项，实有 %2 项。").arg(expected).arg(width));

        BillRow row;
        row.line = r.line;
        const Cell* timeCell =
            layout.time < int(r.cells.size()) ? &r.cells[std::size_t(layout.time)] : nullptr;
        const QString timeText = cellText(r, layout.time);
        row.time = timeCell && timeCell->number ? parseSerial(timeText) : parseTime(timeText);
        if (!row.time.isValid())
            return rowError(r.line, QStringLiteral("交易时间“%1”读不出来。").arg(timeText.left(40)));

        const QString amountText = cellText(r, layout.amount);
        const bool amountNumber =
            layout.amount < int(r.cells.size()) && r.cells[std::size_t(layout.amount)].number;
        std::optional<store::Money> amount;
        if (amountNumber) {
            amount = numberToMoney(amountText);
        } else {
            const store::AmountParse p = store::parseAmount(amountText);
            if (p.ok()) amount = p.value;
        }
        if (!amount || amount->fen() < 0)
            return rowError(r.line, QStringLiteral("金额“%1”读不出来。").arg(amountText.left(40)));
        row.amount = *amount;

        row.type = cellText(r, layout.type);
        row.counterparty = cellText(r, layout.counterparty);
        row.goods = cellText(r, layout.goods);
        const QString direction = cellText(r, layout.direction);
        row.direction = direction == u"支出"   ? Direction::Out
                        : direction == u"收入" ? Direction::In
                                               : Direction::Neutral;
        row.method = cellText(r, layout.method);
        row.status = cellText(r, layout.status);
        row.order = cellText(r, layout.order);
        row.merchantOrder = cellText(r, layout.merchantOrder);
        row.note = cellText(r, layout.note);
        if (layout.service == Service::Wechat && row.type == u"零钱提现") {
            row.fee = withdrawalFee(row.note);
            row.amount += row.fee;
        }
        result.bill.rows.push_back(std::move(row));
    }
    result.status = ReadStatus::Ok;
    return result;
}

// The bill in records, whichever layout's header stands near their top.
ReadResult readRecords(const std::vector<Record>& records, bool exactWidth) {
    const std::size_t limit = std::min<std::size_t>(records.size(), kHeaderSearch);
    for (std::size_t k = 0; k < limit; ++k)
        for (const Layout& layout : kLayouts)
            if (isHeader(records[k], layout)) return readRows(records, k, layout, exactWidth);
    return failure(ReadStatus::Unrecognised, QStringLiteral("这个文件") + kExpected);
}

ReadResult readXlsx(const detail::Zip& workbook) {
    const detail::Sheet sheet = detail::readSheet(workbook);
    if (!sheet.ok) return failure(ReadStatus::Malformed, sheet.message + QStringLiteral("，读不出来。"));
    ReadResult r = readRecords(sheet.rows, false);
    if (r.status == ReadStatus::Unrecognised) r.message = QStringLiteral("这个表格文件") + kExpected;
    return r;
}

ReadResult readAny(const QByteArray& bytes, const QString& password, int depth);

ReadResult readZip(const QByteArray& bytes, const QString& password, int depth) {
    const detail::Zip zip(bytes);
    if (!zip.isOpen())
        return failure(ReadStatus::Malformed, QStringLiteral("这个压缩文件或表格文件已损坏，读不出来。"));
    if (zip.find(QStringLiteral("xl/workbook.xml"))) return readXlsx(zip);
    if (depth > 0)
        return failure(ReadStatus::Unrecognised, QStringLiteral("压缩包里还是压缩包：") + kExpected);

    // The services' archives hold the bill alone; folders and the Mac's resource forks are no files.
    std::vector<detail::Zip::Entry> files;
    for (detail::Zip::Entry& e : zip.entries()) {
        if (e.name.endsWith(u'/') || e.name.startsWith(u"__MACOSX/") || e.name.endsWith(u".DS_Store"))
            continue;
        files.push_back(std::move(e));
    }
    if (files.size() != 1)
        return failure(ReadStatus::Unrecognised,
                       files.empty()
                           ? QStringLiteral("压缩包里没有文件，应有一份账单。")
                           : QStringLiteral("压缩包里应只有一份账单，实有 %1 个文件。").arg(files.size()));
    QByteArray inner;
    switch (zip.read(files[0].index, password, inner)) {
    case detail::Zip::Status::Ok:
        break;
    case detail::Zip::Status::NeedsPassword:
        return failure(ReadStatus::NeedsPassword,
                       QStringLiteral("压缩包有密码，请输入支付宝或微信发来的解压密码。"));
    case detail::Zip::Status::WrongPassword:
        return failure(ReadStatus::WrongPassword, QStringLiteral("密码不对，压缩包打不开。"));
    case detail::Zip::Status::TooLarge:
        return failure(ReadStatus::Malformed, QStringLiteral("压缩包里的文件太大，不像一份账单。"));
    case detail::Zip::Status::Unsupported:
        return failure(ReadStatus::Malformed, QStringLiteral("压缩包用了读不了的压缩或加密方式。"));
    case detail::Zip::Status::Damaged:
        return failure(ReadStatus::Malformed, QStringLiteral("压缩包已损坏，读不出来。"));
    }
    return readAny(inner, password, depth + 1);
}

ReadResult readAny(const QByteArray& bytes, const QString& password, int depth) {
    if (bytes.isEmpty()) return failure(ReadStatus::Unrecognised, QStringLiteral("文件是空的，") + kExpected);
    if (detail::looksLikeZip(bytes)) return readZip(bytes, password, depth);
    if (bytes.size() > detail::kMaxPartBytes)
        return failure(ReadStatus::Unrecognised, QStringLiteral("文件太大，") + kExpected);
    const QString text = detail::decodeBillText(bytes);
    return readRecords(detail::splitCsv(text), true);
}

} // namespace

ReadResult readBill(const QByteArray& bytes, const QString& password) {
    return readAny(bytes, password, 0);
}

} // namespace imports
