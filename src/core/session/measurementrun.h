#pragma once
#include "session/loggerstore.h"
#include "session/measurementidentity.h"
#include "session/points.h"
#include "session/readingstore.h"
#include <QObject>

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

// One measurement run and every fact of it, each kept once: the live readings and the downloaded records,
// the points and heights they were taken at (one numbering for both), the meter as identified and the
// measurement's identity. The program's own run is main.cpp's; a session read back from the journal is a
// run too. The windows show it and the journal records it; none of them keeps a fact of its own.
class MeasurementRun : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    ReadingStore& live() { return live_; }
    const ReadingStore& live() const { return live_; }
    LoggerStore& logger() { return logger_; }
    const LoggerStore& logger() const { return logger_; }
    const PointList& points() const { return points_; }
    const MeasurementIdentity& identity() const { return identity_; }
    const MeterIdentity& meter() const { return meter_; }

    // The identity in force from now on; its point and height are where the values taken from now on are
    // credited.
    void SetIdentity(const MeasurementIdentity& identity);
    // The point the values taken from now on are credited to.
    std::uint16_t CurrentPoint() const { return points_.current(); }
    void SetMeter(const MeterIdentity& meter);
    // A reading taken now, at the point in force.
    void AddReading(Reading reading);
    // A downloaded record, with no point until the user gives its span one; a record already held is not
    // added again (false).
    void BeginDownload() { logger_.BeginDownload(); }
    bool AddRecord(LoggerEntry record);
    // Credits the readings or records of a span to a point; returns how many there were.
    std::size_t Assign(const PointAssignment& assignment);
    // Every assignment in the order made.
    const std::vector<PointAssignment>& Assignments() const { return assignments_; }
    RowStore& rows(PointAssignment::Rows which) {
        return which == PointAssignment::Rows::Readings ? static_cast<RowStore&>(live_) : logger_;
    }
    const RowStore& rows(PointAssignment::Rows which) const {
        return which == PointAssignment::Rows::Readings ? static_cast<const RowStore&>(live_) : logger_;
    }
    // The index of a point in this run's numbering (for rows read back with their own points).
    std::uint16_t PointIndex(const MeasurementPoint& point);

signals:
    void IdentityChanged(const MeasurementIdentity& identity);
    void MeterChanged(const MeterIdentity& meter);
    // A point joined the run's list under its index.
    void PointNamed(std::uint16_t index, const MeasurementPoint& point);
    // The values taken from now on are credited to another point.
    void CurrentPointChanged(std::uint16_t index);
    // A span was credited to a point (the rows' points have changed).
    void PointAssigned(const PointAssignment& assignment);

private:
    ReadingStore live_;
    LoggerStore logger_;
    PointList points_;
    MeasurementIdentity identity_;
    MeterIdentity meter_;
    std::vector<PointAssignment> assignments_;
};
