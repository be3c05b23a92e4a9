#pragma once
#include "session/timesource.h"
#include <algorithm>

// A clock that moves only when told to. Time passing moves the steady clock with the wall clock; setting
// the computer's clock (Jump) moves the wall clock alone.
class FakeTimeSource final : public TimeSource {
public:
    explicit FakeTimeSource(const QDateTime& start = QDateTime(QDate(2000, 1, 1), QTime(0, 0)))
        : now_(start) {}
    // Time passes up to now; a now before the present is the clock set back.
    void Set(const QDateTime& now) {
        steadyMs_ += std::max<std::int64_t>(0, now_.msecsTo(now));
        now_ = now;
    }
    void Advance(int seconds) { Set(now_.addSecs(seconds)); }
    // The clock is set to now while no time passes.
    void Jump(const QDateTime& now) { now_ = now; }
    QDateTime Now() const override { return now_; }
    std::int64_t SteadyMs() const override { return steadyMs_; }

private:
    QDateTime now_;
    std::int64_t steadyMs_ = 1'000'000;
};
