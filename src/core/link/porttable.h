#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The ports the search walks through, in the order it tries them: slot n (1-based) is the n-th. A table
// that follows the system holds every serial port the system lists (adapters first), re-read at every
// refresh so that an adapter plugged in later is found; a table given by hand (ZEVADAV_PORTS, paths
// separated by ':', an empty entry a missing port) holds its entries. Where the system lists no port at
// all, the table is the eight slots COM1 to COM8 tried one by one, as the meter's first programs did.
class PortTable {
public:
    static constexpr int ClassicSlots = 8;

    PortTable() = default;
    // Slot n (1-based) is the n-th entry.
    static PortTable fromList(const QStringList& systemNames);
    // Parses the ZEVADAV_PORTS form "a:b::d".
    static PortTable fromSpec(const QString& spec);
    // A table that follows a list of the system's ports: filled now and again at every refresh(), in the
    // list's order. With a change stamp, a refresh asks for the list only when the stamp differs from the
    // last one (or is empty).
    static PortTable following(std::function<QStringList()> systemList,
                               std::function<QString()> changeStamp = {});
    // The modification time of /dev: it changes when a port's node comes or goes (empty on Windows).
    static QString deviceFolderStamp();
    // What the program uses at start: the platform rule above.
    static PortTable fromEnvironment();
    // The system's serial ports in search order (on Windows COM1..COM8 where it lists none).
    static QStringList systemPorts();
    // Device files: USB and ACM adapters, then ttyS*, then the rest, each by its number.
    static QStringList orderSystemPorts(QStringList portNames);

    // A COM port as Windows lists it: its name ("COM11") and the device behind it ("\Device\VCP0").
    struct ComPort {
        QString name;
        QString device; // empty where the system did not say
    };
    // Windows' ports in search order, each name once: USB adapters first, then the computer's own ports
    // (serial.sys: \Device\Serial<n>), then ports of unknown kind, Bluetooth links last (opening one
    // may wait for a connection); each group by its number.
    static QStringList orderComPorts(const QList<ComPort>& ports);
    // "COM" and a number: the name of a COM port among Windows' DOS device names.
    static bool isComName(const QString& name);

    // Re-reads the slots of a table that follows the system; a fixed table stays as it is.
    void refresh();
    bool followsSystem() const { return static_cast<bool>(systemList_); }

    int count() const { return static_cast<int>(names_.size()); }
    // The name to open for slot n (1-based); empty when the slot holds no port.
    QString systemName(int slot) const;
    // The short name to show the user for slot n: "COM3" on Windows, "ttyUSB0" for /dev/ttyUSB0.
    QString displayName(int slot) const;
    // The short names of the slots that hold a port, in search order.
    QStringList displayNames() const;

private:
    QStringList names_;
    std::function<QStringList()> systemList_;
    std::function<QString()> changeStamp_;
    QString stamp_;
};
