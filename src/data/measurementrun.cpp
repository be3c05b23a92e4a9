#include "data/measurementrun.h"

std::uint16_t MeasurementRun::PointIndex(const MeasurementPoint& point) {
    const std::size_t before = points_.size();
    const std::uint16_t index = points_.intern(point);
    if (points_.size() > before)
        emit PointNamed(index, points_.at(index));
    return index;
}

void MeasurementRun::SetIdentity(const MeasurementIdentity& identity) {
    identity_ = identity;
    points_.setCurrent(points_.at(PointIndex(identity.point())));
    emit IdentityChanged(identity_);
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
    record.point = points_.current();
    return logger_.append(record);
}
