// Shared ledger operations over the data module's connection.
#include "store/ledger.h"

#include "store/clock.h"
#include "store/db.h"
#include "store/dmod1.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStringEncoder>
#include <stdexcept>

namespace store {

namespace {
// Table and column names come from the program, never from the user; quoting keeps them safe.
QString ident(const QString& name) {
    // Doubles any embedded double quote, then wraps the whole name in double quotes, so a"b
    // becomes "a""b" and is read as one identifier.
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
} // namespace

QString trimmedText(const QString& text) {
    // isSpace also covers the full-width blank U+3000 and line breaks; Other_Control catches the
    // remaining control characters.
    const auto cut = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype begin = 0, end = text.size();
    while (begin < end && cut(text[begin]))
        ++begin;
    while (end > begin && cut(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

Money moneyOf(const QVariant& v) {
    return Money::fromFen(v.isNull() ? 0 : v.toLongLong());
}

QString isoDate(QDate d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

void requery(Tdmod1& dm) {
    dm.qry1->setQuery(QStringLiteral("select * from 账户 order by id desc"), dm.con1());
    if (dm.qry1->lastError().isValid()) throw DbError(dm.qry1->lastError());
}

Money columnTotal(const QSqlDatabase& db, const QString& column, const QString& table) {
    // The loan balances come from the one 借贷合计 row whose 表名 is the table. Any other column or
    // table is summed.
    if (column == QStringLiteral("余额") &&
        (table == QStringLiteral("借入") || table == QStringLiteral("借出")))
        return moneyOf(scalar(db, QStringLiteral("SELECT 余额 FROM 借贷合计 WHERE 表名 = ?"), {table}));
    // COALESCE turns the NULL that SUM gives over no rows into 0.
    return moneyOf(
        scalar(db, QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2").arg(ident(column), ident(table))));
}

Money monthTotal(const QSqlDatabase& db, const QString& column, const QString& table, int year, int month) {
    const QDate first(year, month, 1);
    // For 2024 and month 2, first is 2024-02-01 and last is 2024-03-01 less one day, 2024-02-29.
    // The bounds are yyyy-MM-dd text, so BETWEEN compares the stored dates as strings.
    const QDate last = first.addMonths(1).addDays(-1);
    return moneyOf(scalar(db,
                          QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE 日期 BETWEEN ? AND ?")
                              .arg(ident(column), ident(table)),
                          {isoDate(first), isoDate(last)}));
}

Money monthTotal(const QSqlDatabase& db, const QString& column, const QString& table) {
    const QDate today = clock().today();
    return monthTotal(db, column, table, today.year(), today.month());
}

std::optional<Money> balanceLookup(const QSqlDatabase& db, const QString& name) {
    const QVariant v = scalar(db, QStringLiteral("SELECT 余额 FROM 账户 WHERE 账户名称 = ?"), {name});
    // An invalid variant means no row matched. A matching row with a NULL 余额 gives 0 through
    // moneyOf.
    if (!v.isValid()) return std::nullopt;
    return moneyOf(v);
}

std::optional<AccountStanding> accountStanding(const QSqlDatabase& db, const QString& name) {
    QSqlQuery q =
        exec(db, QStringLiteral("SELECT 余额, 信用额度, 账户类型 FROM 账户 WHERE 账户名称 = ?"), {name});
    if (!q.next()) return std::nullopt;
    // An account is credit only when 账户类型 equals kCreditAccount's UTF-8 text exactly; any other
    // kind counts as ordinary.
    return AccountStanding{moneyOf(q.value(0)), moneyOf(q.value(1)),
                           q.value(2).toString() == QString::fromUtf8(kCreditAccount)};
}

bool mayGive(const AccountStanding& account, Money amount) {
    // For example, balance -320.00 and limit 5000.00 leave 4680.00 available: 4680.00 may be
    // given, 4680.01 may not. An amount of zero or less passes before the figures are looked at.
    return amount <= Money() || amount <= account.available();
}

Draw checkDraw(const QSqlDatabase& db, const QString& account, Money amount) {
    const std::optional<AccountStanding> s = accountStanding(db, account);
    // A missing account is reported before the rule runs, so it is never mistaken for BeyondLimit.
    if (!s) return Draw::NoSuchAccount;
    return mayGive(*s, amount) ? Draw::Allowed : Draw::BeyondLimit;
}

QString standingText(const AccountStanding& account) {
    if (!account.credit) return account.balance.generalText();
    return QStringLiteral("%1（可用 %2）").arg(account.balance.text(), account.available().text());
}

std::optional<DbError> writeProbe(const QSqlDatabase& db) {
    try {
        Transaction t(db); // never committed: leaving the scope rolls the change back
        // Reading the version and writing the same value back changes nothing in the file, yet it
        // still needs write access.
        const int version = scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
        // Rewriting the header's version makes SQLite write page 1 and create the journal.
        exec(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    } catch (const DbError& e) {
        // A lock held by another connection is not an error of this file, so it counts as
        // writable.
        if (lockedByAnother(e)) return std::nullopt;
        return e;
    }
    return std::nullopt;
}

qint64 countLogin(const QSqlDatabase& db, QDate today) {
    Transaction t(db);
    const qint64 before =
        scalar(db, QStringLiteral("select dlcount from dlcount order by rowid limit 1")).toLongLong();
    // Only a count of 0 sets startdd. Having no WHERE clause, the update writes every row of
    // dlcount.
    if (before == 0) exec(db, QStringLiteral("update dlcount set startdd=?"), {isoDate(today)});
    exec(db, QStringLiteral("update dlcount set dlcount=(dlcount+1)"));
    t.commit();
    // The count read inside the transaction plus one: a first login reads 0, stamps today and
    // returns 1.
    return before + 1;
}

QString scramble(const QString& password, const char* encoding) {
    // Another encoding would give another scramble for any non-ASCII password and lock its owner
    // out for good, so a missing encoder stops the login instead of guessing.
    QStringEncoder gbk(encoding);
    if (!gbk.isValid())
        throw std::runtime_error(
            QStringLiteral("本机缺少 %1 编码，无法核对密码。").arg(QLatin1String(encoding)).toStdString());
    const QByteArray bytes = gbk.encode(password);
    QString out;
    out.reserve(bytes.size() * 6);
    for (char c : bytes) {
        // Converting through unsigned char keeps bytes at 0x80 and above, such as GBK lead bytes,
        // as 128–255 rather than negative values.
        const quint32 b = static_cast<unsigned char>(c);
        // The 1980u makes the expression unsigned 32-bit. Byte 'a' (97) gives 97*105*17-1980 =
        // 171165. Bytes 0–7 fall below 1980 and wrap to values near 2^32.
        out += QString::number(b * (b + 8) * 17 - 1980u);
    }
    return out;
}

} // namespace store
