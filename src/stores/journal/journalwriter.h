#pragma once
#include "journal/journalfile.h"
#include "journal/journalitems.h"
#include <QString>
#include <QThread>
#include <functional>
#include <memory>

// The journal's writer: its own thread with a queue, so that a slow or failing disk never holds the window.
// It opens the file (set aside when damaged, migrated when older) and begins a session, then writes what it
// is given in order (sessionwriter.h). A reading is committed on its own as soon as it is taken from the
// queue; the records of a download are committed whenever the queue runs empty, and at least once a second
// while they keep coming. A commit survives the program's end however it comes; CheckpointSeconds after a
// commit at the latest the log is checkpointed, which syncs it to the disk, so that a power cut loses at
// most that much.
// A fault that can pass (a full disk, a lock held by another program, a failed read or write) holds the
// writing: what waits stays, the writer tries again after growing pauses and, once a try goes, writes
// everything in order and says so. A fault that cannot pass (a file or folder that cannot be written, a
// damaged file, another program's or a newer version's file) stops it for the run; what was committed
// before stays.
class JournalWriter {
public:
    struct Event {
        // Opened: the session begun. Began: a new measurement's session begun. Held: a fault that can pass
        // holds the writing. Resumed: written again. Failed: stopped for the run. Written: everything posted
        // before TellWhenWritten is committed.
        enum class Kind { Opened, Began, Held, Resumed, Failed, Written } kind;
        JournalOpening opening; // Opened: how the file was found
        std::int64_t session = 0;
        QString text; // Held, Failed: for the user
        Sql::Fault fault = Sql::Fault::None;
        // The readings and records committed since the writer was made, when the event came.
        std::int64_t readings = 0, records = 0;
    };
    // Called on the writer's thread: Opened and Failed at most once, Held and Resumed by turns, Written
    // once for each TellWhenWritten whose items are committed (never while held).
    using Report = std::function<void(const Event&)>;

    static constexpr int StopWaitMs = 10000;
    static constexpr int BatchMs = JournalTiming::BatchMs;
    static constexpr int CheckpointSeconds = JournalTiming::CheckpointSeconds;
    using Timing = JournalTiming;

    JournalWriter(const QString& path, Moment started, Report report, Timing timing = {});
    // Stops the writer as Stop does, waiting at most StopWaitMs.
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Never waits on the disk.
    void Post(JournalItem item);
    // Posts unless a fault holds the writer and it already keeps timing.heldItems items; false: not taken
    // (the caller gives it again once the writer has Resumed).
    bool Offer(JournalItem item);
    // How many more items the writer would keep while held (timing.heldItems less what waits).
    std::size_t Room() const;
    // Waits until the file is open and everything posted so far is committed (or dropped after a fault that
    // cannot pass); false when timeoutMs ran out or a fault holds the writer.
    bool WaitWritten(int timeoutMs) const;
    // Reports Written once everything posted so far is committed (at once if it is); not while a fault holds
    // the writer, and never after one that cannot pass. A later call replaces an earlier one.
    void TellWhenWritten();
    // Writes what was posted (trying once more at once if a fault holds it), closes the file and ends the
    // thread; false when timeoutMs ran out (the thread is then left to end with the process, its committed
    // transactions safe in the file).
    bool Stop(int timeoutMs);

    // The queue and the writer's progress, shared with its thread.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QThread> thread_;
};
