#pragma once
#include "session/heldrow.h"
#include <QList>
#include <QPointF>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

// One downloaded record as the program keeps it: its address, its 16 bytes as the meter sent them (the
// stamp among them, and the moment it makes, converted once where the record was decoded) and the nine
// quantities as computed from it, in the columns of a live reading, tш as measured.
struct LoggerEntry : HeldRow {
    int address = 0;
    int download = 0; // which download of the run brought it, counted from 0
    std::array<std::uint8_t, 16> raw{}; // the record's 16 bytes as the meter sent them

    // The stamp in the record's bytes (the year byte is the year of the century), and the moment it makes.
    void SetStamp(int minute, int hour, int year, int month, int day);
    int minute() const { return raw[9]; }
    int hour() const { return raw[10]; }
    int year() const { return raw[11]; }
    int month() const { return raw[12]; }
    int day() const { return raw[13]; }
    // hour ":" minute " " day "." month "." year, no leading zeros: 9:5 7.4.17
    QString timeText() const;
    // The record holds a measurement of the meter (not its "no measurement", RH and tв both 0, nor
    // channels past its range).
    bool measured() const;
    // A quantity as the logger table and chart show it: tш below tв is shown as tв (the radiant quantities
    // are computed from it so), every other as held.
    float shown(Column c) const;
};

// hour ":" minute " " day "." month "." year, no leading zeros.
QString StampText(int hour, int minute, int day, int month, int year);

// Every record of every download of the run. Rows are in the order they came (the logger table); the
// chart sees them in address order, where the records of a later download stand after those of an
// earlier one at the same address.
class LoggerStore final : public RowStore {
    Q_OBJECT
public:
    using RowStore::RowStore;

    // The records appended from now on belong to a new download.
    void BeginDownload();
    // Appends a record to the current download (its download number is set here), unless a record with
    // the same address and the same 16 bytes is already held: that one is the same record read again, and
    // is skipped. Returns whether the record went in.
    bool append(LoggerEntry entry);
    // Every record goes (a new measurement begins).
    void clear();

    std::size_t size() const override { return rows_.size(); }
    int downloads() const { return downloads_; }
    const LoggerEntry& at(std::size_t row) const { return rows_[row]; }
    const HeldRow& row(std::size_t i) const override { return rows_[i]; }
    QString timeText(std::size_t i) const override { return rows_[i].timeText(); }
    float shown(std::size_t i, HeldRow::Column c) const override { return rows_[i].shown(c); }
    void credit(std::size_t i, std::uint16_t point) override { rows_[i].point = point; }

    // Address order: the position of the first record with address >= x, and the record at a position.
    std::size_t rankOf(double x) const;
    const LoggerEntry& byRank(std::size_t rank) const { return rows_[order_[rank]]; }
    // Appends the points (address, displayed value as shown) of one quantity with address in [from, to], in
    // address order; values that are no number, and records that hold no measurement, give no point.
    void feed(HeldRow::Column column, double from, double to, QList<QPointF>& out) const;

private:
    std::deque<LoggerEntry> rows_;
    std::vector<std::uint32_t> order_;     // rows by address, stable
    std::unordered_set<std::string> held_; // address and bytes of every record held
    int downloads_ = 0;
};
