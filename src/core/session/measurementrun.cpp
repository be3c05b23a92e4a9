#include "session/measurementrun.h"

std::uint16_t MeasurementRun::PointIndex(const MeasurementPoint& point) {
    const std::size_t before = points_.size();
    const std::uint16_t index = points_.intern(point);
    if (points_.size() > before)
        emit PointNamed(index, points_.at(index));
    return index;
}

void MeasurementRun::SetIdentity(const MeasurementIdentity& identity) {
    identity_ = identity;
    const std::uint16_t before = points_.current();
    points_.setCurrent(points_.at(PointIndex(identity.point())));
    emit IdentityChanged(identity_);
    if (points_.current() != before)
        emit CurrentPointChanged(points_.current());
}

void MeasurementRun::SetMeter(const MeterIdentity& meter) {
    meter_ = meter;
    emit MeterChanged(meter_);
}

void MeasurementRun::AddReading(Reading reading) {
    reading.point = points_.current();
    live_.append(reading);
}

bool MeasurementRun::AddRecord(LoggerEntry record) {
    record.point = 0;
    return logger_.append(record);
}

std::size_t MeasurementRun::Assign(const PointAssignment& assignment) {
    RowStore& store = rows(assignment.rows);
    std::size_t credited = 0;
    for (std::size_t i = 0; i < store.size(); ++i)
        if (const Moment at = store.row(i).at; assignment.from <= at && at <= assignment.to) {
            store.credit(i, assignment.point);
            ++credited;
        }
    assignments_.push_back(assignment);
    emit PointAssigned(assignment);
    return credited;
}
