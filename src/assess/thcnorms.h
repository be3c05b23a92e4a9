#pragma once
#include <QString>
#include <array>
#include <cstdint>

// Permissible values of the THC index ("ТНС-индекс") at workplaces in production premises with a heating
// microclimate, by category of work (energy expenditure). The table and its source are kept together in
// thcnorms.cpp, with the texts of the conditions under which it applies, so that a correction of the norm
// touches that one file.
struct ThcNorm {
    QString category;        // as the user chooses it: "Iа (до 139 Вт)" (Latin I, Cyrillic а and б)
    std::int32_t lowTenths;  // the lowest permissible value, in tenths of °С
    std::int32_t highTenths; // the highest permissible value, in tenths of °С
};

inline constexpr std::size_t ThcCategoryCount = 5;
// The five categories, from the lightest work (Iа) to the heaviest (III).
const std::array<ThcNorm, ThcCategoryCount>& ThcNorms();

// The document and table the values come from, as the window and the report show it.
QString ThcNormSource();

// The index applies only up to an air speed of 0,6 m/s, which the meter does not measure: the note that
// says so beside every verdict.
QString ThcAirSpeedNote();
// It applies only up to a heat irradiance of 1 200 W/m²; the program compares the radiant heat flux W
// with it, and warns when W passes it.
inline constexpr std::int32_t ThcIrradianceLimitTenths = 12000;
QString ThcIrradianceWarning();
