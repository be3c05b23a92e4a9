#include "link/porttable.h"
#include <QFileInfo>
#include <algorithm>

namespace {
// Where the digits that end a name begin ("COM11" at 3, "ttyS2" at 4); the name's length without them.
// Scanned by hand: the search also runs on the link owner's thread, and QRegularExpression keeps a stack
// for every thread that matched (a thread_local of Qt's); with one left by that thread the Windows
// program hung at its very end, in the C++ runtime's unloading (seen under Wine).
qsizetype digitsFrom(const QString& name) {
    qsizetype i = name.size();
    while (i > 0 && name[i - 1] >= QLatin1Char('0') && name[i - 1] <= QLatin1Char('9'))
        --i;
    return i;
}

int numberOf(const QString& name) {
    const qsizetype from = digitsFrom(name);
    return from < name.size() ? name.mid(from).toInt() : -1;
}

// "prefix" followed by a number and nothing else.
bool numbered(const QString& name, QLatin1String prefix) {
    return name.size() > prefix.size() && name.startsWith(prefix, Qt::CaseInsensitive) &&
           digitsFrom(name) == prefix.size();
}
} // namespace

PortTable PortTable::fromList(const QStringList& systemNames) {
    PortTable table;
    table.names_ = systemNames;
    return table;
}

PortTable PortTable::fromSpec(const QString& spec) {
    return fromList(spec.split(QLatin1Char(':')));
}

PortTable PortTable::following(std::function<QStringList()> systemList,
                               std::function<QString()> changeStamp) {
    PortTable table;
    table.systemList_ = std::move(systemList);
    table.changeStamp_ = std::move(changeStamp);
    table.refresh();
    return table;
}

void PortTable::refresh() {
    if (!systemList_)
        return;
    if (changeStamp_) {
        // Asking the system for its ports costs milliseconds; a search at rest asks only when they changed.
        QString stamp = changeStamp_();
        if (!stamp.isEmpty() && stamp == stamp_)
            return;
        stamp_ = std::move(stamp);
    }
    names_ = systemList_();
}

QStringList PortTable::orderSystemPorts(QStringList portNames) {
    // Rank by adapter kind, then by the trailing number, so that ttyS2 comes before ttyS10.
    auto rank = [](const QString& path) {
        const QString base = QFileInfo(path).fileName();
        if (base.startsWith(QLatin1String("ttyUSB")) || base.startsWith(QLatin1String("ttyACM")))
            return 0;
        if (base.startsWith(QLatin1String("ttyS")))
            return 1;
        return 2;
    };
    auto base = [](const QString& path) {
        const QString name = QFileInfo(path).fileName();
        return name.left(digitsFrom(name));
    };
    std::stable_sort(portNames.begin(), portNames.end(), [&](const QString& a, const QString& b) {
        const QString ba = base(a), bb = base(b);
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        if (ba != bb)
            return ba < bb;
        return numberOf(a) < numberOf(b);
    });
    return portNames;
}

bool PortTable::isComName(const QString& name) {
    return numbered(name, QLatin1String("COM"));
}

QStringList PortTable::orderComPorts(const QList<ComPort>& ports) {
    auto rank = [](const ComPort& port) {
        if (port.device.isEmpty())
            return 2;
        if (numbered(port.device, QLatin1String("\\Device\\Serial")))
            return 1;
        if (port.device.contains(QLatin1String("BthModem"), Qt::CaseInsensitive))
            return 3;
        return 0;
    };
    QList<ComPort> sorted;
    for (const ComPort& port : ports) {
        const QString name = port.name.trimmed();
        if (name.isEmpty())
            continue;
        // The same port may come from two of the system's lists; the one that names its device counts.
        const auto same = std::find_if(sorted.begin(), sorted.end(), [&](const ComPort& p) {
            return p.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (same == sorted.end())
            sorted.push_back({name, port.device});
        else if (same->device.isEmpty())
            same->device = port.device;
    }
    std::stable_sort(sorted.begin(), sorted.end(), [&](const ComPort& a, const ComPort& b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        const int na = numberOf(a.name), nb = numberOf(b.name);
        if (na != nb)
            return na < nb;
        return a.name < b.name;
    });
    QStringList names;
    for (const ComPort& port : sorted)
        names << port.name;
    return names;
}

QString PortTable::systemName(int slot) const {
    if (slot < 1 || slot > count())
        return {};
    return names_[slot - 1];
}

QString PortTable::displayName(int slot) const {
    const QString name = systemName(slot);
    if (name.isEmpty())
        return QStringLiteral("COM%1").arg(slot);
    return QFileInfo(name).fileName();
}

QStringList PortTable::displayNames() const {
    QStringList shown;
    for (int slot = 1; slot <= count(); ++slot)
        if (!systemName(slot).isEmpty())
            shown << displayName(slot);
    return shown;
}
