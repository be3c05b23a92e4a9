#include "link/serialportbackend.h"
#include "link/systemport.h"
#include <QFile>
#include <QSerialPort>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {
constexpr int WriteTimeoutMs = 200;
}

SerialPortBackend::SerialPortBackend(OpenRequest onOpen) : onOpen_(std::move(onOpen)) {
    clock_.start();
}

SerialPortBackend::~SerialPortBackend() = default;

namespace {
// A port that exists but whose permissions keep this user out (not in the port's group). QSerialPort
// reports a held lock the same way, so ask the system itself.
bool refusedBySystem(const QSerialPort& port, const QString& systemName) {
#ifdef Q_OS_UNIX
    Q_UNUSED(port);
    const QByteArray path = QFile::encodeName(systemName);
    return ::access(path.constData(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
#else
    Q_UNUSED(systemName);
    return port.error() == QSerialPort::PermissionError;
#endif
}
} // namespace

bool SerialPortBackend::open(const QString& systemName) {
    close();
    refused_ = false;
    if (systemName.isEmpty())
        return false;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(systemName);
    // QSerialPort applies these at open; the meter's cable has no handshake lines.
    port->setBaudRate(QSerialPort::Baud9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        refused_ = refusedBySystem(*port, systemName);
        return false;
    }
    // A USB adapter would otherwise sit on every answer byte for its latency time; refused quietly by
    // ports that have no such thing.
    if (onOpen_)
        onOpen_(*port, systemName);
    // Bytes left over from an exchange that was given up must not be taken for answers to this one.
    port->clear(QSerialPort::AllDirections);
    port_ = std::move(port);
    return true;
}

void SerialPortBackend::close() {
    if (port_) {
        port_->close();
        port_.reset();
    }
}

bool SerialPortBackend::write(std::uint8_t byte) {
    if (!port_)
        return false;
    const char c = static_cast<char>(byte);
    if (port_->write(&c, 1) != 1)
        return false;
    port_->flush();
    if (port_->bytesToWrite() > 0 && !port_->waitForBytesWritten(WriteTimeoutMs))
        return false;
    return true;
}

PortBackend::Read SerialPortBackend::read(std::uint8_t& byte, int timeoutMs) {
    if (!port_)
        return Read::Failed;
    if (port_->bytesAvailable() == 0 && !port_->waitForReadyRead(timeoutMs)) {
        const auto error = port_->error();
        port_->clearError();
        if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
            return Read::Timeout;
        return Read::Failed;
    }
    char c = 0;
    if (port_->read(&c, 1) != 1)
        return Read::Failed;
    byte = static_cast<std::uint8_t>(c);
    return Read::Byte;
}

std::int64_t SerialPortBackend::nowUs() const {
    return clock_.nsecsElapsed() / 1000;
}

std::unique_ptr<PortBackend> MakeSystemPortBackend() {
    return std::make_unique<SerialPortBackend>();
}
