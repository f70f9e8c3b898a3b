// Amount parsing and the texts money is shown as.
#include "store/money.h"
#include "support/fixture.h"
#include "ui/amount_check.h"

#include <QtTest>

using store::AmountStatus;
using store::Money;

// Registers AmountStatus with Qt's meta-type system so the data tables can hold it in a column and
// QFETCH can read it back; without it addColumn<AmountStatus> does not compile.
Q_DECLARE_METATYPE(store::AmountStatus)

class TstMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the typed text, the status parseAmount must report and the amount in fen
    // (hundredths of a yuan). Every refused row expects 0 fen, so a refusal leaves the value at
    // zero.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<AmountStatus>("status");
        QTest::addColumn<qint64>("fen");
        const auto ok = AmountStatus::Ok, nan = AmountStatus::NotNumber, over = AmountStatus::OverLimit;
        // 2.675 as a double lies just below 2.675, so a double product would round to 267 fen; 268
        // requires rounding on the typed digits, half away from zero.
        QTest::newRow("half up") << "2.675" << ok << qint64(268);
        // 0.125 is 12.5 fen and rounds up to 13, not to the even 12.
        QTest::newRow("eighth") << "0.125" << ok << qint64(13);
        QTest::newRow("whole") << "3" << ok << qint64(300);
        QTest::newRow("zero") << "0" << ok << qint64(0);
        QTest::newRow("three decimals") << "12.345" << ok << qint64(1235);
        QTest::newRow("below half a fen") << "0.001" << ok << qint64(0);
        QTest::newRow("half a fen") << "0.005" << ok << qint64(1);
        QTest::newRow("negative half away") << "-2.675" << ok << qint64(-268);
        QTest::newRow("negative") << "-5" << ok << qint64(-500);
        // -0.001 rounds to 0 fen, yet the check in parse() still expects the negative flag to be
        // set because the text carries a minus.
        QTest::newRow("negative rounding to zero") << "-0.001" << ok << qint64(0);
        // "-0" is the one signed text whose negative flag must stay clear.
        QTest::newRow("negative zero") << "-0" << ok << qint64(0);
        QTest::newRow("blanks around") << " 12.5 " << ok << qint64(1250);
        QTest::newRow("plus sign") << "+7.1" << ok << qint64(710);
        QTest::newRow("leading point") << ".5" << ok << qint64(50);
        QTest::newRow("trailing point") << "5." << ok << qint64(500);
        QTest::newRow("leading zeros") << "000012.50" << ok << qint64(1250);
        // 999999999999999 fen, fifteen nines, is the largest amount accepted.
        QTest::newRow("limit passes") << "9999999999999.99" << ok << qint64(999999999999999);
        // This text would round to the same 999999999999999 fen as the row above, yet it is over
        // the limit, so the limit is tested against the exact typed value before rounding.
        QTest::newRow("limit plus a bit") << "9999999999999.991" << over << qint64(0);
        QTest::newRow("above limit") << "10000000000000" << over << qint64(0);
        // Thirty decimal places are accepted and round to 0, so the length of the fraction is not
        // bounded.
        QTest::newRow("tiny") << "0.000000000000000000000000000001" << ok << qint64(0);
        QTest::newRow("negative limit passes") << "-9999999999999.99" << ok << qint64(-999999999999999);
        QTest::newRow("below negative limit") << "-10000000000000" << over << qint64(0);
        // Far beyond the limit is still OverLimit, not NotNumber.
        QTest::newRow("huge negative") << "-1000000000000000000000000000000" << over << qint64(0);
        QTest::newRow("empty") << "" << nan << qint64(0);
        QTest::newRow("blanks") << "   " << nan << qint64(0);
        QTest::newRow("letters") << "abc" << nan << qint64(0);
        // A comma is not read as a decimal point: it is taken only as a thousands separator with
        // exactly three digits after it, as in 1,000 below.
        QTest::newRow("comma") << "12,5" << nan << qint64(0);
        QTest::newRow("lone sign") << "-" << nan << qint64(0);
        QTest::newRow("lone point") << "." << nan << qint64(0);
        // A slip of the finger is not an amount: 2e1 would be stored as 20.00.
        QTest::newRow("exponent") << "1e3" << nan << qint64(0);
        QTest::newRow("exponent slip") << "2e1" << nan << qint64(0);
        QTest::newRow("negative exponent") << "125e-2" << nan << qint64(0);
        QTest::newRow("capital exponent") << "1E3" << nan << qint64(0);
        // Full-width digits are accepted further down, but a full-width exponent is refused like
        // the ASCII one.
        QTest::newRow("full-width exponent") << "１ｅ３" << nan << qint64(0);
        QTest::newRow("bare exponent") << "1e" << nan << qint64(0);
        QTest::newRow("two points") << "1.2.3" << nan << qint64(0);
        QTest::newRow("inner blank") << "1 2" << nan << qint64(0);
        // As a Chinese input method types them.
        QTest::newRow("full-width digits") << "１２" << ok << qint64(1200);
        QTest::newRow("full-width point") << "１２．５" << ok << qint64(1250);
        QTest::newRow("ideographic full stop") << "12。5" << ok << qint64(1250);
        QTest::newRow("full-width minus") << "－３" << ok << qint64(-300);
        QTest::newRow("thousands") << "1,000" << ok << qint64(100000);
        QTest::newRow("full-width thousands") << "1，000" << ok << qint64(100000);
        QTest::newRow("thousands and fraction") << "12,345,678.9" << ok << qint64(1234567890);
        // Groups after a separator must have three digits; "1,00" has two.
        QTest::newRow("short group") << "1,00" << nan << qint64(0);
        // The first group may have at most three digits.
        QTest::newRow("long first group") << "1000,000" << nan << qint64(0);
        QTest::newRow("leading comma") << ",100" << nan << qint64(0);
        QTest::newRow("trailing comma") << "100," << nan << qint64(0);
        // Separators are allowed only before the point.
        QTest::newRow("comma in fraction") << "1.000,5" << nan << qint64(0);
        QTest::newRow("yuan sign") << "￥12.5" << ok << qint64(1250);
        QTest::newRow("narrow yen sign") << "¥12.5" << ok << qint64(1250);
        QTest::newRow("yuan sign and blank") << "￥ 8" << ok << qint64(800);
        QTest::newRow("negative yuan") << "-￥5" << ok << qint64(-500);
        // The minus may stand before or after the yuan sign, and either way gives -500 fen.
        QTest::newRow("yuan then sign") << "￥-5" << ok << qint64(-500);
        QTest::newRow("two yuan signs") << "￥￥5" << nan << qint64(0);
        QTest::newRow("yuan sign after") << "5￥" << nan << qint64(0);
        // U+3000, the ideographic space, is trimmed like an ordinary blank.
        QTest::newRow("full-width blanks around") << "\u3000１２．５\u3000" << ok << qint64(1250);
        // Blanks, yuan sign, full-width digits, full-width comma and ideographic full stop
        // together: 1234.5 yuan gives 123450 fen.
        QTest::newRow("everything at once") << " ￥１，２３４。５ " << ok << qint64(123450);
        QTest::newRow("hex") << "0x10" << nan << qint64(0);
    }
    // Checks the status, the rounded fen and the negative flag for each row.
    void parse() {
        QFETCH(QString, text);
        QFETCH(AmountStatus, status);
        QFETCH(qint64, fen);
        const store::AmountParse p = store::parseAmount(text);
        QCOMPARE(p.status, status);
        QCOMPARE(p.value.fen(), fen);
        // The flag is expected whenever the text parsed, including OverLimit, and holds an ASCII
        // or full-width minus, apart from "-0"; so "-10000000000000" is negative though refused.
        QCOMPARE(p.negative, p.status != AmountStatus::NotNumber &&
                                 (text.contains(u'-') || text.contains(u'－')) &&
                                 text != QStringLiteral("-0"));
    }

    // The typed number before rounding against an amount in fen: 100.004 is stored as 100.00 but
    // is more than it; 99.995 is stored as 100.00 but is less.
    void exactCompare_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("fen");
        // order is -1, 0 or 1 for the typed text below, equal to or above the amount in fen.
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "100" << qint64(10000) << 0;
        QTest::newRow("rounded down, above") << "100.004" << qint64(10000) << 1;
        QTest::newRow("rounded up, below") << "99.995" << qint64(10000) << -1;
        QTest::newRow("tiny above zero") << "0.001" << qint64(0) << 1;
        // Twenty-eight decimal places still compare above zero, so the comparison keeps every
        // typed digit.
        QTest::newRow("far below a fen") << "0.0000000000000000000000000001" << qint64(0) << 1;
        QTest::newRow("tiny below zero") << "-0.001" << qint64(0) << -1;
        // -0.005 rounds to -1 fen, but exactly it is -0.5 fen, which is above -1 fen.
        QTest::newRow("negative rounded up") << "-0.005" << qint64(-1) << 1;
        QTest::newRow("plainly above") << "100.01" << qint64(10000) << 1;
    }
    void exactCompare() {
        QFETCH(QString, text);
        QFETCH(qint64, fen);
        QFETCH(int, order);
        const std::strong_ordering o = store::parseAmount(text).exactCompare(Money::fromFen(fen));
        // Folds the std::strong_ordering into -1, 0 or 1 to match the int column.
        QCOMPARE(o < 0 ? -1 : o > 0 ? 1 : 0, order);
    }

    // text() always shows two decimals; generalText() drops trailing zeros and the point itself:
    // 1250 fen gives "12.5", 300 fen gives "3".
    void texts_data() {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("general");
        QTest::newRow("whole") << qint64(300) << "3.00"
                               << "3";
        QTest::newRow("zero") << qint64(0) << "0.00"
                              << "0";
        QTest::newRow("half") << qint64(1250) << "12.50"
                              << "12.5";
        QTest::newRow("hundred") << qint64(10000) << "100.00"
                                 << "100";
        QTest::newRow("cents") << qint64(5) << "0.05"
                               << "0.05";
        QTest::newRow("negative cents") << qint64(-50) << "-0.50"
                                        << "-0.5";
        // Neither text groups thousands or falls back to an exponent at the limit.
        QTest::newRow("limit") << qint64(999999999999999) << "9999999999999.99"
                               << "9999999999999.99";
    }
    void texts() {
        QFETCH(qint64, fen);
        QFETCH(QString, money);
        QFETCH(QString, general);
        QCOMPARE(Money::fromFen(fen).text(), money);
        QCOMPARE(Money::fromFen(fen).generalText(), general);
    }

    // In these patterns '#' marks a digit shown only when needed and '0' a digit always shown:
    // "#.##" turns 0 into an empty text and 50 fen into ".5".
    void format_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("#.## half") << "#.##" << qint64(1250) << "12.5";
        QTest::newRow("#.## whole") << "#.##" << qint64(1200) << "12";
        QTest::newRow("#.## zero") << "#.##" << qint64(0) << "";
        QTest::newRow("#.## below one") << "#.##" << qint64(50) << ".5";
        QTest::newRow("#.## negative") << "#.##" << qint64(-1234) << "-12.34";
        QTest::newRow("0.00 zero") << "0.00" << qint64(0) << "0.00";
        QTest::newRow("0.00 half") << "0.00" << qint64(1250) << "12.50";
        QTest::newRow("0.00 negative") << "0.00" << qint64(-5) << "-0.05";
        // The yuan sign in the pattern is copied before the number, and no thousands separator
        // appears.
        QTest::newRow("yuan sign") << "￥0.00" << qint64(123456) << "￥1234.56";
        QTest::newRow("yuan sign zero") << "￥0.00" << qint64(0) << "￥0.00";
        // 12.55 to one place rounds half away from zero to 12.6, and 12.50 to no places gives 13.
        QTest::newRow("one place rounds") << "0.0" << qint64(1255) << "12.6";
        QTest::newRow("no places rounds") << "0" << qint64(1250) << "13";
    }
    void format() {
        QFETCH(QString, pattern);
        QFETCH(qint64, fen);
        QFETCH(QString, shown);
        QCOMPARE(Money::fromFen(fen).format(pattern), shown);
    }

    // The limit message goes through the dialogs service; other refusals are silent.
    void amountCheckMessages() {
        // The fixture's dialogs service records every message amountCheck shows in
        // fx.dialogs.shown, where the checks below count them.
        LedgerFixture fx;
        QVERIFY(!ui::amountCheck(QStringLiteral("abc")));
        QVERIFY(!ui::amountCheck(QString()));
        QVERIFY(fx.dialogs.shown.isEmpty());
        // At the limit amountCheck gives the amount and shows nothing.
        QCOMPARE(ui::amountCheck(QStringLiteral("9999999999999.99"))->fen(), qint64(999999999999999));
        QVERIFY(fx.dialogs.shown.isEmpty());
        // One fen over the limit gives no amount and exactly one message.
        QVERIFY(!ui::amountCheck(QStringLiteral("10000000000000")));
        QCOMPARE(fx.dialogs.shown.size(), 1);
        const Shown& s = fx.dialogs.shown.first();
        QCOMPARE(s.title, QStringLiteral("云杉记账管理"));
        QCOMPARE(s.icon, ui::Icon::None);
        QCOMPARE(s.text,
                 QStringLiteral("       羡慕！嫉妒！恨！~~~我帮不了你!!!\n\n                (转身追问下)\n\n"
                                "            你是不是昨晚抢银行啦~"));
        // A negative amount is returned as it is; amountCheck does not refuse it.
        QCOMPARE(ui::amountCheck(QStringLiteral("-5"))->fen(), qint64(-500));
        // Far below zero: no amount and no limit message; the caller refuses it as not above 0.
        QVERIFY(!ui::amountCheck(QStringLiteral("-1e30")));
        // Still only the one message from the over-limit case.
        QCOMPARE(fx.dialogs.shown.size(), 1);
    }
};

// Builds the application object and runs each private slot in turn, every *_data slot feeding the
// slot of the same name.
QTEST_MAIN(TstMoney)
#include "tst_money.moc"
