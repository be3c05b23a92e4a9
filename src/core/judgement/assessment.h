#pragma once
#include "judgement/method.h"
#include "judgement/thcjudgement.h"
#include "norms/normtables.h"
#include "session/points.h"
#include <optional>
#include <vector>

class MeasurementRun;
struct Norms;

// The parameters the judgement gives a verdict on at each point. A parameter is a quantity taken from a
// point's figures (or entered for it), the norm table it is judged by and the texts of its verdict
// (JudgedParameters() in parameters.cpp): the next one is an entry there and its table.
enum class Parameter {
    Thc,
    Air,
    Humidity,
    Irradiance,
    IrradiatedAir,
    AirSpeed,
    Surface,
    ShiftDifference,
    HeightDifference,     // the workplace's: between the heights of one point
    HorizontalDifference, // the workplace's: between the points at one height
};

// What the norms say of one parameter at one point (or of the workplace).
struct ParameterVerdict {
    Parameter parameter = Parameter::Thc;
    std::optional<std::int32_t> value;       // the judged value in tenths (hundredths for air speed); none: not measured
    std::optional<std::int32_t> uncertainty; // its expanded uncertainty U, in the same units; none: not estimated
    Judged judged;                           // against the optimal and permissible values; None: not judged
    bool applies = true; // false: the norm does not apply here (the THC index beyond its conditions)
    WorkClass workClass = WorkClass::None; // the class of working conditions it gives, where it gives one
    std::optional<StayTime> stay;          // the time of stay per shift it gives, where it gives one
    Conformity conformity = Conformity::NotStated;
    QString norm; // what it is judged by: "допустимая 18–27 °С"
    QString note; // why it is not judged, or what else holds ("ТНС-индекс не применяется: W > 1 200 Вт/м²")
    bool unconfirmed = false; // judged by a table not checked against the document
    bool notInForce = false;  // judged by a table not in force on the day measured
    // Entered by hand, not measured by the meter: the instrument's place in the session's list (-1: not named).
    std::optional<int> enteredBy;
    bool operator==(const ParameterVerdict&) const = default;
};

// The terms of an assessment: the norms in force on the day measured, the period of the year, the category
// of work, the laboratory's method (decision rule, the meter's errors) and what is known of each point
// beyond the meter's values.
struct AssessmentTerms {
    NormTables norms;
    Period period = Period::Warm;
    std::size_t category = 0;
    JudgementMethod method;
    std::vector<PointFacts> pointFacts;
    std::vector<OtherInstrument> instruments; // what measured the values entered by hand
    QDate day;     // the day measured, which chose the norms
    QDate lastDay; // the last day a value was taken on
};

// Every parameter's verdict at one point and height, the class the point is given (the highest of its
// parameters', with the parameter that decides it) and the shortest time of stay.
struct PointAssessment {
    std::uint16_t point = 0;
    std::vector<ParameterVerdict> verdicts; // in the order of JudgedParameters(), those that have something to say
    WorkClass workClass = WorkClass::None;
    Parameter classBy = Parameter::Thc;
    std::optional<StayTime> stay; // none without an air temperature
    const ParameterVerdict* of(Parameter p) const;
};

// A difference of the air temperature judged for the workplace: between the heights of one point, or between
// the points at one height; the points it is between.
struct DifferenceVerdict {
    ParameterVerdict verdict;
    QString where; // "Точка 2 (у печи)" or "на высоте 1,5 м"
    std::vector<std::uint16_t> points;
};

// The workplace's findings: its class (the highest of its points', the point and the parameter that decide
// it), the shortest time of stay and its point, for each parameter the verdict of its worst point, and the
// differences of the air temperature across it.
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
    std::vector<DifferenceVerdict> differences;
};

// Everything the judgement says of a session: the THC index's figures over time and point by point, and
// what the norms say of each point and of the workplace. The windows, the report and the command line show
// this one result.
struct Assessment {
    AssessmentTerms terms;
    DataKind data = DataKind::Live;
    std::optional<TimeOfDayRange> range;
    int settleMinutes = 0;
    ThcFigures figures;
    std::vector<PointAssessment> points; // in the order of figures.points
    WorkplaceAssessment workplace;
    ThcNorm norm() const { return ThcNormOf(terms.norms, terms.category); }
};

// What a parameter's judgement sees of a point.
struct PointContext {
    const AssessmentTerms& terms;
    const ThcPointFigures& figures;
    const PointFacts& facts;
};

// A parameter as the judgement and its texts see it.
struct JudgedParameter {
    Parameter parameter;
    QString name; // "Температура воздуха"
    QString unit; // "°С"
    // The verdict at a point; none when the parameter has nothing to say of it (no value, no table).
    std::optional<ParameterVerdict> (*judge)(const PointContext& point);
};
const std::vector<JudgedParameter>& JudgedParameters();
const JudgedParameter& ParameterOf(Parameter p);

PointAssessment AssessPoint(const AssessmentTerms& terms, const ThcPointFigures& figures,
                            const MeasurementPoint& where);
WorkplaceAssessment AssessWorkplace(const AssessmentTerms& terms, const std::vector<PointAssessment>& points,
                                    const std::vector<ThcPointFigures>& figures, const PointList& names);

// The terms a session's facts set, by the tables and the method given.
AssessmentTerms TermsOf(const SessionFacts& facts, const NormTables& norms, const JudgementMethod& method = {});

// The days a session's values were measured on (of the data the assessment takes): the first chooses the
// norms in force; today when it holds none.
std::pair<QDate, QDate> MeasuredOn(const MeasurementRun& run);

// Judges a run's values by its own facts (the data they take, the time of day, the category, the period,
// the settling time) and the norms in force on the day measured. keepSeries keeps the counted values, in
// time order, for a chart.
Assessment Assess(const MeasurementRun& run, const Norms& norms, const JudgementMethod& method = {},
                  bool keepSeries = false);
// The same by the tables given, whatever the day.
Assessment Assess(const MeasurementRun& run, const NormTables& norms, const JudgementMethod& method = {},
                  bool keepSeries = false);

// The same, following a run that grows: each call judges what the run gained since the last, and starts
// again when what it judges by changed (the facts, the norms, a span given another point, a new
// measurement).
class Assessor {
public:
    explicit Assessor(bool keepSeries = false) : keepSeries_(keepSeries) {}
    const Assessment& Update(const MeasurementRun& run, const Norms& norms, const JudgementMethod& method = {});

private:
    struct Basis {
        const MeasurementRun* run;
        std::uint64_t pointsRevision;
        DataKind data;
        std::optional<TimeOfDayRange> range;
        std::size_t category;
        int settle;
        NormTables norms;
        bool operator==(const Basis&) const = default;
    };
    struct Days {
        std::pair<const MeasurementRun*, DataKind> kind;
        std::size_t scanned = 0;
        Moment first, last;
    };
    bool keepSeries_;
    std::optional<Days> days_;
    std::optional<Basis> basis_;
    std::optional<ThcTally> tally_;
    std::size_t taken_ = 0;
    Assessment result_;
};

// "29,4 ± 0,3 °С, выше допустимых на 1,4 °С"; "--" without a value.
QString VerdictTextOf(const PointAssessment& point, Parameter p);
QString VerdictText(const ParameterVerdict& v);
// "29,4 ± 0,3" of a verdict's value in its unit's precision; "--" without one.
QString ValueWithUncertainty(const ParameterVerdict& v);
// "введено (прибор 1)" of a value entered by hand; empty for the meter's.
QString EnteredText(const ParameterVerdict& v);
// "не более 4 ч"; "--" without an air temperature.
QString StayAssessmentText(const PointAssessment& a);
// "по ТНС-индексу", "по тепловому облучению", ... of the parameter that decides a class.
QString ClassByText(Parameter p);
