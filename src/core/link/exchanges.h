#pragma once
#include "link/unitcomport.h"
#include <array>
#include <functional>

// The exchanges of the live page, each in the one pattern: open the found port, probe, the body, close.
// Only the link owner runs them.

// The presence probe of the start/stop button: open, probe, close. True when the meter answered.
bool ProbePresence(LinkState& link);

// One read of the three raw channels: the probe, then 0xA3 and six echoed data bytes.
struct ChannelRead {
    ExchangeResult result = ExchangeResult::NoAnswer;
    std::array<std::uint8_t, Cmd::ChannelBytes> bytes{};
};
// afterProbe runs on the link's thread once the meter has answered the probe.
ChannelRead ReadChannels(LinkState& link, const std::function<void()>& afterProbe = {});
