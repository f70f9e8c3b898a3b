-- Version 5 to 6: transfers, repayments and collections get a row each (资金往来), and an account's
-- statement reads its entries by date from an index. The moves made before this step left no row:
-- 往来起点 keeps the day the rows began, where the statement says that its history starts (the
-- step's function writes it, by the program's clock, for a ledger that had moved money).
CREATE TABLE 资金往来 (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    日期     TEXT    NOT NULL CHECK (日期 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),
    类别     TEXT    NOT NULL CHECK (类别 IN ('转账', '还款', '收款')),
    转出账户 INTEGER REFERENCES 账户 (id),
    转入账户 INTEGER REFERENCES 账户 (id),
    借贷id   INTEGER,
    金额     INTEGER NOT NULL CHECK (金额 > 0),
    备注     TEXT    NOT NULL DEFAULT '',
    CHECK (CASE 类别
               WHEN '转账' THEN 转出账户 IS NOT NULL AND 转入账户 IS NOT NULL AND 借贷id IS NULL
               WHEN '还款' THEN 转出账户 IS NOT NULL AND 转入账户 IS NULL AND 借贷id IS NOT NULL
               ELSE 转出账户 IS NULL AND 转入账户 IS NOT NULL AND 借贷id IS NOT NULL
           END)
);
CREATE TABLE 往来起点 (
    日期 TEXT NOT NULL CHECK (日期 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]')
);
CREATE INDEX 资金往来_转出 ON 资金往来 (转出账户, 日期, id, 金额) WHERE 转出账户 IS NOT NULL;
CREATE INDEX 资金往来_转入 ON 资金往来 (转入账户, 日期, id, 金额) WHERE 转入账户 IS NOT NULL;
DROP INDEX 收支表_结算账户;
CREATE INDEX 收支表_账户_日期 ON 收支表 (结算账户, 日期, id, 收入金额, 支出金额);
