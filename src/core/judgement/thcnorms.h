#pragma once
#include "norms/normtables.h"
#include <QString>
#include <cstdint>

// The permissible values of the THC index ("ТНС-индекс") of a category of work, as the judgement takes
// them from the norms in force (norms/), with the texts of the conditions under which the index applies.
struct ThcNorm {
    QString category;        // as the user chooses it: "Iа (до 139 Вт)" (Latin I, Cyrillic а and б)
    std::int32_t lowTenths;  // the lowest permissible value, in tenths of °С
    std::int32_t highTenths; // the highest permissible value, in tenths of °С
};

// The norm of a category (0 Iа ... 4 III).
ThcNorm ThcNormOf(const NormTables& norms, std::size_t category);

// The index applies only up to an air speed of 0,6 m/s, which the meter does not measure: the note that
// says so beside every verdict.
QString ThcAirSpeedNote();
// It applies only up to a heat irradiance of 1 200 W/m²; the program compares the radiant heat flux W
// with it, and warns when W passes it.
inline constexpr std::int32_t ThcIrradianceLimitTenths = 12000;
QString ThcIrradianceWarning();
