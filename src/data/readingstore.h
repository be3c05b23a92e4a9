#pragma once
#include "data/points.h"
#include "data/valuetext.h"
#include <QObject>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>

// One live reading as the program keeps it: the date, the time of day and the nine quantities in single
// precision, as the cycle computed them. What the user sees of a value (label, cell, chart point, statistics,
// export) is made from the held value when it is shown, so every value a float can hold, however large,
// infinite or not a number, keeps its own text. A reading costs 48 bytes; the table and the charts are
// views.
struct Reading {
    // Columns of the quantity set after the time: THC, WBGT, RH, tв, tш, tвт, tтр, tрад, W.
    enum Column { THC, WBGT, RH, Tv, Tsh, Tvt, Ttr, Trad, W, Count };
    // No value (e.g. no dew point without humidity): a value that is no number is shown the same way.
    static constexpr float NoValue = std::numeric_limits<float>::quiet_NaN();

    std::int32_t secondOfDay = 0;
    std::int32_t julianDay = 0; // the date of the reading (QDate::toJulianDay); 0 where it is not known
    std::uint16_t point = 0;    // where it was taken: an index into its store's points
    std::array<float, Count> held{};

    bool has(Column c) const { return !std::isnan(held[c]); }
    // The displayed number: the held value rounded to tenths (a chart point's Y).
    double value(Column c) const { return RoundTenth(held[c]); }
    // The displayed text, "--" where there is no value.
    QString text(Column c, const QLocale& locale = QLocale()) const { return ValueText(held[c], locale); }
};

// Every live reading of the run, in order. Chunked storage: no reallocation spike however long it runs.
// The table, the charts, the statistics, the assessment and the export read it; only the live page
// appends.
class ReadingStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Appends a reading taken at the point in force now.
    void append(Reading r) {
        r.point = points_.current();
        emit AboutToAppend(readings_.size());
        readings_.push_back(r);
        emit Appended(readings_.size() - 1);
    }
    // Where the readings appended from now on are taken.
    void SetPoint(const MeasurementPoint& point) { points_.setCurrent(point); }
    const PointList& Points() const { return points_; }
    std::size_t size() const { return readings_.size(); }
    bool empty() const { return readings_.empty(); }
    const Reading& at(std::size_t i) const { return readings_[i]; }
    const Reading& back() const { return readings_.back(); }

signals:
    // Before a reading goes in at index (a table model opens its row here) and after it went in.
    void AboutToAppend(std::size_t index);
    void Appended(std::size_t index);

private:
    std::deque<Reading> readings_;
    PointList points_;
};
