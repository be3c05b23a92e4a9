#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The eight port slots the search walks through, slot n standing for COMn. On Windows a slot is the
// COM port itself; elsewhere the slots are taken from ZEVADAV_PORTS (paths separated by ':', an empty
// entry is a missing port) or, without it, from the system's serial ports, re-read at every refresh so
// that an adapter plugged in later is found.
class PortTable {
public:
    static constexpr int Slots = 8;

    PortTable() = default;
    // Slot n (1-based) is the n-th entry; entries past the eighth are ignored.
    static PortTable fromList(const QStringList& systemNames);
    // Parses the ZEVADAV_PORTS form "a:b::d".
    static PortTable fromSpec(const QString& spec);
    // A table that follows a list of the system's ports: filled now and again at every refresh(), in the
    // order of orderSystemPorts. With a change stamp, a refresh asks for the list only when the stamp
    // differs from the last one (or is empty).
    static PortTable following(std::function<QStringList()> systemList,
                               std::function<QString()> changeStamp = {});
    // The modification time of /dev: it changes when a port's node comes or goes.
    static QString deviceFolderStamp();
    // What the program uses at start: the platform rule above.
    static PortTable fromEnvironment();
    // The system's serial ports in search order: USB and ACM adapters, then ttyS*, then the rest.
    static QStringList systemPorts();
    static QStringList orderSystemPorts(QStringList portNames);

    // Re-reads the slots of a table that follows the system; a fixed table stays as it is.
    void refresh();
    bool followsSystem() const { return static_cast<bool>(systemList_); }

    // The name to open for slot n (1..8); empty when the slot holds no port.
    QString systemName(int slot) const;
    // The short name to show the user for slot n: "COM3" on Windows, "ttyUSB0" for /dev/ttyUSB0.
    QString displayName(int slot) const;

private:
    std::array<QString, Slots> names_{};
    std::function<QStringList()> systemList_;
    std::function<QString()> changeStamp_;
    QString stamp_;
};
