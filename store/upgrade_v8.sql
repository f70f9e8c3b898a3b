-- Version 7 to 8: bill imports of 支付宝 and 微信支付.
-- Bill imports. 导入记录 is the history: one row per import with what it booked. 导入账单行 keeps
-- every bill row an import booked or linked, by its service and identity (the order number and
-- amount, or, without a number, the time, amount and counterparty), so no row is booked twice;
-- beside it the entry or transfer it made, and what a refund lowered, so the import can be undone.
-- 导入账户对应 remembers which account a payment method of a service stands for ('' is the bill's
-- own account); it names the account by id, so it follows a rename and goes with the account.
-- 导入分类规则 files rows whose counterparty or goods hold a word under a classification; renames
-- carry into it and a deleted classification takes its rules along.
CREATE TABLE 导入记录 (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    时间     TEXT    NOT NULL,
    文件     TEXT    NOT NULL DEFAULT '',
    来源     TEXT    NOT NULL CHECK (来源 IN ('支付宝', '微信支付')),
    支出笔数 INTEGER NOT NULL DEFAULT 0,
    支出金额 INTEGER NOT NULL DEFAULT 0,
    收入笔数 INTEGER NOT NULL DEFAULT 0,
    收入金额 INTEGER NOT NULL DEFAULT 0,
    转账笔数 INTEGER NOT NULL DEFAULT 0,
    转账金额 INTEGER NOT NULL DEFAULT 0,
    退款笔数 INTEGER NOT NULL DEFAULT 0,
    退款金额 INTEGER NOT NULL DEFAULT 0,
    跳过笔数 INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE 导入账单行 (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    导入       INTEGER NOT NULL REFERENCES 导入记录 (id) ON DELETE CASCADE,
    来源       TEXT    NOT NULL CHECK (来源 IN ('支付宝', '微信支付')),
    标识       TEXT    NOT NULL,
    订单号     TEXT    NOT NULL DEFAULT '',
    处理       TEXT    NOT NULL CHECK (处理 IN ('支出', '收入', '转账', '退款', '关联')),
    收支表id   INTEGER REFERENCES 收支表 (id) ON DELETE SET NULL,
    资金往来id INTEGER REFERENCES 资金往来 (id) ON DELETE SET NULL,
    退款对象   INTEGER REFERENCES 收支表 (id) ON DELETE SET NULL,
    退款金额   INTEGER NOT NULL DEFAULT 0,
    原行       INTEGER,
    原记录     TEXT    NOT NULL DEFAULT '',
    UNIQUE (来源, 标识)
);
CREATE INDEX 导入账单行_导入 ON 导入账单行 (导入, id);
CREATE INDEX 导入账单行_订单号 ON 导入账单行 (来源, 订单号);
CREATE INDEX 导入账单行_收支表 ON 导入账单行 (收支表id) WHERE 收支表id IS NOT NULL;
CREATE INDEX 导入账单行_资金往来 ON 导入账单行 (资金往来id) WHERE 资金往来id IS NOT NULL;
CREATE INDEX 导入账单行_退款对象 ON 导入账单行 (退款对象) WHERE 退款对象 IS NOT NULL;

CREATE TABLE 导入账户对应 (
    来源     TEXT    NOT NULL CHECK (来源 IN ('支付宝', '微信支付')),
    付款方式 TEXT    NOT NULL,
    账户     INTEGER NOT NULL REFERENCES 账户 (id) ON DELETE CASCADE,
    PRIMARY KEY (来源, 付款方式)
);
CREATE INDEX 导入账户对应_账户 ON 导入账户对应 (账户);

CREATE TABLE 导入分类规则 (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    关键词   TEXT    NOT NULL,
    收支类别 TEXT    NOT NULL CHECK (收支类别 IN ('收入', '支出')),
    收入项目 TEXT,
    收入名称 TEXT,
    支出项目 TEXT,
    支出名称 TEXT,
    UNIQUE (关键词, 收支类别),
    FOREIGN KEY (收入项目, 收入名称) REFERENCES 收入名称 (收入项目, 收入名称)
        ON UPDATE CASCADE ON DELETE CASCADE,
    FOREIGN KEY (支出项目, 支出名称) REFERENCES 支出名称 (支出项目, 支出名称)
        ON UPDATE CASCADE ON DELETE CASCADE
);
