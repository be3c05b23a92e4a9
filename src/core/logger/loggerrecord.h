#pragma once
#include <QString>
#include <array>
#include <cstdint>

struct LoggerEntry;

// One record of the meter's memory as it answers a record request: 16 bytes, 16-bit fields high byte
// first. The stamp bytes are plain numbers (not BCD), as the clock write sends them.
struct LoggerRecord {
    static constexpr int Bytes = 16;
    static constexpr int FirstAddress = 10;
    static constexpr int AddressStep = 10;
    static constexpr int LastAddress = 30000; // 3000 records at most

    int address = 0;
    std::array<std::uint8_t, Bytes> bytes{}; // the record as it came
    std::uint16_t rhRaw = 0;                 // tenths of %, unsigned
    std::int16_t tvRaw = 0;                  // tenths of °C, signed
    std::int16_t tshRaw = 0;                 // tenths of °C, signed
    int minute = 0, hour = 0, year = 0, month = 0, day = 0;

    static LoggerRecord Decode(int address, const std::array<std::uint8_t, Bytes>& bytes);
    // The record as the run keeps it: its bytes, stamp and the quantities computed from its channels.
    LoggerEntry Entry() const;

    float RH() const;
    float tv() const;
    float tsh() const;
    // hour ":" minute " " day "." month "." year, no leading zeros: 9:5 7.4.17
    QString TimeText() const;
    // hour ":" minute with two digits each: 09:05
    QString ClockText() const;
    // The stamp can be a time: hour 0-23, minute 0-59, day 1-31, month 1-12.
    bool StampIsTime() const;
};

// The download goes on while each record's hour equals the previous one's, is one more, or wraps 23 -> 0.
bool HourContinues(int previousHour, int hour);
