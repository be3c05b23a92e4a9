#pragma once
#include "data/measurementrun.h"
#include "journal/sqlite.h"
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One session as the list of earlier sessions shows it.
struct SessionSummary {
    std::int64_t id = 0;
    QDateTime started;
    std::optional<QDateTime> ended;
    std::optional<bool> clean; // empty while the run lasts
    QString model, config, port;
    QString workplace; // "Цех 3, РМ 12"; empty when none was named
    std::int64_t readings = 0, records = 0;
};

// Earlier sessions read back from the journal's file, on a connection of its own beside the writer's (the
// log lets both work at once). Never creates a file.
class JournalReader {
public:
    explicit JournalReader(const QString& path) : path_(path) {}

    // Every session, newest first.
    std::vector<SessionSummary> Sessions(Sql::Result* error = nullptr);
    // Reads a session into a run made for it: its identity and meter, its readings and records, each
    // credited to its point.
    Sql::Result Load(std::int64_t session, MeasurementRun& run);
    // The measurement's identity kept with a session.
    MeasurementIdentity Identity(std::int64_t session);
    // Removes a session with its readings and records, in one transaction.
    Sql::Result Delete(std::int64_t session);
    // Credits a span of a session's readings or records to a point (added to the session's points when
    // new), beside the original points, which stay as they are.
    Sql::Result AddCorrection(std::int64_t session, const PointAssignment& span,
                              const MeasurementPoint& point);

private:
    Sql::Result open();

    QString path_;
    Sql::Connection db_;
};
