#pragma once
#include "session/moment.h"
#include "session/valuetext.h"
#include <QObject>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

struct LiveQuantities;

// One row of the quantity set, a live reading or a downloaded record alike: when it was measured, where
// (an index into its run's points) and the nine quantities in single precision, as computed. What the user
// sees of a value (label, cell, chart point, statistics, export) is made from the held value when it is
// shown, so every value a float can hold, however large, infinite or not a number, keeps its own text.
struct HeldRow {
    // The quantities in the columns of the tables after the time: THC, WBGT, RH, tв, tш, tвт, tтр, tрад, W.
    enum Column { THC, WBGT, RH, Tv, Tsh, Tvt, Ttr, Trad, W, Count };
    // No value (e.g. no dew point without humidity): a value that is no number is shown the same way.
    static constexpr float NoValue = std::numeric_limits<float>::quiet_NaN();
    // No steady time: a record (its stamp is the meter's clock) or a reading kept before there was one.
    static constexpr std::int64_t NoSteady = std::numeric_limits<std::int64_t>::min();
    using Values = std::array<float, Count>;

    Moment at; // the wall clock when it was taken, as the user saw it
    // A live reading's time on a steady clock, in milliseconds from any origin: what passed between two
    // readings of a run, however the wall clock was set meanwhile.
    std::int64_t steadyMs = NoSteady;
    std::uint16_t point = 0;
    Values held{};

    bool has(Column c) const { return !std::isnan(held[c]); }
    // The displayed number: the held value rounded to tenths (a chart point's Y).
    double value(Column c) const { return RoundTenth(held[c]); }
    // The displayed text, "--" where there is no value.
    QString text(Column c, const QLocale& locale = QLocale()) const { return ValueText(held[c], locale); }
};

// The held values of computed quantities, in the columns' order (no dew point: no value).
HeldRow::Values HeldValues(const LiveQuantities& q);

// The rows of one kind a run keeps, in the order they came, as every table, chart and reader of them sees
// them. A row is never removed but with all the others when a new measurement begins, and its moment and
// values never change; only the point it is credited to can be corrected (by the run, which keeps who did
// it and when).
class RowStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::size_t size() const = 0;
    bool empty() const { return size() == 0; }
    virtual const HeldRow& row(std::size_t i) const = 0;
    // The time as the row's table shows it: "09:05:37" for a reading, the stamp "9:5 7.4.17" for a record.
    virtual QString timeText(std::size_t i) const = 0;
    // A quantity of row i as its table and chart show it (the logger's clamp of tш).
    virtual float shown(std::size_t i, HeldRow::Column c) const { return row(i).held[c]; }
    // Credits row i to another point.
    virtual void credit(std::size_t i, std::uint16_t point) = 0;

signals:
    // Before a row goes in at index (a table model opens its row here) and after it went in.
    void AboutToAppend(std::size_t index);
    void Appended(std::size_t index);
    // Before every row goes (a new measurement begins) and after.
    void AboutToClear();
    void Cleared();
};
