#include "judgement/assessment.h"
#include "norms/norms.h"
#include "norms/verdicttext.h"
#include "session/measurementrun.h"
#include "session/valuetext.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace {
// How far a verdict is from the norms: the worst point of a parameter is the one farthest beyond them.
std::int64_t Severity(const ParameterVerdict& v) {
    if (!v.value)
        return -1;
    if (!v.applies)
        return 0;
    switch (v.judged.band) {
    case NormBand::None:
        return 0;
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

QString Tenths(std::int32_t v) {
    return TenthsText(v, RussianUsage());
}
} // namespace

const ParameterVerdict* PointAssessment::of(Parameter p) const {
    for (const ParameterVerdict& v : verdicts)
        if (v.parameter == p)
            return &v;
    return nullptr;
}

PointAssessment AssessPoint(const AssessmentTerms& terms, const ThcPointFigures& figures,
                            const MeasurementPoint& where) {
    PointAssessment a;
    a.point = figures.point;
    PointFacts facts;
    facts.point = where;
    for (const PointFacts& p : terms.pointFacts)
        if (p.point == where)
            facts = p;
    const PointContext context{terms, figures, facts};
    for (const JudgedParameter& j : JudgedParameters()) {
        if (!j.judge)
            continue;
        const std::optional<ParameterVerdict> v = j.judge(context);
        if (!v)
            continue;
        if (v->workClass > a.workClass) {
            a.workClass = v->workClass;
            a.classBy = v->parameter;
        }
        if (v->stay && (!a.stay || Strictness(*v->stay) > Strictness(*a.stay)))
            a.stay = v->stay;
        a.verdicts.push_back(*v);
    }
    return a;
}

namespace {
// A difference of the air temperature between the mean values of some points, judged against the limits.
std::optional<DifferenceVerdict> Difference(const AssessmentTerms& t, Parameter p,
                                            const std::vector<std::pair<std::uint16_t, std::int32_t>>& means,
                                            const QString& where) {
    if (means.size() < 2 || !t.norms.has(NormTables::Differences))
        return std::nullopt;
    const auto [lo, hi] = std::minmax_element(means.begin(), means.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
    DifferenceVerdict d;
    d.where = where;
    for (const auto& [point, mean] : means)
        d.points.push_back(point);
    ParameterVerdict& v = d.verdict;
    v.parameter = p;
    v.value = hi->second - lo->second;
    v.unconfirmed = !t.norms.sources[NormTables::Differences].confirmed;
    v.notInForce = t.norms.notInForce[NormTables::Differences];
    if (t.method.errorTv)
        v.uncertainty =
            static_cast<std::int32_t>(std::ceil(std::sqrt(2.0) * ExpandedFromError(*t.method.errorTv) - 1e-9));
    const auto& opt = t.norms.optimalDifferences[t.category];
    const auto& perm = t.norms.permissibleDifferences[t.category];
    const bool height = p == Parameter::HeightDifference;
    const std::int32_t optimal = height ? opt.height : opt.horizontal, permissible = height ? perm.height : perm.horizontal;
    v.norm = QStringLiteral("оптимальный не более %1 °С, допустимый не более %2 °С").arg(Tenths(optimal), Tenths(permissible));
    v.judged = *v.value > permissible ? Judged{NormBand::Above, *v.value - permissible}
                                      : Judged{*v.value <= optimal ? NormBand::Optimal : NormBand::Permissible, 0};
    v.conformity = ConformityOf(t.method.rule, *v.value, v.uncertainty, std::nullopt, permissible);
    return d;
}
} // namespace

WorkplaceAssessment AssessWorkplace(const AssessmentTerms& terms, const std::vector<PointAssessment>& points,
                                    const std::vector<ThcPointFigures>& figures, const PointList& names) {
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
    // The differences of the air temperature: between the heights of one point, between the points at one
    // height.
    std::map<std::pair<QString, QString>, std::vector<std::pair<std::uint16_t, std::int32_t>>> byPlace;
    std::map<QString, std::vector<std::pair<std::uint16_t, std::int32_t>>> byHeight;
    std::vector<std::pair<QString, QString>> places;
    std::vector<QString> heights;
    for (const ThcPointFigures& f : figures) {
        const MeasurementPoint& p = names.at(f.point);
        if (!f.meanTvTenths || p.number.trimmed().isEmpty())
            continue;
        const auto place = std::pair{p.number.trimmed(), p.description.trimmed()};
        if (!byPlace.count(place))
            places.push_back(place);
        byPlace[place].emplace_back(f.point, *f.meanTvTenths);
        if (!byHeight.count(p.height))
            heights.push_back(p.height);
        byHeight[p.height].emplace_back(f.point, *f.meanTvTenths);
    }
    for (const auto& place : places) {
        const QString name = QStringLiteral("Точка ") + place.first +
                             (place.second.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(place.second));
        if (auto d = Difference(terms, Parameter::HeightDifference, byPlace[place], name))
            w.differences.push_back(*d);
    }
    for (const QString& height : heights)
        if (auto d = Difference(terms, Parameter::HorizontalDifference, byHeight[height],
                                QStringLiteral("на высоте %1").arg(height)))
            w.differences.push_back(*d);
    return w;
}

AssessmentTerms TermsOf(const SessionFacts& facts, const NormTables& norms, const JudgementMethod& method) {
    AssessmentTerms t;
    t.norms = norms;
    t.period = facts.period;
    t.category = std::min(facts.category, CategoryCount - 1);
    t.method = method;
    t.pointFacts = facts.pointFacts;
    t.instruments = facts.instruments;
    return t;
}

std::pair<QDate, QDate> MeasuredOn(const MeasurementRun& run) {
    const RowStore& rows = run.rows(run.facts().data);
    if (rows.empty())
        return {QDate::currentDate(), QDate::currentDate()};
    Moment first = rows.row(0).at, last = first;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        first = std::min(first, rows.row(i).at);
        last = std::max(last, rows.row(i).at);
    }
    return {first.date(), last.date()};
}

namespace {
Assessment Complete(Assessment a, const PointList& names) {
    for (const ThcPointFigures& p : a.figures.points)
        a.points.push_back(AssessPoint(a.terms, p, names.at(p.point)));
    a.workplace = AssessWorkplace(a.terms, a.points, a.figures.points, names);
    return a;
}
} // namespace

Assessment Assess(const MeasurementRun& run, const NormTables& norms, const JudgementMethod& method, bool keepSeries) {
    Norms given;
    given.book.title = norms.title;
    for (int t = 0; t < NormTables::TableCount; ++t)
        if (norms.present[std::size_t(t)])
            given.book.versions[std::size_t(t)].push_back(norms);
    Assessment a = Assessor(keepSeries).Update(run, given, method);
    return a;
}

Assessment Assess(const MeasurementRun& run, const Norms& norms, const JudgementMethod& method, bool keepSeries) {
    return Assessor(keepSeries).Update(run, norms, method);
}

const Assessment& Assessor::Update(const MeasurementRun& run, const Norms& norms, const JudgementMethod& method) {
    const SessionFacts& facts = run.facts();
    // The days measured, extended by the rows gained (records may come in any order of time).
    const RowStore& taken = run.rows(facts.data);
    const std::pair<const MeasurementRun*, DataKind> kind{&run, facts.data};
    if (!days_ || days_->kind != kind || taken.size() < days_->scanned)
        days_ = Days{kind, 0, {}, {}};
    for (; days_->scanned < taken.size(); ++days_->scanned) {
        const Moment at = taken.row(days_->scanned).at;
        days_->first = days_->scanned ? std::min(days_->first, at) : at;
        days_->last = days_->scanned ? std::max(days_->last, at) : at;
    }
    const QDate day = days_->scanned ? days_->first.date() : QDate::currentDate();
    const QDate lastDay = days_->scanned ? days_->last.date() : day;
    const NormTables tables = norms.On(day);
    const Basis now{&run,        run.pointsRevision(), facts.data, facts.range, facts.category,
                    facts.settleMinutes, tables};
    const RowStore& rows = run.rows(facts.data);
    if (basis_ != now || !tally_ || rows.size() < taken_) {
        basis_ = now;
        tally_.emplace(ThcNormOf(tables, TermsOf(facts, tables).category), facts.range, keepSeries_,
                       std::int64_t{facts.settleMinutes} * 60);
        taken_ = 0;
    }
    for (; taken_ < rows.size(); ++taken_)
        tally_->add(SampleOf(rows.row(taken_)));
    Assessment a;
    a.terms = TermsOf(facts, tables, method);
    a.terms.day = day;
    a.terms.lastDay = lastDay;
    a.data = facts.data;
    a.range = facts.range;
    a.settleMinutes = facts.settleMinutes;
    a.figures = tally_->figures();
    result_ = Complete(std::move(a), run.points());
    return result_;
}

QString ValueWithUncertainty(const ParameterVerdict& v) {
    if (!v.value)
        return NoNumberText;
    // Air speed is entered to hundredths of m/s, every other value to tenths.
    const bool hundredths = v.parameter == Parameter::AirSpeed;
    const auto text = [&](std::int32_t x) {
        return hundredths ? QString::number(x / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) : Tenths(x);
    };
    QString t = text(*v.value);
    if (v.uncertainty)
        t += QStringLiteral(" ± ") + text(*v.uncertainty);
    return t;
}

QString EnteredText(const ParameterVerdict& v) {
    if (!v.enteredBy)
        return {};
    return *v.enteredBy >= 0 ? QStringLiteral("введено (прибор %1)").arg(*v.enteredBy + 1) : QStringLiteral("введено");
}

QString VerdictText(const ParameterVerdict& v) {
    if (!v.value)
        return NoNumberText;
    const QString unit = ParameterOf(v.parameter).unit;
    QString text = ValueWithUncertainty(v) + QLatin1Char(' ') + unit;
    if (!v.applies)
        return text + QStringLiteral(", ") + v.note;
    if (v.judged.band != NormBand::None) {
        QString band = BandText(v.judged, unit);
        if (v.parameter == Parameter::AirSpeed && v.judged.band == NormBand::Above)
            band = QStringLiteral("выше допустимой на %1 м/с")
                       .arg(QString::number(v.judged.distance / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        else if (v.parameter == Parameter::Thc && v.judged.band == NormBand::Permissible)
            band = QStringLiteral("в пределах допустимых");
        text += QStringLiteral(", ") + band;
    }
    if (!v.note.isEmpty())
        text += QStringLiteral(" (") + v.note + QLatin1Char(')');
    if (v.enteredBy)
        text += QStringLiteral("; ") + EnteredText(v);
    return text;
}

QString VerdictTextOf(const PointAssessment& point, Parameter p) {
    const ParameterVerdict* v = point.of(p);
    return v ? VerdictText(*v) : NoNumberText;
}

QString StayAssessmentText(const PointAssessment& a) {
    return a.stay ? StayText(*a.stay) : NoNumberText;
}

QString ClassByText(Parameter p) {
    switch (p) {
    case Parameter::Thc:
        return QStringLiteral("по ТНС-индексу");
    case Parameter::Air:
        return QStringLiteral("по температуре воздуха (охлаждающий микроклимат)");
    case Parameter::Irradiance:
        return QStringLiteral("по тепловому облучению");
    case Parameter::AirSpeed:
        return QStringLiteral("по скорости движения воздуха");
    default:
        break;
    }
    return QStringLiteral("по ") + ParameterOf(p).name.toLower();
}
