#pragma once
#include "journal/journalfile.h"
#include "journal/journalitems.h"
#include "journal/sessionlock.h"
#include <chrono>
#include <deque>
#include <optional>

// What the journal's writer does to the file, on the writer's thread: opens it, begins the run's session
// and writes what it is given, in order. A reading and every other item is committed on its own; the records
// of a download join a batch that commitBatch commits. An item leaves only once committed: after a fault
// the item that failed and the records of the batch rolled back stay at the front, to be written again as
// they were (the same numbers in the session, replacing a row that did go in).
class SessionWriter {
public:
    using Clock = std::chrono::steady_clock;
    // What a step came to: None, or a fault and its text for the user.
    struct Outcome {
        Sql::Fault fault = Sql::Fault::None;
        QString text;
        bool ok() const { return fault == Sql::Fault::None; }
    };

    SessionWriter(const QString& path, Moment started, JournalTiming timing);
    ~SessionWriter() { close(); }
    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;

    // Opens the file and begins the session; how says how the file was found.
    Outcome open(JournalOpening& how);
    bool opened() const { return session_ != 0; }
    std::int64_t session() const { return session_; }

    void add(std::deque<JournalItem> items);
    std::size_t waiting() const { return pending_.size(); }
    // Everything waiting is in the open batch (or nothing waits).
    bool allInBatch() const { return inBatch_ == pending_.size(); }
    // Writes what waits; stops at the first fault, and when the open batch's time is up (to be committed).
    Outcome write();
    Outcome commitBatch();
    bool batchOpen() const { return batch_; }
    Clock::time_point batchDeadline() const {
        return batchStarted_ + std::chrono::milliseconds(timing_.batchMs);
    }
    // The log is synced into the file at most checkpointMs after a commit, whether more come or not.
    std::optional<Clock::time_point> checkpointDue() const;
    Outcome checkpointIfDue();
    // A new session began since the last call (its number is session()).
    bool takeBegun() { return std::exchange(begun_, false); }
    // Items committed since the last call.
    std::size_t takeCommitted() { return std::exchange(committed_, 0); }
    // Readings and records committed since the writer was made, over every session it began.
    std::int64_t readingsWritten() const { return readingsWritten_; }
    std::int64_t recordsWritten() const { return recordsWritten_; }
    // Lets go of everything waiting (after a fault that cannot pass); how many went.
    std::size_t dropAll();
    // Closes the file; the session stays without an end unless one was written.
    void close();

private:
    Sql::Result put(const Reading& r);
    Sql::Result put(const LoggerEntry& e);
    Sql::Result put(const MeterIdentity& m);
    Sql::Result put(const PointName& p);
    Sql::Result put(const FactsChange& f);
    Sql::Result put(const SessionBegin& b);
    Sql::Result put(const SessionEnd& end);
    Sql::Result put(const PointChange& c);
    Sql::Result put(const PointAssignment& a);
    Outcome fail(const Sql::Result& r);
    void committedNow();

    QString path_;
    Moment started_;
    JournalTiming timing_;
    Sql::Connection db_;
    JournalOpening opening_; // how the file was found when it was opened
    Sql::Statement reading_, record_;
    SessionLock lock_;
    std::int64_t session_ = 0, readings_ = 0, records_ = 0, recordsAtBatch_ = 0;
    std::optional<std::int64_t> firstSteady_; // the steady time of the session's first reading
    std::deque<JournalItem> pending_;
    std::size_t inBatch_ = 0; // the first items of pending_, in the open batch
    std::size_t committed_ = 0;
    std::int64_t readingsWritten_ = 0, recordsWritten_ = 0;
    bool batch_ = false;
    bool begun_ = false;
    Clock::time_point batchStarted_;
    std::optional<Clock::time_point> unsynced_; // the first commit since the last checkpoint
};
