// Bulk generation of a large ledger in SQL: rows come from recursive counters, the account
// columns are then set from the rows themselves, so the balances agree with what was booked.
#include "bench/ledger_generator.h"

#include "store/db.h"
#include "store/ledger.h"

namespace bench {

// Builds the ledger in dependency order: accounts, the classification, small lookup tables,
// entries, loans, the records of their repayments and collections, transfers, and last the account
// columns derived from all of these. Every statement runs inside the one transaction opened below,
// so nothing is committed until the final line.
void generateLedger(const QSqlDatabase& db, const LedgerShape& shape) {
    using store::exec;
    store::Transaction t(db);
    // The first day is the day after lastDay less the years. With lastDay 2026-05-15 and 15 years,
    // first is 2011-05-16 and days is 5479. Offsets of i * days / count, with i below count, then
    // run from 0 to 5478, so every date falls between first and lastDay inclusive.
    const QString first = store::isoDate(shape.lastDay.addYears(-shape.years).addDays(1));
    const qint64 days = shape.lastDay.addYears(-shape.years).daysTo(shape.lastDay);

    // The recursive counter always yields its seed row, so at least one account, 账户0, is made
    // whatever the count. Each starting amount is also written as the balance; the balance is
    // recomputed from the booked rows at the end.
    exec(db,
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                        "INSERT INTO 账户 (账户名称, 起始金额, 备注, 余额) "
                        "SELECT '账户' || i, 100000 * (i + 1), '生成的账户', 100000 * (i + 1) FROM n"),
         {shape.accounts});
    // Three Categories with two Subcategories each give the six income pairs that the entries pick
    // through (i / 5) % 6.
    for (const char* c : {"工资", "奖金", "理财"}) {
        exec(db, QStringLiteral("INSERT INTO 收入项目 VALUES (?)"), {QString::fromUtf8(c)});
        for (const char* s : {"甲", "乙"})
            exec(db, QStringLiteral("INSERT INTO 收入名称 VALUES (?, ?)"),
                 {QString::fromUtf8(c), QString::fromUtf8(c) + QString::fromUtf8(s)});
    }
    // Six Categories with four Subcategories each give the 24 expense pairs that the entries pick
    // through i % 24.
    for (const char* c : {"饮食", "交通", "居家", "购物", "医疗", "娱乐"}) {
        exec(db, QStringLiteral("INSERT INTO 支出项目 VALUES (?)"), {QString::fromUtf8(c)});
        for (const char* s : {"甲", "乙", "丙", "丁"})
            exec(db, QStringLiteral("INSERT INTO 支出名称 VALUES (?, ?)"),
                 {QString::fromUtf8(c), QString::fromUtf8(c) + QString::fromUtf8(s)});
    }
    // Numbers the accounts 0 to n-1 in id order, so a hash taken modulo the account count names
    // exactly one account.
    exec(db, QStringLiteral("CREATE TEMP TABLE acc AS SELECT 账户名称 AS name, row_number() OVER (ORDER BY "
                            "id) - 1 AS k FROM 账户"));
    // The numbering only needs to cover 0 to 5 without gaps; which pair gets which number does not
    // matter.
    exec(db, QStringLiteral("CREATE TEMP TABLE inc AS SELECT 收入项目 AS c, 收入名称 AS s, row_number() OVER "
                            "() - 1 AS k FROM 收入名称"));
    // Numbered 0 to 23 to match i % 24 in the entry statement.
    exec(db, QStringLiteral("CREATE TEMP TABLE exp AS SELECT 支出项目 AS c, 支出名称 AS s, row_number() OVER "
                            "() - 1 AS k FROM 支出名称"));

    // One entry in five is income; amounts and accounts wander with a multiplicative hash of i.
    exec(
        db,
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
            "INSERT INTO 收支表 (日期, 收支类别, 收入项目, 收入名称, 收入金额, 支出项目, 支出名称, 支出金额, "
            "结算账户, 备注) "
            "SELECT date(?, '+' || (i * ? / ?) || ' days'), "
            "  CASE WHEN i % 5 = 0 THEN '收入' ELSE '支出' END, "
            "  CASE WHEN i % 5 = 0 THEN inc.c END, CASE WHEN i % 5 = 0 THEN inc.s END, "
            "  CASE WHEN i % 5 = 0 THEN 50000 + (i * 2654435761) % 900000 END, "
            "  CASE WHEN i % 5 <> 0 THEN exp.c END, CASE WHEN i % 5 <> 0 THEN exp.s END, "
            "  CASE WHEN i % 5 <> 0 THEN 100 + (i * 40503) % 60000 END, "
            "  acc.name, CASE WHEN i % 7 = 0 THEN '备注' || i ELSE '' END "
            "FROM n JOIN acc ON acc.k = (i * 7919) % ? "
            "JOIN inc ON inc.k = (i / 5) % 6 JOIN exp ON exp.k = i % 24"),
        {shape.entries, first, days, shape.entries, shape.accounts});

    // Loans: a third paid back in full, a third half, a third not yet.
    for (const auto& [table, back] : {std::pair{"借入", "偿还金额"}, std::pair{"借出", "收回金额"}}) {
        // Inside the loop this t is the table name and hides the transaction; the commit at the
        // end refers to the transaction again.
        const QString t = QString::fromUtf8(table);
        // %1 fills in both the table and its amount column, so 借入 writes 借入金额. When i % 3 is 1,
        // half is repaid with integer division: for i = 1, amt is 107907, so 53953 is repaid and
        // 53954 is left as the balance.
        exec(
            db,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?), "
                           "l AS (SELECT i, 100000 + (i * 7907) % 5000000 AS amt FROM n) "
                           "INSERT INTO %1 (日期, 结算账户, %1金额, %2, 余额, 借款人, 备注) "
                           "SELECT date(?, '+' || (i * ? / ?) || ' days'), acc.name, amt, "
                           "  CASE i % 3 WHEN 0 THEN amt WHEN 1 THEN amt / 2 ELSE 0 END, "
                           "  amt - CASE i % 3 WHEN 0 THEN amt WHEN 1 THEN amt / 2 ELSE 0 END, "
                           "  '借款人' || (i % 50), '' "
                           "FROM l JOIN acc ON acc.k = (i * 31) % ?")
                .arg(t, QString::fromUtf8(back)),
            {shape.loans, first, days, shape.loans, shape.accounts});
    }

    // Every repayment and collection recorded a month after its loan (or on the last day); transfers
    // go round the accounts in a ring, so what leaves one account arrives at the next.
    for (const auto& [table, back, kind, side] :
         {std::tuple{"借入", "偿还金额", "还款", "转出账户"}, std::tuple{"借出", "收回金额", "收款", "转入账户"}})
        exec(db,
             QStringLiteral("INSERT INTO 资金往来 (日期, 类别, %4, 借贷id, 金额) "
                            "SELECT min(date(l.日期, '+30 days'), ?), '%3', a.id, l.id, l.%2 "
                            "FROM %1 l JOIN 账户 a ON a.账户名称 = l.结算账户 WHERE l.%2 > 0 ORDER BY l.id")
                 .arg(QString::fromUtf8(table), QString::fromUtf8(back), QString::fromUtf8(kind),
                      QString::fromUtf8(side)),
             {store::isoDate(shape.lastDay)});
    // The source account is k = i % n and the destination is (i + 1) % n. With 12 accounts,
    // transfer 11 goes from 账户11 to 账户0, so each account sends and receives in turn. The names are
    // joined back to 账户 because 资金往来 stores account ids.
    exec(db,
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                        "INSERT INTO 资金往来 (日期, 类别, 转出账户, 转入账户, 金额, 备注) "
                        "SELECT date(?, '+' || (i * ? / ?) || ' days'), '转账', f.id, t.id, "
                        "  1000 + (i * 7919) % 50000, CASE WHEN i % 3 = 0 THEN '转账' || i ELSE '' END "
                        "FROM n JOIN acc af ON af.k = i % ? JOIN acc at ON at.k = (i + 1) % ? "
                        "JOIN 账户 f ON f.账户名称 = af.name JOIN 账户 t ON t.账户名称 = at.name"),
         {shape.transfers, first, days, shape.transfers, shape.accounts, shape.accounts});

    // The accounts' columns from what was booked.
    exec(db, QStringLiteral(
                 "CREATE TEMP TABLE tot AS SELECT 结算账户 AS name, SUM(收入金额) AS si, SUM(支出金额) AS se "
                 "FROM 收支表 GROUP BY 结算账户"));
    // Income and expense come from tot, which is summed once, rather than from a subquery over the
    // entry table for each account. Transfers count only rows of 类别 '转账', so the repayment and
    // collection records written earlier are not counted twice next to 偿还金额 and 收回金额. COALESCE
    // turns an account with no rows into 0 instead of NULL.
    exec(db,
         QStringLiteral("UPDATE 账户 SET "
                        "收入 = COALESCE((SELECT si FROM tot WHERE name = 账户名称), 0), "
                        "支出 = COALESCE((SELECT se FROM tot WHERE name = 账户名称), 0), "
                        "借入 = COALESCE((SELECT SUM(借入金额) FROM 借入 WHERE 结算账户 = 账户名称), 0), "
                        "付还款 = COALESCE((SELECT SUM(偿还金额) FROM 借入 WHERE 结算账户 = 账户名称), 0), "
                        "借出 = COALESCE((SELECT SUM(借出金额) FROM 借出 WHERE 结算账户 = 账户名称), 0), "
                        "收借款 = COALESCE((SELECT SUM(收回金额) FROM 借出 WHERE 结算账户 = 账户名称), 0), "
                        "转出 = COALESCE((SELECT SUM(金额) FROM 资金往来 WHERE 类别 = '转账' AND 转出账户 = 账户.id), 0), "
                        "转入 = COALESCE((SELECT SUM(金额) FROM 资金往来 WHERE 类别 = '转账' AND 转入账户 = 账户.id), 0)"));
    // This must follow the update above because it reads the columns just set. For example, a
    // start of 100000, income of 5000 and expense of 2000 with nothing else booked gives 103000.
    exec(db,
         QStringLiteral(
             "UPDATE 账户 SET 余额 = 起始金额 + 收入 - 支出 + 借入 - 付还款 - 借出 + 收借款 + 转入 - 转出"));
    // The temp tables are dropped inside the transaction. A second call on the same connection
    // would otherwise fail on CREATE TEMP TABLE for a name that already exists.
    for (const char* temp : {"acc", "inc", "exp", "tot"})
        exec(db, QStringLiteral("DROP TABLE temp.%1").arg(QString::fromUtf8(temp)));
    t.commit();
}

} // namespace bench
