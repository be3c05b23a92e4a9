#pragma once
#include "judgement/thcjudgement.h"
#include "norms/normtables.h"
#include <optional>
#include <vector>

class MeasurementRun;

// The parameters the judgement gives a verdict on at each point. A parameter is a quantity taken from a
// point's figures, the norm table it is judged by and the texts of its verdict (judgedparameters.cpp): the
// next one is an entry there and its table.
enum class Parameter { Thc, Air, Humidity };

// What the norms say of one parameter at one point.
struct ParameterVerdict {
    Parameter parameter = Parameter::Thc;
    std::optional<std::int32_t> value; // the judged value (a time-weighted mean) in tenths; none: not measured
    Judged judged;                     // against the optimal and permissible values; None: not judged
    bool applies = true; // false: the norm does not apply here (the THC index of a microclimate no heating one)
    WorkClass workClass = WorkClass::None; // the class of working conditions it gives, where it gives one
    std::optional<StayTime> stay;          // the time of stay per shift it gives, where it gives one
    bool operator==(const ParameterVerdict&) const = default;
};

// The terms of an assessment: the norms in force, the period of the year and the category of work.
struct AssessmentTerms {
    NormTables norms;
    Period period = Period::Warm;
    std::size_t category = 0;
};

// Every parameter's verdict at one point and height, the class the point is given (the highest of its
// parameters', with the parameter that decides it) and the shortest time of stay.
struct PointAssessment {
    std::uint16_t point = 0;
    std::vector<ParameterVerdict> verdicts; // in the order of JudgedParameters()
    WorkClass workClass = WorkClass::None;
    Parameter classBy = Parameter::Thc;
    std::optional<StayTime> stay; // none without an air temperature
    const ParameterVerdict* of(Parameter p) const;
};

// The workplace's findings: its class (the highest of its points', the point and the parameter that decide
// it), the shortest time of stay and its point, and for each parameter the verdict of its worst point.
struct WorkplaceAssessment {
    WorkClass workClass = WorkClass::None;
    std::uint16_t classPoint = 0;
    Parameter classBy = Parameter::Thc;
    std::optional<StayTime> stay;
    std::uint16_t stayPoint = 0;
    struct Worst {
        std::uint16_t point = 0;
        ParameterVerdict verdict;
    };
    std::vector<Worst> worst; // parameters with a verdict, in the order of JudgedParameters()
};

// Everything the judgement says of a session: the THC index's figures over time and point by point, and
// what the norms say of each point and of the workplace. The windows, the report and the command line show
// this one result.
struct Assessment {
    AssessmentTerms terms;
    DataKind data = DataKind::Live;
    std::optional<TimeOfDayRange> range;
    ThcFigures figures;
    std::vector<PointAssessment> points; // in the order of figures.points
    WorkplaceAssessment workplace;
    ThcNorm norm() const { return ThcNormOf(terms.norms, terms.category); }
};

// A parameter as the judgement and its texts see it.
struct JudgedParameter {
    Parameter parameter;
    QString name; // "Температура воздуха"
    QString unit; // "°С"
    // The verdict at a point, from its figures.
    ParameterVerdict (*judge)(const AssessmentTerms& terms, const ThcPointFigures& figures);
    // "29,4 °С, выше допустимых на 1,4 °С"; "--" without a value.
    QString (*text)(const ParameterVerdict& verdict, const AssessmentTerms& terms);
};
const std::vector<JudgedParameter>& JudgedParameters();
const JudgedParameter& ParameterOf(Parameter p);

PointAssessment AssessPoint(const AssessmentTerms& terms, const ThcPointFigures& figures);
WorkplaceAssessment AssessWorkplace(const std::vector<PointAssessment>& points);

// The terms a session's facts set, by the norms given.
AssessmentTerms TermsOf(const SessionFacts& facts, const NormTables& norms);

// Judges a run's values by its own facts (the data they take, the time of day, the category, the period)
// and the norms given. keepSeries keeps the counted values, in time order, for a chart.
Assessment Assess(const MeasurementRun& run, const NormTables& norms, bool keepSeries = false);

// The same, following a run that grows: each call judges what the run gained since the last, and starts
// again when what it judges by changed (the facts, the norms, a span given another point, a new
// measurement).
class Assessor {
public:
    explicit Assessor(bool keepSeries = false) : keepSeries_(keepSeries) {}
    const Assessment& Update(const MeasurementRun& run, const NormTables& norms);

private:
    struct Basis {
        const MeasurementRun* run;
        std::uint64_t pointsRevision;
        DataKind data;
        std::optional<TimeOfDayRange> range;
        std::size_t category;
        NormTables norms;
        bool operator==(const Basis&) const = default;
    };
    bool keepSeries_;
    std::optional<Basis> basis_;
    std::optional<ThcTally> tally_;
    std::size_t taken_ = 0;
    Assessment result_;
};

// "29,4 °С, выше допустимых на 1,4 °С" of a point's parameter; "--" without a value.
QString VerdictTextOf(const PointAssessment& point, Parameter p, const AssessmentTerms& terms);
// "не более 4 ч"; "--" without an air temperature.
QString StayAssessmentText(const PointAssessment& a);
