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
constexpr const char* SessionLater[] = {
    "ended", "clean", "organisation", "address", "workplace", "workplace_number", "profession", "period",
    "outside_temperature", "position", "measured_by", "serial_number", "certificate", "verified_to",
    "method", "length", "category", "outside_tenths", "outside_on", "data", "range_from", "range_to",
    "posture", "settle_minutes", "instruments", "point_facts"};

QByteArray Real(double v) {
    if (std::isnan(v))
        return QByteArrayLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    return QByteArray::number(v, 'g', 17);
}

// One row of the journal as a line of COPY's text form, after the session's UUID.
void AppendCopyRow(QByteArray& out, const QByteArray& uuid, const Sql::Statement& s) {
    out += uuid;
    for (int c = 0; c < s.columns(); ++c) {
        out += '\t';
        switch (s.type(c)) {
        case SQLITE_NULL: out += "\\N"; break;
        case SQLITE_INTEGER: out += QByteArray::number(static_cast<qint64>(s.integer(c))); break;
        case SQLITE_FLOAT: out += Real(s.real(c)); break;
        case SQLITE_BLOB: Pq::AppendCopyBytes(out, s.blob(c)); break;
        default: Pq::AppendCopyText(out, s.text(c).toUtf8());
        }
    }
    out += '\n';
}

bool Failed(const Pq::Result& r, QString* why) {
    if (r.Ok())
        return false;
    if (why && why->isEmpty())
        *why = r.Error();
    return true;
}

QString NewUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

Pq::Param ParamOf(const Sql::Statement& s, int column) {
    switch (s.type(column)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return QByteArray::number(static_cast<qint64>(s.integer(column)));
    case SQLITE_FLOAT: return Real(s.real(column));
    case SQLITE_BLOB: return QByteArrayLiteral("\\x") + s.blob(column).toHex();
    default: return s.text(column).toUtf8();
    }
}

bool ServerSync::openJournal(QString* why) {
    Sql::Result r = OpenBeside(j_, path_);
    if (r.ok()) {
        const auto version = j_.integer("PRAGMA user_version", &r);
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
    if (!laptop_.isEmpty())
        return laptop_;
    if (!openJournal(why))
        return {};
    if (const auto id = j_.text("SELECT value FROM laboratory WHERE key = 'laptop'"); id && !id->isEmpty())
        return laptop_ = *id;
    auto s = j_.prepare("INSERT OR IGNORE INTO laboratory (key, value) VALUES ('laptop', ?)");
    s.bind(1, NewUuid()).step();
    laptop_ = j_.text("SELECT value FROM laboratory WHERE key = 'laptop'").value_or(QString());
    if (laptop_.isEmpty() && why)
        *why = QStringLiteral("Журнал недоступен: ") + j_.last().message;
    return laptop_;
}

// The UUID of a session or protocol, made the first time it is sent and kept with it.
QString ServerSync::uuidOf(const char* table, const char* key, const QString& value) {
    const QByteArray select = QByteArray("SELECT uuid FROM ") + table + " WHERE " + key + " = ?";
    auto s = j_.prepare(select.constData());
    if (s.bind(1, value).step().code == SQLITE_ROW && !s.isNull(0) && !s.text(0).isEmpty())
        return s.text(0);
    const QByteArray update = QByteArray("UPDATE ") + table + " SET uuid = ? WHERE " + key + " = ? AND uuid IS NULL";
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
    const auto stopped = [cancel] { return cancel && cancel->load(); };
    const QString laptop = LaptopId(&report.problem);
    if (laptop.isEmpty())
        return report;
    const Pq::Result known =
        db.Exec("INSERT INTO zevadav.laptop (id, name) VALUES ($1, $2) ON CONFLICT (id) DO NOTHING",
                {laptop.toUtf8(), QSysInfo::machineHostName().toUtf8()});
    if (Failed(known, &report.problem))
        return report;
    if (!keepBlocks(db, &report.problem) || !sendRegister(db, &report.problem))
        return report;
    std::vector<std::int64_t> sessions;
    {
        auto s = j_.prepare("SELECT s.id FROM session s LEFT JOIN session_sent t ON t.session = s.id"
                            " WHERE t.whole IS NOT 1 OR t.readings <> coalesce((SELECT max(n) + 1 FROM reading r"
                            " WHERE r.session = s.id), 0) OR t.records <> coalesce((SELECT max(n) + 1 FROM record"
                            " r WHERE r.session = s.id), 0) OR t.details <> (SELECT count(*) FROM point_change c"
                            " WHERE c.session = s.id) + (SELECT count(*) FROM correction c WHERE c.session ="
                            " s.id) + (SELECT count(*) FROM fact_correction c WHERE c.session = s.id) + (SELECT"
                            " count(*) FROM point c WHERE c.session = s.id) ORDER BY s.id");
        while (s.step().code == SQLITE_ROW)
            sessions.push_back(s.integer(0));
    }
    for (const std::int64_t id : sessions) {
        if (stopped())
            break;
        if (!sendSession(db, id, report, cancel, progress))
            break; // the connection is gone or the server refused: the next pass goes on from here
    }
    if (!stopped() && report.problem.isEmpty())
        sendProtocols(db, report);
    return report;
}

bool ServerSync::sendSession(Pq::Connection& db, std::int64_t id, SyncReport& report,
                             const std::atomic<bool>* cancel, const std::function<void(std::int64_t)>& progress) {
    const QString uuid = uuidOf("session", "id", QString::number(id));
    if (uuid.isEmpty()) {
        report.problem = QStringLiteral("Журнал недоступен: ") + j_.last().message;
        return false;
    }
    const bool live = SessionLive(path_, id);
    // The session's own row first: its rows refer to it.
    const QByteArray select = QByteArray("SELECT ") + SessionColumns + " FROM session WHERE id = ?";
    auto s = j_.prepare(select.constData());
    if (s.bind(1, id).step().code != SQLITE_ROW)
        return true; // deleted meanwhile
    std::vector<Pq::Param> values{uuid.toUtf8(), laptop_.toUtf8(), QByteArray::number(qint64(id))};
    for (int c = 0; c < s.columns(); ++c)
        values.push_back(ParamOf(s, c));
    QByteArray insert = QByteArray("INSERT INTO zevadav.session (uuid, laptop, local_id, ") + SessionColumns +
                        ") VALUES ($1, $2, $3";
    for (int c = 0; c < s.columns(); ++c)
        insert += ", $" + QByteArray::number(c + 4);
    insert += ") ON CONFLICT (uuid) DO NOTHING";
    if (Failed(db.Exec(insert.constData(), values), &report.problem))
        return false;

    std::int64_t rows = 0, readings = 0, records = 0;
    bool sent = sendRows(db, Readings.name, id, uuid, readings, &report.problem, cancel, progress, rows) &&
                sendRows(db, Records.name, id, uuid, records, &report.problem, cancel, progress, rows);
    std::int64_t details = 0;
    for (const RowTable& t : Details) {
        std::int64_t n = 0, ignored = 0;
        sent = sent && sendRows(db, t.name, id, uuid, n, &report.problem, cancel, {}, ignored);
        details += n;
    }
    report.rows += rows;
    if (!sent)
        return false;
    // Its end and its facts as the journal has them now (a correction made after it was first sent), and
    // how many rows it had.
    QByteArray update = "UPDATE zevadav.session SET readings = $2, records = $3";
    QByteArray later;
    for (const char* c : SessionLater)
        later += QByteArray(later.isEmpty() ? "" : ", ") + c;
    auto now = j_.prepare((QByteArray("SELECT ") + later + " FROM session WHERE id = ?").constData());
    if (now.bind(1, id).step().code != SQLITE_ROW)
        return true;
    std::vector<Pq::Param> changed{uuid.toUtf8(), QByteArray::number(qint64(readings)),
                                   QByteArray::number(qint64(records))};
    for (int c = 0; c < now.columns(); ++c) {
        update += ", " + QByteArray(SessionLater[c]) + " = $" + QByteArray::number(c + 4);
        changed.push_back(ParamOf(now, c));
    }
    update += " WHERE uuid = $1";
    if (Failed(db.Exec(update.constData(), changed), &report.problem))
        return false;
    auto mark = j_.prepare("INSERT OR REPLACE INTO session_sent (session, readings, records, details, whole, at)"
                           " VALUES (?, ?, ?, ?, ?, ?)");
    mark.bind(1, id).bind(2, readings).bind(3, records).bind(4, details).bind(5, live ? 0 : 1);
    mark.bind(6, Moment::FromDateTime(QDateTime::currentDateTime()).seconds).step();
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
    const QByteArray count = "SELECT coalesce(max(n) + 1, 0) FROM " + serverTable + " WHERE session = $1";
    const QByteArray copy = "COPY " + serverTable + " (session, " + t.columns + ") FROM STDIN";
    const QByteArray id = uuid.toUtf8();
    const auto held = [&] {
        const Pq::Result have = db.Exec(count.constData(), {id});
        if (Failed(have, why))
            return false;
        sent = have.Int(0, 0);
        return true;
    };
    if (!held())
        return false;
    auto s = j_.prepare((QByteArray("SELECT ") + t.columns + " FROM " + t.name +
                         " WHERE session = ? AND n >= ? ORDER BY n LIMIT ?")
                            .constData());
    for (int clashes = 0;;) {
        if (cancel && cancel->load())
            return false;
        QByteArray rows;
        int chunk = 0;
        std::int64_t last = sent - 1;
        s.reset();
        s.bind(1, session).bind(2, sent).bind(3, std::int64_t{ChunkRows});
        while (s.step().code == SQLITE_ROW) {
            AppendCopyRow(rows, id, s);
            last = s.integer(0);
            ++chunk;
        }
        if (chunk == 0)
            return true;
        QString refused;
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
        if (chunk < ChunkRows)
            return true;
    }
}

bool ServerSync::sendRegister(Pq::Connection& db, QString* why) {
    const std::int64_t now = Moment::FromDateTime(QDateTime::currentDateTime()).seconds;
    auto customers = j_.prepare("SELECT id, name, address FROM customer WHERE sent IS NULL");
    std::vector<QString> done;
    while (customers.step().code == SQLITE_ROW) {
        if (Failed(db.Exec("INSERT INTO zevadav.customer (id, name, address) VALUES ($1, $2, $3)"
                           " ON CONFLICT (id) DO NOTHING",
                           {ParamOf(customers, 0), ParamOf(customers, 1), ParamOf(customers, 2)}),
                   why))
            return false;
        done.push_back(customers.text(0));
    }
    for (const QString& id : done)
        j_.prepare("UPDATE customer SET sent = ? WHERE id = ?").bind(1, now).bind(2, id).step();
    done.clear();
    auto places = j_.prepare("SELECT id, customer, name, number, profession, category, posture FROM workplace"
                             " WHERE sent IS NULL");
    while (places.step().code == SQLITE_ROW) {
        std::vector<Pq::Param> v;
        for (int c = 0; c < 7; ++c)
            v.push_back(ParamOf(places, c));
        if (Failed(db.Exec("BEGIN"), why))
            return false;
        bool ok = !Failed(db.Exec("INSERT INTO zevadav.workplace (id, customer, name, number, profession, category,"
                                  " posture) VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (id) DO NOTHING",
                                  v),
                          why);
        auto points = j_.prepare("SELECT n, number, description, height FROM workplace_point WHERE workplace = ?");
        points.bind(1, places.text(0));
        while (ok && points.step().code == SQLITE_ROW)
            ok = !Failed(db.Exec("INSERT INTO zevadav.workplace_point (workplace, n, number, description, height)"
                                 " VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
                                 {v[0], ParamOf(points, 0), ParamOf(points, 1), ParamOf(points, 2),
                                  ParamOf(points, 3)}),
                         why);
        if (!ok || Failed(db.Exec("COMMIT"), why)) {
            db.Exec("ROLLBACK");
            return false;
        }
        done.push_back(places.text(0));
    }
    for (const QString& id : done)
        j_.prepare("UPDATE workplace SET sent = ? WHERE id = ?").bind(1, now).bind(2, id).step();
    return true;
}

// The protocols written and not yet on the server. A number the server already holds for another
// protocol (typed by hand on two computers) stays waiting here and is told; nothing is overwritten.
void ServerSync::sendProtocols(Pq::Connection& db, SyncReport& report) {
    std::vector<QString> numbers;
    {
        auto s = j_.prepare("SELECT number FROM protocol WHERE sent IS NULL AND document IS NOT NULL"
                            " AND length(document) > 0 ORDER BY issued, number");
        while (s.step().code == SQLITE_ROW)
            numbers.push_back(s.text(0));
    }
    const std::int64_t now = Moment::FromDateTime(QDateTime::currentDateTime()).seconds;
    for (const QString& number : numbers) {
        const QString id = uuidOf("protocol", "number", number);
        auto s = j_.prepare("SELECT p.number, p.year, p.sequence, p.issued, p.workplace, p.file,"
                            " (SELECT uuid FROM session s WHERE s.id = p.session), p.replaces, p.data, p.facts,"
                            " p.spans, p.norms, p.inputs, p.document, p.workplace_id, p.class"
                            " FROM protocol p WHERE p.number = ?");
        if (id.isEmpty() || s.bind(1, number).step().code != SQLITE_ROW)
            continue;
        std::vector<Pq::Param> v{id.toUtf8(), laptop_.toUtf8()};
        for (int c = 0; c < s.columns(); ++c)
            v.push_back(ParamOf(s, c));
        const Pq::Result r = db.Exec(
            "INSERT INTO zevadav.protocol (id, laptop, number, year, sequence, issued, workplace, file, session,"
            " replaces, data, facts, spans, norms, inputs, document, workplace_id, class) VALUES ($1, $2, $3, $4,"
            " $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18) ON CONFLICT DO NOTHING",
            v);
        if (Failed(r, &report.problem))
            return;
        const Pq::Result whose = db.Exec("SELECT id FROM zevadav.protocol WHERE number = $1", {number.toUtf8()});
        if (Failed(whose, &report.problem))
            return;
        if (whose.Rows() == 1 && whose.Text(0, 0) == id) {
            j_.prepare("UPDATE protocol SET sent = ? WHERE number = ?").bind(1, now).bind(2, number).step();
            ++report.protocolsSent;
        } else {
            ++report.waiting;
            if (report.problem.isEmpty())
                report.problem = QStringLiteral("Протокол № %1 не отправлен: в реестре лаборатории этот номер уже "
                                                "у другого протокола")
                                     .arg(number);
        }
    }
}

// Keeps a few numbers of this year (and of the next in December) in hand for a time offline, and tells
// the server which numbers of its blocks were used.
bool ServerSync::keepBlocks(Pq::Connection& db, QString* why) {
    const QDate today = QDate::currentDate();
    std::vector<int> years{today.year()};
    if (today.month() == 12)
        years.push_back(today.year() + 1);
    for (const int year : years) {
        auto left = j_.prepare("SELECT coalesce(sum(last - next + 1), 0) FROM number_block WHERE year = ?"
                               " AND next <= last");
        if (left.bind(1, year).step().code != SQLITE_ROW || left.integer(0) >= KeepNumbers)
            continue;
        const Pq::Result b = db.Exec("SELECT block, first FROM zevadav.take_block($1, $2, $3)",
                                     {QByteArray::number(year), laptop_.toUtf8(), QByteArray::number(BlockSize)});
        if (Failed(b, why))
            return false;
        auto keep = j_.prepare("INSERT INTO number_block (id, year, first, last, next) VALUES (?, ?, ?, ?, ?)");
        const std::int64_t first = b.Int(0, 1);
        keep.bind(1, b.Int(0, 0)).bind(2, year).bind(3, first).bind(4, first + BlockSize - 1).bind(5, first);
        if (!keep.step().ok() && why)
            *why = QStringLiteral("Журнал недоступен: ") + j_.last().message; // the numbers stay unused
    }
    auto used = j_.prepare("SELECT id, year, first, next FROM number_block WHERE next > first AND"
                           " (reported IS NULL OR reported < next)");
    std::vector<std::pair<std::int64_t, std::int64_t>> reported;
    while (used.step().code == SQLITE_ROW) {
        QByteArray list = "{";
        auto numbers = j_.prepare("SELECT sequence FROM protocol WHERE year = ? AND sequence BETWEEN ? AND ?"
                                  " ORDER BY sequence");
        numbers.bind(1, used.integer(1)).bind(2, used.integer(2)).bind(3, used.integer(3) - 1);
        while (numbers.step().code == SQLITE_ROW)
            list += (list.size() > 1 ? "," : "") + QByteArray::number(qint64(numbers.integer(0)));
        list += "}";
        if (Failed(db.Exec("SELECT zevadav.report_block($1, $2, $3)",
                           {QByteArray::number(qint64(used.integer(0))), laptop_.toUtf8(), list}),
                   why))
            return false;
        reported.emplace_back(used.integer(0), used.integer(3));
    }
    for (const auto& [block, next] : reported)
        j_.prepare("UPDATE number_block SET reported = ? WHERE id = ?").bind(1, next).bind(2, block).step();
    return true;
}
