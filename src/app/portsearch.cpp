#include "portsearch.h"
#include "link/unitcomport.h"
#include <limits>

bool PortSearch::ProbePort(int portNumber, const Report& report) {
    link_.OpenPort(static_cast<char>('0' + portNumber));
    if (link_.OpenRefused && report.refused)
        report.refused(link_.Ports().displayName(portNumber), link_.Ports().systemName(portNumber));
    link_.SendByte(Cmd::CmdProbe);
    link_.ReceivedCount = 0;
    while (link_.ReceivedCount == 0) {
        if (link_.ReadByteOnce() != 0)
            continue;
        // The counter is never reset; it stops at its limit rather than run over after weeks of misses.
        if (SearchMissCount < std::numeric_limits<int>::max())
            ++SearchMissCount;
        if (SearchMissCount >= LinkState::ProbeReads || link_.Aborted)
            break;
    }
    link_.ClosePort();
    if (link_.ReceivedCount == 0)
        return false;
    report.status(TextFound);
    link_.PublishFound(static_cast<std::uint8_t>(portNumber));
    return true;
}

bool PortSearch::Pass(const Report& report, const std::function<bool()>& afterMiss) {
    link_.RefreshPorts(); // an adapter plugged in since the last pass takes its slot now
    bool told = false;
    for (int portNumber = 1; portNumber <= PortTable::Slots; ++portNumber) {
        if (ProbePort(portNumber, report))
            return true;
        if (!told)
            report.status(TextSearching);
        told = true;
        if (!afterMiss())
            return false;
    }
    return false;
}
