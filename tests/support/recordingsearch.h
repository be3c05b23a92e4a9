#pragma once
#include "link/searchcontrol.h"

// A port search that searches nothing: it records what the main window asks of it.
class RecordingSearch final : public SearchControl {
public:
    void Resume(std::function<void(const QString&)> showStatus,
                std::function<void(const QString&)> showRefusal,
                std::function<void()> showFoundAgain) override {
        ++resumed;
        status = std::move(showStatus);
        refusal = std::move(showRefusal);
        foundAgain = std::move(showFoundAgain);
    }
    void Suspend() override { ++suspended; }
    int resumed = 0;
    int suspended = 0;
    std::function<void(const QString&)> status;
    std::function<void(const QString&)> refusal;
    std::function<void()> foundAgain;
};
