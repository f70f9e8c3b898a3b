// Automatic snapshots: taking them without holding up the user, thinning the generations, reading
// what each holds, and restoring one.
#include "admin/snapshots.h"

#include "store/clock.h"
#include "store/db.h"
#include "store/ledger_check.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>
#include <zstd.h>

namespace admin {

namespace {

const QString kSettingKey = QStringLiteral("自动快照");
const QString kNameFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
const QString kSuffix = QStringLiteral(".ysn.zst");
const QString kInfoSuffix = QStringLiteral(".info");
const QString kFailureFile = QStringLiteral("failed.txt");

// zstd's default level: a ledger becomes between a fourth and a fifth of its size.
constexpr int kLevel = 3;
constexpr qint64 kChunk = 1 << 20;

// The copy's steps aim at a few milliseconds each, well inside one frame, and never take more than
// 1 MiB of 4 KiB pages at once: on a busy machine a step may take several times its own work.
constexpr double kStepAimMs = 4.0;
constexpr int kMinPages = 16;
constexpr int kMaxPages = 256;

QString infoPathOf(const QString& snapshot) {
    return snapshot.left(snapshot.size() - kSuffix.size()) + kInfoSuffix;
}

QDateTime timeOfName(const QString& fileName) {
    if (!fileName.endsWith(kSuffix)) return {};
    return QDateTime::fromString(fileName.left(fileName.size() - kSuffix.size()), kNameFormat);
}

// The snapshots of a folder by file name, newest first.
QStringList snapshotNames(const QString& folder) {
    QStringList names;
    for (const QString& n : QDir(folder).entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name))
        if (timeOfName(n).isValid()) names.prepend(n);
    return names;
}

QByteArray fsName(const QString& path) {
    return QFile::encodeName(path);
}

void reportFailure(const QString& folder, const QDateTime& time, const QString& what) {
    QFile file(QDir(folder).filePath(kFailureFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    QString line = time.toString(Qt::ISODate) + QLatin1Char('\t') + what;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write((line + QLatin1Char('\n')).toUtf8());
}

// How the ledger's content stands, cheaply: the file itself (a restore or initialisation puts
// another one in its place), the change counter SQLite raises on every committed write less the
// logins counted (a login writes once, and is no change worth a snapshot), and when it was created.
QString ledgerMark(const store::Tdmod1& dm) {
    const QString path = dm.path();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray header = file.read(100);
    if (header.size() < 100) return {};
    const auto byte = [&](int i) { return quint32(quint8(header[i])); };
    const quint32 counter = byte(24) << 24 | byte(25) << 16 | byte(26) << 8 | byte(27);
    struct stat st {};
    if (::stat(fsName(path).constData(), &st) != 0) return {};
    const QSqlDatabase db = dm.con1();
    const qint64 logins =
        store::scalar(db, QStringLiteral("SELECT dlcount FROM dlcount LIMIT 1")).toLongLong();
    const QString created =
        store::scalar(db, QStringLiteral("SELECT 值 FROM 元数据 WHERE 键 = '创建时间'")).toString();
    return QStringLiteral("%1:%2:%3").arg(qulonglong(st.st_ino)).arg(qint64(counter) - logins).arg(created);
}

// The figures of a ledger file, read over a read-only connection of its own.
bool readFigures(const QString& path, SnapshotInfo& info) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(fsName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    // Sums of integers in integers: exact, where TOTAL() would go through a double.
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(
                   db,
                   "SELECT (SELECT COUNT(*) FROM 账户), (SELECT COUNT(*) FROM 收支表),"
                   " (SELECT COALESCE(SUM(余额), 0) FROM 账户) + (SELECT COALESCE(SUM(余额), 0) FROM 借出)"
                   " - (SELECT COALESCE(SUM(余额), 0) FROM 借入)",
                   -1, &st, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_step(st) == SQLITE_ROW;
    if (ok) {
        info.accounts = sqlite3_column_int64(st, 0);
        info.entries = sqlite3_column_int64(st, 1);
        info.netAssets = store::Money::fromFen(sqlite3_column_int64(st, 2));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// Streams a file through zstd into out. Every write of out is one of the program's own file steps.
bool compressFile(const QString& from, const QString& to, const std::atomic<bool>& cancel) {
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !files::ownStep() ||
        !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!cctx) return false;
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, kLevel);
    // The frame carries a checksum of the content: a damaged snapshot is caught as it is read back.
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
    // Two workers: about twice as fast on two cores even beside the check (measured, bench_snapshots).
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_nbWorkers, 2);
    ZSTD_CCtx_setPledgedSrcSize(cctx.get(), quint64(in.size()));
    std::vector<char> input(kChunk);
    std::vector<char> output(ZSTD_compressBound(kChunk) + 1024);
    for (;;) {
        if (cancel) return false;
        const qint64 n = in.read(input.data(), kChunk);
        if (n < 0) return false;
        const bool last = n < kChunk;
        ZSTD_inBuffer src{input.data(), size_t(n), 0};
        bool finished = false;
        while (!finished) {
            ZSTD_outBuffer dst{output.data(), output.size(), 0};
            const size_t left =
                ZSTD_compressStream2(cctx.get(), &dst, &src, last ? ZSTD_e_end : ZSTD_e_continue);
            if (ZSTD_isError(left)) return false;
            if (dst.pos > 0 &&
                (!files::ownStep() || out.write(output.data(), qint64(dst.pos)) != qint64(dst.pos)))
                return false;
            finished = last ? left == 0 : src.pos == src.size;
        }
        if (last) break;
    }
    return out.flush() && files::ownStep() && files::flush(to);
}

// Decompresses a snapshot into to; gives the problem, empty when the content came out whole.
QString decompressFile(const QString& from, const QString& to) {
    const QString damaged = QStringLiteral("快照 %1 已损坏").arg(QDir::toNativeSeparators(from));
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("快照 %1 无法读取").arg(QDir::toNativeSeparators(from));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QStringLiteral("无法写入临时文件");
    std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!dctx) return QStringLiteral("内存不足");
    std::vector<char> input(ZSTD_DStreamInSize());
    std::vector<char> output(ZSTD_DStreamOutSize());
    size_t pending = 1; // 0 once a frame has ended exactly
    bool any = false;
    for (;;) {
        const qint64 n = in.read(input.data(), qint64(input.size()));
        if (n < 0) return damaged;
        if (n == 0) break;
        any = true;
        ZSTD_inBuffer src{input.data(), size_t(n), 0};
        while (src.pos < src.size) {
            ZSTD_outBuffer dst{output.data(), output.size(), 0};
            pending = ZSTD_decompressStream(dctx.get(), &dst, &src);
            if (ZSTD_isError(pending)) return damaged;
            if (dst.pos > 0 && out.write(output.data(), qint64(dst.pos)) != qint64(dst.pos))
                return QStringLiteral("无法写入临时文件");
        }
    }
    // Flush what the decoder still holds of a finished frame.
    for (;;) {
        ZSTD_inBuffer src{nullptr, 0, 0};
        ZSTD_outBuffer dst{output.data(), output.size(), 0};
        const size_t r = ZSTD_decompressStream(dctx.get(), &dst, &src);
        if (ZSTD_isError(r)) return damaged;
        if (dst.pos > 0 && out.write(output.data(), qint64(dst.pos)) != qint64(dst.pos))
            return QStringLiteral("无法写入临时文件");
        if (dst.pos == 0) break;
    }
    if (!any || pending != 0) return damaged;
    return out.flush() ? QString() : QStringLiteral("无法写入临时文件");
}

QJsonObject toJson(const SnapshotInfo& info, const QFileInfo& file, const QString& mark) {
    return QJsonObject{{QStringLiteral("size"), QString::number(file.size())},
                       {QStringLiteral("modified"), QString::number(file.lastModified().toMSecsSinceEpoch())},
                       {QStringLiteral("sound"), info.sound},
                       {QStringLiteral("problem"), info.problem},
                       {QStringLiteral("accounts"), QString::number(info.accounts)},
                       {QStringLiteral("entries"), QString::number(info.entries)},
                       {QStringLiteral("netAssets"), QString::number(info.netAssets.fen())},
                       {QStringLiteral("mark"), mark}};
}

// What was read from a snapshot before, while the snapshot is the same file.
std::optional<QJsonObject> cachedInfo(const QFileInfo& file) {
    QFile cache(infoPathOf(file.absoluteFilePath()));
    if (!cache.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(cache.readAll()).object();
    if (o.value(QStringLiteral("size")).toString() != QString::number(file.size()) ||
        o.value(QStringLiteral("modified")).toString() !=
            QString::number(file.lastModified().toMSecsSinceEpoch()))
        return std::nullopt;
    return o;
}

// Reads a snapshot the long way: decompressed into a staged file, checked, counted.
SnapshotInfo inspect(const QFileInfo& file) {
    SnapshotInfo info;
    QTemporaryFile staged(file.absolutePath() + QStringLiteral("/read-XXXXXX.part"));
    if (!staged.open()) {
        info.problem = QStringLiteral("无法写入临时文件");
        return info;
    }
    staged.close();
    info.problem = decompressFile(file.absoluteFilePath(), staged.fileName());
    if (info.problem.isEmpty()) {
        try {
            store::checkLedgerFile(staged.fileName(), store::Integrity::Verify, store::Versions::Upgradable);
            if (!readFigures(staged.fileName(), info)) info.problem = QStringLiteral("无法读取账本内容");
        } catch (const store::DbError& e) {
            info.problem = e.text();
        }
    }
    info.sound = info.problem.isEmpty();
    return info;
}

} // namespace

QString snapshotFolder(const QString& programDir) {
    return QDir(programDir).filePath(QStringLiteral("backdatabase/auto"));
}

bool autoSnapshotsOn(const QSqlDatabase& db) {
    const QVariant v = store::scalar(db, QStringLiteral("SELECT 值 FROM 元数据 WHERE 键 = ?"), {kSettingKey});
    return !v.isValid() || v.toString() != QLatin1String("0");
}

void setAutoSnapshots(const QSqlDatabase& db, bool on) {
    store::Transaction t(db);
    store::exec(db, QStringLiteral("INSERT OR REPLACE INTO 元数据 (键, 值) VALUES (?, ?)"),
                {kSettingKey, on ? QStringLiteral("1") : QStringLiteral("0")});
    t.commit();
}

SnapshotListing listSnapshots(const QString& programDir) {
    SnapshotListing listing;
    const QString folder = snapshotFolder(programDir);
    for (const QString& name : snapshotNames(folder)) {
        const QFileInfo file(QDir(folder).filePath(name));
        SnapshotInfo info;
        if (const std::optional<QJsonObject> o = cachedInfo(file)) {
            info.sound = o->value(QStringLiteral("sound")).toBool();
            info.problem = o->value(QStringLiteral("problem")).toString();
            info.accounts = o->value(QStringLiteral("accounts")).toString().toLongLong();
            info.entries = o->value(QStringLiteral("entries")).toString().toLongLong();
            info.netAssets =
                store::Money::fromFen(o->value(QStringLiteral("netAssets")).toString().toLongLong());
        } else {
            info = inspect(file);
            // Kept for the next listing; a cache that cannot be written only costs the next one time.
            QSaveFile cache(infoPathOf(file.absoluteFilePath()));
            if (cache.open(QIODevice::WriteOnly)) {
                cache.write(QJsonDocument(toJson(info, file, QString())).toJson(QJsonDocument::Compact));
                cache.commit();
            }
        }
        info.file = file.absoluteFilePath();
        info.time = timeOfName(name);
        info.size = file.size();
        listing.snapshots.append(info);
    }
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        listing.totalSize += f.size();

    QFile failures(QDir(folder).filePath(kFailureFile));
    if (failures.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : failures.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            if (!text.isEmpty()) listing.failures.append(text);
        }
        failures.close();
        failures.remove();
    }
    return listing;
}

QList<QDateTime> snapshotsToKeep(QList<QDateTime> times) {
    std::sort(times.begin(), times.end(), std::greater<>());
    QSet<int> kept;
    const auto rule = [&](int wanted, auto periodOf) {
        std::optional<qint64> last;
        int count = 0;
        for (int i = 0; i < times.size() && count < wanted; ++i) {
            const qint64 period = periodOf(times[i].date());
            if (last && *last == period) continue;
            last = period;
            if (!kept.contains(i)) {
                kept.insert(i);
                ++count;
            }
        }
    };
    rule(7, [](QDate d) { return d.toJulianDay(); });
    rule(4, [](QDate d) {
        int year = 0;
        const int week = d.weekNumber(&year);
        return qint64(year) * 100 + week;
    });
    rule(12, [](QDate d) { return qint64(d.year()) * 12 + d.month(); });
    QList<QDateTime> out;
    for (int i = 0; i < times.size(); ++i)
        if (kept.contains(i)) out.append(times[i]);
    return out;
}

bool snapshotDue(const store::Tdmod1& dm, const QString& programDir, const QDateTime& now) {
    if (!dm.isOpen() || !autoSnapshotsOn(dm.con1())) return false;
    const QString folder = snapshotFolder(programDir);
    const QStringList names = snapshotNames(folder);
    if (names.isEmpty()) return true;
    // None today (nor, after the clock was put back, on a later day).
    if (timeOfName(names.first()).date() >= now.date()) return false;
    const std::optional<QJsonObject> o = cachedInfo(QFileInfo(QDir(folder).filePath(names.first())));
    const QString mark = o ? o->value(QStringLiteral("mark")).toString() : QString();
    return mark.isEmpty() || mark != ledgerMark(dm);
}

FileOutcome restoreSnapshot(store::Tdmod1& dm, const QString& programDir, const QString& snapshotFile,
                            QString* refusal) {
    if (!QFileInfo::exists(snapshotFile)) return FileOutcome::Missing;
    const QString ledger = dm.path();
    if (ledger.isEmpty()) return FileOutcome::Failed;
    QTemporaryFile staged(QFileInfo(ledger).absoluteFilePath() + QStringLiteral(".XXXXXX.zst.part"));
    if (!staged.open()) return FileOutcome::Failed;
    staged.close();
    const QString problem = decompressFile(snapshotFile, staged.fileName());
    if (!problem.isEmpty()) {
        if (refusal) *refusal = problem;
        return problem.startsWith(QStringLiteral("无法写入")) ? FileOutcome::Failed : FileOutcome::Refused;
    }
    return restoreLedgerFrom(dm, programDir, staged.fileName(), refusal);
}

SnapshotJob::SnapshotJob(store::Tdmod1& dm, const QString& programDir, const QDateTime& now, QObject* parent)
    : QObject(parent), dm_(&dm), folder_(snapshotFolder(programDir)), name_(now.toString(kNameFormat)),
      time_(QDateTime::fromString(name_, kNameFormat)) {
    // The backup holds the engine's handle: it lets go before the connection closes (a restore,
    // an initialisation), and the snapshot is then abandoned.
    connect(&dm, &store::Tdmod1::aboutToClose, this, [this] {
        if (!backup_) return;
        abandon();
        done(FileOutcome::Failed);
    });
}

SnapshotJob::~SnapshotJob() {
    cancel_ = true;
    abandon();
}

void SnapshotJob::abandon() {
    if (backup_) sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    if (dst_) sqlite3_close(dst_);
    dst_ = nullptr;
    if (worker_.joinable()) {
        cancel_ = true;
        worker_.join();
    }
    if (!staged_.isEmpty()) QFile::remove(staged_);
}

bool SnapshotJob::begin() {
    if (running_ || !dm_ || !dm_->isOpen()) return false;
    sqlite3* src = files::engineHandle(dm_->con1());
    if (!src || !QDir().mkpath(folder_)) return false;
    // What a snapshot cut short by the end of the process left behind (one program runs at a time).
    for (const QString& part :
         QDir(folder_).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden))
        QFile::remove(QDir(folder_).filePath(part));
    {
        QTemporaryFile staged(QDir(folder_).filePath(name_ + QStringLiteral(".XXXXXX.part")));
        if (!staged.open()) return false;
        staged.setAutoRemove(false);
        staged_ = staged.fileName();
    }
    // The staged copy is private until it is checked and compressed: no journal, no syncs.
    if (sqlite3_open_v2(fsName(staged_).constData(), &dst_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(dst_, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        !(backup_ = sqlite3_backup_init(dst_, "main", src, "main"))) {
        abandon();
        return false;
    }
    running_ = true;
    return true;
}

SnapshotJob::Step SnapshotJob::copyStep() {
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuNow();
    const int pages = pagesPerStep_;
    const int rc = sqlite3_backup_step(backup_, pages);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double cpu = cpuNow() - cpuStart;
    steps_.push_back({timer.msecsSinceReference(), pages, ms, cpu});
    // Steps grow while they are quick and shrink when a cold disk makes them slow.
    if (ms < kStepAimMs / 2)
        pagesPerStep_ = std::min(kMaxPages, pagesPerStep_ * 2);
    else if (ms > kStepAimMs)
        pagesPerStep_ = std::max(kMinPages, pagesPerStep_ / 2);
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return Step::More;
    if (rc != SQLITE_DONE) return Step::Failed;
    const bool finished = sqlite3_backup_finish(backup_) == SQLITE_OK;
    backup_ = nullptr;
    const bool closed = sqlite3_close(dst_) == SQLITE_OK;
    dst_ = nullptr;
    if (!finished || !closed) return Step::Failed;
    // Read in the same turn of the event loop as the last page: no write came in between.
    try {
        mark_ = ledgerMark(*dm_);
    } catch (const store::DbError&) {
        mark_.clear();
    }
    return Step::Done;
}

void SnapshotJob::start() {
    if (!begin()) {
        QTimer::singleShot(0, this, [this] { emit finished(FileOutcome::Failed); });
        return;
    }
    QTimer::singleShot(0, this, &SnapshotJob::step);
}

void SnapshotJob::step() {
    if (!backup_) return;
    switch (copyStep()) {
    case Step::More:
        QTimer::singleShot(0, this, &SnapshotJob::step);
        emit stepped();
        return;
    case Step::Failed:
        abandon();
        return done(FileOutcome::Failed);
    case Step::Done:
        break;
    }
    worker_ = std::thread([this] {
        // Behind the interface thread for the cores; the check and the compressor's own threads,
        // started from here, inherit it.
        const auto self = id_t(syscall(SYS_gettid));
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, self);
        if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(19, nice + 10));
        const FileOutcome outcome = work();
        QMetaObject::invokeMethod(
            this, [this, outcome] { done(outcome); }, Qt::QueuedConnection);
    });
}

void SnapshotJob::done(FileOutcome outcome) {
    if (worker_.joinable()) worker_.join();
    running_ = false;
    emit finished(outcome);
}

FileOutcome SnapshotJob::work() {
    const QString final = QDir(folder_).filePath(name_ + kSuffix);
    const QString part = final + QStringLiteral(".part");
    const QString info = infoPathOf(final);
    const QString infoPart = info + QStringLiteral(".part");
    const auto fail = [&](FileOutcome outcome, const QString& why) {
        QFile::remove(part);
        QFile::remove(infoPart);
        QFile::remove(staged_);
        if (!cancel_ && !why.isEmpty()) reportFailure(folder_, time_, why);
        return outcome;
    };

    // The check and the compression read the same staged copy side by side.
    SnapshotInfo figures;
    std::thread checker([&] {
        try {
            store::checkLedgerFile(staged_, store::Integrity::Verify);
            if (!readFigures(staged_, figures)) figures.problem = QStringLiteral("无法读取账本内容");
        } catch (const store::DbError& e) {
            figures.problem = e.text();
        }
    });
    const bool compressed = compressFile(staged_, part, cancel_);
    checker.join();
    if (cancel_) return fail(FileOutcome::Failed, QString());
    if (!figures.problem.isEmpty())
        return fail(FileOutcome::Refused, QStringLiteral("未通过检查，已删除：") + figures.problem);
    if (!compressed) return fail(FileOutcome::Failed, QStringLiteral("未能写入磁盘"));
    figures.sound = true;

    // The snapshot and what was read from it land together, both flushed before either is renamed
    // and the folder flushed once after both: a snapshot whose figures cannot follow goes again.
    const QByteArray json =
        QJsonDocument(toJson(figures, QFileInfo(part), mark_)).toJson(QJsonDocument::Compact);
    if (!files::writeSynced(infoPart, json) || !files::rename(part, final))
        return fail(FileOutcome::Failed, QStringLiteral("未能写入磁盘"));
    if (!files::rename(infoPart, info)) {
        QFile::remove(final);
        return fail(FileOutcome::Failed, QStringLiteral("未能写入磁盘"));
    }
    files::flush(folder_);
    QFile::remove(staged_);

    // Thinning: the generations beyond the ones kept go, with what was read from them.
    const QStringList names = snapshotNames(folder_);
    QList<QDateTime> times;
    for (const QString& n : names)
        times.append(timeOfName(n));
    const QList<QDateTime> keep = snapshotsToKeep(times);
    for (const QString& n : names) {
        if (keep.contains(timeOfName(n))) continue;
        const QString path = QDir(folder_).filePath(n);
        QFile::remove(path);
        QFile::remove(infoPathOf(path));
    }
    // The removals need no flush: one lost to a crash only leaves an old snapshot a while longer.
    return FileOutcome::Done;
}

FileOutcome SnapshotJob::runToEnd(store::Tdmod1& dm, const QString& programDir, const QDateTime& now) {
    SnapshotJob job(dm, programDir, now);
    if (!job.begin()) return FileOutcome::Failed;
    for (;;) {
        const Step s = job.copyStep();
        if (s == Step::Done) break;
        if (s == Step::Failed) {
            job.abandon();
            job.running_ = false;
            return FileOutcome::Failed;
        }
    }
    const FileOutcome outcome = job.work();
    job.running_ = false;
    return outcome;
}

void startSnapshotIfDue(QObject* owner) {
    store::Tdmod1* dm = store::dmod1;
    if (!dm || !dm->isOpen()) return;
    const QString programDir = programDirOf(*dm);
    const QDateTime now = store::clock().now();
    if (!snapshotDue(*dm, programDir, now)) return;
    auto* job = new SnapshotJob(*dm, programDir, now, owner);
    QObject::connect(job, &SnapshotJob::finished, job, &QObject::deleteLater);
    job->start();
}

} // namespace admin
