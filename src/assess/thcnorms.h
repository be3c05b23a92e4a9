#pragma once
#include <QString>
#include <array>
#include <cstdint>

// Permissible values of the THC index ("ТНС-индекс") at workplaces in production premises with a heating
// microclimate, by category of work (energy expenditure). The table, its source and the conditions under
// which it applies are kept together in thcnorms.cpp, so that a correction of the norm touches one file.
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

// The index applies only up to this air speed (the meter does not measure it) ...
inline constexpr double ThcAirSpeedLimit = 0.6; // m/s
// ... and up to this heat irradiance; the program compares the radiant heat flux W with it.
inline constexpr std::int32_t ThcIrradianceLimitTenths = 12000; // 1 200 W/m²
