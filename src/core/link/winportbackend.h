#pragma once
#include "link/portbackend.h"
#include <QString>
#include <chrono>

// PortBackend over the synchronous Win32 serial calls (CreateFile, SetCommState, SetCommTimeouts,
// ReadFile, WriteFile). Every read is bounded by the port's time-outs, set here at every open and
// changed only when a read asks for another bound than the last one.
class WinPortBackend final : public PortBackend {
public:
    // The read time-outs that bound a read of one byte by timeoutMs (0: return what has come at once).
    struct ReadTimeouts {
        unsigned long interval = 0;
        unsigned long multiplier = 0;
        unsigned long constant = 0;
        bool operator==(const ReadTimeouts&) const = default;
    };
    static ReadTimeouts TimeoutsFor(int timeoutMs);
    // The device path CreateFile opens for a port name: "COM3" becomes "\\.\COM3", which every COM port
    // needs from COM10 on and all accept. Empty for an empty name.
    static QString DevicePath(const QString& portName);

    WinPortBackend();
    ~WinPortBackend() override;

    bool open(const QString& systemName) override;
    void close() override;
    bool write(std::uint8_t byte) override;
    Read read(std::uint8_t& byte, int timeoutMs) override;
    std::int64_t nowUs() const override;

private:
    bool setReadTimeouts(const ReadTimeouts& wanted);

    void* handle_; // a Win32 HANDLE; INVALID_HANDLE_VALUE when closed
    ReadTimeouts applied_{};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
