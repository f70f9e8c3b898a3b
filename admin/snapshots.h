// Automatic snapshots of the ledger: at the first start of each day a checked, compressed copy goes
// into backdatabase/auto/, generations are thinned to 7 daily, 4 weekly and 12 monthly, and any of
// them can be listed with its figures and restored.
#pragma once

#include "admin/ledger_files.h"
#include "store/dmod1.h"
#include "store/money.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_backup;

namespace admin {

// backdatabase/auto/ of a program folder.
QString snapshotFolder(const QString& programDir);

// The switch for automatic snapshots, kept in the ledger (元数据); on unless switched off.
bool autoSnapshotsOn(const QSqlDatabase& db);
void setAutoSnapshots(const QSqlDatabase& db, bool on);

// What a snapshot holds, read from the file itself (or from what was read from it before).
struct SnapshotInfo {
    QString file; // the compressed snapshot
    QDateTime time;
    qint64 size = 0; // bytes on disk
    bool sound = false;
    QString problem; // why it cannot be restored, when it is not sound
    qint64 accounts = 0;
    qint64 entries = 0;
    store::Money netAssets;
};

struct SnapshotListing {
    QList<SnapshotInfo> snapshots; // newest first
    qint64 totalSize = 0;          // every file of the snapshot folder
    // Automatic snapshots that failed since the last listing, one line each; reported once.
    QStringList failures;
};

// Every snapshot of the folder, newest first. A snapshot is read (decompressed into a staged file,
// checked, counted) once; what was read is kept beside it and reused while the file is unchanged.
SnapshotListing listSnapshots(const QString& programDir);

// Of snapshots taken at these times, the ones to keep: the newest of each of the last 7 days that
// have one, then of 4 more weeks, then of 12 more months. A snapshot kept by an earlier rule does not
// count towards a later one, so a long daily history keeps exactly 23.
QList<QDateTime> snapshotsToKeep(QList<QDateTime> times);

// Whether a snapshot is due: the switch is on, none was taken today, and the ledger changed since
// the newest snapshot (a login alone is no change).
bool snapshotDue(const store::Tdmod1& dm, const QString& programDir, const QDateTime& now);

// Decompresses a snapshot into a staged file beside the ledger and restores from it as the backup is
// restored (checked, upgraded when older, safety copy, atomic rename). A damaged snapshot is Refused.
FileOutcome restoreSnapshot(store::Tdmod1& dm, const QString& programDir, const QString& snapshotFile,
                            QString* refusal = nullptr);

// One snapshot in the making. The copy runs from the event loop in short steps of the online backup
// over the ledger's own connection, so the interface stays usable and the user's writes land in the
// copy instead of restarting it; the check, the compression and the thinning run on a worker thread.
// Destroying the job, or closing the ledger, abandons it and leaves the folder as it was.
class SnapshotJob : public QObject {
    Q_OBJECT
public:
    SnapshotJob(store::Tdmod1& dm, const QString& programDir, const QDateTime& now,
                QObject* parent = nullptr);
    ~SnapshotJob() override;

    void start();
    bool running() const { return running_; }
    // Every step of the copy on the job's own thread: when it began (monotonic clock, ms), the pages
    // it copied, its wall and CPU time in milliseconds (on a busy machine the wall time also holds
    // the time the thread waited for a core). For the benchmarks.
    struct StepRecord {
        qint64 startMs = 0;
        int pages = 0;
        double wallMs = 0;
        double cpuMs = 0;
    };
    const std::vector<StepRecord>& steps() const { return steps_; }

    // Takes a snapshot to the end without an event loop of its own (tests, benchmarks).
    static FileOutcome runToEnd(store::Tdmod1& dm, const QString& programDir, const QDateTime& now);

signals:
    // After each step of the copy that leaves more to copy.
    void stepped();
    void finished(admin::FileOutcome outcome);

private:
    enum class Step { More, Done, Failed };
    bool begin();
    Step copyStep();
    void step();
    // Lets go of the engine and the worker and removes the staged copy.
    void abandon();
    FileOutcome work();
    void done(FileOutcome outcome);

    QPointer<store::Tdmod1> dm_;
    QString folder_;
    QString name_; // file name without extension
    QDateTime time_;
    QString staged_;
    QString mark_;
    sqlite3* dst_ = nullptr;
    sqlite3_backup* backup_ = nullptr;
    int pagesPerStep_ = 64;
    std::vector<StepRecord> steps_;
    bool running_ = false;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

// Starts the day's snapshot after login when one is due; the job lives as long as owner.
void startSnapshotIfDue(QObject* owner);

} // namespace admin
