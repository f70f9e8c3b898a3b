// The search: what each word finds in every kind of record, both ways of reading the entries, every
// change to the ledger seen at once, the upgrade step's index, and the window driven as a user would.
#include "accounts/account_ops.h"
#include "entries/classification_ops.h"
#include "entries/entry_ops.h"
#include "loans/loan_ops.h"
#include "search/search_commands.h"
#include "search/search_ops.h"
#include "search/search_window.h"
#include "store/db.h"
#include "store/ledger.h"
#include "support/fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlDriver>
#include <QTableView>
#include <QtTest>
#include <sqlite3.h>

using search::Kind;
using store::Money;

namespace {

// The card's name mixes in Latin capitals, so the lower-case word "card" checks matching without
// case.
const QString cash = QStringLiteral("现金");
const QString card = QStringLiteral("招行Card");

// Books through the entries API, making the Category and Subcategory first when missing, so the
// ledger's own triggers index the remark. When id is given it receives the new row's id.
void entry(LedgerFixture& fx, bool income, const QString& date, const QString& cat, const QString& sub,
           qint64 fen, const QString& account, const QString& remark, qint64* id = nullptr) {
    const auto& t = income ? entries::incomeTables() : entries::expenseTables();
    if (!entries::categories(fx.db(), t).contains(cat)) (void)entries::addCategory(fx.db(), t, cat);
    if (!entries::subcategories(fx.db(), t, cat).contains(sub))
        (void)entries::addSubcategory(fx.db(), t, cat, sub);
    const auto kind = income ? entries::Kind::Income : entries::Kind::Expense;
    QCOMPARE(entries::recordEntry(
                 fx.db(), kind,
                 {QDate::fromString(date, Qt::ISODate), cat, sub, Money::fromFen(fen), account, remark}, id),
             entries::Outcome::Done);
}

// Books a Borrowing or Lending through the loans API with a date, account, amount, person and
// note.
void loan(LedgerFixture& fx, bool borrowing, const QString& date, qint64 fen, const QString& account,
          const QString& person, const QString& note) {
    QCOMPARE(
        loans::addLoan(fx.db(), borrowing ? loans::Kind::Borrowing : loans::Kind::Lending,
                       {QDate::fromString(date, Qt::ISODate), account, Money::fromFen(fen), person, note}),
        loans::Outcome::Done);
}

// A small ledger with one record of each thing a word can meet.
void fill(LedgerFixture& fx) {
    fx.insertAccount(cash, Money::fromFen(1000000));
    fx.insertAccount(card, Money::fromFen(1000000));
    entry(fx, true, "2026-05-01", "工资", "月薪", 850000, card, "五月");
    entry(fx, false, "2026-05-02", "饮食", "早餐", 2850, cash, "KFC早餐店");
    entry(fx, false, "2026-05-03", "饮食", "午餐", 28500, cash, "房租附近的面馆");
    entry(fx, false, "2026-05-04", "居家", "房租", 300000, card, "");
    entry(fx, false, "2026-05-05", "购物", "日用", 1999, cash, "折扣50%");
    entry(fx, false, "2026-05-06", "购物", "日用", 500, cash, "a_b*c");
    entry(fx, false, "2026-05-07", "购物", "日用", 600, cash, "他说\"好\"'吧'");
    entry(fx, false, "2026-05-08", "购物", "日用", 700, cash, "12号𠀀楼");
    loan(fx, true, "2026-05-09", 2850, cash, QStringLiteral("李四"), QStringLiteral("装修"));
    loan(fx, false, "2026-05-10", 10000, card, QStringLiteral("张三"), QString());
}

// Each found record by what tells it apart: kind and remark, or kind and person for a loan.
QStringList found(search::Search& s) {
    QStringList out;
    // Reads in pages of three, so the results cross page boundaries, and stops at the first empty
    // page.
    for (QList<search::Hit> page = s.next(3); !page.isEmpty(); page = s.next(3))
        for (const search::Hit& h : page)
            out << search::kindName(h.kind) + QLatin1Char(':') + (h.person.isEmpty() ? h.remark : h.person);
    return out;
}

// A candidate limit of 0 makes the search read newest first instead of going through candidates.
QStringList find(LedgerFixture& fx, const QString& text, int candidateLimit) {
    search::Filter f;
    f.text = text;
    search::Search s(fx.db(), f, candidateLimit);
    return found(s);
}

template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no child %s", name);
    return c;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void words();
    void matches_data();
    void matches();
    void filtersAndTotals();
    void bothWaysAgree();
    void changesSeenAtOnce();
    void upgradeBuildsIndex();
    void indexCheckSeesDifferences();
    void windowFindsAndCorrects();
    void windowOpensLoanCorrection();
    void command();
};

void TestSearch::words() {
    // Words split on any whitespace, including the ideographic space and tab. Latin is
    // lower-cased, and a repeated word is kept once, in its first position.
    QCOMPARE(search::wordsOf(QStringLiteral("  早餐\u3000KFC  早餐\t28.5 ")),
             (QStringList{QStringLiteral("早餐"), QStringLiteral("kfc"), QStringLiteral("28.5")}));
    // An amount has at most two decimals and is greater than zero. No exponent, unit or sign is
    // accepted.
    QCOMPARE(search::amountOf(QStringLiteral("28.5")).value_or(Money()), Money::fromFen(2850));
    QCOMPARE(search::amountOf(QStringLiteral("28.50")).value_or(Money()), Money::fromFen(2850));
    QCOMPARE(search::amountOf(QStringLiteral("28")).value_or(Money()), Money::fromFen(2800));
    for (const char* no : {"28.505", "0", "-5", "1e3", "5元", "+5"})
        QVERIFY2(!search::amountOf(QString::fromUtf8(no)), no);
}

void TestSearch::matches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("limit");
    // Adds each case twice, once with the default candidate limit and once with 0, so both ways of
    // reading must give the same list in the same order.
    const auto rows = [](const char* tag, const char* text, QStringList expected) {
        // Every case both through the candidates and reading newest first.
        for (int limit : {search::Search::kCandidateLimit, 0})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 %2").arg(QString::fromUtf8(tag)).arg(limit ? "candidates" : "newest")))
                << QString::fromUtf8(text) << expected << limit;
    };
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    rows("one character", "楼", {s("支出:12号𠀀楼")});
    rows("outside the basic plane", "𠀀", {s("支出:12号𠀀楼")});
    rows("two characters", "面馆", {s("支出:房租附近的面馆")});
    rows("three and more", "附近的面", {s("支出:房租附近的面馆")});
    // 早 and 店 both occur in "KFC早餐店" but not next to each other, so a word must match as one
    // contiguous piece.
    rows("pieces present but apart", "早店", {});
    rows("Latin without case", "kfc", {s("支出:KFC早餐店")});
    rows("mixed", "c早餐", {s("支出:KFC早餐店")});
    rows("digits", "12号", {s("支出:12号𠀀楼")});
    // 房租 is the Subcategory of the 05-04 entry with no remark and part of the 05-03 remark. The
    // newer one comes first.
    rows("Subcategory and remark", "房租", {s("支出:"), s("支出:房租附近的面馆")});
    rows("Category", "饮食", {s("支出:房租附近的面馆"), s("支出:KFC早餐店")});
    rows("Subcategory", "月薪", {s("收入:五月")});
    rows("account", "card", {s("借出:张三"), s("支出:"), s("收入:五月")});
    rows("person", "李", {s("借入:李四")});
    rows("loan remark", "装修", {s("借入:李四")});
    // 28.5 matches 2850 fen by value in two kinds. The 28500-fen entry, 285.00, does not match.
    rows("amount", "28.5", {s("借入:李四"), s("支出:KFC早餐店")});
    rows("amount with two decimals", "28.50", {s("借入:李四"), s("支出:KFC早餐店")});
    // 50 read as an amount is 50.00, which no record has, so only the remark "折扣50%" matches its
    // text.
    rows("amount as text too", "50", {s("支出:折扣50%")});
    rows("percent", "%", {s("支出:折扣50%")});
    rows("underscore", "_", {s("支出:a_b*c")});
    rows("star", "*", {s("支出:a_b*c")});
    rows("double quote", "\"好\"", {s("支出:他说\"好\"'吧'")});
    rows("single quote", "'吧'", {s("支出:他说\"好\"'吧'")});
    rows("every word", "饮食 早", {s("支出:KFC早餐店")});
    // Every word must match the same record: the account 现金 and the amount 28.50.
    rows("every word, across kinds", "现金 28.5", {s("借入:李四"), s("支出:KFC早餐店")});
    rows("nothing", "不存在", {});
}

void TestSearch::matches() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(int, limit);
    LedgerFixture fx;
    fill(fx);
    QCOMPARE(find(fx, text, limit), expected);
}

void TestSearch::filtersAndTotals() {
    LedgerFixture fx;
    fill(fx);
    search::Filter f;
    f.text = QStringLiteral("现金");
    {
        search::Search s(fx.db(), f);
        // Newest first across the kinds; same-day records stand income, expense, Borrowing, Lending.
        QCOMPARE(found(s).first(), QStringLiteral("借入:李四"));
        const search::Totals t = s.totals();
        // Counts and sums are indexed by kind, in the order income, expense, Borrowing, Lending.
        // The six cash expenses add to 35149 fen.
        QCOMPARE(t.counts, (std::array<qint64, 4>{0, 6, 1, 0}));
        QCOMPARE(t.sums[int(Kind::Expense)], Money::fromFen(2850 + 28500 + 1999 + 500 + 600 + 700));
        QCOMPARE(t.sums[int(Kind::Borrowing)], Money::fromFen(2850));
        QCOMPARE(t.count(), qint64(7));
    }
    f.from = QDate(2026, 5, 3);
    f.to = QDate(2026, 5, 6);
    // The third kind is switched off. The bounds are inclusive: 500 and 28500 both stay, and 05-04
    // drops out because it was paid by card.
    f.kinds = {true, true, false, true};
    f.least = Money::fromFen(500);
    f.most = Money::fromFen(28500);
    for (int limit : {search::Search::kCandidateLimit, 0}) {
        search::Search s(fx.db(), f, limit);
        QCOMPARE(found(s), (QStringList{QStringLiteral("支出:a_b*c"), QStringLiteral("支出:折扣50%"),
                                        QStringLiteral("支出:房租附近的面馆")}));
        QCOMPARE(s.totals().counts, (std::array<qint64, 4>{0, 3, 0, 0}));
    }
    // No words: nothing is looked for.
    search::Search none(fx.db(), search::Filter{});
    QVERIFY(none.isEmpty());
    QVERIFY(none.next(10).isEmpty());
    QCOMPARE(none.totals().count(), qint64(0));
}

void TestSearch::bothWaysAgree() {
    // Enough entries that a common word is read newest first, a rare one through its candidates.
    LedgerFixture fx;
    fx.insertAccount(cash, Money::fromFen(0));
    fx.insertAccount(card, Money::fromFen(0));
    entry(fx, true, "2026-01-01", "工资", "月薪", 100, cash, "");
    // Rows beyond the candidate limit, so a word found on every row exceeds it.
    const int n = search::Search::kCandidateLimit + 500;
    store::Transaction t(fx.db());
    // A recursive CTE inserts n income rows. Dates cycle through 2000 days from 2020-01-01, every
    // third row is on cash and the rest on card, the amount is i fen, and each thousandth row gets
    // the remark '罕见' followed by i.
    store::exec(
        fx.db(),
        QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                       "INSERT INTO 收支表 (日期, 收支类别, 收入项目, 收入名称, 收入金额, 结算账户, 备注) "
                       "SELECT date('2020-01-01', '+' || (i % 2000) || ' days'), '收入', '工资', '月薪', i, "
                       "CASE WHEN i % 3 = 0 THEN ? ELSE ? END, CASE WHEN i % 1000 = 0 THEN '罕见' || i "
                       "ELSE '' END FROM k"),
        {n, cash, card});
    t.commit();
    search::Filter f;
    f.text = QStringLiteral("月薪");
    search::Search common(fx.db(), f);
    // 月薪 is on every income row, so income is read newest first. Expense has no such row, so it
    // stays with candidates.
    QVERIFY(!common.throughCandidates(Kind::Income));
    QVERIFY(common.throughCandidates(Kind::Expense));
    f.text = QStringLiteral("罕见");
    search::Search rare(fx.db(), f);
    QVERIFY(rare.throughCandidates(Kind::Income));
    // Only every thousandth row is rare; integer division gives n / 1000 rows.
    QCOMPARE(rare.totals().count(), n / 1000);
    for (const char* text : {"月薪", "card", "罕见 card", "现金", "5", "100"}) {
        f.text = QString::fromUtf8(text);
        search::Search a(fx.db(), f);
        search::Search b(fx.db(), f, 0);
        QList<qint64> ida, idb;
        // One page of a million holds every hit, so both searches are read in full.
        for (const auto& h : a.next(1000000))
            ida << h.id;
        for (const auto& h : b.next(1000000))
            idb << h.id;
        QCOMPARE(ida, idb);
        QCOMPARE(a.totals().counts, b.totals().counts);
        QCOMPARE(a.totals().sums, b.totals().sums);
        QCOMPARE(qsizetype(a.totals().count()), ida.size());
        // Newest first, the newest recorded first within a day.
        QList<qint64> sorted = ida;
        const QString sql = QStringLiteral("SELECT 日期 FROM 收支表 WHERE id = ?");
        // Only the first 500 neighbours are checked, two look-ups each. ISO date strings compare
        // correctly as text.
        for (qsizetype i = 1; i < ida.size() && i < 500; ++i) {
            const QString d0 = store::scalar(fx.db(), sql, {ida[i - 1]}).toString();
            const QString d1 = store::scalar(fx.db(), sql, {ida[i]}).toString();
            QVERIFY(d0 > d1 || (d0 == d1 && ida[i - 1] > ida[i]));
        }
    }
}

void TestSearch::changesSeenAtOnce() {
    LedgerFixture fx;
    fill(fx);
    const auto find1 = [&](const char* text) {
        return find(fx, QString::fromUtf8(text), search::Search::kCandidateLimit);
    };
    qint64 id = 0;
    entry(fx, false, "2026-05-11", "饮食", "晚餐", 4200, cash, "生日蛋糕", &id);
    QCOMPARE(find1("蛋糕"), QStringList{QStringLiteral("支出:生日蛋糕")});
    QCOMPARE(entries::correctEntry(fx.db(), entries::Kind::Expense, id,
                                   {QDate(2026, 5, 11), QStringLiteral("饮食"), QStringLiteral("晚餐"),
                                    Money::fromFen(4300), cash, QStringLiteral("生日聚餐")}),
             entries::Outcome::Done);
    // The correction drops the old remark's pieces and adds the new ones. The new amount, 4300
    // fen, is found by the word 43.
    QVERIFY(find1("蛋糕").isEmpty());
    QCOMPARE(find1("聚餐"), QStringList{QStringLiteral("支出:生日聚餐")});
    QCOMPARE(find1("43"), QStringList{QStringLiteral("支出:生日聚餐")});
    QCOMPARE(entries::deleteEntry(fx.db(), entries::Kind::Expense, id), entries::Outcome::Done);
    QVERIFY(find1("聚餐").isEmpty());

    // A Category rename carried into many entries.
    for (int i = 0; i < 40; ++i)
        entry(fx, false, "2026-04-01", "饮食", "早餐", 100 + i, cash, QString());
    // The 40 new entries plus fill's 早餐 and 午餐 under 饮食 make 42. The rename must reach every one
    // of them.
    QCOMPARE(find1("饮食").size(), 42);
    QCOMPARE(entries::renameCategory(fx.db(), entries::expenseTables(), QStringLiteral("饮食"),
                                     QStringLiteral("餐饮")),
             entries::ClassOutcome::Done);
    QVERIFY(find1("饮食").isEmpty());
    QCOMPARE(find1("餐饮").size(), 42);
    QCOMPARE(entries::renameSubcategory(fx.db(), entries::expenseTables(), QStringLiteral("餐饮"),
                                        QStringLiteral("早餐"), QStringLiteral("朝食")),
             entries::ClassOutcome::Done);
    // The 40 new entries plus fill's 早餐 make 41; 午餐 keeps its name.
    QCOMPARE(find1("朝食").size(), 41);

    // An account rename reaches entries and loans.
    const qint64 cardId = fx.account(card).value(QStringLiteral("id")).toLongLong();
    // The account rename must reach the entries and the Lending alike.
    QCOMPARE(accounts::renameAccount(fx.db(), cardId, QStringLiteral("工行"), QString()),
             accounts::Outcome::Done);
    QVERIFY(find1("card").isEmpty());
    QCOMPARE(find1("工行"), (QStringList{QStringLiteral("借出:张三"), QStringLiteral("支出:"),
                                         QStringLiteral("收入:五月")}));
    QVERIFY_LEDGER(fx);
}

void TestSearch::upgradeBuildsIndex() {
    LedgerFixture fx;
    fill(fx);
    const QString schemaSql =
        QStringLiteral("SELECT group_concat(type || ' ' || name || ' ' || coalesce(sql, ''), char(10)) FROM "
                       "(SELECT * FROM sqlite_master ORDER BY name)");
    const QString fresh = store::scalar(fx.db(), schemaSql).toString();
    // Back to the ledger as it was before the index.
    for (const char* drop :
         {"DROP TRIGGER 备注检索_新增", "DROP TRIGGER 备注检索_删除", "DROP TRIGGER 备注检索_修改",
          "DROP TABLE 备注检索", "DROP INDEX 收支表_收入金额", "DROP INDEX 收支表_支出金额",
          "DROP INDEX 收支表_账户类别"})
        store::exec(fx.db(), QString::fromUtf8(drop));
    // Booked while the index is gone, so only the upgrade step can make this row findable.
    entry(fx, false, "2026-05-12", "饮食", "晚餐", 100, cash, "升级前的记录");

    QFile step(QStringLiteral(":/store/upgrade_v7.sql"));
    QVERIFY(step.open(QIODevice::ReadOnly));
    // The driver's handle holds the sqlite3 pointer. sqlite3_exec runs every statement in the
    // script, whereas one QSqlQuery exec runs just one. BEGIN and COMMIT make the step all or
    // nothing.
    auto* handle = *static_cast<sqlite3**>(fx.db().driver()->handle().data());
    char* err = nullptr;
    const QByteArray sql = "BEGIN;" + step.readAll() + "COMMIT;";
    QVERIFY2(sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &err) == SQLITE_OK, err);

    // After the upgrade the schema must equal a fresh one, and rows from before the upgrade,
    // including the one outside the Basic Multilingual Plane, are found.
    QCOMPARE(store::scalar(fx.db(), schemaSql).toString(), fresh);
    QCOMPARE(find(fx, QStringLiteral("前的"), search::Search::kCandidateLimit),
             QStringList{QStringLiteral("支出:升级前的记录")});
    QCOMPARE(find(fx, QStringLiteral("楼"), search::Search::kCandidateLimit),
             QStringList{QStringLiteral("支出:12号𠀀楼")});
    QVERIFY_LEDGER(fx);
}

void TestSearch::indexCheckSeesDifferences() {
    LedgerFixture fx;
    fill(fx);
    QVERIFY(search::indexDifferences(fx.db()).isEmpty());
    // A remark rewritten behind the index's back: its old pieces stay, its new ones are missing.
    store::exec(fx.db(), QStringLiteral("DROP TRIGGER 备注检索_修改"));
    store::exec(fx.db(), QStringLiteral("UPDATE 收支表 SET 备注 = '午饭' WHERE 备注 = '五月'"));
    const QStringList found = search::indexDifferences(fx.db());
    QVERIFY(found.size() >= 2);
    QVERIFY(found.join(QLatin1Char('\n')).contains(QStringLiteral("that its remark lacks")));
    QVERIFY(found.join(QLatin1Char('\n')).contains(QStringLiteral("is not indexed")));
}

void TestSearch::windowFindsAndCorrects() {
    LedgerFixture fx;
    fill(fx);
    Tczjlfrm w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("查找记录"));
    auto* edt1 = child<QLineEdit>(w, "edt1");
    auto* lbl2 = child<QLabel>(w, "lbl2");
    // Typed one key at a time, as a user would, each key restarting the pause.
    for (const QChar c : QStringLiteral("现金"))
        QTest::sendKeyEvent(QTest::Click, edt1, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // The search waits for a pause in the typing.
    QCOMPARE(w.model()->rowCount(), 0);
    QTRY_COMPARE(w.model()->rowCount(), 7);
    QTRY_COMPARE(lbl2->text(), QStringLiteral("共计7条记录"));
    // Six cash expenses add to 35149 fen, shown as ￥351.49.
    QCOMPARE(child<QLabel>(w, "lblKind1")->text(), QStringLiteral("支出 6条 ￥351.49"));
    QCOMPARE(child<QLabel>(w, "lblKind2")->text(), QStringLiteral("借入 1条 ￥28.50"));
    // Row 1 is the 05-08 expense, shown as Category / Subcategory; row 0 is the newer Borrowing.
    QCOMPARE(w.model()->data(w.model()->index(1, search::HitModel::What), Qt::DisplayRole).toString(),
             QStringLiteral("购物 / 日用"));

    // Switching a kind off narrows the list.
    child<QCheckBox>(w, "chk4")->setChecked(false);
    QTRY_COMPARE(lbl2->text(), QStringLiteral("共计6条记录"));

    // A double-click opens the entry's correction window; what it changes shows at once.
    const QModelIndex first = w.model()->index(0, 0);
    QCOMPARE(w.model()->hit(0).remark, QStringLiteral("12号𠀀楼"));
    const qint64 id = w.model()->hit(0).id;
    bool corrected = false;
    // Stands in for the correction window: it moves the entry to the card and accepts.
    fx.dialogs.onModal = [&](QDialog& d) -> int {
        corrected = entries::correctEntry(fx.db(), entries::Kind::Expense, id,
                                          {QDate(2026, 5, 8), QStringLiteral("购物"), QStringLiteral("日用"),
                                           Money::fromFen(700), card, QStringLiteral("12号楼")}) ==
                    entries::Outcome::Done;
        d.accept();
        return int(QDialog::Accepted);
    };
    auto* tbl1 = child<QTableView>(w, "tbl1");
    // The list's double-click, as the view reports it.
    emit tbl1->doubleClicked(first);
    QCOMPARE(fx.dialogs.shown.size(), 1);
    QCOMPARE(fx.dialogs.shown[0].title, QStringLiteral("修改支出记账"));
    QVERIFY(corrected);
    // Moved to the card: no longer a cash record.
    QTRY_COMPARE(lbl2->text(), QStringLiteral("共计5条记录"));
    QCOMPARE(w.model()->rowCount(), 5);

    // A record deleted meanwhile is reported and the list read again.
    const qint64 gone = w.model()->hit(0).id;
    QCOMPARE(entries::deleteEntry(fx.db(), entries::Kind::Expense, gone), entries::Outcome::Done);
    fx.dialogs.onModal = nullptr;
    emit tbl1->doubleClicked(w.model()->index(0, 0));
    QCOMPARE(fx.dialogs.lastText(), QStringLiteral("该记录已不存在！"));
    QCOMPARE(fx.dialogs.shown.last().icon, ui::Icon::Warning);
    QTRY_COMPARE(lbl2->text(), QStringLiteral("共计4条记录"));
}

void TestSearch::windowOpensLoanCorrection() {
    LedgerFixture fx;
    fill(fx);
    Tczjlfrm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    child<QLineEdit>(w, "edt1")->setText(QStringLiteral("三"));
    // findNow skips the typing pause, and processEvents lets the results arrive before the rows
    // are counted.
    w.findNow();
    QCoreApplication::processEvents();
    QCOMPARE(w.model()->rowCount(), 1);
    QString person;
    // Reads the person field the loan correction window was opened with, then cancels it, so the
    // list stays as it was.
    fx.dialogs.onModal = [&](QDialog& d) -> int {
        person = d.findChild<QLineEdit*>(QStringLiteral("edt2"))->text();
        d.reject();
        return int(QDialog::Rejected);
    };
    auto* tbl1 = child<QTableView>(w, "tbl1");
    emit tbl1->doubleClicked(w.model()->index(0, 0));
    QCOMPARE(fx.dialogs.shown.size(), 1);
    QCOMPARE(fx.dialogs.shown[0].title, QStringLiteral("修改借出款记录"));
    QCOMPARE(person, QStringLiteral("张三"));
    QCOMPARE(w.model()->rowCount(), 1);
}

void TestSearch::command() {
    LedgerFixture fx;
    QWidget main;
    QMenu menu;
    // Adds the search action to both the main window and the menu; Ctrl+F on the main window then
    // opens the search window as a modal dialog.
    search::installSearchCommands(&main, &menu);
    QAction* act = main.findChild<QAction*>(QStringLiteral("actSearch"));
    QVERIFY(act);
    QCOMPARE(act->text(), QStringLiteral("查找记录…"));
    QCOMPARE(act->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QVERIFY(menu.actions().contains(act));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::keyClick(&main, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(fx.dialogs.shown.size(), 1);
    QCOMPARE(fx.dialogs.shown[0].title, QStringLiteral("查找记录"));
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
