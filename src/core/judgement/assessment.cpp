#include "judgement/assessment.h"
#include "norms/verdicttext.h"
#include "session/measurementrun.h"
#include "session/valuetext.h"
#include <algorithm>

namespace {
QString MeanText(const ParameterVerdict& v, const QString& unit) {
    if (!v.value)
        return NoNumberText;
    return QStringLiteral("%1 %2, %3").arg(TenthsText(*v.value, RussianUsage()), unit, BandText(v.judged, unit));
}

ParameterVerdict JudgeThcAt(const AssessmentTerms& t, const ThcPointFigures& f) {
    ParameterVerdict v;
    v.parameter = Parameter::Thc;
    if (f.verdict == ThcVerdict::None)
        return v;
    v.value = f.meanTenths;
    const TenthsRange range = t.norms.thc[t.category];
    // Below its permissible values the index says only that the microclimate is no heating one: it gives
    // no verdict and no class.
    if (f.meanTenths < range.from) {
        v.applies = false;
        return v;
    }
    v.judged = f.meanTenths > range.to ? Judged{NormBand::Above, f.meanTenths - range.to}
                                       : Judged{NormBand::Permissible, 0};
    v.workClass = ClassByThc(t.norms, t.category, f.meanTenths);
    return v;
}

QString ThcText(const ParameterVerdict& v, const AssessmentTerms& t) {
    if (!v.value)
        return NoNumberText;
    const QString mean = TenthsText(*v.value, RussianUsage()) + QStringLiteral(" °С");
    if (!v.applies)
        return mean + QStringLiteral(", ниже %1 °С: микроклимат не нагревающий, индекс не применяется")
                          .arg(TenthsText(t.norms.thc[t.category].from, RussianUsage()));
    if (v.judged.band == NormBand::Above)
        return mean + QStringLiteral(", выше допустимых на %1 °С").arg(TenthsText(v.judged.distance, RussianUsage()));
    return mean + QStringLiteral(", в пределах допустимых");
}

ParameterVerdict JudgeAirAt(const AssessmentTerms& t, const ThcPointFigures& f) {
    ParameterVerdict v;
    v.parameter = Parameter::Air;
    v.value = f.meanTvTenths;
    if (v.value) {
        v.judged = JudgeAir(t.norms, t.period, t.category, *v.value);
        v.stay = StayOf(t.norms, t.period, t.category, *v.value);
    }
    return v;
}

ParameterVerdict JudgeHumidityAt(const AssessmentTerms& t, const ThcPointFigures& f) {
    ParameterVerdict v;
    v.parameter = Parameter::Humidity;
    v.value = f.meanRhTenths;
    if (v.value)
        v.judged = JudgeHumidity(t.norms, t.period, t.category, *v.value, f.meanTvTenths);
    return v;
}

// How far a verdict is from the norms: the worst point of a parameter is the one farthest beyond them.
std::int64_t Severity(const ParameterVerdict& v) {
    if (!v.value)
        return -1;
    if (!v.applies)
        return 0;
    switch (v.judged.band) {
    case NormBand::None:
        return -1;
    case NormBand::Optimal:
        return 1;
    case NormBand::Permissible:
        return 2;
    case NormBand::Above:
    case NormBand::Below:
        break;
    }
    return 3 + v.judged.distance;
}

// How much a time of stay restricts: unlimited least, no time in the table most.
std::int32_t Strictness(const StayTime& s) {
    switch (s.kind) {
    case StayTime::Unlimited:
        return 0;
    case StayTime::Hours:
        return 1000 - s.hours;
    case StayTime::BeyondTable:
        break;
    }
    return 10000;
}
} // namespace

const std::vector<JudgedParameter>& JudgedParameters() {
    static const std::vector<JudgedParameter> parameters{
        {Parameter::Thc, QStringLiteral("ТНС-индекс"), QStringLiteral("°С"), JudgeThcAt, ThcText},
        {Parameter::Air, QStringLiteral("Температура воздуха"), QStringLiteral("°С"), JudgeAirAt,
         [](const ParameterVerdict& v, const AssessmentTerms&) { return MeanText(v, QStringLiteral("°С")); }},
        {Parameter::Humidity, QStringLiteral("Относительная влажность"), QStringLiteral("%"), JudgeHumidityAt,
         [](const ParameterVerdict& v, const AssessmentTerms&) { return MeanText(v, QStringLiteral("%")); }},
    };
    return parameters;
}

const JudgedParameter& ParameterOf(Parameter p) {
    for (const JudgedParameter& j : JudgedParameters())
        if (j.parameter == p)
            return j;
    return JudgedParameters().front();
}

const ParameterVerdict* PointAssessment::of(Parameter p) const {
    for (const ParameterVerdict& v : verdicts)
        if (v.parameter == p)
            return &v;
    return nullptr;
}

PointAssessment AssessPoint(const AssessmentTerms& terms, const ThcPointFigures& figures) {
    PointAssessment a;
    a.point = figures.point;
    for (const JudgedParameter& j : JudgedParameters()) {
        const ParameterVerdict v = j.judge(terms, figures);
        if (v.workClass > a.workClass) {
            a.workClass = v.workClass;
            a.classBy = v.parameter;
        }
        if (v.stay && (!a.stay || Strictness(*v.stay) > Strictness(*a.stay)))
            a.stay = v.stay;
        a.verdicts.push_back(v);
    }
    return a;
}

WorkplaceAssessment AssessWorkplace(const std::vector<PointAssessment>& points) {
    WorkplaceAssessment w;
    for (const PointAssessment& p : points) {
        if (p.workClass > w.workClass) {
            w.workClass = p.workClass;
            w.classPoint = p.point;
            w.classBy = p.classBy;
        }
        if (p.stay && (!w.stay || Strictness(*p.stay) > Strictness(*w.stay))) {
            w.stay = p.stay;
            w.stayPoint = p.point;
        }
    }
    for (const JudgedParameter& j : JudgedParameters()) {
        std::optional<WorkplaceAssessment::Worst> worst;
        for (const PointAssessment& p : points)
            if (const ParameterVerdict* v = p.of(j.parameter);
                v && Severity(*v) >= 0 && (!worst || Severity(*v) > Severity(worst->verdict)))
                worst = WorkplaceAssessment::Worst{p.point, *v};
        if (worst)
            w.worst.push_back(*worst);
    }
    return w;
}

AssessmentTerms TermsOf(const SessionFacts& facts, const NormTables& norms) {
    return {norms, facts.period, std::min(facts.category, CategoryCount - 1)};
}

namespace {
Assessment Complete(Assessment a) {
    for (const ThcPointFigures& p : a.figures.points)
        a.points.push_back(AssessPoint(a.terms, p));
    a.workplace = AssessWorkplace(a.points);
    return a;
}
} // namespace

Assessment Assess(const MeasurementRun& run, const NormTables& norms, bool keepSeries) {
    return Assessor(keepSeries).Update(run, norms);
}

const Assessment& Assessor::Update(const MeasurementRun& run, const NormTables& norms) {
    const SessionFacts& facts = run.facts();
    const Basis now{&run, run.pointsRevision(), facts.data, facts.range, facts.category, norms};
    const RowStore& rows = run.rows(facts.data);
    if (basis_ != now || !tally_ || rows.size() < taken_) {
        basis_ = now;
        tally_.emplace(ThcNormOf(norms, TermsOf(facts, norms).category), facts.range, keepSeries_);
        taken_ = 0;
    }
    for (; taken_ < rows.size(); ++taken_)
        tally_->add(SampleOf(rows.row(taken_)));
    Assessment a;
    a.terms = TermsOf(facts, norms);
    a.data = facts.data;
    a.range = facts.range;
    a.figures = tally_->figures();
    result_ = Complete(std::move(a));
    return result_;
}

QString VerdictTextOf(const PointAssessment& point, Parameter p, const AssessmentTerms& terms) {
    const ParameterVerdict* v = point.of(p);
    return v ? ParameterOf(p).text(*v, terms) : NoNumberText;
}

QString StayAssessmentText(const PointAssessment& a) {
    return a.stay ? StayText(*a.stay) : NoNumberText;
}
