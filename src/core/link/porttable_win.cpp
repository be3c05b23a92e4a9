// The port table's platform rule on Windows: every COM port the system lists, from the registry's
// list of serial devices (HARDWARE\DEVICEMAP\SERIALCOMM, which each port's driver fills) and the DOS
// device names (a port a driver names only there), read again at every pass of the search. A USB
// adapter usually gets a number like COM3, COM11 or COM15. Where the system lists none, the eight slots
// COM1 to COM8 are tried one by one.
#include "link/porttable.h"
#include <vector>
#include <windows.h>

namespace {
QList<PortTable::ComPort> serialCommPorts() {
    QList<PortTable::ComPort> ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD i = 0;; ++i) {
        wchar_t device[256];
        wchar_t name[64];
        DWORD deviceLength = 256, nameBytes = sizeof name - sizeof(wchar_t), type = 0;
        const LSTATUS status = ::RegEnumValueW(key, i, device, &deviceLength, nullptr, &type,
                                               reinterpret_cast<BYTE*>(name), &nameBytes);
        if (status == ERROR_MORE_DATA)
            continue; // not a port's entry: no port name is that long
        if (status != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        name[nameBytes / sizeof(wchar_t)] = L'\0';
        ports.push_back({QString::fromWCharArray(name), QString::fromWCharArray(device, int(deviceLength))});
    }
    ::RegCloseKey(key);
    return ports;
}

QList<PortTable::ComPort> dosDevicePorts() {
    QList<PortTable::ComPort> ports;
    std::vector<wchar_t> names(16 * 1024);
    DWORD length = 0;
    // The list of every DOS device name; it grows with the machine's drives and ports.
    while ((length = ::QueryDosDeviceW(nullptr, names.data(), DWORD(names.size()))) == 0 &&
           ::GetLastError() == ERROR_INSUFFICIENT_BUFFER && names.size() < 1024 * 1024)
        names.resize(names.size() * 4);
    for (const wchar_t* p = names.data(); length && p < names.data() + length && *p; p += wcslen(p) + 1) {
        const QString name = QString::fromWCharArray(p);
        if (!PortTable::isComName(name))
            continue;
        wchar_t target[512];
        const DWORD n = ::QueryDosDeviceW(p, target, 512);
        ports.push_back({name, n ? QString::fromWCharArray(target) : QString()});
    }
    return ports;
}
} // namespace

QString PortTable::deviceFolderStamp() {
    return {};
}

PortTable PortTable::fromEnvironment() {
    return following(&PortTable::systemPorts);
}

QStringList PortTable::systemPorts() {
    QStringList names = orderComPorts(serialCommPorts() + dosDevicePorts());
    if (names.isEmpty())
        for (int n = 1; n <= ClassicSlots; ++n)
            names << QStringLiteral("COM%1").arg(n);
    return names;
}
