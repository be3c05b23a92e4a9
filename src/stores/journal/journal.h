#pragma once
#include "journal/journalwriter.h"
#include <QElapsedTimer>
#include "session/sessionrecorder.h"
#include <QObject>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The journal of one run of the program, as the window's thread sees it: every live reading and every
// downloaded record handed to it goes to the journal's file through the writer's queue, never holding
// the caller. A run is one session: begun here, named by the identified meter, ended normally by Finish.
// What happens to the file is told by signals on the thread that made this object.
class Journal : public SessionRecorder {
    Q_OBJECT
public:
    // Where the journal lives: $ZEVADAV_JOURNAL when set (tests, a second journal), else the user's data
    // folder (~/.local/share/zevadav/journal.sqlite; %LOCALAPPDATA%\Zevadav\journal.sqlite on Windows).
    static QString DefaultPath();

    Journal(const QString& path, const QDateTime& started, QObject* parent = nullptr,
            JournalTiming timing = {});
    ~Journal() override;

    QString Path() const override { return path_; }
    // This run's session, once the file is open; empty before and when it could not be opened.
    std::optional<std::int64_t> Session() const override { return session_; }
    // The journal is open and being written.
    bool Working() const { return session_.has_value() && failure_.isEmpty() && heldBy_.isEmpty(); }
    // The fault that stopped it for the run, empty while it lasts.
    QString Failure() const override { return failure_; }
    // The fault that holds it for now (a full disk, a lock, a failed write), empty while it writes: from the
    // first failed try until what waited meanwhile is in the file.
    QString HeldBy() const override { return heldBy_; }
    // How many readings and records the writer keeps while a fault holds it; the rest wait in the run's
    // stores (Follow), and what the run took without a store is not kept past it.
    std::size_t HeldItems() const { return heldItems_; }

    // Records the run from now on: every reading and record it takes, the points they are credited to (by
    // the run's own numbering), the meter as identified and the session's facts (their explicit corrections
    // with who made them and when); a new measurement of the run is a new session. While a fault holds the
    // writer, readings and records past what it keeps are taken from the run's stores once it writes again.
    // The run must outlive this object; it is told its session's number.
    void Follow(MeasurementRun& run);

    void AddReading(const Reading& reading);
    void AddRecord(const LoggerEntry& record);
    // The point and height under an index of the run's numbering, which readings and records carry.
    void NamePoint(std::uint16_t index, const MeasurementPoint& point);
    void SetMeter(const MeterIdentity& meter);
    void SetFacts(const SessionFacts& facts, const std::optional<FactCorrection>& correction);
    // A new measurement begins now: the session so far ends normally, a new one begins.
    void BeginSession(const QDateTime& now);
    // The point in force changed now; a span was credited to a point (by the run's numbering).
    void ChangePoint(std::uint16_t index);
    void Assign(const PointAssignment& assignment);
    // Ends the session as ended normally, with its length on a steady clock since this object was made,
    // writes what is pending (trying once more at once if a fault holds it) and closes the file; waits at
    // most timeoutMs for the disk.
    bool Finish(const QDateTime& ended, int timeoutMs = JournalWriter::StopWaitMs);
    // Waits until everything handed over so far is committed (or dropped after a fault that cannot pass);
    // false when the time ran out or a fault holds the writer.
    bool WaitWritten(int timeoutMs) const;
    // The earlier sessions this run found without an end, their programs gone, and marked (once Opened).
    const std::vector<std::int64_t>& Interrupted() const { return interrupted_; }

private:
    void report(const JournalWriter::Event& event);
    void takeReading(std::size_t index);
    void takeRecord(std::size_t index);
    // Gives the writer what it could not keep, from the run's stores, a step at a time; then asks to be
    // told when all of it is written.
    void refill();

    QString path_;
    QElapsedTimer steady_; // the session's length
    std::optional<std::int64_t> session_;
    std::vector<std::int64_t> interrupted_;
    QString failure_, heldBy_;
    std::size_t heldItems_;
    bool writerHeld_ = false; // the writer's own state: held from its Held to its Resumed
    // The readings and records committed when the hold began: what came in since waited.
    std::int64_t readingsBeforeHold_ = 0, recordsBeforeHold_ = 0;
    MeasurementRun* run_ = nullptr;
    SessionFacts facts_; // as last written, for a correction's values before
    // The first reading and record of the run's stores that the writer did not take, while there are some.
    std::optional<std::size_t> missedReadings_, missedRecords_;
    // The writer reports on its thread; the report is handed to this object's thread while it lives.
    struct Link {
        std::mutex mutex;
        Journal* journal = nullptr;
    };
    std::shared_ptr<Link> link_;
    std::unique_ptr<JournalWriter> writer_;
};
