// The ledger check: file state, schema version, tables and columns against the schema file compiled
// into the program, and SQLite's quick check.
#include "store/ledger_check.h"

#include "store/db.h"
#include "store/dmod1.h"
#include "store/upgrade.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace store {

namespace {

struct Column {
    QString name;
    QString type;
    bool operator==(const Column&) const = default;
};
using Tables = QMap<QString, QList<Column>>;
// sqlite_master, each entry "type name on table: statement", normalised, in name order.
using Master = QStringList;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void foreign(const QString& path, const QString& why) {
    throw DbError(QStringLiteral("数据文件 %1 不是本程序的账本：%2").arg(shown(path), why));
}

// The schema file's tables with their columns, and its sqlite_master entries, built once and
// compared against every ledger.
struct Reference {
    Tables tables;
    Master master;
};

// For a NULL column, such as the sql of an automatic index, sqlite3_column_text gives a null
// pointer, which QString::fromUtf8 turns into an empty string.
QString textAt(sqlite3_stmt* s, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

// Ordering by name, then type, makes the reference list and a ledger's list come out in the same
// order, so the two QStringLists can be compared directly.
const char* const kMasterSql = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name, type";

// The statement is normalised, so two entries differ only in substance, not in layout.
QString masterEntry(const QString& type, const QString& name, const QString& table, const QString& sql) {
    return QStringLiteral("%1 %2 on %3: %4").arg(type, name, table, normalisedSql(sql));
}

// The tables and columns the schema file creates, read by running it on an in-memory database:
// the file the template is built from is the one definition of what a ledger looks like.
Reference buildReference() {
    QFile file(QStringLiteral(":/store/schema.sql"));
    // qFatal ends the program: without the schema resource no ledger can be judged.
    if (!file.open(QIODevice::ReadOnly)) qFatal("the ledger schema is missing from the program");
    const QByteArray sql = file.readAll();
    sqlite3* mem = nullptr;
    char* err = nullptr;
    if (sqlite3_open(":memory:", &mem) != SQLITE_OK ||
        sqlite3_exec(mem, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK)
        qFatal("the ledger schema does not run: %s", err ? err : sqlite3_errmsg(mem));
    Tables tables;
    sqlite3_stmt* list = nullptr;
    // The NOT LIKE excludes SQLite's internal tables, such as sqlite_sequence, which a ledger may
    // or may not have.
    sqlite3_prepare_v2(mem, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'",
                       -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))), {});
    sqlite3_finalize(list);
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        sqlite3_stmt* info = nullptr;
        sqlite3_prepare_v2(mem, "SELECT name, type FROM pragma_table_info(?)", -1, &info, nullptr);
        const QByteArray name = it.key().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, since name is a loop-local byte array.
        sqlite3_bind_text(info, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(info) == SQLITE_ROW)
            it->append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0))),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)))});
        sqlite3_finalize(info);
    }
    Master master;
    sqlite3_stmt* entries = nullptr;
    sqlite3_prepare_v2(mem, kMasterSql, -1, &entries, nullptr);
    while (sqlite3_step(entries) == SQLITE_ROW)
        master << masterEntry(textAt(entries, 0), textAt(entries, 1), textAt(entries, 2), textAt(entries, 3));
    sqlite3_finalize(entries);
    sqlite3_close(mem);
    return {tables, master};
}

const Reference& referenceSchema() {
    // A function-local static: the in-memory build runs on the first call only, and C++ makes that
    // initialisation thread-safe.
    static const Reference ref = buildReference();
    return ref;
}

const Tables& reference() {
    return referenceSchema().tables;
}

QString newerText(const QString& path, int version) {
    return QStringLiteral("数据文件 %1 的版本为 %2，是较新版本的云杉建立的；本程序只认识版本 %3 "
                          "及更早的账本，不能打开它。文件未作任何改动，请使用新版本的程序。")
        .arg(shown(path))
        .arg(version)
        .arg(kSchemaVersion);
}

// The first difference between a table's columns and the schema's, in words.
QString columnDifference(const QList<Column>& want, const QList<Column>& have) {
    // First pass: each wanted column must exist in have by name and match its type, ignoring case.
    for (const Column& c : want) {
        const auto found =
            std::find_if(have.begin(), have.end(), [&](const Column& h) { return h.name == c.name; });
        if (found == have.end()) return QStringLiteral("缺少列“%1”").arg(c.name);
        if (found->type.compare(c.type, Qt::CaseInsensitive) != 0)
            return QStringLiteral("列“%1”的类型为 %2，应为 %3").arg(c.name, found->type, c.type);
    }
    // Second pass: every column in have must also be wanted.
    for (const Column& h : have)
        if (std::none_of(want.begin(), want.end(), [&](const Column& c) { return c.name == h.name; }))
            return QStringLiteral("多出列“%1”").arg(h.name);
    // Reached when no column is missing, extra or of another type, which leaves only their order.
    return QStringLiteral("列的次序不同");
}

// Why an open database is not a ledger of ours; empty when it is one. A statement the engine
// refuses (a file that is not a database at all) answers in the engine's own words.
QString schemaProblem(const QSqlDatabase& db, Integrity integrity, Versions versions) {
    try {
        const int version = scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
        const bool older =
            versions == Versions::Upgradable && version >= kOldestUpgradable && version < kSchemaVersion;
        if (version != kSchemaVersion && !older)
            return QStringLiteral("版本为 %1，本程序需要版本 %2。").arg(version).arg(kSchemaVersion);
        static const Tables none;
        // An older ledger gets an empty map, so the table loop is skipped and its tables are
        // compared after the upgrade.
        const Tables& want = older ? none : reference();
        for (auto it = want.begin(); it != want.end(); ++it) {
            QSqlQuery q = exec(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {it.key()});
            QList<Column> have;
            while (q.next())
                have.append({q.value(0).toString(), q.value(1).toString()});
            if (have.isEmpty()) return QStringLiteral("缺少数据表“%1”。").arg(it.key());
            if (have != *it)
                return QStringLiteral("数据表“%1”的列与本程序的不一致：%2。")
                    .arg(it.key(), columnDifference(*it, have));
        }
        if (integrity == Integrity::Verify) {
            QSqlQuery q = exec(db, QStringLiteral("PRAGMA quick_check"));
            QStringList problems;
            while (q.next())
                problems << q.value(0).toString();
            // A sound file gives the single row "ok". Otherwise only the first three problems go
            // into the message.
            if (problems != QStringList{QStringLiteral("ok")})
                return QStringLiteral("文件已损坏（%1）。")
                    .arg(problems.mid(0, 3).join(QStringLiteral("；")));
            // Sound pages can still hold rows that break the ledger's links (an entry whose
            // Subcategory is gone): the program would fail on them at the first change.
            QSqlQuery fk = exec(db, QStringLiteral("PRAGMA foreign_key_check"));
            // Only the first violation is reported: its table, row id and the parent table it
            // refers to.
            if (fk.next())
                return QStringLiteral("文件已损坏（数据表“%1”的第 %2 行引用了“%3”中不存在的记录）。")
                    .arg(fk.value(0).toString(), fk.value(1).toString(), fk.value(2).toString());
        }
    } catch (const DbError& e) {
        // Covers a file that is not a database at all, answered in the engine's words.
        return e.text();
    }
    return {};
}

} // namespace

void checkLedgerPath(const QString& path) {
    const QFileInfo info(path);
    // A folder at the path is reported as missing, like an absent file.
    if (!info.exists() || !info.isFile())
        throw DbError(QStringLiteral("数据文件 %1 不存在。").arg(shown(path)));
    if (!info.isReadable()) throw DbError(QStringLiteral("数据文件 %1 无法读取。").arg(shown(path)));
    if (info.size() == 0) foreign(path, QStringLiteral("文件是空的（0 字节）。"));
}

void checkLedgerSchema(const QSqlDatabase& db, const QString& shownPath, Integrity integrity,
                       Versions versions) {
    // A newer ledger is ours, only not yet known to this program: said apart from a foreign file.
    // A file that is not a database at all fails here too; schemaProblem() then says so.
    int version = 0;
    // The error is swallowed on purpose: version stays 0 and schemaProblem() reports the real
    // fault.
    try {
        version = scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
    } catch (const DbError&) {
    }
    // Refused before schemaProblem, which would otherwise call a newer ledger foreign.
    if (version > kSchemaVersion) throw DbError(newerText(shownPath, version));
    const QString why = schemaProblem(db, integrity, versions);
    if (!why.isEmpty()) foreign(shownPath, why);
}

void checkUpgradedSchema(const QSqlDatabase& db, const QString& shownPath) {
    // Integrity is skipped and the default Versions::Current applies, so the upgraded file must
    // already be at kSchemaVersion with matching tables before its statements are compared.
    checkLedgerSchema(db, shownPath, Integrity::Skip);
    Master have;
    QSqlQuery q = exec(db, QString::fromLatin1(kMasterSql));
    while (q.next())
        have << masterEntry(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString());
    const Master& want = referenceSchema().master;
    if (have == want) return;
    // An entry includes its statement, so one that exists under another statement is missing here
    // too.
    for (const QString& w : want)
        if (!have.contains(w))
            foreign(shownPath, QStringLiteral("升级后与本程序的结构不一致：缺少或不同“%1”。").arg(w));
    for (const QString& h : have)
        if (!want.contains(h))
            foreign(shownPath, QStringLiteral("升级后与本程序的结构不一致：多出“%1”。").arg(h));
    // Reached when each entry is found in the other list but the lists still differ, for instance
    // in how often an entry appears.
    foreign(shownPath, QStringLiteral("升级后与本程序的结构不一致。"));
}

// For example, "CREATE TABLE t (\n  a INTEGER, -- id\n  b TEXT\n)" becomes "CREATE TABLE t(a
// INTEGER,b TEXT)".
QString normalisedSql(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    bool inString = false;
    bool blank = false;
    const auto isTight = [](QChar c) {
        return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',');
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Quoted text is copied verbatim. A doubled quote ends the string and at once reopens it,
        // so its content is kept too.
        if (inString) {
            out += c;
            if (c == QLatin1Char('\'')) inString = false;
            continue;
        }
        // A -- comment is skipped up to its newline, which the loop's ++i then passes. The comment
        // counts as one blank.
        if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            while (i < sql.size() && sql[i] != QLatin1Char('\n'))
                ++i;
            blank = true;
            continue;
        }
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        // A pending blank becomes one space only between two characters that are not brackets or
        // commas. Leading and trailing blanks are never written.
        if (blank && !out.isEmpty() && !isTight(c) && !isTight(out.back())) out += QLatin1Char(' ');
        blank = false;
        out += c;
        if (c == QLatin1Char('\'')) inString = true;
    }
    return out;
}

void checkLedgerFile(const QString& path, Integrity integrity, Versions versions) {
    checkLedgerPath(path);
    // Qt connection names are global to the process; the atomic counter gives each check a name of
    // its own, even when checks run concurrently.
    static QAtomicInt serial;
    const QString name = QStringLiteral("ledger-check-%1").arg(serial.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opened read-only so the check cannot write to the file. The busy timeout waits up to
        // 3000 ms when another program holds a lock.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        try {
            if (!db.open()) foreign(path, errorText(db.lastError()));
            checkLedgerSchema(db, path, integrity, versions);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        db.close();
    }
    // Called outside the inner block, once db has been destroyed, for the same reason.
    QSqlDatabase::removeDatabase(name);
}

} // namespace store
