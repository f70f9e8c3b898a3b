// Reading the bills of 支付宝 and 微信支付, and what each row is proposed to mean. The expected figures
// of the real bills were counted by hand from the files in data/, not taken from the reader.
#include "imports/bill_reader.h"
#include "support/generated_bill.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QtTest>

#include <set>

using imports::Direction;
using imports::Proposal;
using imports::ReadStatus;
using imports::Service;
using imports::SkipReason;
using store::Money;

// Registering these enums as metatypes is what lets them serve as QTest data columns and be read
// back with QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(imports::Service)
Q_DECLARE_METATYPE(imports::ReadStatus)
Q_DECLARE_METATYPE(imports::Direction)
Q_DECLARE_METATYPE(imports::Proposal)
Q_DECLARE_METATYPE(imports::SkipReason)

namespace {

// Reads a test bill from the YUNSHAN_BILLS directory. A file that cannot be opened stops the whole
// run with qFatal, so it can never pass as empty bytes, which the reader would refuse as an
// unrecognised file and blur the cause.
QByteArray sample(const QString& name) {
    QFile f(QStringLiteral(YUNSHAN_BILLS "/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing test bill %s", qPrintable(name));
    return f.readAll();
}

// Parses with the program's own amount reader and takes the value without checking the status, so
// only literals the reader accepts belong here, such as "1002.10".
Money yuan(const char* text) {
    return store::parseAmount(QString::fromLatin1(text)).value;
}

// Gives the label used in the expected proposal strings. samples() and generated() count kinds in
// a five-slot list indexed by int(kind) and compare it with lists written as 支出, 收入, 转账, 退款, 跳过,
// so the enum's values must run 0 to 4 in that order.
QString kindName(Proposal k) {
    switch (k) {
    case Proposal::Expense:
        return QStringLiteral("支出");
    case Proposal::Income:
        return QStringLiteral("收入");
    case Proposal::Transfer:
        return QStringLiteral("转账");
    case Proposal::Refund:
        return QStringLiteral("退款");
    case Proposal::Skip:
        return QStringLiteral("跳过");
    }
    // Reached only for a value outside the five named cases; it yields an empty label.
    return {};
}

// Out and In read as 支出 and 收入. Every other direction, Neutral in these bills, shows "-", which is
// the cell the expected rows carry for transfers and refunds.
QString directionName(Direction d) {
    return d == Direction::Out  ? QStringLiteral("支出")
           : d == Direction::In ? QStringLiteral("收入")
                                : QStringLiteral("-");
}

// One row as a line of its cells, for comparing a whole row at once.
QString cells(const imports::BillRow& r) {
    // Joins the fields with '|' in bill column order, the time to the second and the amount
    // through Money::text, so 12.5 shows as "12.50". An empty field leaves two pipes side by side,
    // as in "42||". The fee and the line are not part of the string, so they are checked apart.
    return QStringList{r.time.toString(u"yyyy-MM-dd HH:mm:ss"),
                       r.type,
                       r.counterparty,
                       r.goods,
                       directionName(r.direction),
                       r.amount.text(),
                       r.method,
                       r.status,
                       r.order,
                       r.merchantOrder,
                       r.note}
        .join(u'|');
}

// Renders a proposal as one comparable string: the kind label, then either the skip reason or the
// accounts and original order.
QString proposal(const imports::RowProposal& p) {
    QString s = kindName(p.kind);
    if (p.kind == Proposal::Skip) {
        // Indexed by int(p.reason). Slot 0, for SkipReason::None, is empty, and the other three
        // follow the enum order, so the reason must be one of these four values.
        const char16_t* reasons[] = {u"", u"未付款", u"失败", u"金额为0"};
        // A skip yields the label, a colon and the reason, for example "跳过:未付款"; its accounts are
        // never shown.
        return s + u':' + QString::fromUtf16(reasons[int(p.reason)]);
    }
    // Every other kind adds a space and the source account. An empty source still leaves the
    // space, which is why a row without a method expects "收入 ".
    s += u' ' + p.from;
    // A transfer appends an arrow and the destination, as in "转账 零钱→零钱通". With an empty source it
    // reads "转账 →基金".
    if (p.kind == Proposal::Transfer) s += QStringLiteral("→") + p.to;
    // A refund appends " 原单" and the original order. An empty source then leaves two spaces, as in
    // "退款  原单987654".
    if (p.kind == Proposal::Refund) s += QStringLiteral(" 原单") + p.refundOf;
    return s;
}

// Finds a row by the bill line it was read from, not by its index, because title and header lines
// come before the rows. It returns the first match, or null if no row came from that line.
const imports::BillRow* rowAtLine(const imports::Bill& bill, int line) {
    for (const imports::BillRow& r : bill.rows)
        if (r.line == line) return &r;
    return nullptr;
}

// The WeChat sample as a spreadsheet saves it again: times without seconds in two date styles,
// amounts grouped and quoted, a stray tab after a cell.
QByteArray resaved(const QByteArray& original) {
    // Works on '\n' lines. Neither pattern reaches the line end, so a trailing '\r' is left in
    // place.
    QStringList lines = QString::fromUtf8(original).split(u'\n');
    // The pattern captures year, month, day, hour and minute. The seconds are matched but not
    // captured, so the rewrite drops them, and the comma after the time is consumed so the
    // replacement must put it back.
    static const QRegularExpression time(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):\\d{2},"));
    // Matches the first ",¥digits.digits," in the line and captures the whole yuan and the
    // fraction separately.
    static const QRegularExpression amount(QStringLiteral(",¥(\\d+)\\.(\\d+),"));
    for (int i = 17; i < lines.size(); ++i) {
        QString& l = lines[i];
        const QRegularExpressionMatch t = time.match(l);
        if (!t.hasMatch()) continue;
        const QChar sep = i % 2 ? u'/' : u'.';
        // The arg chain fills %1 with the year. %2, the separator, appears twice and both copies
        // are filled by one arg. toInt strips the leading zeros of month, day and hour, while the
        // minute keeps its two digits. "2019-09-26 12:45:27," becomes "2019/9/26 12:45,".
        l.replace(t.capturedStart(), t.capturedLength(),
                  QStringLiteral("%1%2%3%2%4 %5:%6,")
                      .arg(t.captured(1))
                      .arg(sep)
                      .arg(t.captured(2).toInt())
                      .arg(t.captured(3).toInt())
                      .arg(t.captured(4).toInt())
                      .arg(t.captured(5)));
        // Matched on the line after the time rewrite, so the captured positions refer to the
        // edited text.
        const QRegularExpressionMatch a = amount.match(l);
        if (a.hasMatch()) {
            QString whole = a.captured(1);
            // Inserts a comma every three digits from the right. "10000" gets one at position 2
            // and becomes "10,000". Stopping at k > 0 keeps a lead comma out of a length like
            // "100".
            for (qsizetype k = whole.size() - 3; k > 0; k -= 3)
                whole.insert(k, u',');
            // Writes the amount as a quoted cell with a tab between the closing quote and the
            // comma, for example ,"¥10,000.00"\t,. The quotes keep the grouping comma inside one
            // cell.
            l.replace(a.capturedStart(), a.capturedLength(),
                      QStringLiteral(",\"¥%1.%2\"\t,").arg(whole, a.captured(2)));
        }
    }
    // Returned as UTF-8 without a BOM. The data function adds the BOM or re-encodes to GB18030
    // itself.
    return lines.join(u'\n').toUtf8();
}

// Replaces line `line` (from 1) of a CSV bill's text.
QByteArray withLine(const QByteArray& bytes, int line, const QString& text, const char* encoding = "UTF-8") {
    // Decodes in the bill's own encoding, replaces the 1-based line, and encodes back in the same
    // encoding, so a GB18030 bill stays GB18030. The line must exist in the file.
    QStringDecoder dec(encoding);
    QStringList lines = QString(dec.decode(bytes)).split(u'\n');
    lines[line - 1] = text;
    QStringEncoder enc(encoding);
    return enc.encode(lines.join(u'\n'));
}

// value() gives an empty string for a line past the end instead of failing.
QString lineOf(const QByteArray& bytes, int line, const char* encoding = "UTF-8") {
    QStringDecoder dec(encoding);
    return QString(dec.decode(bytes)).split(u'\n').value(line - 1);
}

// A workbook of one sheet, Sheet1, as a spreadsheet program writes it: `rows` is the sheetData's XML,
// `strings` the shared strings' <si> elements.
QByteArray workbook(const QString& rows, const QStringList& strings) {
    // Each shared string is placed inside <t> without escaping. A string may therefore carry
    // markup of its own, which xlsxCells uses to close <t> and add a phonetic hint.
    QString shared;
    for (const QString& s : strings)
        shared += QStringLiteral("<si><t>%1</t></si>").arg(s);
    // The SpreadsheetML main and relationship namespaces. The workbook, the sheet and the shared
    // strings are all written in them.
    const char* ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const char* rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The relationships send rId1 to an absolute "/xl/worksheets/data.xml" and rId2 to a relative
    // "strings.xml". The sheet and the strings are found only by resolving these targets, since
    // neither part sits under the names a spreadsheet program usually writes.
    return billgen::zipArchive({
        {QStringLiteral("[Content_Types].xml"), "<Types/>"},
        {QStringLiteral("xl/workbook.xml"),
         QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                        "r:id=\"rId1\"/></sheets></workbook>")
             .arg(ns, rel)
             .toUtf8()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         QStringLiteral(
             "<Relationships><Relationship Id=\"rId1\" Type=\"%1/worksheet\" "
             "Target=\"/xl/worksheets/data.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"%1/sharedStrings\" Target=\"strings.xml\"/></Relationships>")
             .arg(rel)
             .toUtf8()},
        {QStringLiteral("xl/strings.xml"),
         QStringLiteral("<sst xmlns=\"%1\">%2</sst>").arg(ns, shared).toUtf8()},
        {QStringLiteral("xl/worksheets/data.xml"),
         QStringLiteral("<worksheet xmlns=\"%1\"><sheetData>%2</sheetData></worksheet>")
             .arg(ns, rows)
             .toUtf8()},
    });
}

// A row of inline-string cells from column A on; "#" before a value makes it a number.
QString sheetRow(int r, const QStringList& values) {
    // Builds the XML of row r. The row number must match the cell references written below.
    QString xml = QStringLiteral("<row r=\"%1\">").arg(r);
    for (int c = 0; c < values.size(); ++c) {
        // The column letter is 'A' plus the index, so a row holds at most 26 cells, A to Z. Twelve
        // values reach L.
        const QString ref = QChar(u'A' + c) + QString::number(r);
        // A leading "#" writes an untyped number cell with the rest as its value. An empty value
        // writes no cell at all, leaving a gap in the row the way a spreadsheet program does.
        if (values[c].startsWith(u'#'))
            xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, values[c].mid(1));
        else if (!values[c].isEmpty())
            xml += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, values[c]);
    }
    // Closes the row. The caller concatenates rows in the order they should appear in sheetData.
    return xml + QStringLiteral("</row>");
}

// The eleven headings of a WeChat bill, in order. Their count is the 11 that the item-count
// messages expect for a WeChat row.
const QStringList kWechatHeader{"交易时间", "交易类型", "交易对方", "商品",     "收/支", "金额(元)",
                                "支付方式", "当前状态", "交易单号", "商户单号", "备注"};

} // namespace

// Reads real, resaved, generated and damaged bills and checks the status, the message, the rows
// and what propose and proposeAll make of them.
class TstBillReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each real bill: its rows, the sums of its 支出 and 收入, what the rows are proposed to be, its
    // first and last time.
    void samples_data() {
        // Each row names a file in YUNSHAN_BILLS and what it must read to: the service, the row
        // count, the sums of Out and In as money text, the kind counts and the times of the first
        // and last rows.
        QTest::addColumn<QString>("file");
        QTest::addColumn<Service>("service");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QList<int>>("kinds"); // 支出, 收入, 转账, 退款, 跳过
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Shared by the three WeChat rows, because the CSV and both workbooks hold the same 27
        // rows.
        const QList<int> wechat{11, 5, 11, 0, 0};
        QTest::newRow("支付宝 web") << "alipay-web-2019.csv" << Service::Alipay << 6 << "3110.00"
                                    << "0.01" << QList<int>{3, 1, 0, 2, 0} << "2019-09-30 13:11:25"
                                    << "2020-11-01 19:04:41";
        QTest::newRow("支付宝 2021") << "alipay-app-2021.csv" << Service::Alipay << 16 << "321.81"
                                     << "161.90" << QList<int>{6, 3, 5, 2, 0} << "2021-06-14 14:00:38"
                                     << "2021-09-29 09:35:12";
        QTest::newRow("支付宝 2023") << "alipay-app-2023.csv" << Service::Alipay << 10 << "211.64"
                                     << "222228.50" << QList<int>{5, 1, 1, 2, 1} << "2023-02-12 21:32:14"
                                     << "2023-07-10 13:20:16";
        QTest::newRow("微信 CSV") << "wechat-2019.csv" << Service::Wechat << 27 << "2904.53"
                                  << "28.49" << wechat << "2019-09-26 12:45:27"
                                  << "2024-06-07 23:40:27";
        // The amounts in this workbook are text cells. It must give the same count, sums and kinds
        // as the CSV above.
        QTest::newRow("微信 XLSX text amounts") << "wechat-2025.xlsx" << Service::Wechat << 27 << "2904.53"
                                                << "28.49" << wechat << "2019-09-26 12:45:27"
                                                << "2024-06-07 23:40:27";
        // The amounts here are number cells, and each row sits one line lower than in the CSV, as
        // rows_data shows for 28 and 38.
        QTest::newRow("微信 XLSX numbers, row 18") << "wechat-2026.xlsx" << Service::Wechat << 27 << "2904.53"
                                                   << "28.49" << wechat << "2019-09-26 12:45:27"
                                                   << "2024-06-07 23:40:27";
    }
    // Checks the totals of a whole bill, so a row lost, doubled or mis-signed shows up even when
    // no single row is named in rows_data.
    void samples() {
        QFETCH(QString, file);
        QFETCH(Service, service);
        QFETCH(int, rows);
        QFETCH(QString, out);
        QFETCH(QString, in);
        QFETCH(QList<int>, kinds);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const imports::ReadResult r = imports::readBill(sample(file));
        QCOMPARE(r.status, ReadStatus::Ok);
        QVERIFY(r.message.isEmpty());
        QCOMPARE(r.bill.service, service);
        // The layout only has to be non-empty here; its value is not compared.
        QVERIFY(!r.bill.layout.isEmpty());
        QCOMPARE(int(r.bill.rows.size()), rows);
        // Both sums start from a default Money. Neutral rows are added to neither sum.
        Money outSum, inSum;
        QList<int> counted(5, 0);
        for (const imports::BillRow& row : r.bill.rows) {
            if (row.direction == Direction::Out) outSum += row.amount;
            if (row.direction == Direction::In) inSum += row.amount;
            // Counts each proposal kind by its enum value, which is the order the kinds column is
            // written in.
            ++counted[int(imports::propose(service, row).kind)];
        }
        // Compared as money text, so a failure prints readable yuan such as "3110.00".
        QCOMPARE(outSum.text(), out);
        QCOMPARE(inSum.text(), in);
        QCOMPARE(counted, kinds);
        // First and last are taken in row order. The WeChat CSV's last row is from 2024 although
        // one of its rows is from 2017, so the reader keeps file order and does not sort by time.
        QCOMPARE(r.bill.rows.front().time.toString(u"yyyy-MM-dd HH:mm:ss"), first);
        QCOMPARE(r.bill.rows.back().time.toString(u"yyyy-MM-dd HH:mm:ss"), last);
    }

    // Single rows cell by cell, with what they are proposed to be.
    void rows_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("proposal");
        // The order "987654_321" yields 原单987654: a refund's original order is the part before the
        // '_'. Direction "-" and no method leave the source empty.
        QTest::newRow("web refund, order with suffix")
            << "alipay-web-2019.csv" << 8
            << "2021-02-06 14:53:31|即时到账交易|医院|退款-住院预交金|-|2725.42||退款成功|987654_321|S123456|"
            << "退款  原单987654";
        // The method cell is empty, yet the proposal names 余额宝, so the account here does not come
        // from the method.
        QTest::newRow("web interest without a method") << "alipay-web-2019.csv" << 7
                                                       << "2019-09-30 "
                                                          "05:26:50|即时到账交易|中欧基金管理有限公司|余额宝-"
                                                          "2019.09.29-收益发放|收入|0.01||交易成功|123456||"
                                                       << "收入 余额宝";
        QTest::newRow("2021 into 余额宝")
            << "alipay-app-2021.csv" << 7
            << "2021-05-30 "
               "23:43:37|投资理财|广发基金管理有限公司|余额宝-单次转入|-|2.00|余额|交易成功|123456|ABC9876|"
            << "转账 余额→余额宝";
        QTest::newRow("2021 fund sold") << "alipay-app-2021.csv" << 11
                                        << "2020-06-02 "
                                           "15:34:06|投资理财|蚂蚁财富-蚂蚁（杭州）基金销售有限公司|蚂蚁财富-"
                                           "ABCD-卖出至余额宝|-|15.40|余额宝|交易成功|123456||"
                                        << "转账 基金→余额宝";
        // With no method the transfer has an empty source, giving "转账 →基金".
        QTest::newRow("2021 fund bought without a method")
            << "alipay-app-2021.csv" << 17
            << "2021-09-29 "
               "10:31:41|投资理财|易方达黄金-蚂蚁（杭州）基金销售有限公司|易方达黄金-买入|-|3000.00||"
               "交易成功|2021092900108||"
            << "转账 →基金";
        QTest::newRow("2023 refund of a closed payment")
            << "alipay-app-2023.csv" << 32
            << "2023-01-09 "
               "18:22:28|退款|一卡通|退款-一卡通充值|-|50.00|余额宝|退款成功|2023xxxxx88_2023xx57|D12*****14|"
            << "退款 余额宝 原单2023xxxxx88";
        // The status reads 交易关闭, yet the row is still an expense from 余额宝 because it was paid; its
        // refund is a row of its own.
        QTest::newRow("2023 paid, then refunded whole")
            << "alipay-app-2023.csv" << 33
            << "2023-01-09 "
               "18:21:50|交通出行|一卡通|一卡通充值|支出|50.00|余额宝|交易关闭|2023xxxxx88|D12*****14|"
            << "支出 余额宝";
        // Also 交易关闭, but with direction "-" and no method it is proposed as never paid and
        // skipped.
        QTest::newRow("2023 never paid")
            << "alipay-app-2023.csv" << 31
            << "2023-01-10 13:10:16|日用百货|xxxx|xxxx|-|82.00||交易关闭|xxxx|xxxx|"
            << "跳过:未付款";
        QTest::newRow("2023 card payment")
            << "alipay-app-2023.csv" << 26
            << "2023-02-12 "
               "21:32:14|亲友代付|xxxxxxxxxxxx|亲情卡|支出|49.74|交通银行信用卡(7449)|交易成功|"
               "202302xxxxxx0011000103xxxxxx|20230xxxxxxx014741014xxxxxx|"
            << "支出 交通银行信用卡(7449)";
        QTest::newRow("微信 quoted cells and a tab after the quote")
            << "wechat-2019.csv" << 18
            << "2019-09-26 "
               "12:45:27|商户消费|云膳过桥米线(传奇广场店)|总共消费:28.16|支出|28.16|中国银行(1234)|支付成功|"
               "3985734|129847129|"
            << "支出 中国银行(1234)";
        // The fee note stays in the note cell exactly as written. The fee field is checked in
        // withdrawalFeeIsKept.
        QTest::newRow("微信 withdrawal with its fee")
            << "wechat-2019.csv" << 24
            << "2021-07-15 "
               "16:29:37|零钱提现|招商银行()||-|100.20|工商银行|提现已到账|207210715100077148235523883175||"
               "服务费¥0.10"
            << "转账 零钱→工商银行";
        QTest::newRow("微信 credit card repaid")
            << "wechat-2019.csv" << 27
            << "2017-10-20 "
               "18:36:44|信用卡还款|建设银行信用卡还款||-|548.58|零钱|支付成功|4200000069201710299246843141|"
               "1000019741201710201961089024|"
            << "转账 零钱→建设银行信用卡";
        // Counterparty and goods are empty, and the destination appears only in the transaction
        // type, yet the proposal still names the card.
        QTest::newRow("微信 零钱通 out to a card") << "wechat-2019.csv" << 32
                                                   << "2020-07-06 "
                                                      "14:54:38|零钱通转出-到工商银行(9876)|||-|5505.00|"
                                                      "零钱通|支付成功|18000070282007060048243102923587||"
                                                   << "转账 零钱通→工商银行(9876)";
        // The goods cell holds straight quotes and a full-width comma and must stay one cell. With
        // no method the proposal is "收入 ".
        QTest::newRow("微信 quote inside an unquoted cell, blanks after the order")
            << "wechat-2019.csv" << 37
            << "2021-07-18 "
               "10:48:09|商户消费|打开拼多多，点击底部\"多多视频\"||收入|0.07||充值成功|"
               "160572459521071810106004542906137497131422937|10101265586742107189275763431048|"
            << "收入 ";
        QTest::newRow("xlsx float amount and no method")
            << "wechat-2026.xlsx" << 28
            << "2017-10-20 "
               "18:36:44|信用卡还款|建设银行信用卡还款||-|548.58|零钱|支付成功|4200000069201710299246843141|"
               "1000019741201710201961089024|"
            << "转账 零钱→建设银行信用卡";
        // The workbook stores 0.07 in a form with an exponent and the row still reads 0.07,
        // although parseAmount never reads an exponent from text.
        QTest::newRow("xlsx amount written with an exponent")
            << "wechat-2026.xlsx" << 38
            << "2021-07-18 "
               "10:48:09|商户消费|打开拼多多，点击底部\"多多视频\"||收入|0.07||充值成功|"
               "160572459521071810106004542906137497131422937|10101265586742107189275763431048|"
            << "收入 ";
        QTest::newRow("xlsx 零钱 into 零钱通")
            << "wechat-2025.xlsx" << 31
            << "2020-02-14 "
               "01:20:00|转入零钱通-来自零钱|||-|1.23|零钱|支付成功|18000070012002140012244807617589|"
               "18000070012002140012244807617590|"
            << "转账 零钱→零钱通";
    }
    // Reads the whole sample for each data row and picks out the one row by its bill line.
    void rows() {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, cells);
        QFETCH(QString, proposal);
        const imports::ReadResult r = imports::readBill(sample(file));
        QCOMPARE(r.status, ReadStatus::Ok);
        const imports::BillRow* row = rowAtLine(r.bill, line);
        QVERIFY2(row, "no row at that line");
        // Written as ::cells and ::proposal because the QFETCH locals of the same names hide the
        // helper functions.
        QCOMPARE(::cells(*row), cells);
        QCOMPARE(::proposal(imports::propose(r.bill.service, *row)), proposal);
    }

    void withdrawalFeeIsKept() {
        const imports::ReadResult r = imports::readBill(sample(QStringLiteral("wechat-2019.csv")));
        const imports::BillRow* row = rowAtLine(r.bill, 26);
        QVERIFY(row);
        QCOMPARE(row->fee, yuan("1.00"));
        QCOMPARE(row->amount, yuan("1002.10"));
        QCOMPARE(rowAtLine(r.bill, 18)->fee, Money());
    }

    // A bill a spreadsheet saved again reads as the original, times to the minute; in UTF-8 or in
    // the GB18030 a Chinese spreadsheet saves CSV in.
    void resavedWechat_data() {
        // Each bill is the WeChat sample rewritten by resaved(), first in UTF-8 with a BOM, then
        // in GB18030.
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray utf8 = resaved(sample(QStringLiteral("wechat-2019.csv")));
        // These checks confirm that resaved() really changed the file. If a pattern stopped
        // matching, the test would fail here instead of quietly reading the untouched sample.
        QVERIFY(utf8.contains("\"¥10,000.00\"\t,"));
        QVERIFY(utf8.contains("2019/9/26 12:45,") && utf8.contains("2019.9.24 10:10,"));
        QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF") + utf8;
        QStringEncoder gb("GB18030");
        // Encoded from the decoded UTF-8, so this bill has the same text as the BOM variant, only
        // in GB18030 bytes.
        QTest::newRow("gb18030") << QByteArray(gb.encode(QString::fromUtf8(utf8)));
    }
    // Checks that grouping, quoting, the tab and the short date styles change neither the row
    // count nor any amount.
    void resavedWechat() {
        QFETCH(QByteArray, bytes);
        const imports::ReadResult r = imports::readBill(bytes);
        QCOMPARE(r.status, ReadStatus::Ok);
        QCOMPARE(r.bill.service, Service::Wechat);
        QCOMPARE(int(r.bill.rows.size()), 27);
        Money out, neutral;
        for (const imports::BillRow& row : r.bill.rows) {
            if (row.direction == Direction::Out) out += row.amount;
            if (row.direction == Direction::Neutral) neutral += row.amount;
        }
        // The same Out sum as the original file, so the grouped, quoted amounts read as the plain
        // ones.
        QCOMPARE(out, yuan("2904.53"));
        // The 10,000.00 produced by the grouping loop must read as 10000.00.
        QCOMPARE(rowAtLine(r.bill, 28)->amount, yuan("10000.00"));
        QCOMPARE(rowAtLine(r.bill, 18)->time, QDateTime(QDate(2019, 9, 26), QTime(12, 45)));
        QCOMPARE(rowAtLine(r.bill, 19)->time, QDateTime(QDate(2019, 9, 24), QTime(10, 10)));
    }

    // The archives the services e-mail: with and without a password, traditional or AES.
    void zips_data() {
        // Each row is an archive, the password given, the expected status and the row count, which
        // is 0 whenever the archive is refused.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("password");
        QTest::addColumn<ReadStatus>("status");
        QTest::addColumn<int>("rows");
        const QByteArray csv = sample(QStringLiteral("wechat-2019.csv"));
        const QByteArray xlsx = sample(QStringLiteral("wechat-2026.xlsx"));
        const QByteArray alipay = sample(QStringLiteral("alipay-app-2023.csv"));
        const QString name = QStringLiteral("微信支付账单(20190801-20190930).csv");
        // An archive built by billgen with a password; the rows below test it as the AES case.
        const QByteArray aes = billgen::zipArchive({{name, csv}}, QStringLiteral("135790"));
        const QByteArray traditional = sample(QStringLiteral("wechat-traditional.zip"));
        QTest::newRow("plain") << billgen::zipArchive({{name, csv}}) << QString() << ReadStatus::Ok << 27;
        // A password given for an archive that has none is ignored, and the bill reads.
        QTest::newRow("plain, password not needed")
            << billgen::zipArchive({{name, csv}}) << "x" << ReadStatus::Ok << 27;
        // The entry ending in '/' is a folder with no content. It must not count as a file, or
        // this would be refused like "two files".
        QTest::newRow("in a folder") << billgen::zipArchive({{QStringLiteral("账单/"), {}},
                                                             {QStringLiteral("账单/") + name, csv}})
                                     << QString() << ReadStatus::Ok << 27;
        QTest::newRow("AES right") << aes << "135790" << ReadStatus::Ok << 27;
        // Without a password the reader asks for one, and with a wrong one it says so: two
        // different statuses.
        QTest::newRow("AES none") << aes << QString() << ReadStatus::NeedsPassword << 0;
        QTest::newRow("AES wrong") << aes << "135791" << ReadStatus::WrongPassword << 0;
        QTest::newRow("traditional right") << traditional << "246810" << ReadStatus::Ok << 27;
        QTest::newRow("traditional none") << traditional << QString() << ReadStatus::NeedsPassword << 0;
        QTest::newRow("traditional wrong") << traditional << "246811" << ReadStatus::WrongPassword << 0;
        // An encryption the library cannot decrypt is refused, with or without a password, and
        // costs no memory (the sanitizer run watches the latter).
        const QByteArray unknown = sample(QStringLiteral("unknown-encryption.zip"));
        // With a password this encryption is refused as Malformed; without one the reader asks for
        // a password first, as for any other encrypted archive.
        QTest::newRow("unknown encryption") << unknown << "246810" << ReadStatus::Malformed << 0;
        QTest::newRow("unknown encryption, no password")
            << unknown << QString() << ReadStatus::NeedsPassword << 0;
        // Encryption can wrap either format and either service; inside the archive the bill reads
        // as it would alone.
        QTest::newRow("AES around an XLSX")
            << billgen::zipArchive({{QStringLiteral("微信支付账单流水文件.xlsx"), xlsx}}, "1") << "1"
            << ReadStatus::Ok << 27;
        QTest::newRow("AES around 支付宝")
            << billgen::zipArchive({{QStringLiteral("支付宝交易明细.csv"), alipay}}, "8") << "8"
            << ReadStatus::Ok << 10;
        // Exactly one file is accepted. Two bills, none, a non-bill and a nested archive are each
        // Unrecognised.
        QTest::newRow("two files") << billgen::zipArchive(
                                          {{QStringLiteral("a.csv"), csv}, {QStringLiteral("b.csv"), alipay}})
                                   << QString() << ReadStatus::Unrecognised << 0;
        QTest::newRow("no file") << billgen::zipArchive({}) << QString() << ReadStatus::Unrecognised << 0;
        QTest::newRow("not a bill inside") << billgen::zipArchive({{QStringLiteral("a.txt"), "hello\n"}})
                                           << QString() << ReadStatus::Unrecognised << 0;
        QTest::newRow("a zip in a zip")
            << billgen::zipArchive({{QStringLiteral("a.zip"), billgen::zipArchive({{name, csv}})}})
            << QString() << ReadStatus::Unrecognised << 0;
    }
    void zips() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, password);
        QFETCH(ReadStatus, status);
        QFETCH(int, rows);
        const imports::ReadResult r = imports::readBill(bytes, password);
        QCOMPARE(r.status, status);
        QCOMPARE(int(r.bill.rows.size()), rows);
        // The message is empty exactly when the status is Ok.
        QCOMPARE(r.message.isEmpty(), status == ReadStatus::Ok);
    }

    // The wording the user sees for each archive refusal. The file count appears in the first
    // message, here 2.
    void zipMessages() {
        const QByteArray csv = sample(QStringLiteral("wechat-2019.csv"));
        const QByteArray two =
            billgen::zipArchive({{QStringLiteral("a.csv"), csv}, {QStringLiteral("b.csv"), csv}});
        QCOMPARE(imports::readBill(two).message, QStringLiteral("压缩包里应只有一份账单，实有 2 个文件。"));
        QCOMPARE(imports::readBill(billgen::zipArchive({})).message,
                 QStringLiteral("压缩包里没有文件，应有一份账单。"));
        const QByteArray aes = billgen::zipArchive({{QStringLiteral("a.csv"), csv}}, QStringLiteral("1"));
        QCOMPARE(imports::readBill(aes).message,
                 QStringLiteral("压缩包有密码，请输入支付宝或微信发来的解压密码。"));
        QCOMPARE(imports::readBill(aes, QStringLiteral("2")).message,
                 QStringLiteral("密码不对，压缩包打不开。"));
    }

    // Files that are no bill, or a bill damaged: the status, what the message says, the line named.
    void damaged_data() {
        // Each row is the bytes, the status, the full message and the bill line the message names,
        // which is 0 when no line applies.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ReadStatus>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        const QString expected = QStringLiteral("不是支付宝或微信支付导出的账单（CSV、XLSX 或 ZIP）。");
        const QByteArray xlsx = sample(QStringLiteral("wechat-2025.xlsx"));
        const QByteArray wechat = sample(QStringLiteral("wechat-2019.csv"));
        const QByteArray alipay = sample(QStringLiteral("alipay-app-2023.csv"));
        // An empty file gets its own opening, "文件是空的，", while every other unrecognised file begins
        // "这个文件".
        QTest::newRow("empty") << QByteArray() << ReadStatus::Unrecognised << "文件是空的，" + expected << 0;
        QTest::newRow("text") << QByteArray("日期,金额\n2024-01-01,3.00\n") << ReadStatus::Unrecognised
                              << "这个文件" + expected << 0;
        // Filled by a fixed formula, so every run feeds the reader the same bytes.
        QByteArray garbage(4096, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("garbage") << garbage << ReadStatus::Unrecognised << "这个文件" + expected << 0;
        // Holds embedded null bytes, so the length is given as sizeof png - 1, keeping the nulls
        // and dropping only the terminator.
        static const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0";
        QTest::newRow("png") << QByteArray(png, sizeof png - 1) << ReadStatus::Unrecognised
                             << "这个文件" + expected << 0;
        // Half a workbook still looks like an archive and is refused as damaged, not as
        // unrecognised.
        QTest::newRow("truncated xlsx") << xlsx.left(xlsx.size() / 2) << ReadStatus::Malformed
                                        << "这个压缩文件或表格文件已损坏，读不出来。" << 0;
        // A workbook part with no sheet gets the missing-sheet message.
        QTest::newRow("a spreadsheet of something else")
            << billgen::zipArchive({{QStringLiteral("xl/workbook.xml"), "<workbook/>"}})
            << ReadStatus::Malformed << "表格文件缺少工作表，读不出来。" << 0;
        // A name with an unquoted comma pushes every later cell one to the right.
        const QString shifted =
            lineOf(wechat, 20).replace(QStringLiteral("某餐厅"), QStringLiteral("某餐厅,总店"));
        QTest::newRow("微信 too many cells") << withLine(wechat, 20, shifted) << ReadStatus::Malformed
                                             << "第 20 行：应有 11 项，实有 12 项。" << 20;
        const QString cut = lineOf(wechat, 21).section(u',', 0, 9);
        QTest::newRow("微信 too few cells") << withLine(wechat, 21, cut) << ReadStatus::Malformed
                                            << "第 21 行：应有 11 项，实有 10 项。" << 21;
        // The 支付宝 bill is GB18030, so the line is read and written back in that encoding. Its rows
        // have 12 cells, and one more comma makes 13.
        const QString extra = lineOf(alipay, 33, "GB18030")
                                  .replace(QStringLiteral("一卡通充值"), QStringLiteral("一卡通,充值"));
        QTest::newRow("支付宝 too many cells")
            << withLine(alipay, 33, extra, "GB18030") << ReadStatus::Malformed
            << "第 33 行：应有 12 项，实有 13 项。" << 33;
        // Adding 100000 commas to an 11-cell line gives 100011 cells, and the message must carry
        // that exact count.
        const QString commas = lineOf(wechat, 23) + QString(100000, u',');
        QTest::newRow("a hundred thousand cells") << withLine(wechat, 23, commas) << ReadStatus::Malformed
                                                  << "第 23 行：应有 11 项，实有 100011 项。" << 23;
        // A second decimal point makes the amount unreadable, and the message quotes the cell as
        // written.
        const QString badAmount =
            lineOf(wechat, 19).replace(QStringLiteral("¥0.35"), QStringLiteral("¥0.3.5"));
        QTest::newRow("amount") << withLine(wechat, 19, badAmount) << ReadStatus::Malformed
                                << "第 19 行：金额“¥0.3.5”读不出来。" << 19;
        // A minus sign is refused in a bill's amount cell even though the amount reader accepts
        // negative amounts.
        const QString negative = lineOf(wechat, 19).replace(QStringLiteral("¥0.35"), QStringLiteral("-0.35"));
        QTest::newRow("negative amount") << withLine(wechat, 19, negative) << ReadStatus::Malformed
                                         << "第 19 行：金额“-0.35”读不出来。" << 19;
        // Month 13 makes the time unreadable, and the message quotes the whole time cell, seconds
        // included.
        const QString badTime =
            lineOf(wechat, 22).replace(QStringLiteral("2020-11-27"), QStringLiteral("2020-13-27"));
        QTest::newRow("time") << withLine(wechat, 22, badTime) << ReadStatus::Malformed
                              << "第 22 行：交易时间“2020-13-27 19:29:00”读不出来。" << 22;
    }
    // Every refusal must also come with no rows at all.
    void damaged() {
        QFETCH(QByteArray, bytes);
        QFETCH(ReadStatus, status);
        QFETCH(QString, message);
        QFETCH(int, line);
        const imports::ReadResult r = imports::readBill(bytes);
        QCOMPARE(r.status, status);
        QCOMPARE(r.message, message);
        QCOMPARE(r.line, line);
        // A refused bill keeps no partial rows.
        QVERIFY(r.bill.rows.empty());
    }

    // A workbook written by another program: inline strings, a date serial for the time, a number for
    // the amount, shared strings with a run and a phonetic hint, the sheet in a part of another name.
    void xlsxCells() {
        // A title in row 1 and the header in row 17, with the rows between them left out, as
        // sheetRow writes only the rows it is given.
        QString rows = sheetRow(1, {"微信支付账单明细"}) + sheetRow(17, kWechatHeader);
        // 45383.5 is a date serial whose fraction .5 is noon, read as 2024-04-01 12:00:00. 12.5 is
        // a number cell shown as 12.50. The "/" cells come out empty.
        rows += sheetRow(
            18, {"#45383.5", "商户消费", "店", "东西", "支出", "#12.5", "零钱", "支付成功", "42", "/", "/"});
        // Row 19 takes its time, type and amount from shared strings 0, 1 and 2 and leaves C, D
        // and G to K out.
        rows += QStringLiteral(
            "<row r=\"19\"><c r=\"A19\" t=\"s\"><v>0</v></c><c r=\"B19\" t=\"s\"><v>1</v></c>"
            "<c r=\"E19\" t=\"inlineStr\"><is><t>收入</t></is></c><c r=\"F19\" t=\"s\"><v>2</v></c>"
            "</row>");
        // Shared string 1 closes its own <t> to add a phonetic hint. Only the text outside the
        // hint may count, giving "二维码收款". "¥1,234.50" reads as 1234.50.
        const QStringList strings{"2024-04-02 08:30:00", "二维码收款</t><rPh><t>xx</t></rPh><t>",
                                  "¥1,234.50"};
        const imports::ReadResult r = imports::readBill(workbook(rows, strings));
        QCOMPARE(r.status, ReadStatus::Ok);
        QCOMPARE(int(r.bill.rows.size()), 2);
        QCOMPARE(cells(r.bill.rows[0]),
                 QStringLiteral("2024-04-01 12:00:00|商户消费|店|东西|支出|12.50|零钱|支付成功|42||"));
        // A workbook row's line is its sheet row number, r="18".
        QCOMPARE(r.bill.rows[0].line, 18);
        QCOMPARE(cells(r.bill.rows[1]), QStringLiteral("2024-04-02 08:30:00|二维码收款|||收入|1234.50|||||"));

        // A cell beyond 备注 is one item too many, as in a CSV.
        const QString wide =
            sheetRow(17, kWechatHeader) + sheetRow(18, {"#45383.5", "商户消费", "店", "东西", "支出", "#12.5",
                                                        "零钱", "支付成功", "42", "/", "/", "多出"});
        const imports::ReadResult w = imports::readBill(workbook(wide, {}));
        QCOMPARE(w.status, ReadStatus::Malformed);
        QCOMPARE(w.message, QStringLiteral("第 18 行：应有 11 项，实有 12 项。"));
        QCOMPARE(w.line, 18);
    }

    // The 2023 layout's title changed in October 2025; the header is what counts.
    void alipayNewTitle() {
        // Only the title line is replaced. The bill must still read all 10 rows, so recognising
        // the layout cannot depend on the title.
        QByteArray bytes = sample(QStringLiteral("alipay-app-2023.csv"));
        const QString title = QStringLiteral(
            "------------------------支付宝支付科技有限公司  电子客户回单------------------------");
        // Written in GB18030, the encoding this 支付宝 sample is read in elsewhere.
        const imports::ReadResult r = imports::readBill(withLine(bytes, 24, title, "GB18030"));
        QCOMPARE(r.status, ReadStatus::Ok);
        QCOMPARE(int(r.bill.rows.size()), 10);
    }

    // Rules the real bills above have no row for.
    void rules_data() {
        // Each row fills one BillRow by hand with the fields that decide the proposal, and gives
        // the expected proposal string.
        QTest::addColumn<Service>("service");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("counterparty");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("expected");
        const auto A = Service::Alipay, W = Service::Wechat;
        const auto out = Direction::Out, in = Direction::In, none = Direction::Neutral;
        QTest::newRow("支付宝 failed") << A << "日用百货"
                                       << "店"
                                       << "东西" << out << "余额"
                                       << "交易失败"
                                       << "5.00"
                                       << "1"
                                       << "跳过:失败";
        QTest::newRow("支付宝 repayment failed") << A << "信用借还"
                                                 << "花呗"
                                                 << "花呗主动还款-2023年02月账单" << none << "余额"
                                                 << "还款失败"
                                                 << "5.00"
                                                 << "1"
                                                 << "跳过:失败";
        QTest::newRow("支付宝 waiting for payment") << A << "日用百货"
                                                    << "店"
                                                    << "东西" << out << ""
                                                    << "等待付款"
                                                    << "5.00"
                                                    << "1"
                                                    << "跳过:未付款";
        QTest::newRow("支付宝 zero") << A << "日用百货"
                                     << "店"
                                     << "东西" << out << "余额"
                                     << "交易成功"
                                     << "0.00"
                                     << "1"
                                     << "跳过:金额为0";
        // Waiting for delivery counts as paid: an expense, not a skip.
        QTest::newRow("支付宝 pending delivery is paid") << A << "日用百货"
                                                         << "店"
                                                         << "东西" << out << "余额"
                                                         << "等待确认收货"
                                                         << "20.00"
                                                         << "1"
                                                         << "支出 余额";
        QTest::newRow("支付宝 花呗 repaid") << A << "信用借还"
                                            << "花呗"
                                            << "花呗主动还款-2023年02月账单" << none << "余额"
                                            << "交易成功"
                                            << "500.00"
                                            << "1"
                                            << "转账 余额→花呗";
        QTest::newRow("支付宝 card repaid") << A << "信用借还"
                                            << "中信银行信用卡(6428)"
                                            << "信用卡还款" << none << "招商银行储蓄卡(8705)"
                                            << "还款成功"
                                            << "300.00"
                                            << "1"
                                            << "转账 招商银行储蓄卡(8705)→中信银行信用卡(6428)";
        QTest::newRow("支付宝 withdrawal") << A << "账户存取"
                                           << "招商银行"
                                           << "提现-实时提现" << none << "招商银行储蓄卡(8705)"
                                           << "交易成功"
                                           << "100.00"
                                           << "1"
                                           << "转账 余额→招商银行储蓄卡(8705)";
        QTest::newRow("支付宝 top-up") << A << "账户存取"
                                       << "招商银行"
                                       << "充值-普通充值" << none << "招商银行储蓄卡(8705)"
                                       << "交易成功"
                                       << "100.00"
                                       << "1"
                                       << "转账 招商银行储蓄卡(8705)→余额";
        QTest::newRow("支付宝 out of 余额宝") << A << "投资理财"
                                              << "天弘基金"
                                              << "余额宝-转出到余额" << none << "余额宝"
                                              << "交易成功"
                                              << "100.00"
                                              << "1"
                                              << "转账 余额宝→余额";
        // A neutral row with no known destination becomes a transfer with an empty "to", giving
        // "转账 余额→".
        QTest::newRow("支付宝 other neutral row") << A << "转账红包"
                                                  << "我"
                                                  << "转给自己" << none << "余额"
                                                  << "交易成功"
                                                  << "10.00"
                                                  << "1"
                                                  << "转账 余额→";
        // An order without '_' leaves 原单 empty; the original is not guessed.
        QTest::newRow("支付宝 refund without suffix") << A << "退款"
                                                      << "店"
                                                      << "退款-东西" << none << "花呗"
                                                      << "退款成功"
                                                      << "3.00"
                                                      << "2023abc"
                                                      << "退款 花呗 原单";
        QTest::newRow("微信 failed") << W << "商户消费"
                                     << "店"
                                     << "东西" << out << "零钱"
                                     << "支付失败"
                                     << "5.00"
                                     << "1"
                                     << "跳过:失败";
        QTest::newRow("微信 closed") << W << "商户消费"
                                     << "店"
                                     << "东西" << out << "零钱"
                                     << "已关闭"
                                     << "5.00"
                                     << "1"
                                     << "跳过:未付款";
        QTest::newRow("微信 zero") << W << "商户消费"
                                   << "店"
                                   << "东西" << out << "零钱"
                                   << "支付成功"
                                   << "0.00"
                                   << "1"
                                   << "跳过:金额为0";
        // A WeChat refund with no method and no '_' in its order yields "退款  原单" with nothing
        // after.
        QTest::newRow("微信 refund") << W << "微信红包-退款"
                                     << "同事"
                                     << "" << in << ""
                                     << "已全额退款"
                                     << "200.00"
                                     << "1"
                                     << "退款  原单";
        // A status that records a partial refund leaves the payment an expense; the refund is a
        // row of its own.
        QTest::newRow("微信 refunded original stays an expense") << W << "商户消费"
                                                                 << "店"
                                                                 << "东西" << out << "零钱"
                                                                 << "已退款(￥3.00)"
                                                                 << "5.00"
                                                                 << "1"
                                                                 << "支出 零钱";
        // A top-up runs from the card to 零钱.
        QTest::newRow("微信 top-up") << W << "零钱充值"
                                     << "工商银行(9876)"
                                     << "" << none << "工商银行(9876)"
                                     << "充值完成"
                                     << "1300.00"
                                     << "1"
                                     << "转账 工商银行(9876)→零钱";
        QTest::newRow("微信 理财通") << W << "购买理财通"
                                     << "理财通"
                                     << "鹏华增值宝(000569)" << none << "工商银行"
                                     << "支付成功"
                                     << "1.00"
                                     << "1"
                                     << "转账 工商银行→理财通";
    }
    void rules() {
        QFETCH(Service, service);
        QFETCH(QString, type);
        QFETCH(QString, counterparty);
        QFETCH(QString, goods);
        QFETCH(Direction, direction);
        QFETCH(QString, method);
        QFETCH(QString, status);
        QFETCH(QString, amount);
        QFETCH(QString, order);
        QFETCH(QString, expected);
        // Fields not set here, such as fee, note, merchant order and line, keep their defaults;
        // propose must decide from the rest.
        imports::BillRow row;
        row.time = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
        row.type = type;
        row.counterparty = counterparty;
        row.goods = goods;
        row.direction = direction;
        row.method = method;
        row.status = status;
        // The value is taken without a status check; every literal in rules_data is one the reader
        // accepts.
        row.amount = store::parseAmount(amount).value;
        row.order = order;
        QCOMPARE(proposal(imports::propose(service, row)), expected);
    }

    // A refund whose number does not lead to its payment finds the one payment it can belong to.
    void refundsWithinTheBill() {
        // A hand-built bill with no lines set. proposeAll gives one proposal per row in row order,
        // so index 4 is the first refund.
        imports::Bill bill;
        bill.service = Service::Wechat;
        // Appends a successful 零钱 row at the given hour on one day, so payments and refunds can be
        // ordered by time.
        const auto add = [&bill](const char* type, const char* who, Direction d, const char* amount, int hour,
                                 const char* order) {
            imports::BillRow r;
            r.time = QDateTime(QDate(2024, 5, 1), QTime(hour, 0));
            r.type = QString::fromUtf8(type);
            r.counterparty = QString::fromUtf8(who);
            r.direction = d;
            r.amount = yuan(amount);
            r.method = QStringLiteral("零钱");
            r.status = QStringLiteral("支付成功");
            r.order = QString::fromLatin1(order);
            bill.rows.push_back(r);
        };
        add("商户消费", "美团", Direction::Out, "30.00", 8, "A");
        add("商户消费", "美团", Direction::Out, "10.00", 9, "B");
        add("商户消费", "滴滴", Direction::Out, "20.00", 9, "C");
        add("商户消费", "滴滴", Direction::Out, "25.00", 10, "D");
        add("商户消费-退款", "美团", Direction::In, "20.00", 11, "R1");  // only A is large enough
        add("商户消费-退款", "滴滴", Direction::In, "15.00", 12, "R2");  // C or D: unknown
        add("商户消费-退款", "饿了么", Direction::In, "5.00", 12, "R3"); // none
        add("商户消费-退款", "美团", Direction::In, "5.00", 7, "R4");    // before any payment
        const std::vector<imports::RowProposal> p = imports::proposeAll(bill);
        QCOMPARE(int(p.size()), 8);
        // Of the earlier payments to the same counterparty, only A, at 30.00, covers the 20.00
        // refund; B is only 10.00.
        QCOMPARE(p[4].kind, Proposal::Refund);
        QCOMPARE(p[4].refundOf, QStringLiteral("A"));
        // R2 could belong to either payment of 20.00 or 25.00, so no original is named. R3 has no
        // payment to that counterparty, and R4 comes before any payment.
        QCOMPARE(p[5].refundOf, QString());
        QCOMPARE(p[6].refundOf, QString());
        QCOMPARE(p[7].refundOf, QString());
        // Matching a refund leaves the payment it matched still an expense.
        QCOMPARE(p[0].kind, Proposal::Expense);
    }

    // Generated bills read back to what the generator meant, plain and in an encrypted archive.
    void generated_data() {
        // Two plain generated bills and one 支付宝 bill in a password-protected archive.
        QTest::addColumn<Service>("service");
        QTest::addColumn<bool>("zipped");
        QTest::newRow("支付宝") << Service::Alipay << false;
        QTest::newRow("微信") << Service::Wechat << false;
        QTest::newRow("支付宝 zipped") << Service::Alipay << true;
    }
    void generated() {
        QFETCH(Service, service);
        QFETCH(bool, zipped);
        // Built twice with the same argument; comparing the bytes shows the generator gives the
        // same bill each time.
        const billgen::GeneratedBill g =
            service == Service::Alipay ? billgen::alipayBill(600) : billgen::wechatBill(600);
        // The generator is deterministic.
        QCOMPARE((service == Service::Alipay ? billgen::alipayBill(600) : billgen::wechatBill(600)).bytes,
                 g.bytes);
        // Each of the five kinds must occur, so every proposal path is exercised by the generated
        // bill.
        QVERIFY(g.expenses > 0 && g.incomes > 0 && g.transfers > 0 && g.refunds > 0 && g.skips > 0);
        const QByteArray bytes =
            zipped ? billgen::zipArchive({{QStringLiteral("bill.csv"), g.bytes}}, "pw") : g.bytes;
        // The password is passed even when the bill is not zipped; the plain archive row in zips
        // shows an unneeded password is ignored.
        const imports::ReadResult r = imports::readBill(bytes, QStringLiteral("pw"));
        QCOMPARE(r.status, ReadStatus::Ok);
        QCOMPARE(r.bill.service, service);
        QCOMPARE(int(r.bill.rows.size()), g.rows);
        Money out, in;
        // Holds every row's order, so each 支付宝 refund can be checked to name an order present in
        // the bill.
        std::set<QString> orders;
        for (const imports::BillRow& row : r.bill.rows) {
            if (row.direction == Direction::Out) out += row.amount;
            if (row.direction == Direction::In) in += row.amount;
            orders.insert(row.order);
        }
        QCOMPARE(out, g.out);
        QCOMPARE(in, g.in);
        QList<int> counted(5, 0);
        for (std::size_t i = 0; i < r.bill.rows.size(); ++i) {
            const imports::RowProposal p = imports::propose(service, r.bill.rows[i]);
            ++counted[int(p.kind)];
            if (p.kind == Proposal::Refund && service == Service::Alipay) QVERIFY(orders.count(p.refundOf));
        }
        // Compared in kind order with the generator's own counts of what it wrote.
        QCOMPARE(counted, (QList<int>{g.expenses, g.incomes, g.transfers, g.refunds, g.skips}));
    }
};

// Runs the tests with a core application and no GUI, since nothing here draws.
QTEST_GUILESS_MAIN(TstBillReader)
#include "tst_bill_reader.moc"
