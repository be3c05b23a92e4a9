#include "thcjudgement.h"
#include "assess/timeweights.h"
#include "data/loggerstore.h"
#include "data/quantities.h"
#include "data/readingstore.h"
#include <QDate>
#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int32_t NoTenths = std::numeric_limits<std::int32_t>::min();

// Days from 1 January 1970 of a date of the proleptic Gregorian calendar (H. Hinnant's algorithm): also
// for a stamp such as 31.02, which it counts on into March.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
const std::int64_t Epoch = DaysFromCivil(2000, 1, 1);

std::int32_t TenthsOrNone(float v) {
    return std::isfinite(v) ? Tenths(v) : NoTenths;
}

// A sample of the values held for a reading or a record.
ThcSample SampleOf(std::int64_t key, std::int32_t second, const std::array<float, Reading::Count>& held,
                   std::uint16_t point) {
    return {key,
            second,
            held[Reading::THC],
            held[Reading::W],
            IsMeasurement(held[Reading::RH], held[Reading::Tv], held[Reading::Tsh]),
            point,
            held[Reading::Tv],
            held[Reading::RH]};
}

} // namespace

std::int64_t SampleKey(int year, int month, int day, std::int32_t secondOfDay) {
    const auto m = static_cast<unsigned>(std::clamp(month, 1, 12));
    const auto d = static_cast<unsigned>(std::clamp(day, 1, 31));
    return (DaysFromCivil(year, m, d) - Epoch) * SecondsPerDay + secondOfDay;
}

ThcSample LiveSampler::operator()(const Reading& r) {
    ThcSample s = SampleOf(0, r.secondOfDay, r.held, r.point);
    if (r.julianDay != 0) {
        const QDate date = QDate::fromJulianDay(r.julianDay);
        s.key = SampleKey(date.year(), date.month(), date.day(), r.secondOfDay);
        return s;
    }
    if (previous_ && r.secondOfDay < *previous_)
        day_ += SecondsPerDay;
    previous_ = r.secondOfDay;
    s.key = day_ + r.secondOfDay;
    return s;
}

ThcSample LoggerSample(const LoggerEntry& e) {
    // A record's tш is held raised to tв where it was below: the range holds for both the same.
    const std::int32_t second = e.hour * 3600 + e.minute * 60;
    return SampleOf(SampleKey(2000 + e.year, e.month, e.day, second), second, e.held, e.point);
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

QString SampleDateText(std::int64_t key) {
    const std::int64_t days = (key >= 0 ? key : key - SecondsPerDay + 1) / SecondsPerDay;
    return QDate(2000, 1, 1).addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
}

QString SampleTimeText(ThcData data, std::int64_t key, bool withDate) {
    const std::int64_t second = ((key % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    const QString time =
        QStringLiteral("%1:%2")
            .arg(second / 3600, 2, 10, QLatin1Char('0'))
            .arg(second / 60 % 60, 2, 10, QLatin1Char('0')) +
        (data == ThcData::Live ? QStringLiteral(":%1").arg(second % 60, 2, 10, QLatin1Char('0')) : QString());
    return withDate ? SampleDateText(key) + QLatin1Char(' ') + time : time;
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
    ++f_.inRange;
    const std::int32_t t = Tenths(s.thc);
    if (!s.measured || !std::isfinite(s.thc) || t < ThcLowestTenths || t > ThcHighestTenths) {
        ++f_.excluded;
        f_.excludedKeys.push_back(s.key);
        return;
    }
    if (!counted_.empty() && s.key < counted_.back().key)
        inOrder_ = false;
    counted_.push_back({s.key, t, s.point, TenthsOrNone(s.tv), TenthsOrNone(s.rh)});
    if (t > norm_.highTenths)
        ++f_.above;
    else if (t < norm_.lowTenths)
        ++f_.below;
    if (!std::isnan(s.w))
        f_.maxWTenths = std::max(f_.maxWTenths.value_or(Tenths(s.w)), Tenths(s.w));
}

namespace {
template <class Counted>
ThcPointFigures FiguresOf(const std::vector<const Counted*>& values, const ThcNorm& norm) {
    ThcPointFigures f;
    f.count = values.size();
    if (values.empty())
        return f;
    std::vector<std::int64_t> times;
    std::vector<std::int32_t> thc;
    times.reserve(values.size());
    thc.reserve(values.size());
    f.minTenths = f.maxTenths = values.front()->thc;
    for (const Counted* c : values) {
        times.push_back(c->key);
        thc.push_back(c->thc);
        f.minTenths = std::min(f.minTenths, c->thc);
        f.maxTenths = std::max(f.maxTenths, c->thc);
    }
    f.firstKey = times.front();
    f.lastKey = times.back();
    const std::vector<double> weights = TimeWeights(times);
    f.meanTenths = WeightedMeanTenths(thc, weights);
    // The air temperature and the humidity over the values that have them, weighted the same way.
    for (auto [member, mean] :
         {std::pair{&Counted::tv, &f.meanTvTenths}, std::pair{&Counted::rh, &f.meanRhTenths}}) {
        std::vector<std::int32_t> v;
        std::vector<double> w;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i]->*member != NoTenths) {
                v.push_back(values[i]->*member);
                w.push_back(weights[i]);
            }
        if (!v.empty())
            *mean = WeightedMeanTenths(v, w);
    }
    if (f.meanTenths > norm.highTenths) {
        f.verdict = ThcVerdict::Above;
        f.distanceTenths = f.meanTenths - norm.highTenths;
    } else if (f.meanTenths < norm.lowTenths) {
        f.verdict = ThcVerdict::Below;
        f.distanceTenths = norm.lowTenths - f.meanTenths;
    } else {
        f.verdict = ThcVerdict::Within;
    }
    return f;
}
} // namespace

ThcFigures ThcTally::figures() const {
    ThcFigures f = f_;
    std::vector<const Counted*> all;
    all.reserve(counted_.size());
    for (const Counted& c : counted_)
        all.push_back(&c);
    if (!inOrder_) // records come in the order of their downloads; a stable sort keeps ties in it
        std::stable_sort(all.begin(), all.end(),
                         [](const Counted* a, const Counted* b) { return a->key < b->key; });
    static_cast<ThcPointFigures&>(f) = FiguresOf(all, norm_);
    if (keepSeries_) {
        f.series.reserve(all.size());
        for (const Counted* c : all)
            f.series.emplace_back(c->key, c->thc);
    }
    // Point by point, each over its own values' times.
    std::map<std::uint16_t, std::vector<const Counted*>> byPoint;
    std::vector<std::uint16_t> order;
    for (const Counted* c : all) {
        auto& values = byPoint[c->point];
        if (values.empty())
            order.push_back(c->point);
        values.push_back(c);
    }
    for (std::uint16_t point : order) {
        ThcPointFigures p = FiguresOf(byPoint[point], norm_);
        p.point = point;
        f.points.push_back(p);
        const bool outside = p.verdict == ThcVerdict::Above || p.verdict == ThcVerdict::Below;
        if (f.workplaceVerdict == ThcVerdict::None ||
            (outside &&
             (f.workplaceVerdict == ThcVerdict::Within || p.distanceTenths > f.workplaceDistanceTenths))) {
            f.workplaceVerdict = p.verdict;
            f.workplaceDistanceTenths = p.distanceTenths;
            f.worstPoint = point;
        }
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

QString VerdictText(ThcVerdict verdict, std::int32_t distanceTenths, const QLocale& locale) {
    switch (verdict) {
    case ThcVerdict::Within:
        return QStringLiteral("В пределах допустимых величин");
    case ThcVerdict::Above:
        return QStringLiteral("Выше допустимых величин на %1 °С").arg(TenthsText(distanceTenths, locale));
    case ThcVerdict::Below:
        return QStringLiteral("Ниже допустимых величин на %1 °С").arg(TenthsText(distanceTenths, locale));
    case ThcVerdict::None:
        break;
    }
    return {};
}

QString ExcludedText(const ThcFigures& f, ThcData data) {
    const std::size_t n = f.excluded;
    const std::size_t ones = n % 10, tens = n % 100;
    const char* noun = ones == 1 && tens != 11                              ? "значение"
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "значения"
                                                                            : "значений";
    QString text = QStringLiteral("Исключено %1 %2").arg(n).arg(QString::fromUtf8(noun));
    constexpr std::size_t Named = 10;
    const bool days = !f.excludedKeys.empty() &&
                      SampleDateText(*std::min_element(f.excludedKeys.begin(), f.excludedKeys.end())) !=
                          SampleDateText(*std::max_element(f.excludedKeys.begin(), f.excludedKeys.end()));
    QStringList times;
    for (std::size_t i = 0; i < std::min(Named, f.excludedKeys.size()); ++i)
        times << SampleTimeText(data, f.excludedKeys[i], days || data == ThcData::Logger);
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

QString TimeWeightedNote() {
    return QStringLiteral("Среднее взвешено по времени: каждое значение берётся с весом до следующего, "
                          "перерыв длиннее трёх интервалов измерения считается за один интервал.");
}
