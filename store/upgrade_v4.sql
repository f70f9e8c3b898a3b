-- Credit accounts: an account's kind and its limit. Every existing account stays ordinary.
ALTER TABLE 账户 ADD COLUMN 账户类型 TEXT NOT NULL DEFAULT '普通账户' CHECK (账户类型 IN ('普通账户', '信用账户'));
ALTER TABLE 账户 ADD COLUMN 信用额度 INTEGER NOT NULL DEFAULT 0 CHECK (信用额度 >= 0 AND (信用额度 = 0 OR 账户类型 = '信用账户'));
