#include "journal/journalschema.h"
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

// Step n takes a file from version n to n + 1. A later version appends its step; a step never changes.
const std::vector<std::string>& Steps() {
    static const std::vector<std::string> steps{ToVersion1(), ToVersion2(), ToVersion3(), ToVersion4(),
                                                ToVersion5()};
    return steps;
}
} // namespace

void BindCorrection(Sql::Statement& s, std::int64_t session, const PointAssignment& a, std::int64_t point) {
    s.bind(1, session).bind(2, a.rows == PointAssignment::Rows::Readings ? 0 : 1);
    s.bind(3, a.from.seconds).bind(4, a.to.seconds).bind(5, point).bind(6, a.made.seconds).bind(7, a.by);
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
