#include "link/winportbackend.h"
#include "link/systemport.h"
#include <windows.h>

namespace {
// The meter answers every byte within milliseconds; a write that cannot go out in this time never will.
constexpr DWORD WriteTimeoutMs = 200;
// Per requested byte: with reads of one byte, the bound of one read.
constexpr DWORD ReadMultiplierMs = 40;

HANDLE Handle(void* h) {
    return static_cast<HANDLE>(h);
}
} // namespace

std::unique_ptr<PortBackend> MakeSystemPortBackend() {
    return std::make_unique<WinPortBackend>();
}

WinPortBackend::ReadTimeouts WinPortBackend::TimeoutsFor(int timeoutMs) {
    if (timeoutMs <= 0)
        return {MAXDWORD, 0, 0}; // what has come, at once
    const auto ms = static_cast<DWORD>(timeoutMs);
    if (ms < ReadMultiplierMs)
        return {0, ms, 0};
    return {0, ReadMultiplierMs, ms - ReadMultiplierMs};
}

QString WinPortBackend::DevicePath(const QString& portName) {
    if (portName.isEmpty() || portName.startsWith(QLatin1String("\\\\.\\")))
        return portName;
    return QStringLiteral("\\\\.\\") + portName;
}

WinPortBackend::WinPortBackend() : handle_(INVALID_HANDLE_VALUE) {}

WinPortBackend::~WinPortBackend() {
    close();
}

bool WinPortBackend::open(const QString& systemName) {
    close();
    const QString path = DevicePath(systemName);
    if (path.isEmpty())
        return false;
    // Synchronous I/O, no sharing: a port held by another program fails here (access denied).
    HANDLE h = ::CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    bool ok = ::GetCommState(h, &dcb) != 0;
    if (ok) {
        dcb.BaudRate = CBR_9600;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        // The meter's cable has no handshake lines: flow control left on by another program would hold
        // every byte.
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE)
            dcb.fRtsControl = RTS_CONTROL_ENABLE;
        if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE)
            dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fAbortOnError = FALSE;
        ok = ::SetCommState(h, &dcb) != 0;
    }
    COMMTIMEOUTS timeouts{};
    // Without its time-outs no read would be bounded: such a port is not used.
    ok = ok && ::GetCommTimeouts(h, &timeouts) != 0;
    if (ok) {
        const ReadTimeouts read = TimeoutsFor(ReadMultiplierMs);
        timeouts.ReadIntervalTimeout = read.interval;
        timeouts.ReadTotalTimeoutMultiplier = read.multiplier;
        timeouts.ReadTotalTimeoutConstant = read.constant;
        timeouts.WriteTotalTimeoutMultiplier = 0;
        timeouts.WriteTotalTimeoutConstant = WriteTimeoutMs;
        ok = ::SetCommTimeouts(h, &timeouts) != 0;
        applied_ = read;
    }
    if (!ok) {
        ::CloseHandle(h);
        return false;
    }
    // Bytes left over from an exchange that was given up must not be taken for answers to this one.
    ::PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    handle_ = h;
    return true;
}

void WinPortBackend::close() {
    if (handle_ != INVALID_HANDLE_VALUE) {
        ::CloseHandle(Handle(handle_));
        handle_ = INVALID_HANDLE_VALUE;
    }
}

bool WinPortBackend::write(std::uint8_t byte) {
    if (handle_ == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    return ::WriteFile(Handle(handle_), &byte, 1, &written, nullptr) != 0 && written == 1;
}

bool WinPortBackend::setReadTimeouts(const ReadTimeouts& wanted) {
    if (wanted == applied_)
        return true;
    COMMTIMEOUTS timeouts{};
    if (!::GetCommTimeouts(Handle(handle_), &timeouts))
        return false;
    timeouts.ReadIntervalTimeout = wanted.interval;
    timeouts.ReadTotalTimeoutMultiplier = wanted.multiplier;
    timeouts.ReadTotalTimeoutConstant = wanted.constant;
    if (!::SetCommTimeouts(Handle(handle_), &timeouts))
        return false;
    applied_ = wanted;
    return true;
}

PortBackend::Read WinPortBackend::read(std::uint8_t& byte, int timeoutMs) {
    if (handle_ == INVALID_HANDLE_VALUE || !setReadTimeouts(TimeoutsFor(timeoutMs)))
        return Read::Failed;
    std::uint8_t got = 0;
    DWORD count = 0;
    // Returns when the byte has come or the time-outs have run out, with the count delivered.
    if (!::ReadFile(Handle(handle_), &got, 1, &count, nullptr))
        return Read::Failed; // the adapter was pulled out, or the port failed
    if (count == 0)
        return Read::Timeout;
    byte = got;
    return Read::Byte;
}

std::int64_t WinPortBackend::nowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}
