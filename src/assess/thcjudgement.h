#pragma once
#include "assess/thcnorms.h"
#include "data/valuetext.h"
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class LoggerStore;
class ReadingStore;
struct LoggerEntry;
struct Reading;

// Which store the values come from.
enum class ThcData { Live, Logger };

// One value to judge: the THC index and the radiant heat flux W as held, and when it was taken.
struct ThcSample {
    // Orders the values in time. Live: seconds from the midnight before the first reading (a time of day
    // smaller than the one before means the run passed midnight). Logger: the stamp bytes, year first.
    std::int64_t key = 0;
    std::int32_t secondOfDay = 0;
    float thc = 0;
    float w = 0;
    bool measured = true; // the channels can be a measurement of the meter (IsMeasurement)
};

// Makes the samples of live readings given one after another in the order taken.
class LiveSampler {
public:
    ThcSample operator()(const Reading& r);

private:
    std::int64_t day_ = 0; // seconds of the midnights passed
    std::optional<std::int32_t> previous_;
};
// The sample of a record: the same from whichever download it came.
ThcSample LoggerSample(const LoggerEntry& e);

// The live readings in the order taken.
std::vector<ThcSample> LiveSamples(const ReadingStore& store);
// Every record of every download, by stamp; records with the same stamp keep the order they came in.
std::vector<ThcSample> LoggerSamples(const LoggerStore& store);
// The time of a key as the program shows it elsewhere: live "HH:mm:ss", logger "9:5 7.4.17".
QString SampleTimeText(ThcData data, std::int64_t key);

// A part of the day, both ends included, in seconds from midnight. A start after the end wraps midnight
// (a night shift: from 22:00 to 06:00).
struct TimeOfDayRange {
    std::int32_t from = 0;
    std::int32_t to = 86399;
    bool contains(std::int32_t secondOfDay) const;
    bool operator==(const TimeOfDayRange&) const = default;
};

// A value whose channels cannot be a measurement of the meter (RH 200 %, the meter's "no measurement"),
// or whose THC index is no number or lies outside these bounds, is not judged: one such value would move
// the mean. They are counted and named by their time, never averaged.
inline constexpr std::int32_t ThcLowestTenths = -500;  // -50 °С
inline constexpr std::int32_t ThcHighestTenths = 1000; // 100 °С

enum class ThcVerdict { None, Within, Above, Below };

// What the assessment says of the values in a time range. Every figure is taken on the displayed values
// (rounded to tenths), so that what the user reads adds up: the mean is the mean of the displayed values,
// rounded to tenths (ties to even), and the verdict compares that displayed mean with the bounds. A mean
// on a bound is within; the distance to a bound is a whole number of tenths.
struct ThcFigures {
    std::size_t inRange = 0;  // values in the time range
    std::size_t excluded = 0; // of those, no measurement, no number or outside the plausible bounds
    std::vector<std::int64_t> excludedKeys; // their times, in the order they came
    std::size_t counted() const { return inRange - excluded; }
    std::int64_t firstKey = 0; // the earliest and latest counted value
    std::int64_t lastKey = 0;
    std::int32_t minTenths = 0;
    std::int32_t meanTenths = 0;
    std::int32_t maxTenths = 0;
    std::size_t above = 0; // counted values above the permissible range
    std::size_t below = 0;
    std::optional<std::int32_t> maxWTenths; // the largest W among the counted values that have one
    ThcVerdict verdict = ThcVerdict::None;  // None: nothing counted
    std::int32_t distanceTenths = 0;        // from the mean to the nearer bound, when outside
    std::vector<std::pair<std::int64_t, std::int32_t>> series; // (key, tenths) of the counted values, if kept
};

// Takes samples one at a time and gives the figures of those taken so far, so that a store that grows is
// judged by what it gained. Only the series depends on the order in which the samples come.
class ThcTally {
public:
    explicit ThcTally(const ThcNorm& norm, std::optional<TimeOfDayRange> range = {}, bool keepSeries = false);
    void add(const ThcSample& s);
    ThcFigures figures() const;

private:
    ThcNorm norm_;
    std::optional<TimeOfDayRange> range_;
    bool keepSeries_;
    std::int64_t sum_ = 0; // of the counted values' tenths
    ThcFigures f_;         // everything but the mean and the verdict
};

// Judges samples given in time order against a category's norm, within a part of the day when one is
// given; keepSeries keeps the counted values for a chart.
ThcFigures JudgeThc(const std::vector<ThcSample>& samples, const ThcNorm& norm,
                    std::optional<TimeOfDayRange> range = {}, bool keepSeries = false);

// The largest W passes the irradiance up to which the index applies.
bool IrradianceTooHigh(const ThcFigures& f);

// "Допустимые величины: 22,2–26,4 °С"
QString NormRangeText(const ThcNorm& norm, const QLocale& locale = QLocale());
// "В пределах допустимых величин", "Выше допустимых величин на 5,8 °С", "Ниже ..."; empty without one.
QString VerdictText(const ThcFigures& f, const QLocale& locale = QLocale());
// "Исключено 3 значения: 09:14:05, 09:14:08, 09:14:11" (the first ten named, then how many more);
// "Исключено 0 значений" when none was.
QString ExcludedText(const ThcFigures& f, ThcData data);
// A part of a whole in percent, to tenths: "12,5 %"; "0 %" of nothing.
QString ShareText(std::size_t part, std::size_t whole, const QLocale& locale = QLocale());
