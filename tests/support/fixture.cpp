// The ledger fixture.
#include "support/fixture.h"

#include "search/search_ops.h"
#include "store/db.h"
#include "store/ledger.h"
#include "ui/locale_text.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

// Both copies of the template must exist before Tdmod1 opens the data file. The clock and dialogs
// are installed before the module is created, so they are in place from its first call. Any setup
// failure stops the whole test run through qFatal instead of failing one test.
LedgerFixture::LedgerFixture(const QDateTime& now) : clock(now) {
    if (!dir_.isValid()) qFatal("cannot create a temporary program folder");
    // QFile::copy does not create folders, so these must exist before the copies below.
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    QDir(dir_.path()).mkpath(QStringLiteral("backdatabase"));
    const QString tmpl = QStringLiteral(YUNSHAN_TEMPLATE);
    if (!QFile::copy(tmpl, dataFile()) || !QFile::copy(tmpl, store::Tdmod1::templatePath(programDir())))
        qFatal("cannot copy the ledger template %s", qPrintable(tmpl));
    // Makes the copied data file readable and writable by its owner, whatever permissions the copy
    // carried over.
    QFile::setPermissions(dataFile(), QFile::ReadOwner | QFile::WriteOwner);
    store::setClock(&clock);
    ui::setDialogs(&dialogs);
    // As the program runs, whatever the machine's locale.
    ui::useProgramLocale();
    dm = std::make_unique<store::Tdmod1>();
    dm->open(dataFile());
}

// The module is closed before the dialogs and clock it was given are uninstalled. The temporary
// folder is removed by dir_'s destructor after this body runs.
LedgerFixture::~LedgerFixture() {
    dm.reset();
    ui::setDialogs(nullptr);
    store::setClock(nullptr);
}

// Amounts are stored as integer fen. The balance starts equal to the opening amount, so the
// balance rule in ledgerViolations holds while the eight running totals are zero.
void LedgerFixture::insertAccount(const QString& name, store::Money opening, const QString& note) {
    store::exec(db(), QStringLiteral("INSERT INTO 账户 (账户名称, 起始金额, 备注, 余额) VALUES (?, ?, ?, ?)"),
                {name, opening.fen(), note, opening.fen()});
}

// The column is pasted into the SQL text, so it must be a real column name. Only the four names in
// lowering subtract from 余额. For example, moving 支出 by 1250 fen adds 1250 to 支出 and -1250 to 余额.
void LedgerFixture::moveAccount(const QString& account, const QString& column, store::Money amount) const {
    static const QStringList lowering = {QStringLiteral("支出"), QStringLiteral("付还款"),
                                         QStringLiteral("借出"), QStringLiteral("转出")};
    const qint64 balance = lowering.contains(column) ? -amount.fen() : amount.fen();
    store::exec(db(),
                QStringLiteral("UPDATE 账户 SET %1 = %1 + ?, 余额 = 余额 + ? WHERE 账户名称 = ?").arg(column),
                {amount.fen(), balance, account});
}

void LedgerFixture::bookEntry(const QString& date, bool income, qint64 fen, const QString& account) {
    const QString kind = income ? QStringLiteral("收入") : QStringLiteral("支出");
    const QString category = income ? QStringLiteral("工资") : QStringLiteral("饮食");
    const QString sub = income ? QStringLiteral("月薪") : QStringLiteral("午餐");
    // INSERT OR IGNORE lets repeated bookings reuse the same classification rows. The table names
    // come from kind.
    store::exec(db(), QStringLiteral("INSERT OR IGNORE INTO %1项目 VALUES (?)").arg(kind), {category});
    store::exec(db(), QStringLiteral("INSERT OR IGNORE INTO %1名称 VALUES (?, ?)").arg(kind),
                {category, sub});
    store::exec(db(),
                QStringLiteral("INSERT INTO 收支表 (日期, 收支类别, %1项目, %1名称, %1金额, 结算账户) "
                               "VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(kind),
                {date, kind, category, sub, fen, account});
    // The kind doubles as the account column. An income raises 收入 and 余额, and an expense raises 支出
    // and lowers 余额. If no account has that name, the UPDATE changes nothing.
    moveAccount(account, kind, store::Money::fromFen(fen));
}

QSqlRecord LedgerFixture::account(const QString& name) const {
    QSqlQuery q = store::exec(db(), QStringLiteral("SELECT * FROM 账户 WHERE 账户名称 = ?"), {name});
    // Only the first matching row is returned.
    return q.next() ? q.record() : QSqlRecord();
}

store::Money LedgerFixture::accountMoney(const QString& name, const QString& column) const {
    // A missing account gives an empty record, whose value is passed on to moneyOf as it is.
    return store::moneyOf(account(name).value(column));
}

int LedgerFixture::count(const QString& table) const {
    // The table name is quoted as an SQL identifier, so Chinese table names work.
    return store::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
}

QStringList LedgerFixture::ledgerViolations() const {
    QStringList out;
    // The formula appears twice: in the select list it reports the expected value, and in WHERE it
    // keeps only mismatching accounts. For example, opening 100, 收入 50 and 支出 30 expect 120.
    QSqlQuery q = store::exec(
        db(), QStringLiteral(
                  "SELECT 账户名称, 余额, 起始金额+收入-支出+借入-付还款-借出+收借款+转入-转出 FROM 账户 "
                  "WHERE 余额 <> 起始金额+收入-支出+借入-付还款-借出+收借款+转入-转出"));
    while (q.next())
        out << QStringLiteral("账户 %1: 余额 %2, expected %3")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    for (const auto& [table, amount, back] :
         {std::tuple{"借入", "借入金额", "偿还金额"}, std::tuple{"借出", "借出金额", "收回金额"}}) {
        // %1 is the table, %2 the amount column and %3 the column of what came back. A loan is
        // reported when its 余额 differs from %2 minus %3.
        QSqlQuery l = store::exec(
            db(), QStringLiteral("SELECT id, 余额, %2-%3 FROM %1 WHERE 余额 <> %2-%3")
                      .arg(QString::fromUtf8(table), QString::fromUtf8(amount), QString::fromUtf8(back)));
        while (l.next())
            out << QStringLiteral("%1 id %2: 余额 %3, expected %4")
                       .arg(QString::fromUtf8(table), l.value(0).toString(), l.value(1).toString(),
                            l.value(2).toString());
    }
    // The totals the triggers keep are what the loans add up to.
    for (const char* table : {"借入", "借出"}) {
        const QString t = QString::fromUtf8(table);
        const QString amount = t + QStringLiteral("金额");
        const QString back =
            t == QStringLiteral("借入") ? QStringLiteral("偿还金额") : QStringLiteral("收回金额");
        // The subquery recounts the loan table and packs count, amount sum, returned sum and
        // balance sum into one slash-joined string, so a single comparison covers all four totals.
        // COALESCE turns an empty table's NULL sums into 0, so an empty table matches a kept row
        // of 0/0/0/0.
        QSqlQuery k = store::exec(
            db(),
            // SUM, not TOTAL: a floating-point total is not exact beyond 2^53 fen.
            QStringLiteral(
                "SELECT 笔数, 金额, 归还, 余额, (SELECT COUNT(*) || '/' || COALESCE(SUM(%2), 0) || '/' || "
                "COALESCE(SUM(%3), 0) || '/' || COALESCE(SUM(余额), 0) FROM %1) FROM 借贷合计 WHERE 表名 = ?")
                .arg(t, amount, back),
            {t});
        if (!k.next()) {
            out << QStringLiteral("借贷合计 has no row for %1").arg(t);
            continue;
        }
        // The kept columns are joined in the same order and format as the subquery's string, so
        // the two are compared as text.
        const QString kept = QStringLiteral("%1/%2/%3/%4")
                                 .arg(k.value(0).toString(), k.value(1).toString(), k.value(2).toString(),
                                      k.value(3).toString());
        if (kept != k.value(4).toString())
            out << QStringLiteral("借贷合计 %1: kept %2, counted %3").arg(t, kept, k.value(4).toString());
    }
    // The kinds' totals are what their entries add up to.
    QSqlQuery kinds = store::exec(
        db(),
        QStringLiteral("SELECT k.收支类别, k.笔数 || '/' || k.金额, (SELECT COUNT(*) || '/' || "
                       "COALESCE(SUM(CASE e.收支类别 WHEN '收入' THEN e.收入金额 ELSE e.支出金额 END), 0) "
                       "FROM 收支表 e WHERE e.收支类别 = k.收支类别) FROM 收支合计 k ORDER BY k.收支类别"));
    // The row count is checked separately, so a missing or extra 收支合计 row is reported even when
    // every row present matches.
    int kindRows = 0;
    while (kinds.next()) {
        ++kindRows;
        // Both values are the concatenated count/amount strings, so one inequality catches a wrong
        // count or a wrong total.
        if (kinds.value(1) != kinds.value(2))
            out << QStringLiteral("收支合计 %1: kept %2, counted %3")
                       .arg(kinds.value(0).toString(), kinds.value(1).toString(), kinds.value(2).toString());
    }
    if (kindRows != 2) out << QStringLiteral("收支合计 has %1 rows, not 2").arg(kindRows);
    // The search's remark index holds exactly the pieces of the remarks.
    out << search::indexDifferences(db());
    return out;
}
