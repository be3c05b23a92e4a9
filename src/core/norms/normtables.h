#pragma once
#include "session/sessionfacts.h"
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The norm tables of the microclimate at workplaces in production premises, as a norms file gives them
// (normsfile.h): every value in tenths (°С, % or hours), every table with the document it comes from.
// Nothing here knows where the tables came from or how they are shown.

// The column of the time-of-stay table a category falls in: Iа–Iб, IIа–IIб or III.
inline constexpr std::size_t StayColumns = 3;
std::size_t StayColumnOf(std::size_t category);

// A closed range in tenths: both ends belong to it.
struct TenthsRange {
    std::int32_t from = 0;
    std::int32_t to = 0;
    bool contains(std::int32_t v) const { return from <= v && v <= to; }
    bool operator==(const TenthsRange&) const = default;
};

// Where a table comes from: the document, its table, the days it applies on, a note, and whether its values
// were checked against the document (a table that was not is said so wherever it judges).
struct TableSource {
    QString document; // "СанПиН 2.2.4.548-96"
    QString table;    // "таблица 1"
    QDate since;      // the day the document applies from
    QDate until;      // the last day it applies; invalid: no end known
    QString note;     // optional: where else the same values stand, how sure one is of them
    bool confirmed = true;
    bool operator==(const TableSource&) const = default;
    bool inForceOn(const QDate& day) const {
        return (!since.isValid() || since <= day) && (!until.isValid() || day <= until);
    }
};

struct NormTables {
    // The tables a norms file gives: the first six it must give, the others where it has them.
    enum Table {
        Optimal,
        Permissible,
        Humidity,
        Thc,
        Classes,
        Stay,
        Surfaces,
        AirSpeed,
        SpeedClass,
        Irradiance,
        IrradiatedAir,
        IrradianceClasses,
        Differences,
        ColdStay,
        CoolingClasses,
        TableCount
    };
    static constexpr int RequiredTables = Stay + 1;
    // What the file calls itself ("Нормы, поставляемые с программой").
    QString title;
    std::array<TableSource, TableCount> sources;
    // The tables there are (every required one; the others where the file gives them), and those taken from
    // a version not in force on the day the tables are for (none was).
    std::array<bool, TableCount> present{};
    std::array<bool, TableCount> notInForce{};
    bool has(Table t) const { return present[std::size_t(t)]; }

    template <class T> using ByCategory = std::array<T, CategoryCount>;
    template <class T> using ByPeriod = std::array<ByCategory<T>, PeriodCount>;
    // Optimal air temperature and humidity.
    ByPeriod<TenthsRange> optimalAir, optimalRh;
    // Permissible: the air's range below the optimal values and the one above them, and the humidity.
    ByPeriod<TenthsRange> belowOptimalAir, aboveOptimalAir, permissibleRh;
    // The humidity's cap at an air temperature of 25 °С and above: (air, the highest RH), air ascending.
    std::vector<std::pair<std::int32_t, std::int32_t>> humidityCaps;
    // The permissible THC index.
    ByCategory<TenthsRange> thc;
    // The upper bound, inclusive, of the classes 2, 3.1, 3.2, 3.3 and 3.4 by the THC index; above the last
    // one the class is 4.
    ByCategory<std::array<std::int32_t, 5>> classBounds;
    // The time of stay per shift at an air temperature above the permissible values, in tenths of an hour,
    // by the columns Iа–Iб, IIа–IIб and III; none where the table gives none. Air ascending.
    struct StayRow {
        std::int32_t air = 0;
        std::array<std::optional<std::int32_t>, StayColumns> hours;
        bool operator==(const StayRow&) const = default;
    };
    std::vector<StayRow> stay;
    // The surfaces' temperature, optimal and permissible.
    ByPeriod<TenthsRange> optimalSurface, permissibleSurface;
    // The air speed, tenths of m/s, not more than: optimal, and permissible with the air temperature below
    // the optimal values and above them.
    ByPeriod<std::int32_t> optimalSpeed, speedBelow, speedAbove;
    // The air speed from which the conditions are class 3.1 (and the THC index no longer applies).
    std::int32_t speedClass31 = 6;
    // The permissible irradiance, W/m² in tenths, by the source and the share of the body irradiated (in
    // whole percent, both ends included).
    struct IrradianceRow {
        IrradiationSource source = IrradiationSource::Heated;
        TenthsRange share;
        std::int32_t limit = 0;
        bool operator==(const IrradianceRow&) const = default;
    };
    std::vector<IrradianceRow> irradiance;
    // The highest air temperature where workers are irradiated.
    ByCategory<std::int32_t> irradiatedAirCap{};
    // The upper bound, inclusive, of the classes 2, 3.1, 3.2, 3.3 and 3.4 by irradiance; above: class 4.
    std::array<std::int32_t, 5> irradianceClassBounds{};
    // The air temperature's differences, not more than: by height, across the room and during the shift,
    // for optimal and for permissible conditions.
    struct DifferenceLimits {
        std::int32_t height = 0, horizontal = 0, shift = 0;
        bool operator==(const DifferenceLimits&) const = default;
    };
    ByCategory<DifferenceLimits> optimalDifferences{}, permissibleDifferences{};
    // The time of stay per shift at an air temperature below the permissible values, by the columns Iа–Iб,
    // IIа–IIб and III; air descending.
    std::vector<StayRow> coldStay;
    // The lower bound, inclusive, of the classes 2, 3.1, 3.2, 3.3 and 3.4 of a cooling microclimate by the
    // air temperature; below the last one the class is 4.
    ByCategory<std::optional<std::array<std::int32_t, 5>>> coolingBounds{}; // none: not given for it

    bool operator==(const NormTables&) const = default;
    // Takes one table (its values and its source) from other.
    void take(Table t, const NormTables& other);

    // The permissible air temperature as one range: from the lowest value below the optimal ones to the
    // highest above them.
    TenthsRange permissibleAir(Period p, std::size_t category) const;
    // The highest permissible humidity at a (mean) air temperature: the table's own bound, or the cap that
    // applies from 25 °С on, whichever is lower. Between two rows of caps the stricter one applies, above
    // the last row the last one.
    std::int32_t humidityLimit(Period p, std::size_t category, std::optional<std::int32_t> air) const;
};

// Where a value stands against its norm, and by how much it passes the nearer permissible bound.
enum class NormBand { None, Optimal, Permissible, Above, Below };
struct Judged {
    NormBand band = NormBand::None;
    std::int32_t distance = 0; // tenths beyond the permissible bound, when Above or Below
    bool operator==(const Judged&) const = default;
};
Judged JudgeAir(const NormTables& n, Period p, std::size_t category, std::int32_t air);
// The humidity against its ranges, its upper bound lowered by the cap of the air temperature beside it.
Judged JudgeHumidity(const NormTables& n, Period p, std::size_t category, std::int32_t rh,
                     std::optional<std::int32_t> air);

// The class of working conditions by the THC index of a heating microclimate: 2, 3.1 ... 3.4, 4. None where
// the index lies below the permissible values (the microclimate is no heating one: the table does not
// apply).
enum class WorkClass { None, C2, C31, C32, C33, C34, C4 };
WorkClass ClassByThc(const NormTables& n, std::size_t category, std::int32_t thc);

// The permissible time of stay per shift at a (mean) air temperature: unlimited up to the permissible
// values; above them the hours of the table's row at that temperature, or of the next warmer row that gives
// a time for the category (between two rows the stricter one); beyond the table's last such row the table
// gives no time.
struct StayTime {
    enum Kind { Unlimited, Hours, BeyondTable } kind = Unlimited;
    std::int32_t hours = 0; // tenths of an hour, when Hours
    std::int32_t top = 0;   // the table's warmest row for the category, when BeyondTable
    bool operator==(const StayTime&) const = default;
};
StayTime StayOf(const NormTables& n, Period p, std::size_t category, std::int32_t air);

// Every version of every table a norms file gives, each for the days it applies on.
struct NormBook {
    QString title;
    // Each table's versions, in the order of their first day.
    std::array<std::vector<NormTables>, NormTables::TableCount> versions;
    bool operator==(const NormBook&) const = default;

    // The tables for a day: of each table the version in force on it, else the latest that began before it
    // (or the first of all), marked as not in force.
    NormTables On(const QDate& day) const;
};
