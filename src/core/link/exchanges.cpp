#include "link/exchanges.h"

bool ProbePresence(LinkState& link) {
    return RunExchange(link, Probe::First, [] { return true; }) == ExchangeResult::Done;
}

ChannelRead ReadChannels(LinkState& link, const std::function<void()>& afterProbe) {
    ChannelRead read;
    read.result = RunExchange(link, Probe::First, [&] {
        if (afterProbe)
            afterProbe();
        if (!link.Command(Cmd::CmdReadChannels))
            return false;
        for (auto& byte : read.bytes) {
            const auto b = link.ReadEcho();
            if (!b)
                return false;
            byte = *b;
        }
        return true;
    });
    return read;
}
