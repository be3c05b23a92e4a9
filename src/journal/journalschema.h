#pragma once
#include "journal/sqlite.h"
#include <QDateTime>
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

// Times are the computer's local wall-clock time, kept as whole seconds since 1970-01-01T00:00:00 of that
// clock: strftime(..., 'unixepoch') without 'localtime' gives the time back as it was shown.
std::int64_t LocalSeconds(const QDateTime& local);
std::int64_t LocalSeconds(std::int32_t julianDay, std::int32_t secondOfDay);
QDateTime FromLocalSeconds(std::int64_t seconds);
// The Julian day and second of day of a time kept so.
std::int32_t JulianDayOf(std::int64_t seconds);
std::int32_t SecondOfDayOf(std::int64_t seconds);

} // namespace JournalSchema
