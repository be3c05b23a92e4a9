#pragma once
#include "session/heldrow.h"
#include <deque>

// One live reading as the program keeps it: its moment from the computer's clock (and its steady time),
// the point it was taken at and the nine quantities as the cycle computed them; 56 bytes. The table and the
// charts are views.
struct Reading : HeldRow {};

// Every live reading of the run, in order. Chunked storage: no reallocation spike however long it runs.
// The table, the charts, the statistics, the assessment and the export read it; only the run appends.
class ReadingStore final : public RowStore {
    Q_OBJECT
public:
    using RowStore::RowStore;

    void append(const Reading& r) {
        emit AboutToAppend(readings_.size());
        readings_.push_back(r);
        emit Appended(readings_.size() - 1);
    }
    void clear() {
        emit AboutToClear();
        std::deque<Reading>().swap(readings_);
        emit Cleared();
    }
    std::size_t size() const override { return readings_.size(); }
    const Reading& at(std::size_t i) const { return readings_[i]; }
    const Reading& back() const { return readings_.back(); }
    const HeldRow& row(std::size_t i) const override { return readings_[i]; }
    QString timeText(std::size_t i) const override { return readings_[i].at.timeText(); }
    void credit(std::size_t i, std::uint16_t point) override { readings_[i].point = point; }

private:
    std::deque<Reading> readings_;
};
