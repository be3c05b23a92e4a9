#pragma once
#include "documents/reportmodel.h"
#include <vector>

// The protocol made ready for a page, as both files set it: no word and no number with its unit may be
// broken across two lines, in the PDF or in a word processor.
//
// - A no-break space between a number and its unit ("0,1 м", "27,1 °С", "589 Вт/м²"), after "±" and "№"
//   before what they qualify; a joiner (KeptJoined) after a hyphen, a dash or a slash inside a word
//   ("ТНС-индекс", "20,5–25,1", "Вт/м²"), where the layouts would otherwise allow a line to end.
// - Every table's columns at least as wide as the widest word (run between ordinary spaces) their cells
//   hold, in the cells' own face and size; what is left of the page's width shared out by the columns'
//   shares as composed. A table whose widest words together are wider than the page is set smaller.
QString KeepTogether(const QString& text);
// The joiner: the word joiner, on neither side of which a layout ends a line. The report's faces have no
// glyph for it; it is drawn by them alone (no other face merged in), as nothing.
inline constexpr QChar KeptJoined(0x2060);
ReportModel Typeset(const ReportModel& model);

// The columns' widths in percent of the table: each its share, and never less than its least; what the
// columns held at their least leave is shared by the others in proportion to their shares. When the
// leasts alone are more than the whole, they are scaled to it.
std::vector<double> FitColumns(const std::vector<double>& shares, const std::vector<double>& least);

// A table's cells: in its style's face and size, or in the size it was set smaller to (points).
double CellPoints(const ReportBlock& table);
// A cell's text is bold: the header's, and the captions (first column) of an unframed table.
bool CellIsBold(const ReportBlock& table, std::size_t row, std::size_t column);
// The smallest size a table is set in, in points.
inline constexpr double SmallestTablePoints = 6.5;
