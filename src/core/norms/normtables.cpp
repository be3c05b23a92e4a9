#include "norms/normtables.h"
#include <algorithm>

std::size_t StayColumnOf(std::size_t category) {
    return category < 2 ? 0 : category < 4 ? 1 : 2;
}

namespace {
std::size_t Index(Period p) {
    return p == Period::Warm ? 0 : 1;
}

Judged Against(std::int32_t v, TenthsRange optimal, TenthsRange permissible) {
    if (v > permissible.to)
        return {NormBand::Above, v - permissible.to};
    if (v < permissible.from)
        return {NormBand::Below, permissible.from - v};
    return {optimal.contains(v) ? NormBand::Optimal : NormBand::Permissible, 0};
}
} // namespace

TenthsRange NormTables::permissibleAir(Period p, std::size_t category) const {
    return {belowOptimalAir[Index(p)][category].from, aboveOptimalAir[Index(p)][category].to};
}

std::int32_t NormTables::humidityLimit(Period p, std::size_t category,
                                       std::optional<std::int32_t> air) const {
    const std::int32_t own = permissibleRh[Index(p)][category].to;
    if (!air || humidityCaps.empty() || *air < humidityCaps.front().first)
        return own;
    const auto row = std::find_if(humidityCaps.begin(), humidityCaps.end(),
                                  [&](const auto& cap) { return cap.first >= *air; });
    return std::min(own, row == humidityCaps.end() ? humidityCaps.back().second : row->second);
}

Judged JudgeAir(const NormTables& n, Period p, std::size_t category, std::int32_t air) {
    return Against(air, n.optimalAir[Index(p)][category], n.permissibleAir(p, category));
}

Judged JudgeHumidity(const NormTables& n, Period p, std::size_t category, std::int32_t rh,
                     std::optional<std::int32_t> air) {
    const TenthsRange permissible{n.permissibleRh[Index(p)][category].from,
                                  n.humidityLimit(p, category, air)};
    TenthsRange optimal = n.optimalRh[Index(p)][category];
    optimal.to = std::min(optimal.to, permissible.to); // the cap holds for optimal values too
    return Against(rh, optimal, permissible);
}

WorkClass ClassByThc(const NormTables& n, std::size_t category, std::int32_t thc) {
    if (thc < n.thc[category].from)
        return WorkClass::None;
    const auto& bounds = n.classBounds[category];
    const auto above = std::find_if(bounds.begin(), bounds.end(), [&](std::int32_t b) { return thc <= b; });
    return static_cast<WorkClass>(static_cast<int>(WorkClass::C2) + (above - bounds.begin()));
}

StayTime StayOf(const NormTables& n, Period p, std::size_t category, std::int32_t air) {
    if (air <= n.permissibleAir(p, category).to)
        return {};
    const std::size_t column = StayColumnOf(category);
    std::int32_t top = 0;
    for (const NormTables::StayRow& row : n.stay) { // air ascending: the first that is as warm or warmer
        if (!row.hours[column])
            continue;
        if (row.air >= air)
            return {StayTime::Hours, *row.hours[column], 0};
        top = row.air;
    }
    return {StayTime::BeyondTable, 0, top};
}
