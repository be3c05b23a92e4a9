#pragma once
#include "journal/sqlite.h"
#include "session/points.h"
#include "session/sessionstore.h"
#include <array>
#include <cstdint>
#include <functional>

// Opens the journal's file for reading beside a program that writes it, and begins one read transaction:
// what is read until COMMIT is one moment of the file. Read only (the log lets both work, and a reader never
// holds the writer), or as a file nobody changes where its folder cannot be written and no program has it
// open. Never creates a file. version: the file's PRAGMA user_version.
Sql::Result BeginJournalRead(Sql::Connection& db, const QString& path, int* version);

// One value as the journal keeps it: whole tenths, a real number of tenths (infinity, or past what whole
// tenths hold), or none.
struct KeptValue {
    enum class Kind : std::uint8_t { None, Tenths, Real };
    Kind kind = Kind::None;
    std::int64_t tenths = 0;
    double real = 0; // tenths, when Real
    // As the program holds it once read back.
    float held() const;
};

// A reading or a record of a session as the journal keeps it, with the point it is credited to after the
// spans given since (the last span that covers its time wins).
struct JournalRow {
    enum class Kind { Reading, Record };
    Kind kind = Kind::Reading;
    std::int64_t n = 0;                           // its place among the session's readings or records, from 0
    Moment at;                                    // a reading's wall clock, a record's stamp
    const MeasurementPoint* point = nullptr;      // never null while handed over
    bool corrected = false;                       // a span moved it away from the point it was taken at
    std::array<KeptValue, HeldRow::Count> values; // in the journal's order (JournalSchema::ValueOrder)
};

// Every reading and record of a session, one at a time, straight from the file: nothing of the session
// is held but its points and spans, so a session of any length is read in the same memory. One read
// transaction: the rows of one moment of the file, while the writer goes on committing beside it.
class JournalRows {
public:
    explicit JournalRows(const QString& path) : path_(path) {}
    // The readings in order, then the records; row returns false to stop (the result is then Interrupted).
    StoreResult Read(std::int64_t session, const std::function<bool(const JournalRow&)>& row);

private:
    QString path_;
};
