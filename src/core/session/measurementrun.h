#pragma once
#include "session/loggerstore.h"
#include "session/points.h"
#include "session/readingstore.h"
#include "session/sessionfacts.h"
#include <QObject>
#include <optional>

// The meter as the identification found it and the port it answered on; empty before it is identified.
struct MeterIdentity {
    QString model;  // "ЛРГ/24"; empty for a meter that is not the supported one
    QString config; // the configuration label ("гол.1"), where the meter reports one
    QString port;   // as the status bar names it: "ttyUSB0", "COM3"
    bool operator==(const MeterIdentity&) const = default;
};

// A span of readings or of records credited to a point after they were taken: downloaded records carry no
// point until the user gives them one, and a value credited to the wrong point can be moved. Who did it
// and when is kept with it; the values' original points stay in the journal beside it.
struct PointAssignment {
    enum class Rows { Readings, Records };
    Rows rows = Rows::Records;
    Moment from, to; // both included
    std::uint16_t point = 0;
    Moment made;
    QString by;
};

// An explicit correction of a session's facts: who made it and when.
struct FactCorrection {
    Moment made;
    QString by;
};

// Where the changes of a session read back from its store are kept before they are in force: the store
// itself. The program's own session needs none: the journal follows it as it changes.
class SessionKeeper {
public:
    virtual ~SessionKeeper() = default;
    virtual bool KeepFacts(const SessionFacts& before, const SessionFacts& after, const FactCorrection& made,
                           QString* why) = 0;
    virtual bool KeepAssignment(const PointAssignment& span, const MeasurementPoint& point, QString* why) = 0;
};

// One measurement and every fact of it, each kept once: the live readings and the downloaded records, the
// points and heights they were taken at (one numbering for both), the meter as identified and the session's
// facts. The program's own session is main.cpp's; a session read back from the journal is one too. The
// windows show it and edit it through it, the journal records it; none of them keeps a fact of its own.
class MeasurementRun : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ReadingStore& live() { return live_; }
    const ReadingStore& live() const { return live_; }
    LoggerStore& logger() { return logger_; }
    const LoggerStore& logger() const { return logger_; }
    const PointList& points() const { return points_; }
    const SessionFacts& facts() const { return facts_; }
    const MeterIdentity& meter() const { return meter_; }
    // The session's number in its store, once it has one.
    std::optional<std::int64_t> sessionId() const { return sessionId_; }
    void SetSessionId(std::optional<std::int64_t> id) { sessionId_ = id; }
    // The readings or records of the session (what the assessment of a kind takes).
    const RowStore& rows(DataKind kind) const {
        return kind == DataKind::Live ? static_cast<const RowStore&>(live_) : logger_;
    }
    RowStore& rows(PointAssignment::Rows which) {
        return which == PointAssignment::Rows::Readings ? static_cast<RowStore&>(live_) : logger_;
    }
    const RowStore& rows(PointAssignment::Rows which) const {
        return which == PointAssignment::Rows::Readings ? static_cast<const RowStore&>(live_) : logger_;
    }
    bool holdsValues() const { return !live_.empty() || !logger_.empty(); }

    // The facts of a session that holds no values yet. A session that does changes only by CorrectFacts.
    void SetFacts(const SessionFacts& facts);
    // An explicit correction of the session's facts, kept (by the keeper, where there is one) before it is in
    // force; false with the reason when it could not be kept.
    bool CorrectFacts(const SessionFacts& facts, const FactCorrection& made, QString* why = nullptr);
    // The facts given: set while the session holds no values, a correction once it does.
    bool SetOrCorrectFacts(const SessionFacts& facts, const FactCorrection& made, QString* why = nullptr);
    // A new measurement from now on, with these facts: the values, points and spans of the one so far go
    // (the journal keeps them as its session); the point in force stays.
    void BeginNew(const SessionFacts& facts);

    // The point the values taken from now on are credited to, and its index.
    void SetPoint(const MeasurementPoint& point);
    std::uint16_t CurrentPoint() const { return points_.current(); }
    const MeasurementPoint& PointInForce() const { return points_.at(points_.current()); }
    // A point of this session that values were credited to and that has the same number as this one but
    // another description: the same number may not name two places. None when there is no such point.
    std::optional<MeasurementPoint> PointInConflict(const MeasurementPoint& point) const;

    void SetMeter(const MeterIdentity& meter);
    // A reading taken now, at the point in force.
    void AddReading(Reading reading);
    // A downloaded record, with no point until the user gives its span one; a record already held is not
    // added again (false).
    void BeginDownload() { logger_.BeginDownload(); }
    bool AddRecord(LoggerEntry record);
    // Credits the readings or records of a span to a point, kept first (by the keeper) where there is one;
    // false with the reason when it could not be kept.
    bool Assign(const PointAssignment& assignment, QString* why = nullptr);
    // Counts the changes of the values' points (a span credited anew, a new measurement): what was judged
    // by the points before is out of date when it has moved.
    std::uint64_t pointsRevision() const { return pointsRevision_; }
    // Every assignment in the order made.
    const std::vector<PointAssignment>& Assignments() const { return assignments_; }
    // The index of a point in this run's numbering (for rows read back with their own points).
    std::uint16_t PointIndex(const MeasurementPoint& point);

    // Where a session read back keeps its changes (not owned); none for the program's own session.
    void SetKeeper(SessionKeeper* keeper) { keeper_ = keeper; }

signals:
    // The facts changed; correction: made by an explicit correction of a session that holds values.
    void FactsChanged(const SessionFacts& facts, const std::optional<FactCorrection>& correction);
    void MeterChanged(const MeterIdentity& meter);
    // A point joined the run's list under its index.
    void PointNamed(std::uint16_t index, const MeasurementPoint& point);
    // The values taken from now on are credited to another point.
    void CurrentPointChanged(std::uint16_t index);
    // A span was credited to a point (the rows' points have changed).
    void PointAssigned(const PointAssignment& assignment);
    // A new measurement began: the stores are empty (their Cleared came first), the facts are the new ones.
    void Restarted(const SessionFacts& facts);

private:
    ReadingStore live_;
    LoggerStore logger_;
    PointList points_;
    SessionFacts facts_;
    MeterIdentity meter_;
    std::vector<PointAssignment> assignments_;
    std::optional<std::int64_t> sessionId_;
    SessionKeeper* keeper_ = nullptr;
    std::uint64_t pointsRevision_ = 0;
};
