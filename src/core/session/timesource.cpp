#include "session/timesource.h"
#include <chrono>

QString LongTimeText(const QTime& t) {
    // Spelled out rather than taken from the locale: the texts are compared and stored, and a
    // 12-hour locale would otherwise turn 14:05 into 2:05.
    return t.toString(QStringLiteral("HH:mm:ss"));
}

std::int64_t TimeSource::SteadyMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
