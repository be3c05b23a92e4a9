#pragma once
#include "platform/beeper.h"
#include <mutex>
#include <utility>
#include <vector>

// Tests: remembers the tones instead of playing them. Beep may come from the tone player's thread.
class RecordingBeeper final : public Beeper {
public:
    void Beep(int hz, int ms) override {
        std::lock_guard lock(mutex_);
        calls_.emplace_back(hz, ms);
    }
    std::vector<std::pair<int, int>> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, int>> calls_;
};
