#pragma once
#include <QString>
#include <functional>

class LinkState;

// The search for the meter's port, without the thread around it: every slot of the port table in turn,
// the presence probe on each, until one answers. The miss counter is one for the whole run and never
// reset, so the first port probed gets up to 11 reads and every later probe exactly one, also when the
// search runs again for a meter that fell silent.
class PortSearch {
public:
    inline static const QString TextFound = QStringLiteral("Соединение прошло успешно");
    inline static const QString TextSearching = QStringLiteral("Поиск оборудования ...");
    // After a pass in which no port answered: the ports it tried, or that the system has none.
    static QString NotFoundText(const QStringList& triedPorts);

    // What the search tells the window: its status texts, and a port that the system refuses to this
    // user (its short name and its path).
    struct Report {
        std::function<void(const QString&)> status;
        std::function<void(const QString& shortName, const QString& path)> refused;
    };

    explicit PortSearch(LinkState& link) : link_(link) {}

    // Probes slot portNumber. On an answer it shows TextFound, closes the port and publishes the slot
    // (PortNumber, PortName, then DeviceFound); returns whether it answered.
    bool ProbePort(int portNumber, const Report& report);
    // One pass over every slot, with the port table re-read first. After the first silent slot of the
    // pass it shows TextSearching once (the window then alternates it with its own "not found"); after
    // each silent slot it calls afterMiss, which returns false to end the search. A pass that went over
    // every slot without an answer ends with NotFoundText. Returns true when the meter was found.
    bool Pass(const Report& report, const std::function<bool()>& afterMiss);

    int SearchMissCount = 0;

private:
    LinkState& link_;
};
