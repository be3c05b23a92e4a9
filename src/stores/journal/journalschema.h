#pragma once
#include "session/measurementrun.h"
#include "journal/sqlite.h"
#include <cstdint>

// The journal's storage and its documented views. The tables are compact and private to the program
// (times as whole seconds, values as whole tenths); the views are what anyone may query, and stay as
// documented whatever the tables become.
namespace JournalSchema {

// The version this program writes, in PRAGMA user_version; 0 is a file without tables.
int CurrentVersion();
// Brings an open file from its version to the current one (or to toVersion), one step (n to n + 1) at a
// time, each in a transaction of its own with the version it reaches.
Sql::Result Migrate(Sql::Connection& db, int fromVersion, int toVersion = CurrentVersion());

// Times are kept as a Moment's seconds (the computer's local wall clock since 1970-01-01T00:00:00):
// strftime(..., 'unixepoch') without 'localtime' gives the time back as it was shown.

// The nine values of a reading or record in the storage's and the views' column order: RH, tв, tш, tвт,
// tтр, tрад, W, THC, WBGT.
inline constexpr HeldRow::Column ValueOrder[] = {HeldRow::RH,  HeldRow::Tv,  HeldRow::Tsh,
                                                 HeldRow::Tvt, HeldRow::Ttr, HeldRow::Trad,
                                                 HeldRow::W,   HeldRow::THC, HeldRow::WBGT};

// A span credited to a point, under the next number of its session: ?1 session, ?2 rows (0 readings, 1
// records), ?3 from, ?4 to, ?5 the point's number in the session, ?6 when, ?7 by whom.
inline constexpr const char* InsertCorrection =
    "INSERT INTO correction (session, n, rows, t_from, t_to, point, made, made_by)"
    " VALUES (?1, coalesce((SELECT max(n) + 1 FROM correction WHERE session = ?1), 0), ?2, ?3, ?4, ?5, ?6, "
    "?7)";
void BindCorrection(Sql::Statement& s, std::int64_t session, const PointAssignment& a, std::int64_t point);

// The version that brought a column of the session's facts.
inline int FactColumnSince(const QString& column) {
    for (const char* late : {"category", "outside_tenths", "outside_on", "data", "range_from", "range_to", "posture",
                             "settle_minutes", "instruments", "point_facts"})
        if (column == QLatin1String(late))
            return 6;
    return 2;
}
// The session's facts bound as ?1 to ?23 of an UPDATE of them, in the order of FactColumns.
void BindFacts(Sql::Statement& s, const SessionFacts& f);
// The facts of a session read back from those columns, in that order from column first.
SessionFacts ReadFacts(const Sql::Statement& s, int first);
inline constexpr const char* FactColumns =
    "organisation, address, workplace, workplace_number, profession, period, outside_temperature, position,"
    " measured_by, serial_number, certificate, verified_to, method, category, outside_tenths, outside_on,"
    " data, range_from, range_to, posture, settle_minutes, instruments, point_facts";

// One changed fact of an explicit correction, under the next number of its session: ?1 session, ?2 fact,
// ?3 caption, ?4 before, ?5 after, ?6 when, ?7 by whom.
inline constexpr const char* InsertFactCorrection =
    "INSERT INTO fact_correction (session, n, fact, caption, before, after, made, made_by)"
    " VALUES (?1, coalesce((SELECT max(n) + 1 FROM fact_correction WHERE session = ?1), 0), ?2, ?3, ?4, ?5,"
    " ?6, ?7)";
void BindFactCorrection(Sql::Statement& s, std::int64_t session, const SessionFacts::Change& change,
                        const FactCorrection& made);

} // namespace JournalSchema
