#pragma once
#include "session/measurementrun.h"
#include "journal/sqlite.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One session as the list of earlier sessions shows it.
struct SessionSummary {
    std::int64_t id = 0;
    QDateTime started;
    std::optional<QDateTime> ended;            // the wall clock at its normal end
    std::optional<std::int64_t> lengthSeconds; // from start to normal end on a steady clock
    std::optional<bool> clean;                 // empty while the run lasts (or its program is gone unseen)
    bool live = false;                         // a program writes it now (this one's own session too)
    QString model, config, port;
    QString workplace; // "Цех 3, РМ 12"; empty when none was named
    std::int64_t readings = 0, records = 0;
};

// Earlier sessions read back from the journal's file, on a connection of its own beside the writer's (the
// log lets both work at once). Never creates a file. A file that cannot be written (nor its folder) is
// read all the same; deleting then fails with the reason.
class JournalReader {
public:
    explicit JournalReader(const QString& path) : path_(path) {}

    // Every session, newest first.
    std::vector<SessionSummary> Sessions(Sql::Result* error = nullptr);
    // Called every few thousand rows with the rows read so far; false ends the reading (SQLITE_INTERRUPT).
    using Progress = std::function<bool(std::size_t rows)>;
    // Reads a session into a run made for it: its identity and meter, its readings and records, each
    // credited to its point.
    Sql::Result Load(std::int64_t session, MeasurementRun& run, const Progress& progress = {});
    // The measurement's identity kept with a session.
    MeasurementIdentity Identity(std::int64_t session);
    // Removes a session with its readings and records, in one transaction; refused while a program
    // writes it.
    Sql::Result Delete(std::int64_t session);
    // Credits a span of a session's readings or records to a point (added to the session's points when
    // new), beside the original points, which stay as they are.
    Sql::Result AddCorrection(std::int64_t session, const PointAssignment& span,
                              const MeasurementPoint& point);
    // Gives the pages that deleted sessions left free back to the file system, a step at a time (a file
    // made before that was possible is rewritten once, which makes it so).
    Sql::Result ReclaimSpace();
    // The file could be opened for reading only.
    bool ReadOnly() const { return readOnly_; }
    // A long statement of this reader ends early once *flag is set (from any thread).
    void CancelWhen(const std::atomic<bool>* flag) { db_.cancelWhen(flag); }

private:
    // afresh: a file read only is opened again, as it may have changed.
    Sql::Result open(bool afresh = false);
    // A column that the file's version has, else NULL.
    std::string column(const char* name, int since) const;

    QString path_;
    Sql::Connection db_;
    int version_ = 0;
    bool readOnly_ = false;
};
