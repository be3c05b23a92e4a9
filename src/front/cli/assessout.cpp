// The assessment of a session by its own facts, as the assessment window and the protocol give it: the
// same judgement (Assess) by the same norms (the laboratory's file in force, else the shipped tables).
#include "cli/commands.h"
#include "documents/thcreport.h"
#include "norms/verdicttext.h"
#include <QJsonArray>

namespace {
QJsonValue Decimal(std::optional<std::int32_t> tenths) {
    return tenths ? QJsonValue(*tenths / 10.0) : QJsonValue();
}

QString ParameterKey(Parameter p) {
    switch (p) {
    case Parameter::Thc:
        return QStringLiteral("thc");
    case Parameter::Air:
        return QStringLiteral("air");
    case Parameter::Humidity:
        return QStringLiteral("humidity");
    case Parameter::Irradiance:
        return QStringLiteral("irradiance");
    case Parameter::IrradiatedAir:
        return QStringLiteral("irradiated_air");
    case Parameter::AirSpeed:
        return QStringLiteral("air_speed");
    case Parameter::Surface:
        return QStringLiteral("surface");
    case Parameter::ShiftDifference:
        return QStringLiteral("shift_difference");
    case Parameter::HeightDifference:
        return QStringLiteral("height_difference");
    case Parameter::HorizontalDifference:
        break;
    }
    return QStringLiteral("horizontal_difference");
}

QString ConformityKey(Conformity c) {
    static const QString keys[] = {QStringLiteral("not_stated"), QStringLiteral("conforms"),
                                   QStringLiteral("does_not"), QStringLiteral("undetermined")};
    return keys[static_cast<int>(c)];
}

// A verdict's value in its unit: air speed is kept in hundredths, the rest in tenths.
QJsonValue ValueOf(const ParameterVerdict& v, std::optional<std::int32_t> units) {
    return units ? QJsonValue(*units / (v.parameter == Parameter::AirSpeed ? 100.0 : 10.0)) : QJsonValue();
}

QString BandKey(NormBand band) {
    static const QString keys[] = {QStringLiteral("none"), QStringLiteral("optimal"),
                                   QStringLiteral("permissible"), QStringLiteral("above"),
                                   QStringLiteral("below")};
    return keys[static_cast<int>(band)];
}

QJsonValue ClassJson(WorkClass c) {
    return c == WorkClass::None ? QJsonValue() : QJsonValue(WorkClassText(c));
}

QJsonValue StayJson(const std::optional<StayTime>& stay) {
    return stay ? QJsonValue(StayText(*stay)) : QJsonValue();
}

QJsonObject VerdictJson(const ParameterVerdict& v) {
    const JudgedParameter& p = ParameterOf(v.parameter);
    return {{QStringLiteral("parameter"), ParameterKey(v.parameter)},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("value"), ValueOf(v, v.value)},
            {QStringLiteral("uncertainty"), ValueOf(v, v.uncertainty)},
            {QStringLiteral("unit"), p.unit},
            {QStringLiteral("norm"), v.norm},
            {QStringLiteral("band"), BandKey(v.judged.band)},
            {QStringLiteral("beyond"), ValueOf(v, v.judged.distance)},
            {QStringLiteral("applies"), v.applies},
            {QStringLiteral("conformity"), ConformityKey(v.conformity)},
            {QStringLiteral("class"), ClassJson(v.workClass)},
            {QStringLiteral("stay"), StayJson(v.stay)},
            {QStringLiteral("unconfirmed_table"), v.unconfirmed},
            {QStringLiteral("table_not_in_force"), v.notInForce},
            {QStringLiteral("text"), VerdictText(v)}};
}

QJsonObject PointFiguresJson(const ThcReport& r, const ThcPointFigures& f, const PointAssessment& a) {
    QJsonArray verdicts;
    for (const ParameterVerdict& v : a.verdicts)
        verdicts.append(VerdictJson(v));
    return {{QStringLiteral("point"), PointJson(r.points.at(f.point))},
            {QStringLiteral("count"), qint64(f.count)},
            {QStringLiteral("first"), IsoText(f.first)},
            {QStringLiteral("last"), IsoText(f.last)},
            {QStringLiteral("thc"), QJsonObject{{QStringLiteral("min"), f.minTenths / 10.0},
                                                {QStringLiteral("mean"), f.meanTenths / 10.0},
                                                {QStringLiteral("max"), f.maxTenths / 10.0},
                                                {QStringLiteral("verdict"), ThcPointRow(r, f).last()}}},
            {QStringLiteral("mean_air"), Decimal(f.meanTvTenths)},
            {QStringLiteral("mean_humidity"), Decimal(f.meanRhTenths)},
            {QStringLiteral("parameters"), verdicts},
            {QStringLiteral("class"), ClassJson(a.workClass)},
            {QStringLiteral("class_by"), ParameterKey(a.classBy)},
            {QStringLiteral("stay"), StayJson(a.stay)}};
}

QJsonObject AssessmentJson(const ThcReport& r, std::int64_t session) {
    const Assessment& a = r.assessment;
    const ThcFigures& f = a.figures;
    QJsonArray points, worst;
    for (std::size_t i = 0; i < f.points.size() && i < a.points.size(); ++i)
        points.append(PointFiguresJson(r, f.points[i], a.points[i]));
    const WorkplaceAssessment& w = a.workplace;
    for (const WorkplaceAssessment::Worst& x : w.worst)
        worst.append(
            QJsonObject{{QStringLiteral("parameter"), ParameterKey(x.verdict.parameter)},
                        {QStringLiteral("point"), PointJson(r.points.at(x.point))},
                        {QStringLiteral("text"), VerdictText(x.verdict)}});
    QJsonArray differences;
    for (const DifferenceVerdict& d : w.differences) {
        QJsonObject o = VerdictJson(d.verdict);
        o.insert(QStringLiteral("where"), d.where);
        differences.append(o);
    }
    const bool judged = f.counted() > 0;
    return {
        {QStringLiteral("session"), qint64(session)},
        {QStringLiteral("norms"), r.normsOrigin},
        {QStringLiteral("day"), a.terms.day.toString(Qt::ISODate)},
        {QStringLiteral("norms_in_force"), QJsonArray::fromStringList(ThcNormsInForceLines(r))},
        {QStringLiteral("decision_rule"), DecisionRuleText(a.terms.method.rule)},
        {QStringLiteral("settle_minutes"), a.settleMinutes},
        {QStringLiteral("category"), CategoryKeys()[a.terms.category]},
        {QStringLiteral("period"), PeriodName(a.terms.period)},
        {QStringLiteral("data"),
         a.data == DataKind::Logger ? QStringLiteral("records") : QStringLiteral("readings")},
        {QStringLiteral("time_range"), a.range ? QJsonValue(a.range->text()) : QJsonValue()},
        {QStringLiteral("permissible_thc"),
         QJsonObject{{QStringLiteral("low"), r.norm().lowTenths / 10.0},
                     {QStringLiteral("high"), r.norm().highTenths / 10.0}}},
        {QStringLiteral("in_range"), qint64(f.inRange)},
        {QStringLiteral("excluded"), qint64(f.excluded)},
        {QStringLiteral("settling"), qint64(f.settling)},
        {QStringLiteral("counted"), qint64(f.counted())},
        {QStringLiteral("thc"),
         judged ? QJsonValue(QJsonObject{{QStringLiteral("min"), f.minTenths / 10.0},
                                         {QStringLiteral("mean"), f.meanTenths / 10.0},
                                         {QStringLiteral("max"), f.maxTenths / 10.0},
                                         {QStringLiteral("verdict"), VerdictText(f, RussianUsage())}})
                : QJsonValue()},
        {QStringLiteral("points"), points},
        {QStringLiteral("workplace"),
         QJsonObject{{QStringLiteral("class"), ClassJson(w.workClass)},
                     {QStringLiteral("class_by"),
                      w.workClass == WorkClass::None ? QJsonValue() : ParameterKey(w.classBy)},
                     {QStringLiteral("class_point"),
                      w.workClass == WorkClass::None ? QJsonValue() : PointJson(r.points.at(w.classPoint))},
                     {QStringLiteral("stay"), StayJson(w.stay)},
                     {QStringLiteral("stay_point"),
                      w.stay ? QJsonValue(PointJson(r.points.at(w.stayPoint))) : QJsonValue()},
                     {QStringLiteral("worst"), worst},
                     {QStringLiteral("differences"), differences}}},
    };
}

// The figures and verdicts as the protocol words them, point by point, then the workplace's.
QString AssessmentText(const ThcReport& r, std::int64_t session) {
    const Assessment& a = r.assessment;
    QString t = QStringLiteral("Сеанс %1: %2; %3\n")
                    .arg(session)
                    .arg(a.data == DataKind::Logger ? QStringLiteral("записи логгера")
                                                    : QStringLiteral("текущие показания"),
                         a.range ? QStringLiteral("время суток %1").arg(a.range->text())
                                 : QStringLiteral("все значения"));
    t += QStringLiteral("Категория работ %1, период года %2\n")
             .arg(CategoryNames()[a.terms.category], PeriodName(a.terms.period));
    t += r.normsOrigin + QLatin1Char('\n') + NormRangeText(r.norm(), RussianUsage()) + QLatin1Char('\n');
    t += QStringLiteral("Значений оценено: %1 из %2. %3\n")
             .arg(a.figures.counted())
             .arg(a.figures.inRange)
             .arg(ExcludedText(a.figures, a.data));
    const QStringList figures = ThcPointColumns(), verdicts = ThcAssessmentColumns();
    const std::vector<QStringList> judged = ThcAssessmentRows(r);
    std::size_t next = 0; // the assessment's rows go point by point, a point's parameters one under the other
    for (std::size_t i = 0; i < a.figures.points.size() && i < a.points.size(); ++i) {
        const QStringList row = ThcPointRow(r, a.figures.points[i]);
        t += QLatin1Char('\n') + row.first() + QLatin1Char('\n');
        for (qsizetype c = 1; c < figures.size() && c < row.size(); ++c)
            t += QStringLiteral("  %1\t%2\n").arg(figures[c], row[c]);
        for (std::size_t k = 0; k < a.points[i].verdicts.size() && next < judged.size(); ++k, ++next) {
            t += QStringLiteral("  ") + judged[next][1] + QLatin1Char('\n');
            for (qsizetype c = 2; c < verdicts.size() && c < judged[next].size(); ++c)
                t += QStringLiteral("    %1\t%2\n").arg(verdicts[c], judged[next][c]);
        }
    }
    const QStringList differenceColumns = ThcDifferenceColumns();
    for (const QStringList& row : ThcDifferenceRows(r)) {
        t += QStringLiteral("\n%1: %2\n").arg(row[1], row[0]);
        for (qsizetype c = 2; c < differenceColumns.size() && c < row.size(); ++c)
            t += QStringLiteral("  %1\t%2\n").arg(differenceColumns[c], row[c]);
    }
    t += QStringLiteral("\nРабочее место\n  %1\n").arg(ThcWorkplaceClassText(r));
    for (const QString& line : ThcWorkplaceFindings(r))
        t += QStringLiteral("  ") + line + QLatin1Char('\n');
    t += QStringLiteral("  ") + ThcWorkplaceStayText(r) + QLatin1Char('\n');
    t += QLatin1Char('\n') + ThcNormLines(r).join(QLatin1Char('\n')) + QLatin1Char('\n');
    return t;
}
} // namespace

int AssessSession(const Invocation& inv, Console& io) {
    MeasurementRun run;
    if (const int code = LoadSession(inv, run, io); code != Exit::Ok)
        return code;
    const Norms norms = LoadNorms();
    if (!norms.refused.isEmpty())
        io.tell(NormsRefusalText(norms));
    // What the report of the session would hold, without its chart's series.
    ThcReport r;
    r.session = inv.session;
    r.facts = run.facts();
    r.points = run.points();
    r.assessment = Assess(run, norms, LaboratoryMethod(run.facts()));
    r.normsOrigin = NormsOriginText(norms);
    if (inv.json)
        io.json(QJsonDocument(AssessmentJson(r, inv.session)));
    else
        io.print(AssessmentText(r, inv.session));
    return Exit::Ok;
}
