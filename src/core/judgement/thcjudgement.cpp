#include "judgement/thcjudgement.h"
#include "judgement/timeweights.h"
#include "session/heldrow.h"
#include "session/quantities.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace {
constexpr std::int32_t NoTenths = std::numeric_limits<std::int32_t>::min();

std::int32_t TenthsOrNone(float v) {
    return std::isfinite(v) ? Tenths(v) : NoTenths;
}
} // namespace

ThcSample SampleOf(const HeldRow& row) {
    const HeldRow::Values& held = row.held;
    return {row.at,
            held[HeldRow::THC],
            held[HeldRow::W],
            IsMeasurement(held[HeldRow::RH], held[HeldRow::Tv], held[HeldRow::Tsh]),
            row.point,
            held[HeldRow::Tv],
            held[HeldRow::RH],
            held[HeldRow::Tsh],
            row.steadyMs};
}

std::vector<ThcSample> Samples(const RowStore& store) {
    std::vector<ThcSample> samples;
    samples.reserve(store.size());
    for (std::size_t i = 0; i < store.size(); ++i)
        samples.push_back(SampleOf(store.row(i)));
    std::stable_sort(samples.begin(), samples.end(),
                     [](const ThcSample& a, const ThcSample& b) { return a.at < b.at; });
    return samples;
}

QString SampleTimeText(DataKind data, Moment at, bool withDate) {
    const QString time = data == DataKind::Live ? at.timeText() : at.minuteText();
    return withDate ? at.dateText() + QLatin1Char(' ') + time : time;
}

ThcTally::ThcTally(const ThcNorm& norm, std::optional<TimeOfDayRange> range, bool keepSeries,
                   std::int64_t settleSeconds)
    : settleSeconds_(settleSeconds), norm_(norm), range_(range), keepSeries_(keepSeries) {}

void ThcTally::add(const ThcSample& s) {
    // A value outside the part of the day still marks where a point was taken up (its settling).
    const bool inRange = !range_ || range_->contains(s.at.secondOfDay());
    const std::int32_t t = Tenths(s.thc);
    const bool plausible = s.measured && std::isfinite(s.thc) && t >= ThcLowestTenths && t <= ThcHighestTenths;
    if (inRange)
        ++f_.inRange;
    if (inRange && !plausible) {
        ++f_.excluded;
        f_.excludedTimes.push_back(s.at);
    }
    if (!plausible)
        return;
    if (!counted_.empty() && s.at < counted_.back().at)
        inOrder_ = false;
    counted_.push_back({s.at, s.steadyMs, t, s.point, TenthsOrNone(s.tv), TenthsOrNone(s.rh),
                        TenthsOrNone(s.tsh), TenthsOrNone(s.w), inRange});
}

namespace {
// Each value's weight, in the order of values (by their moments). Where every value has a steady time, the
// values are spaced by it, in the order they were taken: a clock set back or forward during the
// measurement changes no weight. Otherwise (records, readings kept before) by their moments.
template <class Counted> std::vector<double> WeightsOf(const std::vector<const Counted*>& values) {
    std::vector<std::int64_t> times;
    times.reserve(values.size());
    if (!std::all_of(values.begin(), values.end(),
                     [](const Counted* c) { return c->steadyMs != HeldRow::NoSteady; })) {
        for (const Counted* c : values)
            times.push_back(c->at.seconds);
        return TimeWeights(times);
    }
    std::vector<std::size_t> taken(values.size());
    std::iota(taken.begin(), taken.end(), std::size_t{0});
    std::stable_sort(taken.begin(), taken.end(),
                     [&](std::size_t a, std::size_t b) { return values[a]->steadyMs < values[b]->steadyMs; });
    for (const std::size_t i : taken)
        times.push_back(values[i]->steadyMs);
    const std::vector<double> spans = TimeWeights(times);
    std::vector<double> weights(values.size());
    for (std::size_t k = 0; k < taken.size(); ++k)
        weights[taken[k]] = spans[k];
    return weights;
}

template <class Counted>
ThcPointFigures FiguresOf(const std::vector<const Counted*>& values, const ThcNorm& norm) {
    ThcPointFigures f;
    f.count = values.size();
    if (values.empty())
        return f;
    std::vector<std::int32_t> thc;
    thc.reserve(values.size());
    f.minTenths = f.maxTenths = values.front()->thc;
    for (const Counted* c : values) {
        thc.push_back(c->thc);
        f.minTenths = std::min(f.minTenths, c->thc);
        f.maxTenths = std::max(f.maxTenths, c->thc);
    }
    f.first = values.front()->at;
    f.last = values.back()->at;
    const std::vector<double> weights = WeightsOf(values);
    f.meanTenths = WeightedMeanTenths(thc, weights);
    // The air temperature, the humidity, the globe temperature and W over the values that have them,
    // weighted the same way.
    for (auto [member, mean] :
         {std::pair{&Counted::tv, &f.meanTvTenths}, std::pair{&Counted::rh, &f.meanRhTenths},
          std::pair{&Counted::tsh, &f.meanTshTenths}, std::pair{&Counted::w, &f.meanWTenths}}) {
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
    for (const Counted* c : values)
        if (c->tv != NoTenths) {
            f.minTvTenths = std::min(f.minTvTenths.value_or(c->tv), c->tv);
            f.maxTvTenths = std::max(f.maxTvTenths.value_or(c->tv), c->tv);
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
    std::vector<const Counted*> every;
    every.reserve(counted_.size());
    for (const Counted& c : counted_)
        every.push_back(&c);
    if (!inOrder_) // records come in the order of their downloads; a stable sort keeps ties in it
        std::stable_sort(every.begin(), every.end(),
                         [](const Counted* a, const Counted* b) { return a->at < b->at; });
    // A point is taken up where a value is at another point than the one before it: its first
    // settleSeconds are left out.
    std::vector<const Counted*> all;
    all.reserve(every.size());
    std::map<std::uint16_t, std::size_t> settlingAt;
    Moment stayStart;
    for (std::size_t i = 0; i < every.size(); ++i) {
        const Counted* c = every[i];
        if (i == 0 || c->point != every[i - 1]->point)
            stayStart = c->at;
        const bool settling = settleSeconds_ > 0 && c->at.seconds - stayStart.seconds < settleSeconds_;
        if (settling && c->inRange) {
            ++f.settling;
            ++settlingAt[c->point];
            if (f.settlingSpans.empty() || f.settlingSpans.back().from != stayStart)
                f.settlingSpans.push_back({stayStart, c->at, c->point});
            f.settlingSpans.back().to = c->at;
        }
        if (!settling && c->inRange)
            all.push_back(c);
    }
    for (const Counted* c : all) {
        if (c->thc > norm_.highTenths)
            ++f.above;
        else if (c->thc < norm_.lowTenths)
            ++f.below;
        if (c->w != NoTenths)
            f.maxWTenths = std::max(f.maxWTenths.value_or(c->w), c->w);
    }
    const std::size_t settled = f.settling;
    static_cast<ThcPointFigures&>(f) = FiguresOf(all, norm_);
    f.settling = settled;
    if (keepSeries_) {
        f.series.reserve(all.size());
        for (const Counted* c : all)
            f.series.push_back({c->at, c->thc, c->point});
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
        p.settling = settlingAt[point];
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
                    std::optional<TimeOfDayRange> range, bool keepSeries, std::int64_t settleSeconds) {
    ThcTally tally(norm, range, keepSeries, settleSeconds);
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

QString ExcludedText(const ThcFigures& f, DataKind data) {
    const std::size_t n = f.excluded;
    const std::size_t ones = n % 10, tens = n % 100;
    const char* noun = ones == 1 && tens != 11                              ? "значение"
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "значения"
                                                                            : "значений";
    QString text = QStringLiteral("Исключено %1 %2").arg(n).arg(QString::fromUtf8(noun));
    constexpr std::size_t Named = 10;
    const bool days = !f.excludedTimes.empty() &&
                      std::min_element(f.excludedTimes.begin(), f.excludedTimes.end())->date() !=
                          std::max_element(f.excludedTimes.begin(), f.excludedTimes.end())->date();
    QStringList times;
    for (std::size_t i = 0; i < std::min(Named, f.excludedTimes.size()); ++i)
        times << SampleTimeText(data, f.excludedTimes[i], days || data == DataKind::Logger);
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
