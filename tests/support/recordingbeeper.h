#pragma once
#include "toolkit/beeper.h"
#include <utility>
#include <vector>

// Tests: remembers the tones instead of playing them.
class RecordingBeeper final : public Beeper {
public:
    void Beep(int hz, int ms) override { calls.emplace_back(hz, ms); }
    std::vector<std::pair<int, int>> calls;
};
