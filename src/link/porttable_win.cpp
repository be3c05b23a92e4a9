// The port table's platform rule on Windows: slot n is the port COMn, whether it exists or not (the
// search finds out by opening it).
#include "porttable.h"

QString PortTable::deviceFolderStamp() {
    return {};
}

PortTable PortTable::fromEnvironment() {
    return fromList(systemPorts());
}

QStringList PortTable::systemPorts() {
    QStringList names;
    for (int n = 1; n <= Slots; ++n)
        names << QStringLiteral("COM%1").arg(n);
    return names;
}
