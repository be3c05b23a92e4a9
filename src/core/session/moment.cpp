#include "session/moment.h"
#include <algorithm>

namespace {
constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t UnixEpochJulianDay = 2440588; // 1970-01-01

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar (H. Hinnant's algorithm); a day past
// the month's end counts on into the next month.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t FloorDays(std::int64_t seconds) {
    return seconds >= 0 ? seconds / SecondsPerDay : (seconds - SecondsPerDay + 1) / SecondsPerDay;
}

QString Two(std::int64_t v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
} // namespace

Moment Moment::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    const auto m = static_cast<unsigned>(std::clamp(month, 1, 12));
    const auto d = static_cast<unsigned>(std::clamp(day, 1, 31));
    return Moment(DaysFromCivil(year, m, d) * SecondsPerDay + std::int64_t{hour} * 3600 +
                  std::int64_t{minute} * 60 + second);
}

Moment Moment::FromDateTime(const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    return FromCivil(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QDate Moment::date() const {
    return QDate::fromJulianDay(FloorDays(seconds) + UnixEpochJulianDay);
}

std::int32_t Moment::secondOfDay() const {
    return static_cast<std::int32_t>(seconds - FloorDays(seconds) * SecondsPerDay);
}

QDateTime Moment::toDateTime() const {
    return QDateTime(date(), QTime::fromMSecsSinceStartOfDay(secondOfDay() * 1000));
}

QString Moment::dateText() const {
    const QDate d = date();
    return Two(d.day()) + QLatin1Char('.') + Two(d.month()) + QLatin1Char('.') + QString::number(d.year());
}

QString Moment::timeText() const {
    const std::int32_t s = secondOfDay();
    return Two(s / 3600) + QLatin1Char(':') + Two(s / 60 % 60) + QLatin1Char(':') + Two(s % 60);
}

QString Moment::minuteText() const {
    const std::int32_t s = secondOfDay();
    return Two(s / 3600) + QLatin1Char(':') + Two(s / 60 % 60);
}
