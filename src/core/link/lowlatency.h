#pragma once
#include <QString>

class QSerialPort;

// Asking a serial port's driver to hand every received byte to the program at once. A USB serial adapter
// otherwise holds a lone byte until its latency timer runs out (16 ms on an FTDI chip), and the meter
// answers every byte with one byte, so that timer, not the wire, would set the pace of every exchange.
// Everything here is best effort: a port that refuses (a pseudo-terminal, a built-in UART, a file the
// user may not write) is used as it is, and nothing is reported.
namespace LowLatency {

// What the serial backend does with every port it has just opened. True when the driver took a request.
bool Request(QSerialPort& port, const QString& systemName);

#ifdef Q_OS_LINUX
// Sets the driver's low-latency flag on an open descriptor (an FTDI driver then sets its timer to 1 ms).
bool SetDriverFlag(int fd);
// Writes 1 ms to the adapter's latency_timer (sysfsRoot/class/tty/NAME/device/latency_timer), unless it
// holds 1 already. True when the timer is at 1 ms afterwards.
bool SetLatencyTimer(const QString& systemName, const QString& sysfsRoot = QStringLiteral("/sys"));
#endif

} // namespace LowLatency
