#pragma once
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>

// The computer's date and time of day, behind an interface so that tests can set the clock; and a steady
// clock beside it, which only time passing moves (not the user or the network setting the wall clock).
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual QDateTime Now() const = 0;
    // Milliseconds of the steady clock, from an origin of its own.
    virtual std::int64_t SteadyMs() const;
};

class SystemTimeSource final : public TimeSource {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// Time of day as the program writes it everywhere: two-digit hours on the 24-hour clock, "HH:mm:ss".
// Milliseconds are cut off, not rounded. An invalid time gives an empty text.
QString LongTimeText(const QTime& t);
