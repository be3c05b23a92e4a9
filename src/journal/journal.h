#pragma once
#include "journal/journalwriter.h"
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

    // pageLimit > 0 caps the file's size in pages (as a full disk would).
    Journal(const QString& path, const QDateTime& started, QObject* parent = nullptr, int pageLimit = 0);
    ~Journal() override;

    QString Path() const { return path_; }
    // This run's session, once the file is open; empty before and when it could not be opened.
    std::optional<std::int64_t> Session() const { return session_; }
    // The journal is open and no fault has stopped it.
    bool Working() const { return session_.has_value() && failure_.isEmpty(); }
    // The fault that stopped it, empty while it works.
    QString Failure() const { return failure_; }

    // Records the run from now on: every reading and record it takes, the points they are credited to (by
    // the run's own numbering), the meter as identified and the measurement's identity in force (the last
    // one given is kept with the session). The run must outlive this object.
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
    // Ends the session as ended normally, writes what is pending and closes the file; waits at most
    // timeoutMs for the disk.
    bool Finish(const QDateTime& ended, int timeoutMs = JournalWriter::StopWaitMs);
    // Waits until everything handed over so far is committed (or dropped after a fault).
    bool WaitWritten(int timeoutMs) const;

signals:
    // The file is open and the session begun. unfinished: earlier runs that had not ended normally
    // (marked now); setAside: the new name of a damaged file that was set aside, else empty.
    void Opened(int unfinished, const QString& setAside);
    // The journal cannot be opened or written any more; it is told once, and the run goes on without it.
    void Failed(const QString& text);

private:
    void report(const JournalWriter::Event& event);

    QString path_;
    std::optional<std::int64_t> session_;
    QString failure_;
    // The writer reports on its thread; the report is handed to this object's thread while it lives.
    struct Link {
        std::mutex mutex;
        Journal* journal = nullptr;
    };
    std::shared_ptr<Link> link_;
    std::unique_ptr<JournalWriter> writer_;
};
