#include "journal/journalschema.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <string>
#include <vector>

namespace JournalSchema {
namespace {
// The values of a reading or record in whole tenths, in the order of the views. Declared INTEGER only: a
// value that is no whole number (infinity) stays a real number.
const std::string Values = "rh INTEGER, tv INTEGER, tsh INTEGER, tvt INTEGER, ttr INTEGER, trad INTEGER, "
                           "w INTEGER, thc INTEGER, wbgt INTEGER";
const std::string ValuesShown =
    "rh / 10.0 AS rh, tv / 10.0 AS t_air, tsh / 10.0 AS t_globe, tvt / 10.0 AS t_wet, "
    "ttr / 10.0 AS t_dew, trad / 10.0 AS t_rad, w / 10.0 AS w, thc / 10.0 AS thc, "
    "wbgt / 10.0 AS wbgt";
std::string Iso(const char* column) {
    return std::string("strftime('%Y-%m-%dT%H:%M:%S', ") + column + ", 'unixepoch')";
}

// Version 0 to 1: sessions, readings and records. A reading or record is keyed by its session and its
// number in that session (no rowid, no further index): a session's rows lie together, appends go to the
// end, and a session's count is its largest number plus one.
std::string ToVersion1() {
    return "CREATE TABLE session ("
           " id INTEGER PRIMARY KEY,"
           " started INTEGER NOT NULL,"
           " ended INTEGER," // NULL while the run lasts, and after a run that did not end normally
           " clean INTEGER," // NULL while the run lasts; 1 ended normally, 0 did not
           " model TEXT, config TEXT, port TEXT);"
           "CREATE TABLE reading ("
           " session INTEGER NOT NULL, n INTEGER NOT NULL, t INTEGER NOT NULL, " +
           Values +
           ", PRIMARY KEY (session, n)) WITHOUT ROWID;"
           "CREATE TABLE record ("
           " session INTEGER NOT NULL, n INTEGER NOT NULL, download INTEGER NOT NULL, address INTEGER NOT "
           "NULL,"
           " minute INTEGER, hour INTEGER, year INTEGER, month INTEGER, day INTEGER, raw BLOB NOT NULL, " +
           Values +
           ", PRIMARY KEY (session, n)) WITHOUT ROWID;"
           "CREATE VIEW sessions AS SELECT id, " +
           Iso("started") + " AS started_at, " + Iso("ended") +
           " AS ended_at, clean, model, port FROM session ORDER BY id;"
           "CREATE VIEW readings AS SELECT session, " +
           Iso("t") + " AS taken_at, " + ValuesShown +
           " FROM reading ORDER BY session, n;"
           "CREATE VIEW records AS SELECT session, download, address,"
           " printf('%04d-%02d-%02dT%02d:%02d', 2000 + year, month, day, hour, minute) AS stamp, " +
           ValuesShown + ", raw FROM record ORDER BY session, n;";
}

// The measurement's identity kept with a session, as the program names its fields and the views show them.
const char* const IdentityColumns[] = {
    "organisation", "address",       "workplace",           "workplace_number",
    "profession",   "period",        "outside_temperature", "position",
    "measured_by",  "serial_number", "certificate",         "verified_to",
    "method"};

// Version 1 to 2: the measurement's identity with each session (the last one in force while it ran), the
// points and heights it measured at, and the point of every reading and record. The views keep their
// columns in their places and gain these at their end; rows of version 1 have no point (NULL).
std::string ToVersion2() {
    std::string sql;
    std::string identity;
    for (const char* column : IdentityColumns) {
        sql += std::string("ALTER TABLE session ADD COLUMN ") + column + " TEXT;";
        identity += std::string(", ") + column;
    }
    return sql +
           "CREATE TABLE point ("
           " session INTEGER NOT NULL, n INTEGER NOT NULL, number TEXT, description TEXT, height TEXT,"
           " PRIMARY KEY (session, n)) WITHOUT ROWID;"
           "ALTER TABLE reading ADD COLUMN point INTEGER;"
           "ALTER TABLE record ADD COLUMN point INTEGER;"
           "DROP VIEW sessions; DROP VIEW readings; DROP VIEW records;"
           "CREATE VIEW sessions AS SELECT id, " +
           Iso("started") + " AS started_at, " + Iso("ended") + " AS ended_at, clean, model, port" +
           identity +
           " FROM session ORDER BY id;"
           "CREATE VIEW readings AS SELECT r.session AS session, " +
           Iso("t") + " AS taken_at, " + ValuesShown +
           ", p.number AS point, p.description AS point_description, p.height AS height"
           " FROM reading r LEFT JOIN point p ON p.session = r.session AND p.n = r.point ORDER BY r.session, "
           "r.n;"
           "CREATE VIEW records AS SELECT r.session AS session, download, address,"
           " printf('%04d-%02d-%02dT%02d:%02d', 2000 + year, month, day, hour, minute) AS stamp, " +
           ValuesShown +
           ", raw, p.number AS point, p.description AS point_description, p.height AS height"
           " FROM record r LEFT JOIN point p ON p.session = r.session AND p.n = r.point ORDER BY r.session, "
           "r.n;";
}

// Version 2 to 3: points that are true. The moment of every change of the point in force; the spans of
// readings or records credited to a point afterwards (records are downloaded with no point, and a value
// credited to the wrong point can be moved), with who did it and when, kept beside the original points,
// which never change. A record keeps its moment too (the stamp's, computed for the rows already there),
// so that a span can be matched in the views. The views gain, at their end, the point each value is
// credited to after the corrections.
std::string ToVersion3() {
    const std::string stampSeconds =
        "CAST(strftime('%s', printf('%04d-%02d-%02d %02d:%02d', 2000 + year, month, day, hour, minute))"
        " AS INTEGER)";
    const auto corrected = [](const char* rows, const char* time) {
        return std::string(
                   "coalesce((SELECT c.point FROM correction c WHERE c.session = r.session AND c.rows = ") +
               rows + " AND " + time + " BETWEEN c.t_from AND c.t_to ORDER BY c.n DESC LIMIT 1), r.point)";
    };
    const std::string correctedColumns = ", q.number AS corrected_point, q.description AS "
                                         "corrected_point_description, q.height AS corrected_height";
    return "CREATE TABLE point_change ("
           " session INTEGER NOT NULL, n INTEGER NOT NULL, t INTEGER NOT NULL, point INTEGER NOT NULL,"
           " PRIMARY KEY (session, n)) WITHOUT ROWID;"
           "CREATE TABLE correction ("
           " session INTEGER NOT NULL, n INTEGER NOT NULL, rows INTEGER NOT NULL," // 0 readings, 1 records
           " t_from INTEGER NOT NULL, t_to INTEGER NOT NULL, point INTEGER NOT NULL, made INTEGER NOT NULL,"
           " made_by TEXT, PRIMARY KEY (session, n)) WITHOUT ROWID;"
           "ALTER TABLE record ADD COLUMN t INTEGER;"
           "UPDATE record SET t = " +
           stampSeconds +
           ";"
           "DROP VIEW readings; DROP VIEW records;"
           "CREATE VIEW readings AS SELECT r.session AS session, " +
           Iso("r.t") + " AS taken_at, " + ValuesShown +
           ", p.number AS point, p.description AS point_description, p.height AS height" + correctedColumns +
           " FROM reading r LEFT JOIN point p ON p.session = r.session AND p.n = r.point"
           " LEFT JOIN point q ON q.session = r.session AND q.n = " +
           corrected("0", "r.t") +
           " ORDER BY r.session, r.n;"
           "CREATE VIEW records AS SELECT r.session AS session, download, address,"
           " printf('%04d-%02d-%02dT%02d:%02d', 2000 + year, month, day, hour, minute) AS stamp, " +
           ValuesShown + ", raw, p.number AS point, p.description AS point_description, p.height AS height" +
           correctedColumns +
           " FROM record r LEFT JOIN point p ON p.session = r.session AND p.n = r.point"
           " LEFT JOIN point q ON q.session = r.session AND q.n = " +
           corrected("1", "r.t") +
           " ORDER BY r.session, r.n;"
           "CREATE VIEW point_changes AS SELECT c.session AS session, " +
           Iso("c.t") +
           " AS changed_at,"
           " p.number AS point, p.description AS point_description, p.height AS height"
           " FROM point_change c LEFT JOIN point p ON p.session = c.session AND p.n = c.point"
           " ORDER BY c.session, c.n;"
           "CREATE VIEW corrections AS SELECT c.session AS session,"
           " CASE c.rows WHEN 0 THEN 'readings' ELSE 'records' END AS data, " +
           Iso("c.t_from") + " AS from_time, " + Iso("c.t_to") +
           " AS to_time, p.number AS point, p.description AS point_description,"
           " p.height AS height, " +
           Iso("c.made") +
           " AS made_at, c.made_by AS made_by"
           " FROM correction c LEFT JOIN point p ON p.session = c.session AND p.n = c.point"
           " ORDER BY c.session, c.n;";
}

// Version 3 to 4: the numbers of the protocols given out, so that none is given twice: the number as
// written, its year and sequence where it is of the form "2026-014", when its report was written, for
// which workplace and into which file. The view lists them in the order they were given.
std::string ToVersion4() {
    return "CREATE TABLE protocol ("
           " number TEXT PRIMARY KEY, year INTEGER, sequence INTEGER, issued INTEGER NOT NULL,"
           " workplace TEXT, file TEXT) WITHOUT ROWID;"
           "CREATE VIEW protocols AS SELECT number, " +
           Iso("issued") + " AS issued_at, workplace, file FROM protocol ORDER BY issued, number;";
}

// Version 4 to 5: times that a clock set back or forward does not move. A session's length from its start
// to its normal end, in whole seconds, and a reading's time since the session's first reading, in
// milliseconds, both on a steady clock; the wall-clock times stay as they were. The sessions view gains
// the length as duration; rows written before this step have neither (NULL).
std::string ToVersion5() {
    std::string identity;
    for (const char* column : IdentityColumns)
        identity += std::string(", ") + column;
    return "ALTER TABLE session ADD COLUMN length INTEGER;"
           "ALTER TABLE reading ADD COLUMN since INTEGER;"
           "DROP VIEW sessions;"
           "CREATE VIEW sessions AS SELECT id, " +
           Iso("started") + " AS started_at, " + Iso("ended") + " AS ended_at, clean, model, port" +
           identity + ", length AS duration FROM session ORDER BY id;";
}

// Version 5 to 6: a session's facts, kept as they were when measured and read back the same: the category
// of work, the outside temperature as a number with its day, which values its assessment takes (the
// readings or the records, and a part of the day); the explicit corrections of a session's facts, with who
// made them and when; and what each protocol was issued from (its session, the facts, the spans and the
// norms file's text, and the document itself, so that it is produced again word for word), with the
// protocol it replaces. The views gain these at their end.
std::string ToVersion6() {
    std::string identity;
    for (const char* column : IdentityColumns)
        identity += std::string(", ") + column;
    // A record's globe temperature as measured, in tenths, from its bytes 6 and 7 (high byte first,
    // signed): an earlier version kept the air's where the globe's was below it.
    std::string digits;
    for (int k = 1; k <= 4; ++k)
        digits += std::string(k > 1 ? " + " : "") + "(instr('0123456789ABCDEF', substr(hex(substr(raw, 7, 2)), " +
                  std::to_string(k) + ", 1)) - 1) * " + std::to_string(1 << (4 * (4 - k)));
    const std::string measured = "(CASE WHEN (" + digits + ") >= 32768 THEN (" + digits + ") - 65536 ELSE (" +
                                 digits + ") END)";
    return "UPDATE record SET tsh = " + measured + " WHERE length(raw) = 16 AND tsh = tv AND " + measured +
           " < tv;"
           "ALTER TABLE session ADD COLUMN category TEXT;"
           "ALTER TABLE session ADD COLUMN outside_tenths INTEGER;"
           "ALTER TABLE session ADD COLUMN outside_on TEXT;"
           "ALTER TABLE session ADD COLUMN data TEXT;" // 'readings' or 'records'
           "ALTER TABLE session ADD COLUMN range_from INTEGER;" // seconds of the day; NULL: every value
           "ALTER TABLE session ADD COLUMN range_to INTEGER;"
           "ALTER TABLE session ADD COLUMN posture TEXT;" // 'standing' or 'sitting'
           "ALTER TABLE session ADD COLUMN settle_minutes INTEGER;"
           "ALTER TABLE session ADD COLUMN instruments TEXT;" // JSON: other instruments
           "ALTER TABLE session ADD COLUMN point_facts TEXT;" // JSON: irradiation and entered values
           "CREATE TABLE fact_correction ("
           " session INTEGER NOT NULL, n INTEGER NOT NULL, fact TEXT NOT NULL, caption TEXT,"
           " before TEXT, after TEXT, made INTEGER NOT NULL, made_by TEXT,"
           " PRIMARY KEY (session, n)) WITHOUT ROWID;"
           "ALTER TABLE protocol ADD COLUMN session INTEGER;"
           "ALTER TABLE protocol ADD COLUMN replaces TEXT;"
           "ALTER TABLE protocol ADD COLUMN data TEXT;"
           "ALTER TABLE protocol ADD COLUMN facts TEXT;"  // JSON
           "ALTER TABLE protocol ADD COLUMN spans TEXT;"  // JSON
           "ALTER TABLE protocol ADD COLUMN norms TEXT;"  // the norms file's text
           "ALTER TABLE protocol ADD COLUMN inputs TEXT;" // a digest of what it was issued from
           "ALTER TABLE protocol ADD COLUMN document BLOB;"
           "DROP VIEW sessions;"
           "CREATE VIEW sessions AS SELECT id, " +
           Iso("started") + " AS started_at, " + Iso("ended") + " AS ended_at, clean, model, port" + identity +
           ", length AS duration, category, outside_tenths / 10.0 AS outside_air, outside_on, data,"
           " CASE WHEN range_from IS NULL THEN NULL ELSE printf('%02d:%02d', range_from / 3600,"
           " range_from / 60 % 60) END AS time_from,"
           " CASE WHEN range_to IS NULL THEN NULL ELSE printf('%02d:%02d', range_to / 3600, range_to / 60 % 60)"
           " END AS time_to, posture, settle_minutes, instruments, point_facts FROM session ORDER BY id;"
           "CREATE VIEW fact_corrections AS SELECT session, fact, caption, before, after, " +
           Iso("made") +
           " AS made_at, made_by FROM fact_correction ORDER BY session, n;"
           "DROP VIEW protocols;"
           "CREATE VIEW protocols AS SELECT number, " +
           Iso("issued") + " AS issued_at, workplace, file, session, replaces, data FROM protocol"
                           " ORDER BY issued, number;";
}

// Version 6 to 7: the laboratory's register of workplaces: its customers, their workplaces (found by the
// customer's name, the workplace's name and number) and the points each is measured at, each under a UUID
// that stays with it wherever the register is kept; and with each protocol the workplace it was issued for
// and the class of working conditions it gave, so that the next protocol of that workplace can name it.
std::string ToVersion7() {
    return "CREATE TABLE customer ("
           " id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, address TEXT) WITHOUT ROWID;"
           "CREATE TABLE workplace ("
           " id TEXT PRIMARY KEY, customer TEXT NOT NULL, name TEXT NOT NULL, number TEXT NOT NULL,"
           " profession TEXT, category TEXT, posture TEXT, UNIQUE (customer, name, number)) WITHOUT ROWID;"
           "CREATE TABLE workplace_point ("
           " workplace TEXT NOT NULL, n INTEGER NOT NULL, number TEXT, description TEXT, height TEXT,"
           " PRIMARY KEY (workplace, n)) WITHOUT ROWID;"
           "ALTER TABLE protocol ADD COLUMN workplace_id TEXT;"
           "ALTER TABLE protocol ADD COLUMN class TEXT;"
           "CREATE INDEX protocol_workplace ON protocol (workplace_id);"
           "CREATE VIEW customers AS SELECT id, name, address FROM customer ORDER BY name;"
           "CREATE VIEW workplaces AS SELECT w.id AS id, c.id AS customer_id, c.name AS customer, w.name AS "
           "name,"
           " w.number AS number, w.profession AS profession, w.category AS category, w.posture AS posture"
           " FROM workplace w JOIN customer c ON c.id = w.customer ORDER BY c.name, w.name, w.number;"
           "CREATE VIEW workplace_points AS SELECT workplace, number, description, height FROM "
           "workplace_point"
           " ORDER BY workplace, n;"
           "DROP VIEW protocols;"
           "CREATE VIEW protocols AS SELECT number, " +
           Iso("issued") +
           " AS issued_at, workplace, file, session, replaces, data, workplace_id, class"
           " FROM protocol ORDER BY issued, number;";
}

// Version 7 to 8: what has gone to the laboratory's server. Each session and protocol has a UUID once it
// is first sent (made then; a resend finds it there); how much of each session the server is known to hold
// (its rows of each kind counted when last sent, and whether it was whole: ended and everything there); the
// protocols and the register's rows on the server; this computer's own UUID; and the blocks of protocol
// numbers the server gave this computer for its time offline, with the next one to use; and the protocols
// other computers of the laboratory issued for a workplace, as the server told (so that a protocol names the
// last one of its workplace wherever that was issued).
std::string ToVersion8() {
    return "ALTER TABLE session ADD COLUMN uuid TEXT;"
           "ALTER TABLE protocol ADD COLUMN uuid TEXT;"
           "ALTER TABLE protocol ADD COLUMN sent INTEGER;"
           "ALTER TABLE customer ADD COLUMN sent INTEGER;"
           "ALTER TABLE workplace ADD COLUMN sent INTEGER;"
           "CREATE TABLE session_sent ("
           " session INTEGER PRIMARY KEY, readings INTEGER NOT NULL, records INTEGER NOT NULL,"
           " details INTEGER NOT NULL, whole INTEGER NOT NULL, at INTEGER NOT NULL);"
           "CREATE TABLE laboratory (key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
           "CREATE TABLE number_block ("
           " id INTEGER PRIMARY KEY, year INTEGER NOT NULL, first INTEGER NOT NULL, last INTEGER NOT NULL,"
           " next INTEGER NOT NULL, reported INTEGER);"
           "CREATE TABLE laboratory_protocol ("
           " number TEXT PRIMARY KEY, issued INTEGER NOT NULL, workplace_id TEXT, class TEXT, engineer TEXT,"
           " laptop TEXT) WITHOUT ROWID;"
           "CREATE VIEW sessions_sent AS SELECT s.id AS session, s.uuid AS uuid, t.readings AS readings,"
           " t.records AS records, t.whole AS whole, " +
           Iso("t.at") + " AS sent_at FROM session s LEFT JOIN session_sent t ON t.session = s.id ORDER BY s.id;";
}

// Step n takes a file from version n to n + 1. A later version appends its step; a step never changes.
const std::vector<std::string>& Steps() {
    static const std::vector<std::string> steps{ToVersion1(), ToVersion2(), ToVersion3(), ToVersion4(),
                                                ToVersion5(), ToVersion6(), ToVersion7(), ToVersion8()};
    return steps;
}
} // namespace

void BindCorrection(Sql::Statement& s, std::int64_t session, const PointAssignment& a, std::int64_t point) {
    s.bind(1, session).bind(2, a.rows == PointAssignment::Rows::Readings ? 0 : 1);
    s.bind(3, a.from.seconds).bind(4, a.to.seconds).bind(5, point).bind(6, a.made.seconds).bind(7, a.by);
}

void BindFacts(Sql::Statement& s, const SessionFacts& f) {
    s.bind(1, f.organisation).bind(2, f.address).bind(3, f.workplace).bind(4, f.workplaceNumber);
    s.bind(5, f.profession).bind(6, PeriodName(f.period));
    s.bind(7, f.outsideTenths ? TenthsText(*f.outsideTenths, RussianUsage()) : QString());
    s.bind(8, f.position).bind(9, f.measuredBy).bind(10, f.serialNumber).bind(11, f.certificate);
    s.bind(12, f.verifiedTo.isValid() ? f.verifiedTo.toString(Qt::ISODate) : QString());
    s.bind(13, f.method).bind(14, CategoryKeys()[std::min(f.category, CategoryCount - 1)]);
    if (f.outsideTenths)
        s.bind(15, std::int64_t{*f.outsideTenths});
    else
        s.bindNull(15);
    s.bind(16, f.outsideOn.isValid() ? f.outsideOn.toString(Qt::ISODate) : QString());
    s.bind(17, f.data == DataKind::Logger ? QStringLiteral("records") : QStringLiteral("readings"));
    if (f.range)
        s.bind(18, std::int64_t{f.range->from}).bind(19, std::int64_t{f.range->to});
    else
        s.bindNull(18).bindNull(19);
    s.bind(20, f.posture == WorkingPosture::Sitting ? QStringLiteral("sitting") : QStringLiteral("standing"));
    s.bind(21, std::int64_t{f.settleMinutes});
    s.bind(22, QString::fromUtf8(QJsonDocument(InstrumentsJson(f.instruments)).toJson(QJsonDocument::Compact)));
    s.bind(23, QString::fromUtf8(QJsonDocument(PointFactsJson(f.pointFacts)).toJson(QJsonDocument::Compact)));
}

SessionFacts ReadFacts(const Sql::Statement& s, int c) {
    SessionFacts f;
    QString* texts[] = {&f.organisation, &f.address, &f.workplace, &f.workplaceNumber, &f.profession};
    for (int i = 0; i < 5; ++i)
        *texts[i] = s.text(c + i);
    f.period = PeriodOf(s.text(c + 5)).value_or(Period::Warm);
    if (!s.isNull(c + 14))
        f.outsideTenths = static_cast<std::int32_t>(s.integer(c + 14));
    else if (const auto typed = OutsideTemperature(s.text(c + 6))) // kept as typed by an earlier version
        f.outsideTenths = Tenths(*typed);
    f.position = s.text(c + 7);
    f.measuredBy = s.text(c + 8);
    f.serialNumber = s.text(c + 9);
    f.certificate = s.text(c + 10);
    f.verifiedTo = QDate::fromString(s.text(c + 11), Qt::ISODate);
    if (!s.isNull(c + 12))
        f.method = s.text(c + 12);
    for (std::size_t k = 0; k < CategoryCount; ++k)
        if (s.text(c + 13) == CategoryKeys()[k])
            f.category = k;
    f.outsideOn = QDate::fromString(s.text(c + 15), Qt::ISODate);
    f.data = s.text(c + 16) == QLatin1String("records") ? DataKind::Logger : DataKind::Live;
    if (!s.isNull(c + 17) && !s.isNull(c + 18))
        f.range = TimeOfDayRange{static_cast<std::int32_t>(s.integer(c + 17)),
                                 static_cast<std::int32_t>(s.integer(c + 18))};
    f.posture = s.text(c + 19) == QLatin1String("sitting") ? WorkingPosture::Sitting : WorkingPosture::Standing;
    if (!s.isNull(c + 20))
        f.settleMinutes = static_cast<int>(s.integer(c + 20));
    f.instruments = InstrumentsFromJson(QJsonDocument::fromJson(s.text(c + 21).toUtf8()).array());
    f.pointFacts = PointFactsFromJson(QJsonDocument::fromJson(s.text(c + 22).toUtf8()).array());
    return f;
}

void BindFactCorrection(Sql::Statement& s, std::int64_t session, const SessionFacts::Change& change,
                        const FactCorrection& made) {
    s.bind(1, session).bind(2, change.key).bind(3, change.caption).bind(4, change.before).bind(5, change.after);
    s.bind(6, made.made.seconds).bind(7, made.by);
}

int CurrentVersion() {
    return static_cast<int>(Steps().size());
}

Sql::Result Migrate(Sql::Connection& db, int fromVersion, int toVersion) {
    for (int version = fromVersion; version < std::min(toVersion, CurrentVersion()); ++version) {
        Sql::Result r = db.exec("BEGIN IMMEDIATE");
        if (r.ok())
            r = db.exec(Steps()[static_cast<std::size_t>(version)].c_str());
        if (r.ok())
            r = db.exec(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
        if (r.ok())
            r = db.exec("COMMIT");
        if (!r.ok()) {
            db.exec("ROLLBACK");
            return r;
        }
    }
    return {};
}

} // namespace JournalSchema
