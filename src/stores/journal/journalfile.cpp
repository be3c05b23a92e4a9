#include "journal/journalfile.h"
#include "journal/journalschema.h"
#include "journal/sessionlock.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {
QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Reads what decides whether the file is ours, damaged or newer, without writing anything to it.
struct Looked {
    Sql::Result result;
    int version = 0;
    bool foreign = false; // tables of some other program, no version of ours
    bool damaged = false;
};

Looked Look(Sql::Connection& db) {
    Looked l;
    const auto version = db.integer("PRAGMA user_version", &l.result);
    if (!version) {
        l.damaged = l.result.fault() == Sql::Fault::Damaged;
        return l;
    }
    l.version = static_cast<int>(*version);
    const auto objects = db.integer("SELECT count(*) FROM sqlite_schema", &l.result);
    if (!objects) {
        l.damaged = l.result.fault() == Sql::Fault::Damaged;
        return l;
    }
    l.foreign = l.version == 0 && *objects > 0;
    if (l.version == 0 || l.foreign || l.version > JournalSchema::CurrentVersion())
        return l;
    // The whole file is read once a run, on the journal's own thread: a damaged page shows here rather
    // than in the middle of a measurement.
    const auto check = db.text("PRAGMA quick_check(1)", &l.result);
    l.damaged = check ? *check != QLatin1String("ok") : l.result.fault() == Sql::Fault::Damaged;
    return l;
}

// Renames the file and its write-ahead log and index together, so that the set-aside copy opens whole.
bool SetAside(const QString& path, const QString& newPath) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        if (QFile::exists(companion) && !QFile::rename(companion, newPath + QLatin1String(suffix)))
            return false;
    }
    return QFile::rename(path, newPath);
}

// The folder itself, or the nearest of those above it that is there.
QString NearestExisting(QString folder) {
    while (!QFileInfo::exists(folder) && !QDir(folder).isRoot() && !folder.isEmpty()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    return folder;
}

bool FolderWritable(const QString& folder) {
    const QFileInfo info(folder);
    return !info.isDir() || info.isWritable();
}

JournalOpening Failure(const QString& text, Sql::Fault fault = Sql::Fault::Other) {
    JournalOpening o;
    o.failure = text;
    o.fault = fault;
    return o;
}
} // namespace

QString SetAsideName(const QString& path, const QDateTime& now) {
    return path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
}

QString JournalFaultText(const QString& path, const Sql::Result& result) {
    switch (result.fault()) {
    case Sql::Fault::Full:
        return QStringLiteral("Диск заполнен: в журнал %1 сейчас нельзя дописать (%2).")
            .arg(Native(path), result.message);
    case Sql::Fault::ReadOnly:
        return QStringLiteral(
                   "Журнал %1 доступен только для чтения: файл или его папку нельзя записать (%2).")
            .arg(Native(path), result.message);
    case Sql::Fault::Busy:
        return QStringLiteral("Журнал %1 занят другой программой (%2).").arg(Native(path), result.message);
    case Sql::Fault::Damaged:
        return QStringLiteral("Файл журнала %1 повреждён (%2). При следующем запуске он будет отложен под "
                              "другим именем и начат новый журнал.")
            .arg(Native(path), result.message);
    default:
        return QStringLiteral("Ошибка записи журнала %1: %2.").arg(Native(path), result.message);
    }
}

JournalOpening OpenJournalFile(Sql::Connection& db, const QString& path, const QDateTime& now) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        // Inside a folder that cannot be written it never will be made; elsewhere (a drive not there yet,
        // a name taken by a file that may be moved) it may be made yet.
        if (!FolderWritable(NearestExisting(folder)))
            return Failure(
                QStringLiteral("Журнал %1 доступен только для чтения: папку журнала нельзя создать "
                               "в %2.")
                    .arg(Native(path), Native(NearestExisting(folder))),
                Sql::Fault::ReadOnly);
        return Failure(QStringLiteral("Не удалось создать папку журнала %1.").arg(Native(folder)),
                       Sql::Fault::Io);
    }
    JournalOpening opening;
    Looked looked;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (Sql::Result r = db.open(path, Sql::Connection::Mode::ReadWriteCreate); !r.ok())
            return Failure(JournalFaultText(path, r), r.fault());
        looked = Look(db);
        if (!looked.damaged)
            break;
        db.close();
        const QString newPath = SetAsideName(path, now);
        if (attempt > 0 || !SetAside(path, newPath))
            return Failure(
                QStringLiteral("Файл журнала %1 повреждён, и отложить его не удалось.").arg(Native(path)),
                Sql::Fault::Damaged);
        opening.setAside = newPath;
    }
    if (!looked.result.ok()) {
        db.close();
        return Failure(JournalFaultText(path, looked.result), looked.result.fault());
    }
    if (looked.foreign) {
        db.close();
        return Failure(QStringLiteral("Файл %1 не журнал замеров этой программы; он оставлен как есть.")
                           .arg(Native(path)));
    }
    if (looked.version > JournalSchema::CurrentVersion()) {
        db.close();
        return Failure(QStringLiteral("Журнал %1 записан более новой версией программы (версия %2, эта "
                                      "программа знает версию %3); он оставлен как есть.")
                           .arg(Native(path))
                           .arg(looked.version)
                           .arg(JournalSchema::CurrentVersion()));
    }
    // WAL: a commit appends to the log and never rewrites pages in place, so a killed program leaves every
    // committed transaction readable. NORMAL: a commit is not synced to the disk (a sync costs a few
    // milliseconds on an ordinary disk, more than a reading may); a power cut can lose what was committed
    // since the last checkpoint, which the writer makes at most CheckpointSeconds after a commit, but never
    // damages the file.
    const auto mode = db.text("PRAGMA journal_mode = WAL", &looked.result);
    Sql::Result r = looked.result;
    if (r.ok() && mode != QLatin1String("wal"))
        r = {SQLITE_READONLY, QStringLiteral("журнал нельзя перевести в режим WAL")};
    if (r.ok())
        r = db.exec("PRAGMA synchronous = NORMAL; PRAGMA busy_timeout = 5000");
    // A new file gives the pages of a deleted session back to the file system step by step
    // (PRAGMA incremental_vacuum); only an empty file can be told so.
    if (r.ok() && looked.version == 0)
        r = db.exec("PRAGMA auto_vacuum = INCREMENTAL");
    if (r.ok())
        r = JournalSchema::Migrate(db, looked.version);
    if (!r.ok()) {
        db.close();
        return Failure(JournalFaultText(path, r), r.fault());
    }
    opening.ready = true;
    return opening;
}

Sql::Result OpenBeside(Sql::Connection& db, const QString& path) {
    if (db.isOpen())
        return {};
    if (!QFile::exists(path))
        return {SQLITE_CANTOPEN, QStringLiteral("файла журнала нет")};
    Sql::Result r = db.open(path, Sql::Connection::Mode::ReadWrite);
    if (r.ok())
        r = db.exec("PRAGMA busy_timeout = 5000");
    if (!r.ok())
        db.close();
    return r;
}

QString SessionLockPath(const QString& journalPath, std::int64_t session) {
    return journalPath + QStringLiteral(".session-%1.lock").arg(session);
}

bool SessionLive(const QString& path, std::int64_t session) {
    return SessionLock::Held(SessionLockPath(path, session));
}

SessionBegun BeginSession(Sql::Connection& db, const QString& path, Moment started, SessionLock& lock) {
    SessionBegun b;
    b.result = db.exec("BEGIN IMMEDIATE");
    if (!b.result.ok())
        return b;
    // Inside the transaction no other program begins or ends a session: a lock found free stays free.
    std::vector<std::int64_t> gone;
    auto open = db.prepare("SELECT id FROM session WHERE clean IS NULL");
    while ((b.result = open.step()).code == SQLITE_ROW)
        if (SessionLock::RemoveIfFree(SessionLockPath(path, open.integer(0))))
            gone.push_back(open.integer(0));
    auto mark = db.prepare("UPDATE session SET clean = 0 WHERE id = ?");
    for (std::size_t i = 0; b.result.ok() && i < gone.size(); ++i) {
        mark.bind(1, gone[i]);
        b.result = mark.step();
        mark.reset();
    }
    auto begin = db.prepare("INSERT INTO session (started) VALUES (?)");
    begin.bind(1, started.seconds);
    if (b.result.ok())
        b.result = begin.step();
    if (b.result.ok()) {
        b.session = db.lastInsertRowid();
        if (!lock.Take(SessionLockPath(path, b.session)))
            b.result = {SQLITE_CANTOPEN,
                        QStringLiteral("файл %1 не создан").arg(Native(SessionLockPath(path, b.session)))};
    }
    if (b.result.ok())
        b.result = db.exec("COMMIT");
    if (!b.result.ok()) {
        lock.Release(true);
        if (!db.autocommit())
            db.exec("ROLLBACK");
        return {b.result, 0, 0, {}};
    }
    b.unfinished = static_cast<int>(gone.size());
    b.interrupted = gone;
    return b;
}
