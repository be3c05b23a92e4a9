#include "judgement/pointassessment.h"
#include "session/valuetext.h"
#include "norms/verdicttext.h"

PointAssessment AssessPoint(const AssessmentTerms& t, const ThcPointFigures& f) {
    PointAssessment a;
    a.point = f.point;
    a.air = f.meanTvTenths;
    a.humidity = f.meanRhTenths;
    if (a.air) {
        a.airVerdict = JudgeAir(t.norms, t.period, t.category, *a.air);
        a.stay = StayOf(t.norms, t.period, t.category, *a.air);
    }
    if (a.humidity)
        a.humidityVerdict = JudgeHumidity(t.norms, t.period, t.category, *a.humidity, a.air);
    if (f.verdict != ThcVerdict::None)
        a.workClass = ClassByThc(t.norms, t.category, f.meanTenths);
    return a;
}

std::vector<PointAssessment> AssessPoints(const AssessmentTerms& terms, const ThcFigures& figures) {
    std::vector<PointAssessment> points;
    points.reserve(figures.points.size());
    for (const ThcPointFigures& p : figures.points)
        points.push_back(AssessPoint(terms, p));
    return points;
}

namespace {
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

WorkplaceAssessment AssessWorkplace(const std::vector<PointAssessment>& points) {
    WorkplaceAssessment w;
    for (const PointAssessment& p : points) {
        if (p.workClass > w.workClass) {
            w.workClass = p.workClass;
            w.classPoint = p.point;
        }
        if (p.stay && (!w.stay || Strictness(*p.stay) > Strictness(*w.stay))) {
            w.stay = p.stay;
            w.stayPoint = p.point;
        }
    }
    return w;
}

namespace {
QString MeanText(const std::optional<std::int32_t>& mean, const Judged& verdict, const QString& unit) {
    if (!mean)
        return NoNumberText;
    return QStringLiteral("%1 %2, %3").arg(TenthsText(*mean, RussianUsage()), unit, BandText(verdict, unit));
}
} // namespace

QString AirAssessmentText(const PointAssessment& a) {
    return MeanText(a.air, a.airVerdict, QStringLiteral("°С"));
}

QString HumidityAssessmentText(const PointAssessment& a) {
    return MeanText(a.humidity, a.humidityVerdict, QStringLiteral("%"));
}

QString StayAssessmentText(const PointAssessment& a) {
    return a.stay ? StayText(*a.stay) : NoNumberText;
}
