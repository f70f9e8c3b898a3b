-- Version 8 to 9: running totals of the entries per kind.
-- What all entries of one kind add up to, kept by the triggers below: a listing of every income or
-- every expense entry reads its count and sum here instead of walking the kind's whole index.
CREATE TABLE 收支合计 (
    收支类别 TEXT    NOT NULL PRIMARY KEY CHECK (收支类别 IN ('收入', '支出')),
    笔数     INTEGER NOT NULL DEFAULT 0,
    金额     INTEGER NOT NULL DEFAULT 0
);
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
INSERT INTO 收支合计 (收支类别, 笔数, 金额)
    SELECT '收入', COUNT(*), COALESCE(SUM(收入金额), 0) FROM 收支表 WHERE 收支类别 = '收入';
INSERT INTO 收支合计 (收支类别, 笔数, 金额)
    SELECT '支出', COUNT(*), COALESCE(SUM(支出金额), 0) FROM 收支表 WHERE 收支类别 = '支出';
