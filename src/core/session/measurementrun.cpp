#include "session/measurementrun.h"

std::uint16_t MeasurementRun::PointIndex(const MeasurementPoint& point) {
    const std::size_t before = points_.size();
    const std::uint16_t index = points_.intern(point);
    if (points_.size() > before)
        emit PointNamed(index, points_.at(index));
    return index;
}

void MeasurementRun::SetFacts(const SessionFacts& facts) {
    if (facts == facts_)
        return;
    facts_ = facts;
    emit FactsChanged(facts_, std::nullopt);
}

bool MeasurementRun::SetOrCorrectFacts(const SessionFacts& facts, const FactCorrection& made, QString* why) {
    if (!holdsValues()) {
        SetFacts(facts);
        return true;
    }
    return CorrectFacts(facts, made, why);
}

bool MeasurementRun::CorrectFacts(const SessionFacts& facts, const FactCorrection& made, QString* why) {
    if (facts == facts_)
        return true;
    if (keeper_ && !keeper_->KeepFacts(facts_, facts, made, why))
        return false;
    facts_ = facts;
    emit FactsChanged(facts_, made);
    return true;
}

void MeasurementRun::BeginNew(const SessionFacts& facts) {
    const MeasurementPoint inForce = PointInForce();
    live_.clear();
    logger_.clear();
    points_ = PointList();
    assignments_.clear();
    sessionId_.reset();
    ++pointsRevision_;
    facts_ = facts;
    emit Restarted(facts_);
    // The point in force goes on into the new measurement under the new numbering.
    const std::uint16_t index = PointIndex(inForce);
    points_.setCurrent(points_.at(index));
    emit CurrentPointChanged(points_.current());
}

void MeasurementRun::SetPoint(const MeasurementPoint& point) {
    const std::uint16_t before = points_.current();
    points_.setCurrent(points_.at(PointIndex(point)));
    if (points_.current() != before)
        emit CurrentPointChanged(points_.current());
}

std::optional<MeasurementPoint> MeasurementRun::PointInConflict(const MeasurementPoint& point) const {
    if (point.number.trimmed().isEmpty())
        return std::nullopt;
    // Only a point that values were credited to names a place; one named and left unused can be named anew.
    std::vector<bool> used(points_.size());
    for (const RowStore* store : {static_cast<const RowStore*>(&live_), static_cast<const RowStore*>(&logger_)})
        for (std::size_t i = 0; i < store->size(); ++i)
            if (const std::uint16_t p = store->row(i).point; p < used.size())
                used[p] = true;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const MeasurementPoint& p = points_.at(static_cast<std::uint16_t>(i));
        if (used[i] && p.number.trimmed() == point.number.trimmed() &&
            p.description.trimmed() != point.description.trimmed())
            return p;
    }
    return std::nullopt;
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

bool MeasurementRun::Assign(const PointAssignment& assignment, QString* why) {
    if (keeper_ && !keeper_->KeepAssignment(assignment, points_.at(assignment.point), why))
        return false;
    RowStore& store = rows(assignment.rows);
    for (std::size_t i = 0; i < store.size(); ++i)
        if (const Moment at = store.row(i).at; assignment.from <= at && at <= assignment.to)
            store.credit(i, assignment.point);
    assignments_.push_back(assignment);
    ++pointsRevision_;
    emit PointAssigned(assignment);
    return true;
}
