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

void NormTables::take(Table t, const NormTables& o) {
    sources[std::size_t(t)] = o.sources[std::size_t(t)];
    present[std::size_t(t)] = o.present[std::size_t(t)];
    switch (t) {
    case Optimal:
        optimalAir = o.optimalAir;
        optimalRh = o.optimalRh;
        break;
    case Permissible:
        belowOptimalAir = o.belowOptimalAir;
        aboveOptimalAir = o.aboveOptimalAir;
        permissibleRh = o.permissibleRh;
        break;
    case Humidity:
        humidityCaps = o.humidityCaps;
        break;
    case Thc:
        thc = o.thc;
        break;
    case Classes:
        classBounds = o.classBounds;
        break;
    case Stay:
        stay = o.stay;
        break;
    case Surfaces:
        optimalSurface = o.optimalSurface;
        permissibleSurface = o.permissibleSurface;
        break;
    case AirSpeed:
        optimalSpeed = o.optimalSpeed;
        speedBelow = o.speedBelow;
        speedAbove = o.speedAbove;
        break;
    case SpeedClass:
        speedClass31 = o.speedClass31;
        break;
    case Irradiance:
        irradiance = o.irradiance;
        break;
    case IrradiatedAir:
        irradiatedAirCap = o.irradiatedAirCap;
        break;
    case IrradianceClasses:
        irradianceClassBounds = o.irradianceClassBounds;
        break;
    case Differences:
        optimalDifferences = o.optimalDifferences;
        permissibleDifferences = o.permissibleDifferences;
        break;
    case ColdStay:
        coldStay = o.coldStay;
        break;
    case CoolingClasses:
        coolingBounds = o.coolingBounds;
        break;
    case TableCount:
        break;
    }
}

NormTables NormBook::On(const QDate& day) const {
    NormTables tables;
    tables.title = title;
    for (int t = 0; t < NormTables::TableCount; ++t) {
        const auto& list = versions[std::size_t(t)];
        if (list.empty())
            continue;
        const NormTables* chosen = nullptr;
        for (const NormTables& v : list)
            if (v.sources[std::size_t(t)].inForceOn(day))
                chosen = &v;
        if (!chosen) {
            // None in force that day: the latest that began before it, else the first of all.
            chosen = &list.front();
            for (const NormTables& v : list)
                if (!v.sources[std::size_t(t)].since.isValid() || v.sources[std::size_t(t)].since <= day)
                    chosen = &v;
            tables.notInForce[std::size_t(t)] = true;
        }
        tables.take(NormTables::Table(t), *chosen);
    }
    return tables;
}
