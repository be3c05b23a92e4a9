#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <compare>
#include <cstdint>

// A moment of the computer's local wall clock, or of the meter's clock in a record's stamp, to the second:
// whole seconds since 1970-01-01T00:00:00 of that clock, with no time zone (what the clock showed, not an
// instant). The journal keeps exactly this number; the assessment orders and spaces values by it. A
// reading's moment is taken from the clock once, a record's once where its stamp is decoded, and every
// text is made from it.
struct Moment {
    std::int64_t seconds = 0;

    constexpr Moment() = default;
    explicit constexpr Moment(std::int64_t s) : seconds(s) {} // never taken for a number by accident

    auto operator<=>(const Moment&) const = default;

    // The date and time of day a local QDateTime shows (milliseconds cut off).
    static Moment FromDateTime(const QDateTime& local);
    // A date and time of the proleptic Gregorian calendar. The month is taken as 1 to 12 and the day as 1
    // to 31 (a value outside is brought to the nearer end); a day the month lacks (31.02) and an hour or
    // minute past its end count on into the following days, as a clock that was set to them would.
    static Moment FromCivil(int year, int month, int day, int hour, int minute, int second = 0);

    QDateTime toDateTime() const;
    QDate date() const;
    std::int32_t secondOfDay() const;
    Moment plusSeconds(std::int64_t s) const { return Moment(seconds + s); }

    // "13.12.2026", "09:05:37", "09:05" as Russian writes them, whatever the computer's locale.
    QString dateText() const;
    QString timeText() const;
    QString minuteText() const;
};
