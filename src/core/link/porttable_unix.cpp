// The port table's platform rule where ports are device files: the slots follow the system's serial
// ports, or ZEVADAV_PORTS.
#include "link/porttable.h"
#include <QSerialPortInfo>
#include <sys/stat.h>

QString PortTable::deviceFolderStamp() {
    // A port that comes or goes adds or removes its node in /dev, which changes the folder's time.
    struct stat st {};
    if (::stat("/dev", &st) != 0)
        return {};
    return QStringLiteral("%1.%2").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
}

PortTable PortTable::fromEnvironment() {
    if (qEnvironmentVariableIsSet("ZEVADAV_PORTS"))
        return fromSpec(qEnvironmentVariable("ZEVADAV_PORTS"));
    return following(&PortTable::systemPorts, &PortTable::deviceFolderStamp);
}

QStringList PortTable::systemPorts() {
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const auto& info : ports)
        names << info.systemLocation();
    return orderSystemPorts(names);
}
