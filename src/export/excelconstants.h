#pragma once
#include <QRgb>
#include <cstdint>
#include <optional>

// What Excel's numbers mean in a workbook file: the colours of the default palette's colour numbers, and
// its alignment and line-style constants as libxlsxwriter writes them.
extern const QRgb ExcelPalette[56]; // colour numbers 1 to 56
inline constexpr int ExcelNone = -4142;
inline constexpr int ExcelAutomatic = -4105;
// LXW_ALIGN_... of an alignment number; none for a number Excel does not know.
std::optional<std::uint8_t> ExcelAlignment(int number);
// LXW_BORDER_... of a line style number; none for a number Excel does not know.
std::optional<std::uint8_t> ExcelLineStyle(int number);
