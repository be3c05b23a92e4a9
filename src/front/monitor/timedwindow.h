#pragma once
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// The timed window's clock arithmetic: minutes typed as "hh:mm" against the wall clock.

// Whether a check at now sees the minute typed as "hh:mm", counting every minute since the check before.
bool MinuteSeen(const QString& typed, const QDateTime& last, const QDateTime& now);
// The minute of the day that a text "hh:mm" names; none for any other text.
std::optional<int> MinuteOfDay(const QString& typed);
// The clock shows a minute of the window from start up to end, past midnight when end comes first.
bool InsideWindow(int start, int end, const QDateTime& now);
// Milliseconds until the clock next shows the minute, a whole day when it shows it now.
std::int64_t UntilMinute(int minute, const QDateTime& now);
