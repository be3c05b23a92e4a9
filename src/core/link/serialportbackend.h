#pragma once
#include "link/lowlatency.h"
#include "link/portbackend.h"
#include <QElapsedTimer>
#include <functional>
#include <memory>

class QSerialPort;

// PortBackend over QSerialPort's blocking API. A QSerialPort is made at every open and dropped at close,
// in the calling thread, so the search thread and the main thread can each use the link in turn.
class SerialPortBackend final : public PortBackend {
public:
    // What every open asks of the port once it is open (low latency by default); its answer never
    // decides whether the open succeeds.
    using OpenRequest = std::function<bool(QSerialPort& port, const QString& systemName)>;

    explicit SerialPortBackend(OpenRequest onOpen = LowLatency::Request);
    ~SerialPortBackend() override;

    bool open(const QString& systemName) override;
    bool openRefused() const override { return refused_; }
    void close() override;
    bool write(std::uint8_t byte) override;
    Read read(std::uint8_t& byte, int timeoutMs) override;
    std::int64_t nowUs() const override;

private:
    OpenRequest onOpen_;
    std::unique_ptr<QSerialPort> port_;
    QElapsedTimer clock_;
    bool refused_ = false;
};
