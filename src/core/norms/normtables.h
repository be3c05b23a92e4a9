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

// Where a table comes from: the document, its table, the day from which it applies, and a note.
struct TableSource {
    QString document; // "СанПиН 2.2.4.548-96"
    QString table;    // "таблица 1"
    QDate since;      // the day the document applies from
    QString note;     // optional: where else the same values stand, how sure one is of them
    bool operator==(const TableSource&) const = default;
};

struct NormTables {
    enum Table { Optimal, Permissible, Humidity, Thc, Classes, Stay, TableCount };
    // What the file calls itself ("Нормы, поставляемые с программой").
    QString title;
    std::array<TableSource, TableCount> sources;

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

    bool operator==(const NormTables&) const = default;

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
