// Version-2 ledgers for the upgrade tests.
#include "support/version2.h"

#include "store/db.h"
#include "store/ledger.h"
#include "store/ledger_check.h"

#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace v2 {

namespace {

// The file is read again on every call. A file that is missing or cannot be opened stops the whole
// run through qFatal rather than giving an empty schema.
QByteArray schemaText() {
    QFile file(QStringLiteral(YUNSHAN_SCHEMA_V2));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read the version-2 schema %s", YUNSHAN_SCHEMA_V2);
    return file.readAll();
}

// sqlite3_exec runs every statement in sql in turn, so a whole schema or fill script goes in one
// call. The first failing statement aborts the run with SQLite's message.
void run(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) qFatal("version-2 ledger: %s", err);
}

// Writes the version-2 schema to path and, when given, runs fill on it; the user's password is
// bound, never spliced.
void write(const QString& path, const char* fill, const QString& user, const QString& password) {
    // Removing the file first makes sqlite3_open create a new database instead of adding to an old
    // one.
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        qFatal("cannot create %s", qPrintable(path));
    // The schema, the fill and the credentials update share one transaction, and it is committed
    // only at the end.
    run(db, "BEGIN");
    run(db, schemaText().constData());
    if (fill) {
        run(db, fill);
        sqlite3_stmt* s = nullptr;
        // The UPDATE has no WHERE, so it sets every row of 用户. The password is stored as
        // store::scramble of the given text.
        sqlite3_prepare_v2(db, "UPDATE 用户 SET 用户名 = ?, 密码 = ?", -1, &s, nullptr);
        const QByteArray u = user.toUtf8(), p = store::scramble(password).toUtf8();
        // SQLITE_TRANSIENT makes SQLite keep its own copy of the text.
        sqlite3_bind_text(s, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE) qFatal("version-2 ledger: %s", sqlite3_errmsg(db));
        sqlite3_finalize(s);
    }
    run(db, "COMMIT");
    sqlite3_close(db);
    // Only the owner can read and write the finished file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// The tables of version 2 and their columns, read from the schema itself.
const QMap<QString, QStringList>& tables() {
    static const QMap<QString, QStringList> out = [] {
        QMap<QString, QStringList> t;
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        run(db, schemaText().constData());
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c "
                           "WHERE m.type = 'table' ORDER BY m.name, c.cid",
                           -1, &s, nullptr);
        // operator[] creates a table's list when its first column arrives.
        while (sqlite3_step(s) == SQLITE_ROW)
            t[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))]
                << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return t;
    }();
    return out;
}

} // namespace

// With no fill, the ledger holds only what the schema script itself inserts, and 用户 keeps the
// schema's values.
void writePristine(const QString& path) {
    write(path, nullptr, {}, {});
}

// The balances check out as follows. 现金: 100000 + 20000 borrowed + 10000 collected − 2550 spent −
// 5000 moved out = 122450. 招商银行: 500000 + 851234 income (850000 + 1234) − 5000 repaid − 30000 lent
// = 1316234. O'支付宝: 0 + 5000 moved in − 400 = 4600. The 9900 entry is deleted again, so it counts
// in no balance. In SQL, '' is the quote inside 'O''支付宝'.
void writeUsed(const QString& path) {
    // Figures as the version-2 program left them: every balance is its opening amount moved by its
    // running totals, every loan's 余额 its amount less what came back; 借贷合计 follows its triggers.
    static const char* fill = R"(
INSERT INTO 账户 (账户名称, 起始金额, 备注, 余额, 收入, 支出, 借入, 付还款, 借出, 收借款, 转入, 转出) VALUES
    ('现金', 100000, '钱包', 122450, 0, 2550, 20000, 0, 0, 10000, 0, 5000),
    ('招商银行', 500000, '', 1316234, 851234, 0, 0, 5000, 30000, 0, 0, 0),
    ('O''支付宝', 0, '常用', 4600, 0, 400, 0, 0, 0, 0, 5000, 0);
INSERT INTO 收入项目 VALUES ('工资'), ('理财');
INSERT INTO 收入名称 VALUES ('工资', '月薪'), ('工资', '奖金'), ('理财', '利息');
INSERT INTO 支出项目 VALUES ('饮食'), ('交通');
INSERT INTO 支出名称 VALUES ('饮食', '午餐'), ('饮食', '晚餐'), ('交通', '地铁');
INSERT INTO 收支表 (日期, 收支类别, 收入项目, 收入名称, 收入金额, 结算账户, 备注) VALUES
    ('2025-03-05', '收入', '工资', '月薪', 850000, '招商银行', '三月'),
    ('2025-04-05', '收入', '理财', '利息', 1234, '招商银行', '');
INSERT INTO 收支表 (日期, 收支类别, 支出项目, 支出名称, 支出金额, 结算账户, 备注) VALUES
    ('2025-03-06', '支出', '饮食', '晚餐', 9900, '现金', '删掉的'),
    ('2025-03-06', '支出', '饮食', '午餐', 2550, '现金', ''),
    ('2025-03-07', '支出', '交通', '地铁', 400, 'O''支付宝', '');
DELETE FROM 收支表 WHERE 备注 = '删掉的';
INSERT INTO 借入 (日期, 结算账户, 借入金额, 偿还金额, 余额, 借款人, 备注) VALUES
    ('2025-03-10', '现金', 20000, 0, 20000, '老王', '');
UPDATE 借入 SET 偿还金额 = 偿还金额 + 5000, 余额 = 余额 - 5000;
INSERT INTO 借出 (日期, 结算账户, 借出金额, 收回金额, 余额, 借款人, 备注) VALUES
    ('2025-03-12', '招商银行', 30000, 0, 30000, '小李', '周转');
UPDATE 借出 SET 收回金额 = 收回金额 + 10000, 余额 = 余额 - 10000;
UPDATE flag SET flag = 0;
UPDATE dlcount SET dlcount = 41, startdd = '2025-03-02';
)";
    // kUser and kPassword are passed here, so a test can log in with those constants.
    write(path, fill, kUser, kPassword);
}

// Only the columns listed by tables() are selected, so any column an upgrade adds stays out of the
// dump. Names are double-quoted. Each row is its cells joined by '|', with NULL spelled out so
// that NULL and an empty string differ.
QString dump(const QSqlDatabase& db) {
    QStringList out;
    for (auto it = tables().begin(); it != tables().end(); ++it) {
        QStringList cols;
        for (const QString& c : *it)
            cols << QLatin1Char('"') + c + QLatin1Char('"');
        out << QStringLiteral("== ") + it.key();
        QSqlQuery q = store::exec(db, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid")
                                          .arg(cols.join(QLatin1Char(',')), it.key()));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < cols.size(); ++i)
                row << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << row.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace v2

// The listing starts with user_version, so two schemas that differ only in version still differ
// here. sqlite_master is read by type and then name, so the order does not depend on the order of
// creation.
QStringList schemaDescription(const QSqlDatabase& db) {
    QStringList out{QStringLiteral("user_version %1")
                        .arg(store::scalar(db, QStringLiteral("PRAGMA user_version")).toInt())};
    const auto rows = [&](const QString& sql, const QString& name) {
        QStringList r;
        QSqlQuery q = store::exec(db, sql, {name});
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            r << QStringLiteral("  ") + fields.join(QLatin1Char('|'));
        }
        return r;
    };
    QSqlQuery m = store::exec(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                 "ORDER BY type, name"));
    while (m.next()) {
        const QString type = m.value(0).toString(), name = m.value(1).toString();
        out << QStringLiteral("%1 %2 on %3: %4")
                   .arg(type, name, m.value(2).toString(), store::normalisedSql(m.value(3).toString()));
        // Tables get their columns, hidden ones included through xinfo, and their foreign keys.
        // Indexes get their columns. Any other entry gets only its statement line.
        if (type == QLatin1String("table")) {
            out << rows(QStringLiteral("SELECT * FROM pragma_table_xinfo(?)"), name);
            out << rows(QStringLiteral("SELECT * FROM pragma_foreign_key_list(?)"), name);
        } else if (type == QLatin1String("index")) {
            out << rows(QStringLiteral("SELECT * FROM pragma_index_xinfo(?)"), name);
        }
    }
    return out;
}
