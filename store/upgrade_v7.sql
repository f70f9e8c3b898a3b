-- Version 7: the search's remark index and amount indexes; the index is built from the entries
-- already recorded.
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
INSERT INTO 备注检索 (rowid, 片段) SELECT id, (SELECT group_concat(hex(lower(substr(备注, key + 1, 1))) || ' ' || hex(lower(substr(备注, key + 1, 2))), ' ')
            FROM json_each('[' || rtrim(replace(hex(zeroblob(length(备注))), '00', '0,'), ',') || ']'))
    FROM 收支表 WHERE 备注 <> '';
