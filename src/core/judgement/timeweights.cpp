#include "judgement/timeweights.h"
#include <algorithm>
#include <cmath>

std::int64_t TypicalInterval(const std::vector<std::int64_t>& times) {
    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < times.size(); ++i)
        if (times[i] > times[i - 1])
            gaps.push_back(times[i] - times[i - 1]);
    if (gaps.empty())
        return 0;
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>((gaps.size() - 1) / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return std::max<std::int64_t>(1, *middle);
}

std::vector<double> TimeWeights(const std::vector<std::int64_t>& times) {
    std::vector<double> weights(times.size(), 1.0);
    const std::int64_t interval = TypicalInterval(times);
    if (interval == 0)
        return weights; // one time only: every value counts alike
    for (std::size_t first = 0; first < times.size();) {
        std::size_t next = first;
        while (next < times.size() && times[next] == times[first])
            ++next;
        std::int64_t span = next < times.size() ? times[next] - times[first] : interval;
        if (span > 3 * interval)
            span = interval;
        for (std::size_t i = first; i < next; ++i)
            weights[i] = static_cast<double>(span) / static_cast<double>(next - first);
        first = next;
    }
    return weights;
}

std::int32_t WeightedMeanTenths(const std::vector<std::int32_t>& tenths, const std::vector<double>& weights) {
    long double sum = 0, total = 0;
    for (std::size_t i = 0; i < tenths.size(); ++i) {
        sum += static_cast<long double>(tenths[i]) * weights[i];
        total += weights[i];
    }
    if (total <= 0)
        return 0;
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(sum / total)));
}
