#pragma once
#include "session/measurementrun.h"
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How an operation of a store went: ok, or what stopped it, in words for the user.
struct StoreResult {
    enum class Kind { Ok, Interrupted, Busy, ReadOnly, Missing, Other };
    Kind kind = Kind::Ok;
    QString message;
    bool ok() const { return kind == Kind::Ok; }
};

// One session as a list of sessions shows it.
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
    // The moment of its last reading or record; an interrupted session ends there.
    std::optional<QDateTime> lastValue;
    // Whole on the laboratory's server, as this computer last sent it; empty when the store keeps no
    // record of sending (a journal of an earlier version).
    std::optional<bool> onServer;

    // Did not end normally and no program writes it: its program was killed, crashed or lost its power.
    bool cutShort() const { return !live && !ended && clean != true; }
    // Where a cut-short session ends as far as the store knows: at its last reading or record kept, never
    // before its start (a record's stamp is the meter's clock, a clock set back moves a reading's time);
    // empty when it kept none.
    std::optional<QDateTime> lastKept() const {
        if (!cutShort() || !lastValue)
            return std::nullopt;
        return std::max(*lastValue, started);
    }
    // Its length in seconds: on a steady clock to its normal end, or to its last value kept when cut short.
    std::optional<std::int64_t> length() const {
        if (ended)
            return lengthSeconds;
        if (const auto last = lastKept())
            return started.secsTo(*last);
        return std::nullopt;
    }
};

// Where sessions are kept, by the session's operations: what every front end needs of a store, whatever
// the store is (the journal on this computer; another may implement it). One object is used by one thread
// at a time; SessionTasks gives each thread its own.
class SessionStore {
public:
    virtual ~SessionStore() = default;

    // Every session, newest first.
    virtual std::vector<SessionSummary> Sessions(StoreResult* result = nullptr) = 0;
    // Called every few thousand rows with the rows read so far; false ends the reading.
    using Progress = std::function<bool(std::size_t rows)>;
    // Reads a session into a run made for it: its facts and meter, its readings and records, each credited
    // to its point after the spans given since.
    virtual StoreResult Load(std::int64_t session, MeasurementRun& run, const Progress& progress = {}) = 0;
    // Removes a session with everything of it; refused while a program writes it.
    virtual StoreResult Delete(std::int64_t session) = 0;
    // Gives the room deleted sessions left back to the system, a step at a time.
    virtual StoreResult ReclaimSpace() = 0;
    // Credits a span of a session's readings or records to a point, beside the original points.
    virtual StoreResult AddCorrection(std::int64_t session, const PointAssignment& span,
                                      const MeasurementPoint& point) = 0;
    // An explicit correction of a session's facts, every changed fact kept with its value before.
    virtual StoreResult CorrectFacts(std::int64_t session, const SessionFacts& before, const SessionFacts& after,
                                     const FactCorrection& made) = 0;
    // The store could be opened for reading only.
    virtual bool ReadOnly() const = 0;
    // A long operation ends early once *flag is set (from any thread).
    virtual void CancelWhen(const std::atomic<bool>* flag) = 0;
};
using SessionStoreFactory = std::function<std::unique_ptr<SessionStore>()>;

// Keeps the changes of a session read back from a store in that store before they are in force.
class StoreKeeper final : public SessionKeeper {
public:
    StoreKeeper(SessionStore& store, std::int64_t session) : store_(store), session_(session) {}
    bool KeepFacts(const SessionFacts& before, const SessionFacts& after, const FactCorrection& made,
                   QString* why) override {
        return kept(store_.CorrectFacts(session_, before, after, made), why);
    }
    bool KeepAssignment(const PointAssignment& span, const MeasurementPoint& point, QString* why) override {
        return kept(store_.AddCorrection(session_, span, point), why);
    }

private:
    static bool kept(const StoreResult& r, QString* why) {
        if (!r.ok() && why)
            *why = r.message;
        return r.ok();
    }
    SessionStore& store_;
    std::int64_t session_;
};
