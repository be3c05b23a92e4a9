#pragma once
#include "data/timesource.h"

// A clock that moves only when told to.
class FakeTimeSource final : public TimeSource {
public:
    explicit FakeTimeSource(const QDateTime& start = QDateTime(QDate(2000, 1, 1), QTime(0, 0)))
        : now_(start) {}
    void Set(const QDateTime& now) { now_ = now; }
    void Advance(int seconds) { now_ = now_.addSecs(seconds); }
    QDateTime Now() const override { return now_; }

private:
    QDateTime now_;
};
