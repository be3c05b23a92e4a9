#pragma once

// The tables of a session as both the journal and the register name them: the session's own columns,
// and its rows, each table with the columns that both sides name alike (the session's own id is the
// journal's; the server keys by the session's UUID). Sending and fetching read the same lists, so that a
// column added to one is added to both.
namespace ServerTables {

struct RowTable {
    const char* name;
    const char* columns; // the row's number n first
};
inline constexpr RowTable Readings{"reading",
                                   "n, t, since, point, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt"};
inline constexpr RowTable Records{"record",
                                  "n, download, address, minute, hour, year, month, day, raw, rh, tv, "
                                  "tsh, tvt, ttr, trad, w, thc, wbgt, point, t"};
inline constexpr RowTable Details[] = {{"point", "n, number, description, height"},
                                       {"point_change", "n, t, point"},
                                       {"correction", "n, rows, t_from, t_to, point, made, made_by"},
                                       {"fact_correction", "n, fact, caption, before, after, made, made_by"}};

inline constexpr const char* SessionColumns =
    "started, ended, clean, model, config, port, organisation, address, workplace, workplace_number,"
    " profession, period, outside_temperature, position, measured_by, serial_number, certificate, "
    "verified_to,"
    " method, length, category, outside_tenths, outside_on, data, range_from, range_to, posture,"
    " settle_minutes, instruments, point_facts";

} // namespace ServerTables
