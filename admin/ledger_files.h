// Whole-file operations on the ledger: backup into the one backup slot, restore from it, and
// re-initialisation from the pristine template. The live file is never copied byte for byte and
// never written in place: a snapshot through SQLite's online backup goes to a temporary file, is
// checked, and is renamed over its target; a ledger about to be replaced is first kept as a safety
// copy in backdatabase/.
#pragma once

#include "store/db.h"

#include <QString>
#include <optional>

namespace store {
class Tdmod1;
}

namespace admin {

// The files of a program folder.
QString backupPath(const QString& programDir);           // backdatabase/backdate.ysn
QString backupTimePath(const QString& programDir);       // backdatabase/backdate.dat
QString beforeRestorePath(const QString& programDir);    // backdatabase/before-restore.ysn
QString beforeInitialisePath(const QString& programDir); // backdatabase/before-initialise.ysn
// backdatabase/before-upgrade-v<N>.ysn: the ledger of version N as it was before its upgrade.
QString beforeUpgradePath(const QString& programDir, int version);

// The program folder of an open ledger (the folder above data/).
QString programDirOf(const store::Tdmod1& dm);

// The first line of the backup time file, or nothing when there is none.
std::optional<QString> lastBackupTime(const QString& programDir);

enum class FileOutcome {
    Done,
    Missing, // restore: no backup; initialise: no template
    Refused, // the backup or the template is not a sound ledger of this program; nothing changed
    Failed,  // a file could not be written or renamed; what was in place is still there
};

// Takes a consistent snapshot of the open ledger (the connection stays open) into the backup slot
// and records timeText as the only line of the backup time file. Both land, or on failure the
// earlier backup and its time stay as they were.
FileOutcome backupLedger(store::Tdmod1& dm, const QString& programDir, const QString& timeText);

// Why a ledger of an earlier version could not be upgraded (the snapshot could not be written, a
// step failed, or the result was not the newest schema), with the engine's text. The ledger is as
// it was.
class UpgradeFailed : public store::DbError {
public:
    using store::DbError::DbError;
};

// Opens the ledger of a program folder, data/bridge.ysn. One of an earlier version is first kept
// as a checked snapshot, before-upgrade-v<N>.ysn (online backup, staged, flushed, checked,
// renamed), and then upgraded in one transaction (store::upgradeLedger). Throws store::DbError
// when the file is refused (missing, foreign, newer: nothing written) and UpgradeFailed when the
// upgrade could not be made; either way the data module is left closed.
void openLedger(store::Tdmod1& dm, const QString& programDir);

// Replaces the ledger with the backup, after keeping the current ledger as before-restore.ysn. The
// data module is closed for the replacement and always opened again on the ledger then in place;
// the shared lists run their statements again. The backup time file is not touched. A backup of an
// earlier version is upgraded in its staged copy and checked again before it takes the ledger's
// place; one of a newer version is refused. When the backup is Refused, refusal (if given) receives
// the ledger check's reason, naming the file.
FileOutcome restoreLedger(store::Tdmod1& dm, const QString& programDir, QString* refusal = nullptr);

// The same from the pristine template, keeping the current ledger as before-initialise.ysn.
FileOutcome initialiseLedger(store::Tdmod1& dm, const QString& programDir, QString* refusal = nullptr);

namespace testing {
// The program's own file steps (writing and flushing the backup time, keeping the earlier backup,
// the renames) count from 1 after this call, and the k-th fails like a failing disk; 0 lets every
// step through. The engine's own writes are failed through a test VFS instead.
void failFileStep(int k);
// Steps counted since failFileStep().
int fileSteps();
} // namespace testing

} // namespace admin
