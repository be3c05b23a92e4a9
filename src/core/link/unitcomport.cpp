#include "link/unitcomport.h"

LinkState::LinkState(std::unique_ptr<PortBackend> backend, PortTable ports)
    : backend_(std::move(backend)), ports_(std::move(ports)) {}

void LinkState::OpenSlot(int slot) {
    PortHandle = backend_->open(ports_.systemName(slot));
    OpenRefused = !PortHandle && backend_->openRefused();
}

void LinkState::OpenFound() {
    if (!IsDeviceFound()) {
        OpenSlot(PortNumber);
        return;
    }
    // Read on the thread that writes it: the lock only keeps the windows' reads whole.
    QString name;
    {
        const std::lock_guard lock(foundMutex_);
        name = found_.systemName;
    }
    PortHandle = backend_->open(name);
    OpenRefused = !PortHandle && backend_->openRefused();
}

void LinkState::SendByte(std::uint8_t byte) {
    SendBuffer = byte;
    WrittenCount = backend_->write(byte) ? 1 : 0;
}

std::uint32_t LinkState::ReadByteOnce() {
    std::uint8_t byte = 0;
    ReceivedCount = 0;
    if (!Aborted.load(std::memory_order_relaxed) &&
        backend_->read(byte, ReadTimeoutMs) == PortBackend::Read::Byte) {
        ReceiveBuffer = byte;
        ReceivedCount = 1;
    }
    return ReceivedCount;
}

std::optional<std::uint8_t> LinkState::ReadByteWait() {
    // A meter that has passed its probe answers within a few milliseconds; two seconds of nothing means
    // the cable was pulled or the meter switched off. A port that fails outright is not waited for.
    const std::int64_t deadline = backend_->nowUs() + std::int64_t{SilenceLimitMs} * 1000;
    ReceivedCount = 0;
    for (;;) {
        if (Aborted.load(std::memory_order_relaxed))
            return std::nullopt;
        std::uint8_t byte = 0;
        switch (backend_->read(byte, ReadTimeoutMs)) {
        case PortBackend::Read::Byte:
            ReceiveBuffer = byte;
            ReceivedCount = 1;
            return byte;
        case PortBackend::Read::Failed:
            return std::nullopt;
        case PortBackend::Read::Timeout:
            break;
        }
        if (backend_->nowUs() >= deadline)
            return std::nullopt;
    }
}

std::optional<std::uint8_t> LinkState::ReadEcho() {
    const auto byte = ReadByteWait();
    if (byte)
        SendByte(*byte);
    return byte;
}

std::optional<std::uint8_t> LinkState::Command(std::uint8_t byte) {
    SendByte(byte);
    return ReadByteWait();
}

std::uint32_t LinkState::ProbeMeter() {
    SendByte(Cmd::CmdProbe);
    ReceivedCount = 0;
    int misses = 0;
    while (ReceivedCount == 0) {
        if (ReadByteOnce() == 0 && (++misses >= ProbeReads || Aborted.load(std::memory_order_relaxed)))
            break;
    }
    return ReceivedCount;
}

void LinkState::ClosePort() {
    backend_->close();
    PortHandle = false;
}

void LinkState::RefreshPorts() {
    ports_.refresh();
}

void LinkState::PublishFound(int portNumber) {
    PortNumber = portNumber;
    PortName = QStringLiteral("COM%1").arg(portNumber);
    {
        const std::lock_guard lock(foundMutex_);
        found_ = {portNumber, ports_.systemName(portNumber), ports_.displayName(portNumber)};
    }
    DeviceFound.store(true, std::memory_order_release);
}

FoundPort LinkState::Found() const {
    if (!IsDeviceFound())
        return {};
    const std::lock_guard lock(foundMutex_);
    return found_;
}

ExchangeResult RunExchange(LinkState& link, Probe probe, const std::function<bool()>& body) {
    link.OpenFound();
    ExchangeResult result = ExchangeResult::NoAnswer;
    if (probe == Probe::Skip || link.ProbeMeter() != 0)
        result = body() ? ExchangeResult::Done : ExchangeResult::Lost;
    link.ClosePort();
    link.LastHeard = result == ExchangeResult::Done ? Heard::Answered : Heard::Silent;
    return result;
}
