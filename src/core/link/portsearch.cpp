#include "link/portsearch.h"
#include "link/unitcomport.h"
#include <limits>

QString PortSearch::NotFoundText(const QStringList& triedPorts) {
    if (triedPorts.isEmpty())
        return QStringLiteral("Прибор не найден: в системе нет последовательных портов");
    if (triedPorts.size() == 1)
        return QStringLiteral("Прибор не найден. Опрошен порт %1").arg(triedPorts.front());
    return QStringLiteral("Прибор не найден. Опрошены порты: %1").arg(triedPorts.join(QStringLiteral(", ")));
}

bool PortSearch::ProbePort(int portNumber, const Report& report) {
    link_.OpenSlot(portNumber);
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
    link_.PublishFound(portNumber);
    return true;
}

bool PortSearch::Pass(const Report& report, const std::function<bool()>& afterMiss) {
    link_.RefreshPorts(); // an adapter plugged in since the last pass takes its slot now
    bool told = false;
    for (int portNumber = 1; portNumber <= link_.Ports().count(); ++portNumber) {
        if (ProbePort(portNumber, report))
            return true;
        if (!told)
            report.status(TextSearching);
        told = true;
        if (!afterMiss())
            return false;
    }
    report.status(NotFoundText(link_.Ports().displayNames()));
    return false;
}
