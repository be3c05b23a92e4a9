#include "journal/journalreader.h"
#include "session/measurementrun.h"
#include "journal/journalfile.h"
#include "journal/journalschema.h"
#include "journal/sessionlock.h"
#include <QFile>
#include <map>
#include <sqlite3.h>
#include <string>

namespace {
// A value kept in tenths back as the program holds it (single precision); NULL is no value.
void ReadValues(const Sql::Statement& s, int first, HeldRow::Values& held) {
    for (int i = 0; i < HeldRow::Count; ++i)
        held[JournalSchema::ValueOrder[i]] =
            s.isNull(first + i) ? HeldRow::NoValue : static_cast<float>(s.real(first + i) / 10.0);
}

// Rows between two reports of progress.
constexpr std::size_t ProgressRows = 4096;
} // namespace

Sql::Result JournalReader::open(bool afresh) {
    if (afresh && readOnly_)
        db_.close(); // looked at afresh: it may have become writable, or changed (read as immutable)
    if (db_.isOpen())
        return {};
    if (!QFile::exists(path_))
        return {SQLITE_CANTOPEN, QStringLiteral("файла журнала нет")};
    // Read and write where it can; read only where the file or its folder cannot be written; and as a file
    // that nobody changes where not even the index beside its log can be made (a folder that cannot be
    // written and no program writing the file, which would have made it).
    Sql::Result r;
    for (const auto mode : {Sql::Connection::Mode::ReadWrite, Sql::Connection::Mode::ReadOnly,
                            Sql::Connection::Mode::Immutable}) {
        if (mode == Sql::Connection::Mode::Immutable && QFile::exists(path_ + QStringLiteral("-wal")))
            break;
        r = db_.open(path_, mode);
        if (r.ok())
            r = db_.exec("PRAGMA busy_timeout = 5000");
        // The first read shows whether the file can be read this way.
        const auto version = r.ok() ? db_.integer("PRAGMA user_version", &r) : std::nullopt;
        if (version && r.ok()) {
            version_ = static_cast<int>(*version);
            readOnly_ = mode != Sql::Connection::Mode::ReadWrite;
            return r;
        }
        db_.close();
        if (r.fault() != Sql::Fault::ReadOnly)
            return r;
    }
    return r;
}

std::string JournalReader::column(const char* name, int since) const {
    return version_ >= since ? name : "NULL";
}

StoreResult JournalReader::ResultOf(const Sql::Result& r) {
    using Kind = StoreResult::Kind;
    if (r.ok() && (r.code & 0xFF) != SQLITE_INTERRUPT)
        return {};
    switch (r.code & 0xFF) {
    case SQLITE_INTERRUPT:
        return {Kind::Interrupted, r.message};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Kind::Busy, r.message};
    case SQLITE_READONLY:
        return {Kind::ReadOnly, r.message};
    case SQLITE_CANTOPEN:
        return {Kind::Missing, r.message};
    default:
        break;
    }
    return {Kind::Other, r.message};
}

StoreResult JournalReader::Load(std::int64_t session, MeasurementRun& run, const Progress& progress) {
    return ResultOf(load(session, run, progress));
}
StoreResult JournalReader::Delete(std::int64_t session) {
    return ResultOf(remove(session));
}
StoreResult JournalReader::AddCorrection(std::int64_t session, const PointAssignment& span,
                                         const MeasurementPoint& point) {
    return ResultOf(addCorrection(session, span, point));
}
StoreResult JournalReader::ReclaimSpace() {
    return ResultOf(reclaim());
}

StoreResult JournalReader::CorrectFacts(std::int64_t session, const SessionFacts& before,
                                        const SessionFacts& after, const FactCorrection& made) {
    Sql::Result r = open(true);
    if (r.ok() && version_ < JournalSchema::CurrentVersion())
        r = {SQLITE_READONLY, QStringLiteral("журнал записан прежней версией программы")};
    if (r.ok())
        r = db_.exec("BEGIN IMMEDIATE");
    if (!r.ok())
        return ResultOf(r);
    auto update = db_.prepare((std::string("UPDATE session SET (") + JournalSchema::FactColumns +
                               ") = (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) WHERE id = ?")
                                  .c_str());
    JournalSchema::BindFacts(update, after);
    update.bind(24, session);
    r = update.step();
    auto log = db_.prepare(JournalSchema::InsertFactCorrection);
    for (const SessionFacts::Change& change : SessionFacts::Differences(before, after)) {
        if (!r.ok())
            break;
        JournalSchema::BindFactCorrection(log, session, change, made);
        r = log.step();
        log.reset();
    }
    if (r.ok())
        r = db_.exec("COMMIT");
    if (!r.ok() && !db_.autocommit())
        db_.exec("ROLLBACK");
    return ResultOf(r);
}

std::vector<SessionSummary> JournalReader::Sessions(StoreResult* error) {
    std::vector<SessionSummary> out;
    Sql::Result r = open(true);
    if (r.ok()) {
        // On the server: sent whole, with as many readings and records as the session has now.
        const std::string sent =
            version_ >= 8 ? "(SELECT t.whole = 1 AND t.readings = coalesce((SELECT max(n) + 1 FROM reading r"
                            " WHERE r.session = t.session), 0) AND t.records = coalesce((SELECT max(n) + 1 FROM"
                            " record r WHERE r.session = t.session), 0) FROM session_sent t WHERE t.session ="
                            " session.id)"
                          : "NULL";
        // The count of a session's rows is its largest number plus one: found in the key, not counted.
        auto s = db_.prepare(("SELECT id, started, ended, clean, model, config, port,"
                              " coalesce((SELECT max(n) + 1 FROM reading WHERE session = id), 0),"
                              " coalesce((SELECT max(n) + 1 FROM record WHERE session = id), 0), " +
                              column("workplace", 2) + ", " + column("workplace_number", 2) + ", " +
                              column("length", 5) +
                              ", (SELECT max(t) FROM (SELECT t FROM (SELECT t FROM reading WHERE session = id"
                              " ORDER BY n DESC LIMIT 1) UNION ALL SELECT t FROM (SELECT " +
                              column("t", 3) +
                              " AS t FROM record WHERE session = id ORDER BY n DESC LIMIT 1))), " +
                              sent + " FROM session ORDER BY id DESC")
                                 .c_str());
        while ((r = s.step()).code == SQLITE_ROW) {
            SessionSummary x;
            x.id = s.integer(0);
            x.started = Moment{s.integer(1)}.toDateTime();
            if (!s.isNull(2))
                x.ended = Moment{s.integer(2)}.toDateTime();
            if (!s.isNull(3))
                x.clean = s.integer(3) != 0;
            else
                x.live = SessionLive(path_, x.id);
            x.model = s.text(4);
            x.config = s.text(5);
            x.port = s.text(6);
            x.readings = s.integer(7);
            x.records = s.integer(8);
            x.workplace = s.text(9).trimmed();
            if (const QString number = s.text(10).trimmed(); !number.isEmpty())
                x.workplace += (x.workplace.isEmpty() ? QString() : QStringLiteral(", ")) +
                               QStringLiteral("РМ ") + number;
            if (!s.isNull(11))
                x.lengthSeconds = s.integer(11);
            if (!s.isNull(12))
                x.lastValue = Moment{s.integer(12)}.toDateTime();
            if (version_ >= 8)
                x.onServer = !s.isNull(13) && s.integer(13) != 0;
            out.push_back(x);
        }
    }
    if (error)
        *error = ResultOf(r);
    return out;
}

Sql::Result JournalReader::load(std::int64_t session, MeasurementRun& run, const Progress& progress) {
    Sql::Result r = open(true);
    if (!r.ok())
        return r;
    // One read transaction: the readings and the records of the same moment of the file.
    if (r = db_.exec("BEGIN"); !r.ok())
        return r;
    run.SetFacts(Facts(session));
    run.SetSessionId(session);
    auto meter = db_.prepare("SELECT model, config, port FROM session WHERE id = ?");
    meter.bind(1, session);
    if (meter.step().code == SQLITE_ROW)
        run.SetMeter({meter.text(0), meter.text(1), meter.text(2)});
    // The session's points under the run's numbering; a row without one (an earlier version's) has none.
    std::map<std::int64_t, std::uint16_t> points;
    if (version_ >= 2) {
        auto named = db_.prepare("SELECT n, number, description, height FROM point WHERE session = ?");
        named.bind(1, session);
        while ((r = named.step()).code == SQLITE_ROW)
            points[named.integer(0)] = run.PointIndex({named.text(1), named.text(2), named.text(3)});
    }
    const auto pointOf = [&](const Sql::Statement& s, int column) {
        const auto found = s.isNull(column) ? points.end() : points.find(s.integer(column));
        return found != points.end() ? found->second : run.PointIndex({});
    };
    std::size_t rows = 0;
    const auto goOn = [&] {
        return !progress || ++rows % ProgressRows != 0 || progress(rows) ||
               (r = {SQLITE_INTERRUPT, QStringLiteral("чтение прервано")}, false);
    };
    auto readings =
        db_.prepare(("SELECT t, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, " + column("point", 2) + ", " +
                     column("since", 5) + " FROM reading WHERE session = ? ORDER BY n")
                        .c_str());
    readings.bind(1, session);
    while (r.ok() && (r = readings.step()).code == SQLITE_ROW && goOn()) {
        Reading x;
        x.at = Moment{readings.integer(0)};
        ReadValues(readings, 1, x.held);
        x.point = pointOf(readings, 10);
        if (!readings.isNull(11))
            x.steadyMs = readings.integer(11);
        run.live().append(x);
    }
    auto records = db_.prepare(("SELECT download, address, minute, hour, year, month, day, raw,"
                                " rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, " +
                                column("point", 2) + " FROM record WHERE session = ? ORDER BY n")
                                   .c_str());
    records.bind(1, session);
    std::int64_t download = 0;
    while (r.ok() && (r = records.step()).code == SQLITE_ROW && goOn()) {
        for (; download < records.integer(0); ++download)
            run.BeginDownload();
        LoggerEntry e;
        e.address = static_cast<int>(records.integer(1));
        e.SetStamp(static_cast<int>(records.integer(2)), static_cast<int>(records.integer(3)),
                   static_cast<int>(records.integer(4)), static_cast<int>(records.integer(5)),
                   static_cast<int>(records.integer(6)));
        const QByteArray raw = records.blob(7);
        std::copy_n(raw.constData(), std::min<qsizetype>(raw.size(), 16), e.raw.begin());
        ReadValues(records, 8, e.held);
        e.point = pointOf(records, 17);
        run.logger().append(e);
    }
    // The spans credited to other points since, in the order they were made.
    auto corrections = db_.prepare(version_ >= 3 ? "SELECT rows, t_from, t_to, point, made, made_by FROM correction"
                                                   " WHERE session = ? ORDER BY n"
                                                 : "SELECT 0 WHERE 0");
    if (version_ >= 3)
        corrections.bind(1, session);
    while (r.ok() && (r = corrections.step()).code == SQLITE_ROW) {
        PointAssignment a;
        a.rows =
            corrections.integer(0) == 0 ? PointAssignment::Rows::Readings : PointAssignment::Rows::Records;
        a.from = Moment(corrections.integer(1));
        a.to = Moment(corrections.integer(2));
        a.point = pointOf(corrections, 3);
        a.made = Moment(corrections.integer(4));
        a.by = corrections.text(5);
        run.Assign(a);
    }
    db_.exec("COMMIT"); // ends the read; nothing was written
    return r;
}

SessionFacts JournalReader::Facts(std::int64_t session) {
    if (!open().ok() || version_ < 2)
        return {}; // the first version kept none
    std::string columns;
    for (const QString& name : QString::fromLatin1(JournalSchema::FactColumns).split(QLatin1Char(',')))
        columns += (columns.empty() ? "" : ", ") +
                   column(name.trimmed().toLatin1().constData(), JournalSchema::FactColumnSince(name.trimmed()));
    auto s = db_.prepare(("SELECT " + columns + " FROM session WHERE id = ?").c_str());
    s.bind(1, session);
    if (s.step().code != SQLITE_ROW || s.isNull(12))
        return {}; // a session of an earlier version kept none
    return JournalSchema::ReadFacts(s, 0);
}

Sql::Result JournalReader::remove(std::int64_t session) {
    Sql::Result r = open(true);
    if (r.ok())
        r = db_.exec("BEGIN IMMEDIATE");
    // Inside the transaction no program begins or ends a session: what is seen of its lock holds.
    if (r.ok()) {
        auto s = db_.prepare("SELECT clean IS NULL FROM session WHERE id = ?");
        s.bind(1, session);
        if ((r = s.step()).code == SQLITE_ROW && s.integer(0) != 0 &&
            !SessionLock::RemoveIfFree(SessionLockPath(path_, session)))
            r = {SQLITE_BUSY, QStringLiteral("его записывает программа, которая сейчас работает")};
    }
    // Each table with the version that brought it; a file of an earlier version has no such table.
    const std::pair<const char*, int> tables[] = {{"DELETE FROM reading WHERE session = ?", 1},
                                                  {"DELETE FROM record WHERE session = ?", 1},
                                                  {"DELETE FROM point_change WHERE session = ?", 3},
                                                  {"DELETE FROM correction WHERE session = ?", 3},
                                                  {"DELETE FROM fact_correction WHERE session = ?", 6},
                                                  {"DELETE FROM point WHERE session = ?", 2},
                                                  {"DELETE FROM session WHERE id = ?", 1}};
    for (const auto& [sql, since] : tables) {
        if (!r.ok() || version_ < since)
            continue;
        auto s = db_.prepare(sql);
        s.bind(1, session);
        r = s.step();
    }
    if (r.ok())
        r = db_.exec("COMMIT");
    if (!r.ok() && !db_.autocommit())
        db_.exec("ROLLBACK");
    return r;
}

Sql::Result JournalReader::addCorrection(std::int64_t session, const PointAssignment& span,
                                         const MeasurementPoint& point) {
    Sql::Result r = open(true);
    if (r.ok())
        r = db_.exec("BEGIN IMMEDIATE");
    if (!r.ok())
        return r;
    // The point's number in the session: one it has, or a new one below every number the running
    // program gives its points (those count up from 0), so that the two never meet.
    auto known = db_.prepare("SELECT n FROM point WHERE session = ? AND number IS ? AND description IS ?"
                             " AND height IS ? ORDER BY n LIMIT 1");
    known.bind(1, session).bind(2, point.number).bind(3, point.description).bind(4, point.height);
    std::int64_t n = 0;
    if ((r = known.step()).code == SQLITE_ROW) {
        n = known.integer(0);
    } else if (r.ok()) {
        auto lowest = db_.prepare("SELECT min(0, coalesce(min(n), 0)) - 1 FROM point WHERE session = ?");
        lowest.bind(1, session);
        r = lowest.step();
        n = lowest.integer(0);
        if (r.ok()) {
            auto add = db_.prepare("INSERT INTO point (session, n, number, description, height)"
                                   " VALUES (?, ?, ?, ?, ?)");
            add.bind(1, session).bind(2, n).bind(3, point.number).bind(4, point.description);
            add.bind(5, point.height);
            r = add.step();
        }
    }
    if (r.ok()) {
        auto insert = db_.prepare(JournalSchema::InsertCorrection);
        JournalSchema::BindCorrection(insert, session, span, n);
        r = insert.step();
    }
    if (r.ok())
        r = db_.exec("COMMIT");
    if (!r.ok())
        db_.exec("ROLLBACK");
    return r;
}

Sql::Result JournalReader::reclaim() {
    Sql::Result r = open(true);
    const auto mode = r.ok() ? db_.integer("PRAGMA auto_vacuum", &r) : std::nullopt;
    if (!mode)
        return r;
    if (*mode != 2) {
        // Once: the whole file rewritten, able from then on to give pages back a step at a time.
        r = db_.exec("PRAGMA auto_vacuum = INCREMENTAL");
        if (r.ok())
            r = db_.exec("VACUUM");
    } else {
        // Steps of 4 MB, each a transaction of its own: a writer waits for one step at most.
        while (r.ok() && db_.integer("PRAGMA freelist_count", &r).value_or(0) > 0)
            r = db_.exec("PRAGMA incremental_vacuum(1024)");
    }
    // The file shrinks once its log is copied into it; a writer busy meanwhile leaves that to the next
    // checkpoint.
    if (r.ok())
        db_.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return r;
}
