#pragma once
#include "session/sessionstore.h"
#include "journal/sqlite.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Earlier sessions read back from the journal's file, on a connection of its own beside the writer's (the
// log lets both work at once). Never creates a file. A file that cannot be written (nor its folder) is
// read all the same; deleting then fails with the reason.
class JournalReader final : public SessionStore {
public:
    explicit JournalReader(const QString& path) : path_(path) {}

    std::vector<SessionSummary> Sessions(StoreResult* result = nullptr) override;
    // Reads a session into a run made for it: its facts and meter, its readings and records, each credited
    // to its point.
    StoreResult Load(std::int64_t session, MeasurementRun& run, const Progress& progress = {}) override;
    // The facts kept with a session.
    SessionFacts Facts(std::int64_t session);
    // Removes a session with its readings and records, in one transaction; refused while a program
    // writes it.
    StoreResult Delete(std::int64_t session) override;
    // Credits a span of a session's readings or records to a point (added to the session's points when
    // new), beside the original points, which stay as they are.
    StoreResult AddCorrection(std::int64_t session, const PointAssignment& span,
                              const MeasurementPoint& point) override;
    StoreResult CorrectFacts(std::int64_t session, const SessionFacts& before, const SessionFacts& after,
                             const FactCorrection& made) override;
    // Gives the pages that deleted sessions left free back to the file system, a step at a time (a file
    // made before that was possible is rewritten once, which makes it so).
    StoreResult ReclaimSpace() override;
    // The file could be opened for reading only.
    bool ReadOnly() const override { return readOnly_; }
    // A long statement of this reader ends early once *flag is set (from any thread).
    void CancelWhen(const std::atomic<bool>* flag) override { db_.cancelWhen(flag); }

    // How a step of the file went, for a store's caller.
    static StoreResult ResultOf(const Sql::Result& r);

private:
    Sql::Result load(std::int64_t session, MeasurementRun& run, const Progress& progress);
    Sql::Result remove(std::int64_t session);
    Sql::Result addCorrection(std::int64_t session, const PointAssignment& span, const MeasurementPoint& point);
    Sql::Result reclaim();
    // afresh: a file read only is opened again, as it may have changed.
    Sql::Result open(bool afresh = false);
    // A column that the file's version has, else NULL.
    std::string column(const char* name, int since) const;

    QString path_;
    Sql::Connection db_;
    int version_ = 0;
    bool readOnly_ = false;
};
