-- Version 2 to 3: the ledger records facts about itself. A ledger of version 2 never noted when it
-- was made; the first login's date is the earliest day it is known to have existed (the upgrade
-- itself fills in its own time when nobody ever logged in).
CREATE TABLE 元数据 (
    键 TEXT NOT NULL PRIMARY KEY,
    值 TEXT NOT NULL
);
INSERT INTO 元数据 (键, 值)
    SELECT '创建时间', startdd FROM dlcount WHERE startdd IS NOT NULL AND startdd <> '' LIMIT 1;
