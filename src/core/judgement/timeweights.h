#pragma once
#include <cstdint>
#include <vector>

// Figures over time rather than per sample. Each value stands for the time until the next one; a gap
// longer than three intervals (the meter was off, or moved) stands for one interval only, and so does the
// last value. The interval is the typical spacing of the values: the median of the gaps between
// successive distinct times. Values that share a time share its span evenly (records stamped to the
// minute, several to a minute).

// The median gap between successive distinct times (times ascending), 1 s at least; 0 with fewer than
// two distinct times.
std::int64_t TypicalInterval(const std::vector<std::int64_t>& times);
// The weight of each value, in seconds (times ascending). One value alone weighs 1.
std::vector<double> TimeWeights(const std::vector<std::int64_t>& times);
// Σ value·weight / Σ weight, to the nearest whole number, ties to the even one (tenths in, tenths out).
std::int32_t WeightedMeanTenths(const std::vector<std::int32_t>& tenths, const std::vector<double>& weights);
