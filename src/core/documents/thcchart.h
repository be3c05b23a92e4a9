#pragma once
#include "judgement/thcjudgement.h"
#include <QByteArray>
#include <QRect>
#include <optional>
#include <vector>

class QPainter;
class PointList;

// What the chart of the THC index shows, kept with an issued protocol so that it is drawn again the same:
// the category's two bounds, each line's name (a point and height), and the counted values in time order,
// each with its line.
struct ThcChartData {
    std::int32_t low = 0, high = 0;
    std::vector<QString> names;
    struct Value {
        Moment at;
        std::int32_t tenths = 0;
        std::uint16_t line = 0;
        bool operator==(const Value&) const = default;
    };
    std::vector<Value> series;
    // The spans of time whose values were left out while the globe settled after a point was taken up.
    std::vector<std::pair<Moment, Moment>> settling;
    bool operator==(const ThcChartData&) const = default;

    // The chart's data of figures that kept their series; the points named from the list.
    static ThcChartData Of(const ThcFigures& f, const ThcNorm& norm, const PointList& points);
    // A compact form to keep it in, and back (nothing when the bytes are no chart).
    QByteArray toBytes() const;
    static std::optional<ThcChartData> FromBytes(const QByteArray& bytes);
};

// Draws the counted THC values over time on a real time axis, each point and height a line of its own
// (its colour and dashes named in the legend below the axis; a pause in the measurement, a gap longer than
// three intervals, stays a gap), the spans left out while the globe settled shaded grey, the category's two
// bounds as dashed red lines, the temperature scale on
// the left and ticks at round minutes or hours below. With more values than dots across, each column of
// dots shows the lowest and highest value of the point that fall in it.
void DrawThcChart(QPainter& p, const QRect& area, const ThcChartData& chart);

// The spacing of the time ticks, in seconds, for a span: a round one (5 s ... 1 day) giving at most
// eight ticks.
std::int64_t TimeTickStep(std::int64_t span);
// The round times to tick between two moments for a step: whole multiples of the step counted from
// 2000-01-01 00:00 (so that ticks of whole days fall on the days they always fell on).
std::vector<Moment> TimeTicks(Moment from, Moment to, std::int64_t step);
// A tick's label: "09:05:30" for steps under a minute, "09:05" else; "13.12 09:05" when the span
// covers more than one day.
QString TimeTickText(Moment tick, std::int64_t step, bool days);
// A round step of a scale in tenths, 1, 2 or 5 times a power of ten, giving at most eight steps.
std::int32_t ScaleStep(std::int32_t span);
