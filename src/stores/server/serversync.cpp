/*
 * Sends a SQLite journal to the laboratory's PostgreSQL register. Pass registers this laptop,
 * keeps number blocks and exchanges the register, then picks the sessions whose counts in
 * session_sent differ from the journal's and sends each one. A session goes as its own row under
 * its UUID, then its readings, records and detail tables by COPY chunks resumed from what the
 * server holds, then an update of its counts and changeable facts, and last a session_sent mark.
 * Journal values leave as COPY text lines or as text parameters, both writing doubles through
 * Real. The journal connection is opened by LaptopId and stays open across passes once laptop_ is
 * known.
 */
#include "server/serversync.h"
#include "journal/journalfile.h"
#include "server/servertables.h"
#include "session/moment.h"
#include <QDate>
#include <QSysInfo>
#include <QUuid>
#include <cmath>
#include <sqlite3.h>

namespace {
using ServerTables::Details;
using ServerTables::Readings;
using ServerTables::Records;
using ServerTables::RowTable;
using ServerTables::SessionColumns;

// An unknown name yields Readings rather than failing.
const RowTable& TableNamed(const char* name) {
    if (qstrcmp(name, Readings.name) == 0)
        return Readings;
    if (qstrcmp(name, Records.name) == 0)
        return Records;
    for (const RowTable& t : Details)
        if (qstrcmp(name, t.name) == 0)
            return t;
    return Readings;
}

// What a later send may change of a session already there: its end and its facts.
constexpr const char* SessionLater[] = {"ended",       "clean",       "organisation",
                                        "address",     "workplace",   "workplace_number",
                                        "profession",  "period",      "outside_temperature",
                                        "position",    "measured_by", "serial_number",
                                        "certificate", "verified_to", "method",
                                        "length",      "category",    "outside_tenths",
                                        "outside_on",  "data",        "range_from",
                                        "range_to",    "posture",     "settle_minutes",
                                        "instruments", "point_facts"};

// Special values go by the names PostgreSQL reads; any other value goes with 17 significant
// digits, enough for a double to come back exactly.
QByteArray Real(double v) {
    if (std::isnan(v))
        return QByteArrayLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    return QByteArray::number(v, 'g', 17);
}

// One row of the journal as a line of COPY's text form, after the session's UUID.
void AppendCopyRow(QByteArray& out, const QByteArray& uuid, const Sql::Statement& s) {
    // The UUID fills the "session" column that leads the column list of the COPY in sendRows.
    out += uuid;
    for (int c = 0; c < s.columns(); ++c) {
        out += '\t';
        switch (s.type(c)) {
        case SQLITE_NULL:
            // COPY's text form marks NULL as \N.
            out += "\\N";
            break;
        case SQLITE_INTEGER:
            out += QByteArray::number(static_cast<qint64>(s.integer(c)));
            break;
        case SQLITE_FLOAT:
            out += Real(s.real(c));
            break;
        case SQLITE_BLOB:
            // Blobs and text need COPY's escaping, which the Pq helpers do.
            Pq::AppendCopyBytes(out, s.blob(c));
            break;
        default:
            Pq::AppendCopyText(out, s.text(c).toUtf8());
        }
    }
    out += '\n';
}

// The UUID's text without braces, a form PostgreSQL's uuid type reads.
QString NewUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

// NULL becomes an empty optional, integers and floats their decimal text, blobs PostgreSQL's hex
// bytea form (bytes 01 ff give "\x01ff"), and anything else its text as UTF-8.
Pq::Param ParamOf(const Sql::Statement& s, int column) {
    switch (s.type(column)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return QByteArray::number(static_cast<qint64>(s.integer(column)));
    case SQLITE_FLOAT:
        return Real(s.real(column));
    case SQLITE_BLOB:
        return QByteArrayLiteral("\\x") + s.blob(column).toHex();
    default:
        return s.text(column).toUtf8();
    }
}

bool ServerSync::openJournal(QString* why) {
    Sql::Result r = OpenBeside(j_, path_);
    if (r.ok()) {
        const auto version = j_.integer("PRAGMA user_version", &r);
        // A journal whose user_version is below 8, or missing, is refused; closing it below lets
        // the next call try the open again.
        if (r.ok() && version.value_or(0) < 8)
            r = {SQLITE_ERROR, QStringLiteral("журнал старой версии; его обновит программа при запуске")};
    }
    if (!r.ok()) {
        if (why)
            *why = QStringLiteral("Журнал недоступен: ") + r.message;
        j_.close();
        return false;
    }
    return true;
}

QString ServerSync::LaptopId(QString* why) {
    // Cached after the first success, so later passes skip opening the journal.
    if (!laptop_.isEmpty())
        return laptop_;
    if (!openJournal(why))
        return {};
    if (const auto id = j_.text("SELECT value FROM laboratory WHERE key = 'laptop'"); id && !id->isEmpty())
        return laptop_ = *id;
    // Insert-or-ignore then read back: the value returned is the one the journal keeps, whichever
    // insert stored it.
    auto s = j_.prepare("INSERT OR IGNORE INTO laboratory (key, value) VALUES ('laptop', ?)");
    s.bind(1, NewUuid()).step();
    laptop_ = j_.text("SELECT value FROM laboratory WHERE key = 'laptop'").value_or(QString());
    if (laptop_.isEmpty() && why)
        *why = QStringLiteral("Журнал недоступен: ") + j_.last().message;
    return laptop_;
}

// The UUID of a session or protocol, made the first time it is sent and kept with it.
QString ServerSync::uuidOf(const char* table, const char* key, const QString& value) {
    // Table and key names go into the SQL text; only the value is bound.
    const QByteArray select = QByteArray("SELECT uuid FROM ") + table + " WHERE " + key + " = ?";
    auto s = j_.prepare(select.constData());
    if (s.bind(1, value).step().code == SQLITE_ROW && !s.isNull(0) && !s.text(0).isEmpty())
        return s.text(0);
    const QByteArray update =
        QByteArray("UPDATE ") + table + " SET uuid = ? WHERE " + key + " = ? AND uuid IS NULL";
    auto u = j_.prepare(update.constData());
    u.bind(1, NewUuid()).bind(2, value).step();
    auto again = j_.prepare(select.constData());
    if (again.bind(1, value).step().code == SQLITE_ROW && !again.isNull(0))
        return again.text(0);
    return {};
}

SyncReport ServerSync::Pass(Pq::Connection& db, const std::atomic<bool>* cancel,
                            const std::function<void(std::int64_t)>& progress) {
    SyncReport report;
    // A null cancel pointer means the pass never stops early.
    const auto stopped = [cancel] { return cancel && cancel->load(); };
    const QString laptop = LaptopId(&report.problem);
    if (laptop.isEmpty())
        return report;
    // DO NOTHING keeps the name stored first when this computer's host name changes later.
    const Pq::Result known =
        db.Exec("INSERT INTO zevadav.laptop (id, name) VALUES ($1, $2) ON CONFLICT (id) DO NOTHING",
                {laptop.toUtf8(), QSysInfo::machineHostName().toUtf8()});
    if (Pq::Failed(known, &report.problem))
        return report;
    // Any failure here ends the pass with its problem before a single session goes.
    if (!keepBlocks(db, &report.problem) || !sendRegister(db, &report.problem) ||
        !takeRegister(db, &report.problem))
        return report;
    std::vector<std::int64_t> sessions;
    {
        // A session is chosen when it was never marked whole (no session_sent row leaves t.whole
        // NULL, which IS NOT 1 catches), or when a marked count differs from the journal: readings
        // and records by max(n) + 1, details by the rows in point_change, correction,
        // fact_correction and point. Readings 0..99 give 100; a mark of 80 picks the session
        // again.
        auto s =
            j_.prepare("SELECT s.id FROM session s LEFT JOIN session_sent t ON t.session = s.id"
                       " WHERE t.whole IS NOT 1 OR t.readings <> coalesce((SELECT max(n) + 1 FROM reading r"
                       " WHERE r.session = s.id), 0) OR t.records <> coalesce((SELECT max(n) + 1 FROM record"
                       " r WHERE r.session = s.id), 0) OR t.details <> (SELECT count(*) FROM point_change c"
                       " WHERE c.session = s.id) + (SELECT count(*) FROM correction c WHERE c.session ="
                       " s.id) + (SELECT count(*) FROM fact_correction c WHERE c.session = s.id) + (SELECT"
                       " count(*) FROM point c WHERE c.session = s.id) ORDER BY s.id");
        // The ids are gathered first; sendSession prepares and writes journal statements of its
        // own while this list is walked.
        while (s.step().code == SQLITE_ROW)
            sessions.push_back(s.integer(0));
    }
    for (const std::int64_t id : sessions) {
        if (stopped())
            break;
        // True also for a live session, which sendSession counts as waiting itself.
        if (sendSession(db, id, report, cancel, progress))
            continue;
        ++report.waiting;
        if (!db.Ok())
            break; // the connection is gone: the next pass goes on from here
        // Refused by the server (told in problem): the other sessions and the protocols go all the same.
    }
    // A refused session does not hold the protocols back; a cancel or a broken connection does.
    if (!stopped() && db.Ok())
        sendProtocols(db, report);
    return report;
}

bool ServerSync::sendSession(Pq::Connection& db, std::int64_t id, SyncReport& report,
                             const std::atomic<bool>* cancel,
                             const std::function<void(std::int64_t)>& progress) {
    // Made the first time and kept, so a repeated pass meets ON CONFLICT (uuid) instead of adding
    // the session twice.
    const QString uuid = uuidOf("session", "id", QString::number(id));
    if (uuid.isEmpty()) {
        report.problem = QStringLiteral("Журнал недоступен: ") + j_.last().message;
        return false;
    }
    // Decides below whether the session is marked whole or stays waiting.
    const bool live = SessionLive(path_, id);
    // The session's own row first: its rows refer to it.
    const QByteArray select = QByteArray("SELECT ") + SessionColumns + " FROM session WHERE id = ?";
    auto s = j_.prepare(select.constData());
    if (s.bind(1, id).step().code != SQLITE_ROW)
        return true; // deleted meanwhile
    // $1 to $3 are the UUID, the laptop and the local id; the session's columns follow from $4, so
    // ten columns end at $13.
    std::vector<Pq::Param> values{uuid.toUtf8(), laptop_.toUtf8(), QByteArray::number(qint64(id))};
    for (int c = 0; c < s.columns(); ++c)
        values.push_back(ParamOf(s, c));
    QByteArray insert = QByteArray("INSERT INTO zevadav.session (uuid, laptop, local_id, ") + SessionColumns +
                        ") VALUES ($1, $2, $3";
    for (int c = 0; c < s.columns(); ++c)
        insert += ", $" + QByteArray::number(c + 4);
    // A session the server holds already is left as it is here; its changeable fields are updated
    // below.
    insert += ") ON CONFLICT (uuid) DO NOTHING";
    if (Pq::Failed(db.Exec(insert.constData(), values), &report.problem))
        return false;

    std::int64_t rows = 0, readings = 0, records = 0;
    // Readings and records add to rows and tell progress; the detail tables get no callback and a
    // total of their own, so report.rows counts readings and records only.
    bool sent = sendRows(db, Readings.name, id, uuid, readings, &report.problem, cancel, progress, rows) &&
                sendRows(db, Records.name, id, uuid, records, &report.problem, cancel, progress, rows);
    std::int64_t details = 0;
    for (const RowTable& t : Details) {
        std::int64_t n = 0, ignored = 0;
        // After the first failure the remaining tables are skipped and their n stays 0.
        sent = sent && sendRows(db, t.name, id, uuid, n, &report.problem, cancel, {}, ignored);
        details += n;
    }
    // Rows that did go are counted even when a later table failed.
    report.rows += rows;
    if (!sent)
        return false;
    // Its end and its facts as the journal has them now (a correction made after it was first sent), and
    // how many rows it had.
    QByteArray update = "UPDATE zevadav.session SET readings = $2, records = $3";
    // Builds "ended, clean, organisation, ..." in SessionLater's order; the SET list below uses
    // the same order, so each selected column meets its own name.
    QByteArray later;
    for (const char* c : SessionLater)
        later += QByteArray(later.isEmpty() ? "" : ", ") + c;
    auto now = j_.prepare((QByteArray("SELECT ") + later + " FROM session WHERE id = ?").constData());
    // The session was deleted between the two reads: nothing left to update or mark.
    if (now.bind(1, id).step().code != SQLITE_ROW)
        return true;
    // $1 is the UUID, $2 and $3 the counts the server now holds, and SessionLater[c] takes $(c +
    // 4).
    std::vector<Pq::Param> changed{uuid.toUtf8(), QByteArray::number(qint64(readings)),
                                   QByteArray::number(qint64(records))};
    for (int c = 0; c < now.columns(); ++c) {
        update += ", " + QByteArray(SessionLater[c]) + " = $" + QByteArray::number(c + 4);
        changed.push_back(ParamOf(now, c));
    }
    update += " WHERE uuid = $1";
    if (Pq::Failed(db.Exec(update.constData(), changed), &report.problem))
        return false;
    // Written last, once every table and the update went through; Pass compares these counts with
    // the journal to choose sessions, and whole = 0 for a live session keeps it chosen.
    auto mark =
        j_.prepare("INSERT OR REPLACE INTO session_sent (session, readings, records, details, whole, at)"
                   " VALUES (?, ?, ?, ?, ?, ?)");
    mark.bind(1, id).bind(2, readings).bind(3, records).bind(4, details).bind(5, live ? 0 : 1);
    mark.bind(6, Moment::FromDateTime(QDateTime::currentDateTime()).seconds).step();
    // A live session with nothing new counts as waiting but not as sent.
    if (rows > 0 || !live)
        ++report.sessionsSent;
    if (live)
        ++report.waiting;
    return true;
}

// Sends a session's rows of one table that the server does not hold yet, a chunk per COPY (each its own
// transaction), from the first number the server lacks; sent becomes how many rows the server holds. The
// key (session, n) refuses a row the server holds already: a chunk that meets one (another program sent
// meanwhile) is counted again from the server and sent from there.
bool ServerSync::sendRows(Pq::Connection& db, const char* table, std::int64_t session, const QString& uuid,
                          std::int64_t& sent, QString* why, const std::atomic<bool>* cancel,
                          const std::function<void(std::int64_t)>& progress, std::int64_t& total) {
    const RowTable& t = TableNamed(table);
    const QByteArray serverTable = QByteArray("zevadav.") + t.name;
    // The first n the server lacks: rows 0..41 held give 42, none give 0.
    const QByteArray count = "SELECT coalesce(max(n) + 1, 0) FROM " + serverTable + " WHERE session = $1";
    const QByteArray copy = "COPY " + serverTable + " (session, " + t.columns + ") FROM STDIN";
    const QByteArray id = uuid.toUtf8();
    // Reads the server's count into sent; used at the start and after a refused chunk.
    const auto held = [&] {
        const Pq::Result have = db.Exec(count.constData(), {id});
        if (Pq::Failed(have, why))
            return false;
        sent = have.Int(0, 0);
        return true;
    };
    if (!held())
        return false;
    auto s = j_.prepare((QByteArray("SELECT ") + t.columns + " FROM " + t.name +
                         " WHERE session = ? AND n >= ? ORDER BY n LIMIT ?")
                            .constData());
    // clashes counts refused chunks of this table; the third refusal gives up.
    for (int clashes = 0;;) {
        if (cancel && cancel->load())
            return false;
        QByteArray rows;
        int chunk = 0;
        std::int64_t last = sent - 1;
        // The one prepared statement serves every chunk, so it is reset before the new bindings.
        s.reset();
        // Reads from n = sent at most ChunkRows rows: sent 40000 reads 40000..59999.
        s.bind(1, session).bind(2, sent).bind(3, std::int64_t{ChunkRows});
        while (s.step().code == SQLITE_ROW) {
            AppendCopyRow(rows, id, s);
            // Column 0 is taken as the row's number, so sent becomes one past the last row copied.
            last = s.integer(0);
            ++chunk;
        }
        if (chunk == 0)
            return true;
        QString refused;
        // On a refusal with the connection still up, the server's count is read again and the loop
        // resends from there; a broken connection, a third refusal or a failed count ends the
        // table, with the refusal as why unless an earlier fault is already there.
        if (!db.Copy(copy.constData(), rows, &refused)) {
            if (!db.Ok() || ++clashes > 2 || !held()) {
                if (why && why->isEmpty())
                    *why = refused;
                return false;
            }
            continue;
        }
        sent = last + 1;
        total += chunk;
        if (progress)
            progress(total);
        // A short chunk means the journal had no more rows; a full one loops to look for more.
        if (chunk < ChunkRows)
            return true;
    }
}
