#pragma once
#include "session/measurementrun.h"
#include <cstdint>
#include <variant>

// The run ends normally ("Выход" or the main window closed): the wall clock then, and how long the session
// lasted by a steady clock, which setting the wall clock does not move.
struct SessionEnd {
    Moment ended;
    std::int64_t lengthSeconds = 0;
};
// A point and height the session measures at, under its index in the run (that readings and records carry
// in their point field).
struct PointName {
    std::uint16_t n = 0;
    MeasurementPoint point;
};
// The point in force changed at a moment: the values taken from then on are credited to it.
struct PointChange {
    Moment at;
    std::uint16_t n = 0;
};
// The session's facts as they are now; correction: an explicit correction, whose every changed fact is kept
// with its value before, who made it and when.
struct FactsChange {
    SessionFacts facts;
    SessionFacts before;
    std::optional<FactCorrection> correction;
};
// A new measurement begins at started: the session so far ends normally (at the wall clock then, with its
// length on a steady clock) and a new one takes the values from now on.
struct SessionBegin {
    Moment ended;
    std::int64_t lengthSeconds = 0;
    Moment started;
};
using JournalItem = std::variant<Reading, LoggerEntry, MeterIdentity, SessionEnd, FactsChange, PointName,
                                 PointChange, PointAssignment, SessionBegin>;

// How long a download's records wait for more before they are committed, how long after a commit the log is
// synced to the disk at the latest, and how the writer waits out a fault that can pass: the first try
// after retryMs, each next one after twice as long, at most retryMaxMs; meanwhile it keeps at most
// heldItems readings and records (the run's stores keep them all, and give the rest when it writes again).
struct JournalTiming {
    static constexpr int BatchMs = 1000;
    static constexpr int CheckpointSeconds = 30;
    int batchMs = BatchMs;
    int checkpointMs = CheckpointSeconds * 1000;
    int retryMs = 500;
    int retryMaxMs = 8000;
    std::size_t heldItems = 20000;
};
