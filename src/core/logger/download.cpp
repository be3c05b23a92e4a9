#include "logger/download.h"
#include "link/unitcomport.h"

DownloadResult DownloadRecords(LinkState& link, const std::function<bool(const LoggerRecord&)>& onRecord) {
    DownloadResult outcome;
    const ExchangeResult result = RunExchange(link, Probe::First, [&] {
        int previousHour = -1;
        for (int address = LoggerRecord::FirstAddress; address <= LoggerRecord::LastAddress;
             address += LoggerRecord::AddressStep) {
            const std::uint8_t request[] = {Cmd::CmdReadRecord, static_cast<std::uint8_t>(address >> 8),
                                            static_cast<std::uint8_t>(address & 0xFF)};
            for (std::uint8_t b : request)
                if (!link.Command(b))
                    return false;
            std::array<std::uint8_t, LoggerRecord::Bytes> bytes{};
            for (auto& byte : bytes) {
                const auto b = link.ReadEcho();
                if (!b)
                    return false;
                byte = *b;
            }
            const LoggerRecord record = LoggerRecord::Decode(address, bytes);
            // A stamp that is no time is memory without a record; from the second record on the hour
            // byte decides, and the other stamp bytes are shown as they came.
            const bool noRecord = !record.StampIsTime();
            if (noRecord ||
                (address > LoggerRecord::FirstAddress && !HourContinues(previousHour, record.hour))) {
                outcome.end = noRecord ? DownloadEnd::NoMoreRecords : DownloadEnd::HourBreak;
                outcome.stoppedAt = record;
                return true;
            }
            previousHour = record.hour;
            if (!onRecord(record)) {
                outcome.end = DownloadEnd::Cancelled;
                return true;
            }
        }
        return true;
    });
    if (result == ExchangeResult::NoAnswer)
        outcome.end = DownloadEnd::NoAnswer;
    else if (result == ExchangeResult::Lost)
        outcome.end = DownloadEnd::Lost;
    return outcome;
}

std::uint8_t YearByte(int year) {
    return static_cast<std::uint8_t>(((year & 0xFF) + 0x30) & 0xFF);
}

ClockWriteEnd WriteClock(LinkState& link, int minute, int hour, int day, int month, int year,
                         const std::function<void()>& afterProbe) {
    const ExchangeResult result = RunExchange(link, Probe::First, [&] {
        if (afterProbe)
            afterProbe();
        const std::uint8_t message[] = {Cmd::CmdSetClock,
                                        static_cast<std::uint8_t>(minute),
                                        static_cast<std::uint8_t>(hour),
                                        static_cast<std::uint8_t>(day),
                                        static_cast<std::uint8_t>(month),
                                        YearByte(year)};
        for (std::uint8_t b : message)
            if (!link.Command(b))
                return false;
        return true;
    });
    switch (result) {
    case ExchangeResult::Done:
        return ClockWriteEnd::Done;
    case ExchangeResult::NoAnswer:
        return ClockWriteEnd::NoAnswer;
    case ExchangeResult::Lost:
        return ClockWriteEnd::Lost;
    }
    return ClockWriteEnd::Lost;
}
