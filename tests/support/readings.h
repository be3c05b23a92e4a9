#pragma once
#include "data/readingstore.h"
#include <limits>

// Tests give values in tenths, as the user reads them; NoTenths stands for a missing value.
inline constexpr std::int32_t NoTenths = std::numeric_limits<std::int32_t>::min();

// What a reading holds for a value of so many tenths.
inline float heldTenths(std::int32_t tenths) {
    return tenths == NoTenths ? Reading::NoValue : static_cast<float>(tenths * 0.1);
}

// A live reading with the nine quantities in tenths.
inline Reading readingOfTenths(std::int32_t secondOfDay,
                               const std::array<std::int32_t, Reading::Count>& tenths) {
    Reading r;
    r.secondOfDay = secondOfDay;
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

#include "data/loggerstore.h"

// A downloaded record stamped h:m d.mo.y with the nine quantities in tenths.
inline LoggerEntry loggerEntryOfTenths(int address, std::array<int, 5> stamp,
                                       const std::array<std::int32_t, Reading::Count>& tenths) {
    LoggerEntry e;
    e.address = address;
    e.hour = static_cast<std::uint8_t>(stamp[0]);
    e.minute = static_cast<std::uint8_t>(stamp[1]);
    e.day = static_cast<std::uint8_t>(stamp[2]);
    e.month = static_cast<std::uint8_t>(stamp[3]);
    e.year = static_cast<std::uint8_t>(stamp[4]);
    e.raw[9] = e.minute, e.raw[10] = e.hour, e.raw[11] = e.year, e.raw[12] = e.month, e.raw[13] = e.day;
    for (std::size_t c = 0; c < tenths.size(); ++c)
        e.held[c] = heldTenths(tenths[c]);
    return e;
}
