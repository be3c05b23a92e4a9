#pragma once
#include "logger/loggerrecord.h"
#include <functional>

class LinkState;

// How a download ended.
enum class DownloadEnd {
    NoAnswer,      // the probe got no answer: nothing was read
    Lost,          // the meter fell silent in the middle of a record; the records before it stand
    HourBreak,     // a record's hour broke the continuity: that record and the rest are not taken
    NoMoreRecords, // a record's stamp is no time (erased memory reads 0xFF): it and the rest are not taken
    LastAddress,   // all 3000 addresses were read
    Cancelled,     // the user ended it; the records read stand
};

struct DownloadResult {
    DownloadEnd end = DownloadEnd::LastAddress;
    LoggerRecord stoppedAt; // the record that ended it (HourBreak, NoMoreRecords), not taken
};

// Reads the meter's records one request at a time (probe first; per record 0xAD, the address high and
// low byte, then 16 echoed bytes), from address 10 in steps of 10 up to 30000. It ends at the first record
// whose stamp cannot be a time (the meter marks no end of its memory, but memory that holds no record
// reads 0xFF, hour 255), and from the second record on at the first whose hour does not continue the
// previous one. onRecord gets every record taken and returns false to end the download after it. Opens
// and closes the port itself. Needs no window.
DownloadResult DownloadRecords(LinkState& link, const std::function<bool(const LoggerRecord&)>& onRecord);

// Sets the meter's clock after the probe: 0xAF, minute, hour, day, month, and the year's low byte plus 48.
// Values go out as plain bytes, truncated to 8 bits.
enum class ClockWriteEnd { Done, NoAnswer, Lost };
// afterProbe runs once the meter has answered the probe, before the message goes out.
ClockWriteEnd WriteClock(LinkState& link, int minute, int hour, int day, int month, int year,
                         const std::function<void()>& afterProbe = {});
// The year byte the meter takes: (year & 0xFF) + 0x30, modulo 256; 2017 -> 17, 2100 -> 100.
std::uint8_t YearByte(int year);
