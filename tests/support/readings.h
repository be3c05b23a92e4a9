#pragma once
#include "session/readingstore.h"
#include <limits>

// Tests give values in tenths, as the user reads them; NoTenths stands for a missing value.
inline constexpr std::int32_t NoTenths = std::numeric_limits<std::int32_t>::min();

// What a reading holds for a value of so many tenths.
inline float heldTenths(std::int32_t tenths) {
    return tenths == NoTenths ? Reading::NoValue : static_cast<float>(tenths * 0.1);
}

// The day the tests' readings are taken on unless they say otherwise.
inline Moment TestDay(std::int32_t secondOfDay) {
    return Moment::FromCivil(2026, 12, 13, 0, 0, secondOfDay);
}

// A live reading taken at a second of the tests' day, with the nine quantities in tenths.
inline Reading readingOfTenths(std::int32_t secondOfDay,
                               const std::array<std::int32_t, Reading::Count>& tenths) {
    Reading r;
    r.at = TestDay(secondOfDay);
    for (std::size_t c = 0; c < tenths.size(); ++c)
        r.held[c] = heldTenths(tenths[c]);
    return r;
}

// A live reading with the three measured values in tenths and every other quantity zero.
inline Reading reading(std::int32_t tv, std::int32_t rh, std::int32_t tsh) {
    std::array<std::int32_t, Reading::Count> tenths{};
    tenths[Reading::Tv] = tv;
    tenths[Reading::RH] = rh;
    tenths[Reading::Tsh] = tsh;
    return readingOfTenths(0, tenths);
}

#include "session/loggerstore.h"

// A downloaded record stamped h:m d.mo.y with the nine quantities in tenths.
inline LoggerEntry loggerEntryOfTenths(int address, std::array<int, 5> stamp,
                                       const std::array<std::int32_t, Reading::Count>& tenths) {
    LoggerEntry e;
    e.address = address;
    e.SetStamp(stamp[1], stamp[0], stamp[4], stamp[3], stamp[2]);
    for (std::size_t c = 0; c < tenths.size(); ++c)
        e.held[c] = heldTenths(tenths[c]);
    return e;
}

#include "session/measurementrun.h"

// A session whose every value counts from its first: the tests' short runs leave the globe no minutes to
// settle.
inline void NoSettling(MeasurementRun& run) {
    SessionFacts facts = run.facts();
    facts.settleMinutes = 0;
    run.SetFacts(facts);
}
