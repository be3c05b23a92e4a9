#pragma once
#include "link/commands.h"
#include "link/portbackend.h"
#include "link/porttable.h"
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The port the meter answered on, as the windows may read it from their own thread.
struct FoundPort {
    int number = 0;      // its slot in the port table when it answered
    QString systemName;  // what is opened: "COM11", "/dev/ttyUSB0"
    QString displayName; // what the user is shown: "COM11", "ttyUSB0"
};

// Whether the meter answered the last exchange that reached it (RunExchange) or the search that found it
// again; the link owner tells the windows when it falls silent and when it answers again.
enum class Heard { Nothing, Answered, Silent };

// The one record of the serial link and the byte primitives every exchange is built from. Until
// DeviceFound is set the search thread owns it; from then on the link owner (linkowner.h) does, on a
// thread of its own. DeviceFound is the whole hand-over: stored with release after PortNumber and
// PortName, loaded with acquire before they are read. It is never cleared: a meter that falls silent is
// searched for again by the owner, which publishes the port it answers on anew.
class LinkState {
public:
    static constexpr int ReadTimeoutMs = 40;    // one read of one byte
    static constexpr int ProbeReads = 11;       // the probe gives up after the 11th empty read
    static constexpr int SilenceLimitMs = 2000; // ReadByteWait gives up when no byte came for this long

    LinkState(std::unique_ptr<PortBackend> backend, PortTable ports);

    // --- fields of the link
    bool PortHandle = false;  // whether the last open gave a usable port
    bool OpenRefused = false; // the last open failed because the system refused the port to this user
    int PortNumber = 1;       // the slot of the port table on which the meter answered
    std::atomic<bool> DeviceFound{false};
    // Set when the run ends: every read returns at once with nothing, so an exchange in progress ends at
    // its next byte instead of running into the silence bound.
    std::atomic<bool> Aborted{false};
    // "COM*" until found, then COM and the found slot's number, as the eight slots of old were named.
    QString PortName = QStringLiteral("COM*");
    Heard LastHeard = Heard::Nothing; // the owner's alone
    std::uint8_t SendBuffer = 0;
    std::uint8_t ReceiveBuffer = 0; // the byte of the last read that delivered one
    std::uint32_t ReceivedCount = 0;
    std::uint32_t WrittenCount = 0;

    // --- primitives
    // Opens the port of a slot of the table at 9600 8N1; the result shows only in PortHandle.
    void OpenSlot(int slot);
    // The same for slots 1 to 9, by the slot's digit ('1'..'9').
    void OpenPort(char digit) { OpenSlot(digit - '0'); }
    // Opens the port the meter answered on, whatever the system's list says by now.
    void OpenFound();
    void SendByte(std::uint8_t byte);
    // One read bounded by ReadTimeoutMs; returns the received count, 0 or 1.
    std::uint32_t ReadByteOnce();
    // Reads until a byte comes; empty when none came for SilenceLimitMs or the port failed.
    [[nodiscard]] std::optional<std::uint8_t> ReadByteWait();
    // ReadByteWait, then the same byte straight back.
    [[nodiscard]] std::optional<std::uint8_t> ReadEcho();
    // SendByte, then ReadByteWait for the meter's one answer byte.
    [[nodiscard]] std::optional<std::uint8_t> Command(std::uint8_t byte);
    // Presence probe: CmdProbe, then up to ProbeReads reads. Returns the received count of the last read.
    std::uint32_t ProbeMeter();
    void ClosePort();

    // --- hand-over from the search thread
    // The search re-reads the port table at the start of every pass (a table that follows the system
    // then holds the adapters plugged in meanwhile). Only who owns the link calls it: the search thread
    // before the hand-over, the link owner after it.
    void RefreshPorts();
    // Copies the found slot's names, then sets DeviceFound: every later exchange opens that port. Called
    // again when the meter has been found again elsewhere.
    void PublishFound(int portNumber);
    bool IsDeviceFound() const { return DeviceFound.load(std::memory_order_acquire); }
    // The found port, for any thread; empty before the hand-over.
    FoundPort Found() const;

    // Only for who owns the link (see RefreshPorts).
    const PortTable& Ports() const { return ports_; }
    PortBackend& Backend() { return *backend_; }

private:
    std::unique_ptr<PortBackend> backend_;
    PortTable ports_;
    mutable std::mutex foundMutex_;
    FoundPort found_; // written by who owns the link, read by the windows
};

// How an exchange with the meter ended.
enum class ExchangeResult {
    Done,     // every byte went both ways
    NoAnswer, // the presence probe got no answer
    Lost,     // the meter fell silent (or the port failed) in the middle; what was done before stays
};

enum class Probe { First, Skip };

// The calling pattern of every exchange: open the found port, probe (unless skipped), run the body, close.
// The body returns false as soon as a primitive reports the meter lost; the port is closed in every case.
// Whether the meter answered is left in LastHeard.
[[nodiscard]] ExchangeResult RunExchange(LinkState& link, Probe probe, const std::function<bool()>& body);
