#include "monitor/timedwindow.h"
#include "session/timesource.h"

// Whether a check at now sees the minute typed as "hh:mm" (two digits each, as the clock writes it; any
// other text is never seen): the minute now, and every minute after that of the check before, so that a
// minute that passed while the check was held behind an exchange still counts, also across midnight.
bool MinuteSeen(const QString& typed, const QDateTime& last, const QDateTime& now) {
    auto text = [](const QDateTime& t) { return LongTimeText(t.time()).left(5); };
    if (text(now) == typed)
        return true;
    if (!last.isValid() || last >= now)
        return false;
    QDateTime minute = last.addSecs(60 - last.time().second());
    for (int i = 0; i < 24 * 60 && minute <= now; ++i, minute = minute.addSecs(60))
        if (text(minute) == typed)
            return true;
    return false;
}
// The minute of the day that a text "hh:mm" names; none for any other text (as MinuteSeen never sees it).
std::optional<int> MinuteOfDay(const QString& typed) {
    const QTime t = QTime::fromString(typed, QStringLiteral("HH:mm"));
    return t.isValid() ? std::optional(t.hour() * 60 + t.minute()) : std::nullopt;
}

// The clock shows a minute of the window from start up to end, past midnight when end comes first.
bool InsideWindow(int start, int end, const QDateTime& now) {
    const int m = now.time().hour() * 60 + now.time().minute();
    return start <= end ? start <= m && m < end : m >= start || m < end;
}

// Milliseconds until the clock next shows the minute, a whole day when it shows it now.
std::int64_t UntilMinute(int minute, const QDateTime& now) {
    constexpr std::int64_t Day = 86'400'000;
    const std::int64_t ms = (std::int64_t{minute} * 60'000 - now.time().msecsSinceStartOfDay()) % Day;
    return ms > 0 ? ms : ms + Day;
}
