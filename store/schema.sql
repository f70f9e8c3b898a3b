-- The ledger's schema, newest version, and the content of a pristine ledger.
-- Amounts are integer fen; dates are yyyy-MM-dd text; booleans are 0/1.
-- A change to a table, column, index or trigger goes here and, as the same statements, into a new
-- upgrade step store/upgrade_v<N>.sql listed in store/upgrade.cpp; user_version is that N.
PRAGMA foreign_keys = ON;
PRAGMA user_version = 9;

CREATE TABLE 账户 (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    账户名称 TEXT    NOT NULL UNIQUE,
    起始金额 INTEGER NOT NULL,
    备注     TEXT    NOT NULL DEFAULT '',
    余额     INTEGER NOT NULL,
    收入     INTEGER NOT NULL DEFAULT 0,
    支出     INTEGER NOT NULL DEFAULT 0,
    借入     INTEGER NOT NULL DEFAULT 0,
    付还款   INTEGER NOT NULL DEFAULT 0,
    借出     INTEGER NOT NULL DEFAULT 0,
    收借款   INTEGER NOT NULL DEFAULT 0,
    转入     INTEGER NOT NULL DEFAULT 0,
    转出     INTEGER NOT NULL DEFAULT 0,
    -- A credit account (a card, 花呗) may owe up to its limit: its 余额 may go down to -信用额度.
    -- An ordinary account's limit is 0, so it never goes below zero.
    账户类型 TEXT    NOT NULL DEFAULT '普通账户' CHECK (账户类型 IN ('普通账户', '信用账户')),
    信用额度 INTEGER NOT NULL DEFAULT 0 CHECK (信用额度 >= 0 AND (信用额度 = 0 OR 账户类型 = '信用账户'))
);

CREATE TABLE 收入项目 (
    收入项目 TEXT NOT NULL PRIMARY KEY
);

CREATE TABLE 支出项目 (
    支出项目 TEXT NOT NULL PRIMARY KEY
);

-- A Subcategory is keyed by its Category and its name: the same name may stand under two Categories.
CREATE TABLE 收入名称 (
    收入项目 TEXT NOT NULL REFERENCES 收入项目 (收入项目) ON UPDATE CASCADE ON DELETE CASCADE,
    收入名称 TEXT NOT NULL,
    UNIQUE (收入项目, 收入名称)
);

CREATE TABLE 支出名称 (
    支出项目 TEXT NOT NULL REFERENCES 支出项目 (支出项目) ON UPDATE CASCADE ON DELETE CASCADE,
    支出名称 TEXT NOT NULL,
    UNIQUE (支出项目, 支出名称)
);

-- Renames flow from a Category into its Subcategories and from there into the entries. Deleting a
-- Subcategory that an entry still names is refused by the engine as a last guard.
CREATE TABLE 收支表 (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    日期     TEXT    NOT NULL CHECK (日期 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),
    收支类别 TEXT    NOT NULL CHECK (收支类别 IN ('收入', '支出')),
    收入项目 TEXT,
    收入名称 TEXT,
    收入金额 INTEGER,
    支出项目 TEXT,
    支出名称 TEXT,
    支出金额 INTEGER,
    结算账户 TEXT    NOT NULL,
    备注     TEXT    NOT NULL DEFAULT '',
    FOREIGN KEY (收入项目, 收入名称) REFERENCES 收入名称 (收入项目, 收入名称)
        ON UPDATE CASCADE ON DELETE RESTRICT,
    FOREIGN KEY (支出项目, 支出名称) REFERENCES 支出名称 (支出项目, 支出名称)
        ON UPDATE CASCADE ON DELETE RESTRICT
);

CREATE TABLE 借入 (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    日期     TEXT    NOT NULL CHECK (日期 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),
    结算账户 TEXT    NOT NULL,
    借入金额 INTEGER NOT NULL,
    偿还金额 INTEGER NOT NULL DEFAULT 0,
    余额     INTEGER NOT NULL,
    借款人   TEXT    NOT NULL DEFAULT '',
    备注     TEXT    NOT NULL DEFAULT ''
);

CREATE TABLE 借出 (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    日期     TEXT    NOT NULL CHECK (日期 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),
    结算账户 TEXT    NOT NULL,
    借出金额 INTEGER NOT NULL,
    收回金额 INTEGER NOT NULL DEFAULT 0,
    余额     INTEGER NOT NULL,
    借款人   TEXT    NOT NULL DEFAULT '',
    备注     TEXT    NOT NULL DEFAULT ''
);

-- What all loans of one side add up to, kept by the triggers below: the dashboard and the loan lists
-- read one row here instead of summing every loan.
CREATE TABLE 借贷合计 (
    表名 TEXT    NOT NULL PRIMARY KEY CHECK (表名 IN ('借入', '借出')),
    笔数 INTEGER NOT NULL DEFAULT 0,
    金额 INTEGER NOT NULL DEFAULT 0,
    归还 INTEGER NOT NULL DEFAULT 0,
    余额 INTEGER NOT NULL DEFAULT 0
);
INSERT INTO 借贷合计 (表名) VALUES ('借入'), ('借出');

CREATE TRIGGER 借入_合计_新增 AFTER INSERT ON 借入 BEGIN
    UPDATE 借贷合计 SET 笔数 = 笔数 + 1, 金额 = 金额 + NEW.借入金额, 归还 = 归还 + NEW.偿还金额,
        余额 = 余额 + NEW.余额 WHERE 表名 = '借入';
END;
CREATE TRIGGER 借入_合计_修改 AFTER UPDATE OF 借入金额, 偿还金额, 余额 ON 借入 BEGIN
    UPDATE 借贷合计 SET 金额 = 金额 + NEW.借入金额 - OLD.借入金额, 归还 = 归还 + NEW.偿还金额 - OLD.偿还金额,
        余额 = 余额 + NEW.余额 - OLD.余额 WHERE 表名 = '借入';
END;
CREATE TRIGGER 借入_合计_删除 AFTER DELETE ON 借入 BEGIN
    UPDATE 借贷合计 SET 笔数 = 笔数 - 1, 金额 = 金额 - OLD.借入金额, 归还 = 归还 - OLD.偿还金额,
        余额 = 余额 - OLD.余额 WHERE 表名 = '借入';
END;
CREATE TRIGGER 借出_合计_新增 AFTER INSERT ON 借出 BEGIN
    UPDATE 借贷合计 SET 笔数 = 笔数 + 1, 金额 = 金额 + NEW.借出金额, 归还 = 归还 + NEW.收回金额,
        余额 = 余额 + NEW.余额 WHERE 表名 = '借出';
END;
CREATE TRIGGER 借出_合计_修改 AFTER UPDATE OF 借出金额, 收回金额, 余额 ON 借出 BEGIN
    UPDATE 借贷合计 SET 金额 = 金额 + NEW.借出金额 - OLD.借出金额, 归还 = 归还 + NEW.收回金额 - OLD.收回金额,
        余额 = 余额 + NEW.余额 - OLD.余额 WHERE 表名 = '借出';
END;
CREATE TRIGGER 借出_合计_删除 AFTER DELETE ON 借出 BEGIN
    UPDATE 借贷合计 SET 笔数 = 笔数 - 1, 金额 = 金额 - OLD.借出金额, 归还 = 归还 - OLD.收回金额,
        余额 = 余额 - OLD.余额 WHERE 表名 = '借出';
END;

-- Transfers, repayments and collections, one row each: the day, the amount, the account money left
-- (转出账户) and the one it reached (转入账户), the loan paid back, and a remark. The accounts' 转入,
-- 转出, 付还款 and 收借款 and the loans' returned totals stay the running figures; these rows are the
-- history behind them, written and removed in the same transaction. Accounts are named by id, so a
-- rename needs no second write; an account with a row here has a running total above 0 and cannot
-- be deleted.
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

-- The day a ledger kept from before these rows began to record them (no row: it always did). The
-- moves made before that day are in the running totals only.
CREATE TABLE 往来起点 (
    日期 TEXT NOT NULL CHECK (日期 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]')
);

CREATE TABLE 用户 (
    用户名 TEXT NOT NULL,
    密码   TEXT NOT NULL
);

CREATE TABLE flag (
    flag INTEGER NOT NULL DEFAULT 1 CHECK (flag IN (0, 1))
);

CREATE TABLE dlcount (
    dlcount INTEGER NOT NULL DEFAULT 0,
    startdd TEXT
);

-- Browsers list one kind by date range, newest first; the columns after id let their footers total
-- from the index alone without changing its order. Month totals read the date index alone. Listings
-- by Category and Subcategory come out in date order from the classification indexes, which carry
-- what their footers total too.
CREATE INDEX 收支表_类别_日期 ON 收支表 (收支类别, 日期, id, 收入金额, 支出金额);
CREATE INDEX 收支表_日期 ON 收支表 (日期, 收入金额, 支出金额);
CREATE INDEX 收支表_收入分类 ON 收支表 (收入项目, 收入名称, 日期, id, 收支类别, 收入金额);
CREATE INDEX 收支表_支出分类 ON 收支表 (支出项目, 支出名称, 日期, id, 收支类别, 支出金额);
-- An account's statement reads its entries by date with the amounts, from the index alone.
CREATE INDEX 收支表_账户_日期 ON 收支表 (结算账户, 日期, id, 收入金额, 支出金额);
-- The statistics add up one kind's entries of a month or a year for each Subcategory name: each
-- of these holds one kind's entries by name and date with the amount, so every sum reads one range.
CREATE INDEX 收支表_收入统计 ON 收支表 (收支类别, 收入名称, 日期, 收入金额) WHERE 收支类别 = '收入';
CREATE INDEX 收支表_支出统计 ON 收支表 (收支类别, 支出名称, 日期, 支出金额) WHERE 收支类别 = '支出';
CREATE INDEX 借入_日期 ON 借入 (日期);
CREATE INDEX 借出_日期 ON 借出 (日期);
CREATE INDEX 借入_结算账户 ON 借入 (结算账户);
CREATE INDEX 借出_结算账户 ON 借出 (结算账户);
CREATE INDEX 资金往来_转出 ON 资金往来 (转出账户, 日期, id, 金额) WHERE 转出账户 IS NOT NULL;
CREATE INDEX 资金往来_转入 ON 资金往来 (转入账户, 日期, id, 金额) WHERE 转入账户 IS NOT NULL;

-- What the ledger knows about itself: 创建时间 (when it was created), 升级程序版本 (the program
-- release that last upgraded it) and one row 升级至版本<N> per upgrade step, holding the step's time.
CREATE TABLE 元数据 (
    键 TEXT NOT NULL PRIMARY KEY,
    值 TEXT NOT NULL
);

-- Budgets: a row holds from its month on for the whole month's expense (no Category) or one
-- expense Category, until a later month's row of the same key; an empty amount means none from
-- that month. Recurring templates name their classification like entries do, so renames carry
-- into them; a deleted classification empties it and the template pauses, saying why. Each
-- occurrence a template has recorded or skipped is kept by its date, so none is offered twice.
CREATE TABLE 预算 (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    月份     TEXT    NOT NULL CHECK (月份 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]'),
    支出项目 TEXT    REFERENCES 支出项目 (支出项目) ON UPDATE CASCADE ON DELETE CASCADE,
    金额     INTEGER CHECK (金额 >= 0)
);
CREATE UNIQUE INDEX 预算_项目_月份 ON 预算 (ifnull(支出项目, ''), 月份);

CREATE TABLE 定期收支 (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    收支类别 TEXT    NOT NULL CHECK (收支类别 IN ('收入', '支出')),
    收入项目 TEXT,
    收入名称 TEXT,
    支出项目 TEXT,
    支出名称 TEXT,
    金额     INTEGER NOT NULL CHECK (金额 > 0),
    结算账户 TEXT    NOT NULL,
    备注     TEXT    NOT NULL DEFAULT '',
    周期     TEXT    NOT NULL CHECK (周期 IN ('日', '周', '月', '年')),
    间隔     INTEGER NOT NULL CHECK (间隔 BETWEEN 1 AND 999),
    每月日   INTEGER NOT NULL DEFAULT 1 CHECK (每月日 BETWEEN 1 AND 31),
    起始日期 TEXT    NOT NULL CHECK (起始日期 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),
    结束日期 TEXT    CHECK (结束日期 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),
    次数     INTEGER CHECK (次数 >= 1),
    暂停     INTEGER NOT NULL DEFAULT 0 CHECK (暂停 IN (0, 1)),
    暂停原因 TEXT    NOT NULL DEFAULT '',
    下次序号 INTEGER NOT NULL DEFAULT 0,
    下次日期 TEXT,
    FOREIGN KEY (收入项目, 收入名称) REFERENCES 收入名称 (收入项目, 收入名称)
        ON UPDATE CASCADE ON DELETE SET NULL,
    FOREIGN KEY (支出项目, 支出名称) REFERENCES 支出名称 (支出项目, 支出名称)
        ON UPDATE CASCADE ON DELETE SET NULL
);
CREATE INDEX 定期收支_到期 ON 定期收支 (暂停, 下次日期);

CREATE TRIGGER 定期收支_收入分类删除 AFTER UPDATE OF 收入名称 ON 定期收支
    WHEN NEW.收入名称 IS NULL AND OLD.收入名称 IS NOT NULL BEGIN
    UPDATE 定期收支 SET 暂停 = 1,
        暂停原因 = '收入项目“' || OLD.收入项目 || '”下的“' || OLD.收入名称 || '”已被删除'
        WHERE id = NEW.id;
END;
CREATE TRIGGER 定期收支_支出分类删除 AFTER UPDATE OF 支出名称 ON 定期收支
    WHEN NEW.支出名称 IS NULL AND OLD.支出名称 IS NOT NULL BEGIN
    UPDATE 定期收支 SET 暂停 = 1,
        暂停原因 = '支出项目“' || OLD.支出项目 || '”下的“' || OLD.支出名称 || '”已被删除'
        WHERE id = NEW.id;
END;

CREATE TABLE 定期收支记录 (
    定期收支 INTEGER NOT NULL REFERENCES 定期收支 (id) ON DELETE CASCADE,
    日期     TEXT    NOT NULL,
    处理     TEXT    NOT NULL CHECK (处理 IN ('记账', '跳过')),
    收支表id INTEGER,
    PRIMARY KEY (定期收支, 日期)
);

CREATE INDEX 收支表_支出预算 ON 收支表 (支出项目, 日期, 支出金额) WHERE 收支类别 = '支出';
-- Finding entries by their remark. Every one- and two-character piece of a remark is a word of this
-- index, written in hex so that the engine's plain tokenizer takes any character (quotes, %, _, *)
-- as it is; ASCII letters are folded to lower case. An entry's document sits under its id. A longer
-- word is looked up by its two-character pieces and then checked against the remark itself. The
-- triggers keep the index in the transaction that writes the entry. Classification, account and
-- person need no index here: they are few, and a search reads them from their own tables, so a
-- rename touches nothing in this index.
CREATE VIRTUAL TABLE 备注检索 USING fts5(片段, content='', detail='none', columnsize=0, tokenize='ascii');
-- json_each over an array of length(remark) zeros numbers the remark's characters (a trigger may not
-- hold a recursive query).
CREATE TRIGGER 备注检索_新增 AFTER INSERT ON 收支表 WHEN NEW.备注 <> '' BEGIN
    INSERT INTO 备注检索 (rowid, 片段) VALUES (NEW.id, (SELECT group_concat(hex(lower(substr(NEW.备注, key + 1, 1))) || ' ' || hex(lower(substr(NEW.备注, key + 1, 2))), ' ')
            FROM json_each('[' || rtrim(replace(hex(zeroblob(length(NEW.备注))), '00', '0,'), ',') || ']')));
END;
CREATE TRIGGER 备注检索_删除 AFTER DELETE ON 收支表 WHEN OLD.备注 <> '' BEGIN
    INSERT INTO 备注检索 (备注检索, rowid, 片段) VALUES ('delete', OLD.id, (SELECT group_concat(hex(lower(substr(OLD.备注, key + 1, 1))) || ' ' || hex(lower(substr(OLD.备注, key + 1, 2))), ' ')
            FROM json_each('[' || rtrim(replace(hex(zeroblob(length(OLD.备注))), '00', '0,'), ',') || ']')));
END;
CREATE TRIGGER 备注检索_修改 AFTER UPDATE OF 备注 ON 收支表 WHEN OLD.备注 IS NOT NEW.备注 BEGIN
    INSERT INTO 备注检索 (备注检索, rowid, 片段) SELECT 'delete', OLD.id, (SELECT group_concat(hex(lower(substr(OLD.备注, key + 1, 1))) || ' ' || hex(lower(substr(OLD.备注, key + 1, 2))), ' ')
            FROM json_each('[' || rtrim(replace(hex(zeroblob(length(OLD.备注))), '00', '0,'), ',') || ']'))
        WHERE OLD.备注 <> '';
    INSERT INTO 备注检索 (rowid, 片段) SELECT NEW.id, (SELECT group_concat(hex(lower(substr(NEW.备注, key + 1, 1))) || ' ' || hex(lower(substr(NEW.备注, key + 1, 2))), ' ')
            FROM json_each('[' || rtrim(replace(hex(zeroblob(length(NEW.备注))), '00', '0,'), ',') || ']'))
        WHERE NEW.备注 <> '';
END;
-- A typed amount finds the entries of exactly that amount.
CREATE INDEX 收支表_收入金额 ON 收支表 (收入金额) WHERE 收入金额 IS NOT NULL;
CREATE INDEX 收支表_支出金额 ON 收支表 (支出金额) WHERE 支出金额 IS NOT NULL;
-- An account's entries of one kind, for a word that names the account.
CREATE INDEX 收支表_账户类别 ON 收支表 (结算账户, 收支类别);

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

-- What all entries of one kind add up to, kept by the triggers below: a listing of every income or
-- every expense entry reads its count and sum here instead of walking the kind's whole index.
CREATE TABLE 收支合计 (
    收支类别 TEXT    NOT NULL PRIMARY KEY CHECK (收支类别 IN ('收入', '支出')),
    笔数     INTEGER NOT NULL DEFAULT 0,
    金额     INTEGER NOT NULL DEFAULT 0
);
INSERT INTO 收支合计 (收支类别) VALUES ('收入'), ('支出');

CREATE TRIGGER 收支合计_新增 AFTER INSERT ON 收支表 BEGIN
    UPDATE 收支合计 SET 笔数 = 笔数 + 1,
        金额 = 金额 + COALESCE(CASE NEW.收支类别 WHEN '收入' THEN NEW.收入金额 ELSE NEW.支出金额 END, 0)
        WHERE 收支类别 = NEW.收支类别;
END;
CREATE TRIGGER 收支合计_修改 AFTER UPDATE OF 收支类别, 收入金额, 支出金额 ON 收支表 BEGIN
    UPDATE 收支合计 SET 笔数 = 笔数 - 1,
        金额 = 金额 - COALESCE(CASE OLD.收支类别 WHEN '收入' THEN OLD.收入金额 ELSE OLD.支出金额 END, 0)
        WHERE 收支类别 = OLD.收支类别;
    UPDATE 收支合计 SET 笔数 = 笔数 + 1,
        金额 = 金额 + COALESCE(CASE NEW.收支类别 WHEN '收入' THEN NEW.收入金额 ELSE NEW.支出金额 END, 0)
        WHERE 收支类别 = NEW.收支类别;
END;
CREATE TRIGGER 收支合计_删除 AFTER DELETE ON 收支表 BEGIN
    UPDATE 收支合计 SET 笔数 = 笔数 - 1,
        金额 = 金额 - COALESCE(CASE OLD.收支类别 WHEN '收入' THEN OLD.收入金额 ELSE OLD.支出金额 END, 0)
        WHERE 收支类别 = OLD.收支类别;
END;

-- A pristine ledger: the one user admin with the scramble of 302514, the welcome window on,
-- no logins yet.
INSERT INTO 用户 (用户名, 密码) VALUES ('admin', '491734371647320529814550151060');
INSERT INTO flag (flag) VALUES (1);
INSERT INTO dlcount (dlcount, startdd) VALUES (0, NULL);
INSERT INTO 元数据 (键, 值) VALUES ('创建时间', strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'));
