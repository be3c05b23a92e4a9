#pragma once
#include "judgement/thcnorms.h"
#include "session/moment.h"
#include "session/sessionfacts.h"
#include "session/valuetext.h"
#include <QLocale>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class RowStore;
struct HeldRow;

// One value to judge: the THC index and the radiant heat flux W as held, the air temperature and the
// humidity beside them, where and when it was taken.
struct ThcSample {
    Moment at; // orders the values and spaces them
    float thc = 0;
    float w = 0;
    bool measured = true;    // the channels can be a measurement of the meter (IsMeasurement)
    std::uint16_t point = 0; // into the store's points
    float tv = std::numeric_limits<float>::quiet_NaN();
    float rh = std::numeric_limits<float>::quiet_NaN();
    float tsh = std::numeric_limits<float>::quiet_NaN();
    // A live reading's steady time (HeldRow::NoSteady: none): where every value has one, it spaces them
    // instead, so that a clock set back or forward changes no weight.
    std::int64_t steadyMs = std::numeric_limits<std::int64_t>::min();
};

// The sample of a reading or a record.
ThcSample SampleOf(const HeldRow& row);
// Every reading or record of a store, by time; those of the same time keep the order they came in.
std::vector<ThcSample> Samples(const RowStore& store);
// A time as our texts write it: "09:05:37" (live) or "09:05" (logger records, stamped to the minute), after
// the date "13.12.2026 " when withDate.
QString SampleTimeText(DataKind data, Moment at, bool withDate = false);

// A value whose channels cannot be a measurement of the meter (RH 200 %, the meter's "no measurement"),
// or whose THC index is no number or lies outside these bounds, is not judged: one such value would move
// the mean. They are counted and named by their time, never averaged.
inline constexpr std::int32_t ThcLowestTenths = -500;  // -50 °С
inline constexpr std::int32_t ThcHighestTenths = 1000; // 100 °С

enum class ThcVerdict { None, Within, Above, Below };

// The figures of the values taken at one point and height. Every figure is taken on the displayed values
// (rounded to tenths), so that what the user reads adds up. The mean is over time: each value weighted by
// the time until the next one, a gap longer than three intervals counted as one interval (timeweights.h);
// it is rounded to tenths (ties to even), and the verdict compares that displayed mean with the bounds. A
// mean on a bound is within; the distance to a bound is a whole number of tenths.
struct ThcPointFigures {
    std::uint16_t point = 0;
    std::size_t count = 0; // values counted
    Moment first, last;    // the earliest and latest counted value
    std::int32_t minTenths = 0, meanTenths = 0, maxTenths = 0;
    std::optional<std::int32_t> meanTvTenths, meanRhTenths; // over time as well, where the values have them
    std::optional<std::int32_t> meanTshTenths, meanWTenths;
    std::optional<std::int32_t> minTvTenths, maxTvTenths; // the air temperature's spread over the session
    std::size_t settling = 0; // values left out while the globe settled after the point was taken up
    ThcVerdict verdict = ThcVerdict::None;                  // None: nothing counted
    std::int32_t distanceTenths = 0;                        // from the mean to the nearer bound, when outside
};

// What the assessment says of the values in a time range: all of them together, and point by point.
struct ThcFigures : ThcPointFigures {
    // The spans of time in which values were left out while the globe settled, point by point.
    struct Settling {
        Moment from, to;
        std::uint16_t point = 0;
    };
    std::vector<Settling> settlingSpans;
    std::size_t inRange = 0;           // values in the time range
    std::size_t excluded = 0;          // of those, no measurement, no number or outside the bounds
    std::vector<Moment> excludedTimes; // their times, in the order they came
    std::size_t counted() const { return count; }
    std::size_t above = 0; // counted values above the permissible range
    std::size_t below = 0;
    std::optional<std::int32_t> maxWTenths; // the largest W among the counted values that have one
    struct SeriesValue {
        Moment at;
        std::int32_t tenths;
        std::uint16_t point;
    };
    std::vector<SeriesValue> series; // the counted values in time order, if kept
    // Point by point, in the order the points were first met; and the workplace's verdict: that of the
    // point farthest outside its bounds (within when none is outside).
    std::vector<ThcPointFigures> points;
    ThcVerdict workplaceVerdict = ThcVerdict::None;
    std::int32_t workplaceDistanceTenths = 0;
    std::uint16_t worstPoint = 0;
};

// Takes samples one at a time and gives the figures of those taken so far, so that a store that grows is
// judged by what it gained.
// The values of the first settleSeconds after a point is taken up (a value at another point than the one
// before it, in time order) are left out while the globe settles, counted apart.
class ThcTally {
public:
    explicit ThcTally(const ThcNorm& norm, std::optional<TimeOfDayRange> range = {}, bool keepSeries = false,
                      std::int64_t settleSeconds = 0);
    void add(const ThcSample& s);
    ThcFigures figures() const;

private:
    struct Counted {
        Moment at;
        std::int64_t steadyMs;
        std::int32_t thc;
        std::uint16_t point;
        std::int32_t tv, rh, tsh, w; // tenths; NoTenths where there is none
        bool inRange;
    };
    std::int64_t settleSeconds_ = 0;
    ThcNorm norm_;
    std::optional<TimeOfDayRange> range_;
    bool keepSeries_;
    std::vector<Counted> counted_; // in the order they came
    bool inOrder_ = true;          // ... which is the order of time
    ThcFigures f_;                 // the counts, the excluded and the largest W
};

// Judges samples against a category's norm, within a part of the day when one is given; keepSeries
// keeps the counted values, in time order, for a chart.
ThcFigures JudgeThc(const std::vector<ThcSample>& samples, const ThcNorm& norm,
                    std::optional<TimeOfDayRange> range = {}, bool keepSeries = false, std::int64_t settleSeconds = 0);

// The largest W passes the irradiance up to which the index applies.
bool IrradianceTooHigh(const ThcFigures& f);

// "Допустимые величины: 22,2–26,4 °С"
QString NormRangeText(const ThcNorm& norm, const QLocale& locale = QLocale());
// "В пределах допустимых величин", "Выше допустимых величин на 5,8 °С", "Ниже ..."; empty without one.
QString VerdictText(ThcVerdict verdict, std::int32_t distanceTenths, const QLocale& locale = QLocale());
inline QString VerdictText(const ThcPointFigures& f, const QLocale& locale = QLocale()) {
    return VerdictText(f.verdict, f.distanceTenths, locale);
}
// "Исключено 3 значения: 09:14:05, 09:14:08, 09:14:11" (the first ten named, then how many more);
// "Исключено 0 значений" when none was.
QString ExcludedText(const ThcFigures& f, DataKind data);
// A part of a whole in percent, to tenths: "12,5 %"; "0 %" of nothing.
QString ShareText(std::size_t part, std::size_t whole, const QLocale& locale = QLocale());
// How the mean is taken, as the window and the report say it.
QString TimeWeightedNote();
