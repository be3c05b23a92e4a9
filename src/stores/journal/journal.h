#pragma once
#include "journal/journalwriter.h"
#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The journal of one run of the program, as the window's thread sees it: every live reading and every
// downloaded record handed to it goes to the journal's file through the writer's queue, never holding
// the caller. A run is one session: begun here, named by the identified meter, ended normally by Finish.
// What happens to the file is told by signals on the thread that made this object.
class Journal : public QObject {
    Q_OBJECT
public:
    // Where the journal lives: $ZEVADAV_JOURNAL when set (tests, a second journal), else the user's data
    // folder (~/.local/share/zevadav/journal.sqlite; %LOCALAPPDATA%\Zevadav\journal.sqlite on Windows).
    static QString DefaultPath();

    Journal(const QString& path, const QDateTime& started, QObject* parent = nullptr,
            JournalTiming timing = {});
    ~Journal() override;

    QString Path() const { return path_; }
    // This run's session, once the file is open; empty before and when it could not be opened.
    std::optional<std::int64_t> Session() const { return session_; }
    // The journal is open and being written.
    bool Working() const { return session_.has_value() && failure_.isEmpty() && heldBy_.isEmpty(); }
    // The fault that stopped it for the run, empty while it lasts.
    QString Failure() const { return failure_; }
    // The fault that holds it for now (a full disk, a lock, a folder that cannot be written), empty while
    // it writes.
    QString HeldBy() const { return heldBy_; }

    // Records the run from now on: every reading and record it takes, the points they are credited to (by
    // the run's own numbering), the meter as identified and the measurement's identity in force (the last
    // one given is kept with the session). While a fault holds the writer, readings and records past what
    // it keeps are taken from the run's stores once it writes again. The run must outlive this object.
    void Follow(const MeasurementRun& run);

    void AddReading(const Reading& reading);
    void AddRecord(const LoggerEntry& record);
    // The point and height under an index of the run's numbering, which readings and records carry.
    void NamePoint(std::uint16_t index, const MeasurementPoint& point);
    void SetMeter(const MeterIdentity& meter);
    void SetIdentity(const MeasurementIdentity& identity);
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

signals:
    // The file is open and the session begun. unfinished: earlier runs whose programs ended without ending
    // them (marked now); setAside: the new name of a damaged file that was set aside, else empty.
    void Opened(int unfinished, const QString& setAside);
    // A fault that can pass holds the journal: nothing new reaches the file until it passes.
    void Held(const QString& text);
    // The file is written again; what waited follows in order.
    void Resumed();
    // The journal cannot be opened or written any more; it is told once, and the run goes on without it.
    void Failed(const QString& text);

private:
    void report(const JournalWriter::Event& event);
    void takeReading(std::size_t index);
    void takeRecord(std::size_t index);
    // Gives the writer what it could not keep, from the run's stores, a step at a time.
    void refill();

    QString path_;
    QElapsedTimer steady_; // the session's length
    std::optional<std::int64_t> session_;
    std::vector<std::int64_t> interrupted_;
    QString failure_, heldBy_;
    const MeasurementRun* run_ = nullptr;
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
