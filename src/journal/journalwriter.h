#pragma once
#include "data/measurementrun.h"
#include "journal/journalfile.h"
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <variant>

// The run ends normally ("Выход" or the main window closed).
struct SessionEnd {
    Moment ended;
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
using JournalItem = std::variant<Reading, LoggerEntry, MeterIdentity, SessionEnd, MeasurementIdentity,
                                 PointName, PointChange, PointAssignment>;

// How long a download's records wait for more before they are committed, and how long after a commit the
// log is synced to the disk at the latest.
struct JournalTiming {
    static constexpr int BatchMs = 1000;
    static constexpr int CheckpointSeconds = 30;
    int batchMs = BatchMs;
    int checkpointMs = CheckpointSeconds * 1000;
};

// The journal's writer: its own thread with a queue, so that a slow or failing disk never holds the window.
// It opens the file (set aside when damaged, migrated when older) and begins a session, then writes what it
// is given in order. A reading is committed on its own as soon as it is taken from the queue; the records of
// a download are committed whenever the queue runs empty, and at least once a second while they keep
// coming. A commit survives the program's end however it comes; CheckpointSeconds after a commit at the
// latest the log is checkpointed, which syncs it to the disk, so that a power cut loses at most that much.
// The first fault stops the writing for the rest of the run and is reported once; what was committed before
// stays.
class JournalWriter {
public:
    struct Event {
        enum class Kind { Opened, Failed } kind;
        JournalOpening opening; // Opened: how the file was found
        std::int64_t session = 0;
        QString text; // Failed: for the user
        Sql::Fault fault = Sql::Fault::None;
    };
    // Called on the writer's thread, at most once with Opened and at most once with Failed.
    using Report = std::function<void(const Event&)>;

    static constexpr int StopWaitMs = 10000;
    static constexpr int BatchMs = JournalTiming::BatchMs;
    static constexpr int CheckpointSeconds = JournalTiming::CheckpointSeconds;
    using Timing = JournalTiming;

    // pageLimit > 0 caps the file's size in pages (as a full disk would).
    JournalWriter(const QString& path, Moment started, Report report, int pageLimit = 0, Timing timing = {});
    // Stops the writer as Stop does, waiting at most StopWaitMs.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Never waits on the disk.
    void Post(JournalItem item);
    // Waits until the file is open (or could not be) and everything posted so far is committed or dropped;
    // false when timeoutMs ran out.
    bool WaitWritten(int timeoutMs) const;
    // Writes what was posted, closes the file and ends the thread; false when timeoutMs ran out (the
    // thread is then left to end with the process, its committed transactions safe in the file).
    bool Stop(int timeoutMs);

    // The queue and the writer's progress, shared with its thread.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QThread> thread_;
};
