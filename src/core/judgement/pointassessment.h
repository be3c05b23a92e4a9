#pragma once
#include "judgement/thcjudgement.h"
#include "norms/normtables.h"
#include <optional>
#include <vector>

// What the norms say of a point's time-weighted means beside its THC index: the air temperature and the
// humidity against the optimal and permissible values of the category and period, the class of working
// conditions by the THC index, and the time of stay at an air temperature above the permissible values.
struct PointAssessment {
    std::uint16_t point = 0;
    std::optional<std::int32_t> air, humidity; // the means, where the values had them
    Judged airVerdict, humidityVerdict;        // NormBand::None without a mean
    WorkClass workClass = WorkClass::None;
    std::optional<StayTime> stay; // none without an air temperature
};

// The terms of an assessment: the norms in force, the period of the year and the category of work.
struct AssessmentTerms {
    NormTables norms;
    Period period = Period::Warm;
    std::size_t category = 0;
};

PointAssessment AssessPoint(const AssessmentTerms& terms, const ThcPointFigures& figures);
std::vector<PointAssessment> AssessPoints(const AssessmentTerms& terms, const ThcFigures& figures);

// The workplace's: the worst class of its points and the shortest time of stay, with the points they are
// of.
struct WorkplaceAssessment {
    WorkClass workClass = WorkClass::None;
    std::uint16_t classPoint = 0;
    std::optional<StayTime> stay;
    std::uint16_t stayPoint = 0;
};
WorkplaceAssessment AssessWorkplace(const std::vector<PointAssessment>& points);

// "29,4 °С, выше допустимых на 1,4 °С"; "45 %, оптимальные"; "--" without a mean.
QString AirAssessmentText(const PointAssessment& a);
QString HumidityAssessmentText(const PointAssessment& a);
// "не более 4 ч"; "--" without an air temperature.
QString StayAssessmentText(const PointAssessment& a);
