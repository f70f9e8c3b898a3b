-- Version 5: budgets and recurring income and expense, and the index their spending sums read.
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
