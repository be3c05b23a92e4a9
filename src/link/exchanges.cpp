#include "exchanges.h"

bool ProbePresence(LinkState& link) {
    link.OpenPort(link.PortDigit());
    const bool answered = link.ProbeMeter() != 0;
    link.ClosePort();
    return answered;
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
