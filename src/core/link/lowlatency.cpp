#include "link/lowlatency.h"
#include <QSerialPort>

#ifdef Q_OS_LINUX
#include <QFileInfo>
#include <cstdlib>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace LowLatency {

bool SetDriverFlag(int fd) {
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0)
        return false;
    if (info.flags & ASYNC_LOW_LATENCY)
        return true;
    info.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &info) == 0;
}

bool SetLatencyTimer(const QString& systemName, const QString& sysfsRoot) {
    // /dev/serial/by-id/... and other links lead to the device node whose name sysfs knows.
    const QFileInfo node(systemName);
    const QString canonical = node.canonicalFilePath();
    const QString name = QFileInfo(canonical.isEmpty() ? systemName : canonical).fileName();
    if (name.isEmpty())
        return false;
    const QByteArray path =
        (sysfsRoot + QStringLiteral("/class/tty/") + name + QStringLiteral("/device/latency_timer"))
            .toLocal8Bit();
    // Read first: an adapter already at 1 ms (set by the udev rule) is left alone.
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false; // no such attribute: not an FTDI adapter
    char current[8] = {};
    const ssize_t got = ::read(fd, current, sizeof current - 1);
    ::close(fd);
    if (got > 0 && std::atoi(current) == 1)
        return true;
    // As "echo 1 > latency_timer" does it; fails without write permission, which is the usual case for
    // a user without the udev rule.
    fd = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, "1", 1) == 1;
    return ::close(fd) == 0 && written;
}

bool Request(QSerialPort& port, const QString& systemName) {
    const bool flag = SetDriverFlag(port.handle());
    const bool timer = SetLatencyTimer(systemName);
    return flag || timer;
}

} // namespace LowLatency

#else

// Elsewhere nothing is asked. On Windows the adapter's latency is a setting of its driver (the port's
// advanced settings in the Device Manager), not something a program asks for at open.
bool LowLatency::Request(QSerialPort&, const QString&) {
    return false;
}

#endif
