#include "thcjudgement.h"
#include "data/loggerstore.h"
#include "data/quantities.h"
#include "data/readingstore.h"
#include <QTime>
#include <algorithm>
#include <cmath>

namespace {
constexpr std::int64_t SecondsPerDay = 86400;

std::int64_t StampKey(const LoggerEntry& e) {
    return (std::int64_t{e.year} << 32) | (std::int64_t{e.month} << 24) | (std::int64_t{e.day} << 16) |
           (std::int64_t{e.hour} << 8) | std::int64_t{e.minute};
}
} // namespace

ThcSample LiveSampler::operator()(const Reading& r) {
    if (previous_ && r.secondOfDay < *previous_)
        day_ += SecondsPerDay;
    previous_ = r.secondOfDay;
    return {day_ + r.secondOfDay, r.secondOfDay, r.held[Reading::THC], r.held[Reading::W],
            IsMeasurement(r.held[Reading::RH], r.held[Reading::Tv], r.held[Reading::Tsh])};
}

ThcSample LoggerSample(const LoggerEntry& e) {
    // A record's tш is held raised to tв where it was below: the range holds for both the same.
    return {StampKey(e), e.hour * 3600 + e.minute * 60, e.held[Reading::THC], e.held[Reading::W],
            IsMeasurement(e.held[Reading::RH], e.held[Reading::Tv], e.held[Reading::Tsh])};
}

std::vector<ThcSample> LiveSamples(const ReadingStore& store) {
    std::vector<ThcSample> samples;
    samples.reserve(store.size());
    LiveSampler sample;
    for (std::size_t i = 0; i < store.size(); ++i)
        samples.push_back(sample(store.at(i)));
    return samples;
}

std::vector<ThcSample> LoggerSamples(const LoggerStore& store) {
    std::vector<ThcSample> samples;
    samples.reserve(store.size());
    for (std::size_t i = 0; i < store.size(); ++i)
        samples.push_back(LoggerSample(store.at(i)));
    std::stable_sort(samples.begin(), samples.end(),
                     [](const ThcSample& a, const ThcSample& b) { return a.key < b.key; });
    return samples;
}

QString SampleTimeText(ThcData data, std::int64_t key) {
    if (data == ThcData::Live)
        return QTime(0, 0)
            .addSecs(static_cast<int>(key % SecondsPerDay))
            .toString(QStringLiteral("HH:mm:ss"));
    const auto byte = [key](int shift) { return static_cast<int>((key >> shift) & 0xff); };
    return StampText(byte(8), byte(0), byte(16), byte(24), byte(32));
}

bool TimeOfDayRange::contains(std::int32_t secondOfDay) const {
    if (from <= to)
        return from <= secondOfDay && secondOfDay <= to;
    return secondOfDay >= from || secondOfDay <= to;
}

ThcTally::ThcTally(const ThcNorm& norm, std::optional<TimeOfDayRange> range, bool keepSeries)
    : norm_(norm), range_(range), keepSeries_(keepSeries) {}

void ThcTally::add(const ThcSample& s) {
    if (range_ && !range_->contains(s.secondOfDay))
        return;
    ThcFigures& f = f_;
    ++f.inRange;
    const std::int32_t t = Tenths(s.thc);
    if (!s.measured || !std::isfinite(s.thc) || t < ThcLowestTenths || t > ThcHighestTenths) {
        ++f.excluded;
        f.excludedKeys.push_back(s.key);
        return;
    }
    if (f.counted() == 1) {
        f.firstKey = f.lastKey = s.key;
        f.minTenths = f.maxTenths = t;
    }
    f.firstKey = std::min(f.firstKey, s.key);
    f.lastKey = std::max(f.lastKey, s.key);
    f.minTenths = std::min(f.minTenths, t);
    f.maxTenths = std::max(f.maxTenths, t);
    sum_ += t;
    if (t > norm_.highTenths)
        ++f.above;
    else if (t < norm_.lowTenths)
        ++f.below;
    if (!std::isnan(s.w))
        f.maxWTenths = std::max(f.maxWTenths.value_or(Tenths(s.w)), Tenths(s.w));
    if (keepSeries_)
        f.series.emplace_back(s.key, t);
}

ThcFigures ThcTally::figures() const {
    ThcFigures f = f_;
    if (f.counted() == 0)
        return f;
    // The sum of tenths and the count are exact in double here, so the quotient is correctly rounded and
    // a mean on a half tenth goes to the even tenth, as every displayed value does.
    f.meanTenths = static_cast<std::int32_t>(
        std::nearbyint(static_cast<double>(sum_) / static_cast<double>(f.counted())));
    if (f.meanTenths > norm_.highTenths) {
        f.verdict = ThcVerdict::Above;
        f.distanceTenths = f.meanTenths - norm_.highTenths;
    } else if (f.meanTenths < norm_.lowTenths) {
        f.verdict = ThcVerdict::Below;
        f.distanceTenths = norm_.lowTenths - f.meanTenths;
    } else {
        f.verdict = ThcVerdict::Within;
    }
    return f;
}

ThcFigures JudgeThc(const std::vector<ThcSample>& samples, const ThcNorm& norm,
                    std::optional<TimeOfDayRange> range, bool keepSeries) {
    ThcTally tally(norm, range, keepSeries);
    for (const ThcSample& s : samples)
        tally.add(s);
    return tally.figures();
}

bool IrradianceTooHigh(const ThcFigures& f) {
    return f.maxWTenths && *f.maxWTenths > ThcIrradianceLimitTenths;
}

QString NormRangeText(const ThcNorm& norm, const QLocale& locale) {
    return QStringLiteral("Допустимые величины: %1–%2 °С")
        .arg(TenthsText(norm.lowTenths, locale), TenthsText(norm.highTenths, locale));
}

QString VerdictText(const ThcFigures& f, const QLocale& locale) {
    switch (f.verdict) {
    case ThcVerdict::Within:
        return QStringLiteral("В пределах допустимых величин");
    case ThcVerdict::Above:
        return QStringLiteral("Выше допустимых величин на %1 °С").arg(TenthsText(f.distanceTenths, locale));
    case ThcVerdict::Below:
        return QStringLiteral("Ниже допустимых величин на %1 °С").arg(TenthsText(f.distanceTenths, locale));
    case ThcVerdict::None:
        break;
    }
    return {};
}

QString ExcludedText(const ThcFigures& f, ThcData data) {
    const std::size_t n = f.excluded;
    const std::size_t ones = n % 10, tens = n % 100;
    const char* noun = ones == 1 && tens != 11                             ? "значение"
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "значения"
                                                                            : "значений";
    QString text = QStringLiteral("Исключено %1 %2").arg(n).arg(QString::fromUtf8(noun));
    constexpr std::size_t Named = 10;
    QStringList times;
    for (std::size_t i = 0; i < std::min(Named, f.excludedKeys.size()); ++i)
        times << SampleTimeText(data, f.excludedKeys[i]);
    if (!times.isEmpty())
        text += QStringLiteral(": ") + times.join(QStringLiteral(", "));
    if (n > Named)
        text += QStringLiteral(" и ещё %1").arg(n - Named);
    return text;
}

QString ShareText(std::size_t part, std::size_t whole, const QLocale& locale) {
    const double percent = whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
    return ValueText(percent, locale) + QStringLiteral(" %");
}
