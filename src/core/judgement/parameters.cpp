// Each parameter the judgement gives a verdict on: the quantity taken from a point's figures (or entered for
// the point), the norm table it is judged by, and what the verdict says.
#include "judgement/assessment.h"
#include "norms/verdicttext.h"
#include "session/valuetext.h"
#include <algorithm>

namespace {
using Table = NormTables::Table;
constexpr std::int64_t ShiftSpanSeconds = 3600;

ParameterVerdict Verdict(Parameter p, const AssessmentTerms& t, std::initializer_list<Table> tables) {
    ParameterVerdict v;
    v.parameter = p;
    for (const Table table : tables) {
        v.unconfirmed = v.unconfirmed || !t.norms.sources[std::size_t(table)].confirmed;
        v.notInForce = v.notInForce || t.norms.notInForce[std::size_t(table)];
    }
    return v;
}

QString Tenths(std::int32_t v) {
    return TenthsText(v, RussianUsage());
}

std::size_t PeriodIndex(Period p) {
    return p == Period::Warm ? 0 : 1;
}

// Where a value of a range of tenths stands: optimal, permissible, or beyond the permissible by how much.
Judged Against(std::int32_t v, std::optional<TenthsRange> optimal, TenthsRange permissible) {
    if (v > permissible.to)
        return {NormBand::Above, v - permissible.to};
    if (v < permissible.from)
        return {NormBand::Below, permissible.from - v};
    return {optimal && optimal->contains(v) ? NormBand::Optimal : NormBand::Permissible, 0};
}
// The same for an upper limit alone (an optimal one where there is one).
Judged UpTo(std::int32_t v, std::optional<std::int32_t> optimal, std::int32_t permissible) {
    if (v > permissible)
        return {NormBand::Above, v - permissible};
    return {optimal && v <= *optimal ? NormBand::Optimal : NormBand::Permissible, 0};
}

// The expanded uncertainty of a value entered by hand, from the permissible error of the instrument that
// measured it (by its place in the session's list), in units of 1/perUnit.
std::optional<std::int32_t> EnteredUncertainty(const AssessmentTerms& t, int by, int perUnit) {
    if (by < 0 || std::size_t(by) >= t.instruments.size())
        return std::nullopt;
    const auto error = ErrorUnitsOf(t.instruments[std::size_t(by)].error, perUnit);
    return error ? std::optional(ExpandedFromError(*error)) : std::nullopt;
}

std::optional<ParameterVerdict> JudgeThc(const PointContext& c) {
    const ThcPointFigures& f = c.figures;
    if (f.verdict == ThcVerdict::None)
        return std::nullopt;
    const NormTables& n = c.terms.norms;
    ParameterVerdict v = Verdict(Parameter::Thc, c.terms, {Table::Thc, Table::Classes});
    v.value = f.meanTenths;
    if (f.meanRhTenths && f.meanTvTenths)
        v.uncertainty = ThcUncertainty(c.terms.method, *f.meanRhTenths / 10.0, *f.meanTvTenths / 10.0);
    const TenthsRange range = n.thc[c.terms.category];
    v.norm = QStringLiteral("допустимый %1 °С").arg(RangeText(range));
    // The index applies only up to an irradiance of 1 200 W/m² and below an air speed of 0,6 m/s; below its
    // permissible values it says only that the microclimate is no heating one.
    const std::optional<std::int32_t> w = c.facts.irradiance ? c.facts.irradiance : f.meanWTenths;
    if (w && *w > ThcIrradianceLimitTenths) {
        v.applies = false;
        v.note = QStringLiteral("ТНС-индекс не применяется: интенсивность теплового облучения выше 1 200 Вт/м²");
    } else if (c.facts.airSpeed && n.has(Table::SpeedClass) && *c.facts.airSpeed >= n.speedClass31 * 10) {
        v.applies = false;
        v.note = QStringLiteral("ТНС-индекс не применяется: скорость движения воздуха %1 м/с и более")
                     .arg(Tenths(n.speedClass31));
    } else if (f.meanTenths < range.from) {
        v.applies = false;
        v.note = QStringLiteral("ниже %1 °С: микроклимат не нагревающий, индекс не применяется").arg(Tenths(range.from));
    }
    if (!v.applies)
        return v;
    v.judged = UpTo(f.meanTenths, std::nullopt, range.to);
    v.workClass = ClassByThc(n, c.terms.category, f.meanTenths);
    v.conformity = ConformityOf(c.terms.method.rule, f.meanTenths, v.uncertainty, std::nullopt, range.to);
    return v;
}

// The time of stay at an air temperature below the permissible values: the hours of the table's row at that
// temperature or the next colder one that gives a time for the category.
std::optional<StayTime> ColdStayOf(const NormTables& n, std::size_t category, std::int32_t air) {
    if (!n.has(Table::ColdStay))
        return std::nullopt;
    const std::size_t column = StayColumnOf(category);
    std::int32_t bottom = 0;
    for (const NormTables::StayRow& row : n.coldStay) { // air descending
        if (!row.hours[column])
            continue;
        if (row.air <= air)
            return StayTime{StayTime::Hours, *row.hours[column], 0};
        bottom = row.air;
    }
    return StayTime{StayTime::BeyondTable, 0, bottom};
}

// The class of a cooling microclimate by the air temperature: 2 down to its lower bound, then 3.1 ... 4.
WorkClass CoolingClassOf(const NormTables& n, std::size_t category, std::int32_t air) {
    const auto& bounds = n.coolingBounds[category];
    if (!n.has(Table::CoolingClasses) || !bounds)
        return WorkClass::None;
    const auto at = std::find_if(bounds->begin(), bounds->end(), [&](std::int32_t b) { return air >= b; });
    return static_cast<WorkClass>(static_cast<int>(WorkClass::C2) + (at - bounds->begin()));
}

std::optional<ParameterVerdict> JudgeAirAt(const PointContext& c) {
    const auto mean = c.figures.meanTvTenths;
    if (!mean)
        return std::nullopt;
    const NormTables& n = c.terms.norms;
    const std::size_t p = PeriodIndex(c.terms.period), cat = c.terms.category;
    ParameterVerdict v = Verdict(Parameter::Air, c.terms, {Table::Optimal, Table::Permissible, Table::Stay});
    v.value = mean;
    if (c.terms.method.errorTv)
        v.uncertainty = ExpandedFromError(*c.terms.method.errorTv);
    const TenthsRange permissible = n.permissibleAir(c.terms.period, cat);
    v.norm = QStringLiteral("оптимальная %1 °С, допустимая %2 °С").arg(RangeText(n.optimalAir[p][cat]), RangeText(permissible));
    v.judged = JudgeAir(n, c.terms.period, cat, *mean);
    v.conformity = ConformityOf(c.terms.method.rule, *mean, v.uncertainty, permissible.from, permissible.to);
    if (v.judged.band == NormBand::Below) {
        // A cooling microclimate: the time of stay below the permissible values and the class by the air.
        v.stay = ColdStayOf(n, cat, *mean);
        if (!v.stay)
            v.note = QStringLiteral("время пребывания ниже допустимых величин не установлено: в нормах нет таблицы");
        v.workClass = CoolingClassOf(n, cat, *mean);
        if (v.workClass == WorkClass::None)
            v.note += (v.note.isEmpty() ? QString() : QStringLiteral("; ")) +
                      QStringLiteral("класс охлаждающего микроклимата для категории %1 нормами не задан")
                          .arg(CategoryKeys()[cat]);
        v.unconfirmed = v.unconfirmed || (n.has(Table::ColdStay) && !n.sources[Table::ColdStay].confirmed) ||
                        (n.has(Table::CoolingClasses) && !n.sources[Table::CoolingClasses].confirmed);
    } else {
        v.stay = StayOf(n, c.terms.period, cat, *mean);
    }
    return v;
}

std::optional<ParameterVerdict> JudgeHumidityAt(const PointContext& c) {
    const auto mean = c.figures.meanRhTenths;
    if (!mean)
        return std::nullopt;
    const NormTables& n = c.terms.norms;
    const std::size_t p = PeriodIndex(c.terms.period), cat = c.terms.category;
    ParameterVerdict v = Verdict(Parameter::Humidity, c.terms, {Table::Optimal, Table::Permissible, Table::Humidity});
    v.value = mean;
    if (c.terms.method.errorRh)
        v.uncertainty = ExpandedFromError(*c.terms.method.errorRh);
    const std::int32_t limit = n.humidityLimit(c.terms.period, cat, c.figures.meanTvTenths);
    v.norm = QStringLiteral("оптимальная %1 %, допустимая %2–%3 %")
                 .arg(RangeText(n.optimalRh[p][cat]), Tenths(n.permissibleRh[p][cat].from), Tenths(limit));
    v.judged = JudgeHumidity(n, c.terms.period, cat, *mean, c.figures.meanTvTenths);
    v.conformity = ConformityOf(c.terms.method.rule, *mean, v.uncertainty, n.permissibleRh[p][cat].from, limit);
    return v;
}

// The row of the irradiance table for a share of the body and a kind of source.
const NormTables::IrradianceRow* IrradianceRowOf(const NormTables& n, IrradiatedShare share, IrradiationSource source) {
    const TenthsRange band = share == IrradiatedShare::Over50       ? TenthsRange{500, 1000}
                             : share == IrradiatedShare::From25To50 ? TenthsRange{250, 500}
                                                                    : TenthsRange{0, 250};
    for (const NormTables::IrradianceRow& row : n.irradiance)
        if (row.source == source && row.share.from <= band.from && band.to <= row.share.to)
            return &row;
    return nullptr;
}

WorkClass IrradianceClassOf(const NormTables& n, std::int32_t w) {
    const auto& bounds = n.irradianceClassBounds;
    const auto above = std::find_if(bounds.begin(), bounds.end(), [&](std::int32_t b) { return w <= b; });
    return static_cast<WorkClass>(static_cast<int>(WorkClass::C2) + (above - bounds.begin()));
}

std::optional<ParameterVerdict> JudgeIrradiance(const PointContext& c) {
    const NormTables& n = c.terms.norms;
    const bool entered = c.facts.irradiance.has_value();
    const std::optional<std::int32_t> w = entered ? c.facts.irradiance : c.figures.meanWTenths;
    if (!w || (!entered && c.facts.share == IrradiatedShare::None))
        return std::nullopt; // not stated as irradiated: the meter's W is shown with the figures
    ParameterVerdict v = Verdict(Parameter::Irradiance, c.terms, {Table::Irradiance, Table::IrradianceClasses});
    v.value = w;
    if (!entered && c.figures.meanTvTenths && c.figures.meanTshTenths)
        v.uncertainty =
            IrradianceUncertainty(c.terms.method, *c.figures.meanTvTenths / 10.0, *c.figures.meanTshTenths / 10.0);
    if (entered) {
        v.enteredBy = c.facts.irradianceBy;
        v.uncertainty = EnteredUncertainty(c.terms, c.facts.irradianceBy, 10);
    }
    if (n.has(Table::IrradianceClasses))
        v.workClass = IrradianceClassOf(n, *w);
    if (c.facts.share == IrradiatedShare::None) {
        v.note += (v.note.isEmpty() ? QString() : QStringLiteral("; ")) +
                  QStringLiteral("доля облучаемой поверхности тела не указана: не нормируется");
        return v;
    }
    const NormTables::IrradianceRow* row = n.has(Table::Irradiance) ? IrradianceRowOf(n, c.facts.share, c.facts.source) : nullptr;
    if (!row) {
        v.note += (v.note.isEmpty() ? QString() : QStringLiteral("; ")) +
                  QStringLiteral("нормы не дают допустимой величины для облучения %1 поверхности тела от источника "
                                 "этого вида")
                      .arg(IrradiatedShareText(c.facts.share));
        return v;
    }
    v.norm = QStringLiteral("не более %1 Вт/м² (%2 поверхности тела)").arg(Tenths(row->limit), IrradiatedShareText(c.facts.share));
    v.judged = UpTo(*w, std::nullopt, row->limit);
    v.conformity = ConformityOf(c.terms.method.rule, *w, v.uncertainty, std::nullopt, row->limit);
    return v;
}

std::optional<ParameterVerdict> JudgeIrradiatedAir(const PointContext& c) {
    const NormTables& n = c.terms.norms;
    const auto mean = c.figures.meanTvTenths;
    if (!mean || c.facts.share == IrradiatedShare::None || !n.has(Table::IrradiatedAir))
        return std::nullopt;
    ParameterVerdict v = Verdict(Parameter::IrradiatedAir, c.terms, {Table::IrradiatedAir});
    v.value = mean;
    if (c.terms.method.errorTv)
        v.uncertainty = ExpandedFromError(*c.terms.method.errorTv);
    const std::int32_t cap = n.irradiatedAirCap[c.terms.category];
    v.norm = QStringLiteral("не более %1 °С при облучении").arg(Tenths(cap));
    v.judged = UpTo(*mean, std::nullopt, cap);
    v.conformity = ConformityOf(c.terms.method.rule, *mean, v.uncertainty, std::nullopt, cap);
    return v;
}

std::optional<ParameterVerdict> JudgeAirSpeed(const PointContext& c) {
    const NormTables& n = c.terms.norms;
    if (!c.facts.airSpeed || !n.has(Table::AirSpeed))
        return std::nullopt;
    const std::size_t p = PeriodIndex(c.terms.period), cat = c.terms.category;
    ParameterVerdict v = Verdict(Parameter::AirSpeed, c.terms, {Table::AirSpeed, Table::SpeedClass});
    v.value = c.facts.airSpeed;
    v.enteredBy = c.facts.airSpeedBy;
    v.uncertainty = EnteredUncertainty(c.terms, c.facts.airSpeedBy, 100);
    // The permissible speed is the lower one while the air is below its optimal values.
    const bool cool = c.figures.meanTvTenths && *c.figures.meanTvTenths < n.optimalAir[p][cat].from;
    const std::int32_t permissible = (cool ? n.speedBelow[p][cat] : n.speedAbove[p][cat]) * 10;
    const std::int32_t optimal = n.optimalSpeed[p][cat] * 10;
    v.norm = QStringLiteral("оптимальная не более %1 м/с, допустимая не более %2 м/с")
                 .arg(Tenths(optimal / 10), Tenths(permissible / 10));
    v.judged = UpTo(*c.facts.airSpeed, optimal, permissible);
    v.conformity = ConformityOf(c.terms.method.rule, *c.facts.airSpeed, v.uncertainty, std::nullopt, permissible);
    if (n.has(Table::SpeedClass) && *c.facts.airSpeed >= n.speedClass31 * 10)
        v.workClass = WorkClass::C31;
    return v;
}

std::optional<ParameterVerdict> JudgeSurface(const PointContext& c) {
    const NormTables& n = c.terms.norms;
    if (!c.facts.surface || !n.has(Table::Surfaces))
        return std::nullopt;
    const std::size_t p = PeriodIndex(c.terms.period), cat = c.terms.category;
    ParameterVerdict v = Verdict(Parameter::Surface, c.terms, {Table::Surfaces});
    v.value = c.facts.surface;
    v.enteredBy = c.facts.surfaceBy;
    v.uncertainty = EnteredUncertainty(c.terms, c.facts.surfaceBy, 10);
    const TenthsRange permissible = n.permissibleSurface[p][cat];
    v.norm = QStringLiteral("оптимальная %1 °С, допустимая %2 °С").arg(RangeText(n.optimalSurface[p][cat]), RangeText(permissible));
    v.judged = Against(*c.facts.surface, n.optimalSurface[p][cat], permissible);
    v.conformity = ConformityOf(c.terms.method.rule, *c.facts.surface, v.uncertainty, permissible.from, permissible.to);
    return v;
}

std::optional<ParameterVerdict> JudgeShiftDifference(const PointContext& c) {
    const NormTables& n = c.terms.norms;
    const ThcPointFigures& f = c.figures;
    // A point measured for minutes says nothing of the shift: its values must span an hour at least.
    if (!n.has(Table::Differences) || !f.minTvTenths || !f.maxTvTenths || f.count < 2 ||
        f.last.seconds - f.first.seconds < ShiftSpanSeconds)
        return std::nullopt;
    ParameterVerdict v = Verdict(Parameter::ShiftDifference, c.terms, {Table::Differences});
    v.value = *f.maxTvTenths - *f.minTvTenths;
    if (c.terms.method.errorTv)
        v.uncertainty = static_cast<std::int32_t>(std::ceil(std::sqrt(2.0) * ExpandedFromError(*c.terms.method.errorTv) - 1e-9));
    const auto& opt = n.optimalDifferences[c.terms.category];
    const auto& perm = n.permissibleDifferences[c.terms.category];
    v.norm = QStringLiteral("оптимальный не более %1 °С, допустимый не более %2 °С").arg(Tenths(opt.shift), Tenths(perm.shift));
    v.judged = UpTo(*v.value, opt.shift, perm.shift);
    v.conformity = ConformityOf(c.terms.method.rule, *v.value, v.uncertainty, std::nullopt, perm.shift);
    return v;
}
} // namespace

const std::vector<JudgedParameter>& JudgedParameters() {
    static const std::vector<JudgedParameter> parameters{
        {Parameter::Thc, QStringLiteral("ТНС-индекс"), QStringLiteral("°С"), JudgeThc},
        {Parameter::Air, QStringLiteral("Температура воздуха"), QStringLiteral("°С"), JudgeAirAt},
        {Parameter::Humidity, QStringLiteral("Относительная влажность"), QStringLiteral("%"), JudgeHumidityAt},
        {Parameter::Irradiance, QStringLiteral("Интенсивность теплового облучения"), QStringLiteral("Вт/м²"),
         JudgeIrradiance},
        {Parameter::IrradiatedAir, QStringLiteral("Температура воздуха при облучении"), QStringLiteral("°С"),
         JudgeIrradiatedAir},
        {Parameter::AirSpeed, QStringLiteral("Скорость движения воздуха"), QStringLiteral("м/с"), JudgeAirSpeed},
        {Parameter::Surface, QStringLiteral("Температура поверхностей"), QStringLiteral("°С"), JudgeSurface},
        {Parameter::ShiftDifference, QStringLiteral("Изменение температуры воздуха за смену"), QStringLiteral("°С"),
         JudgeShiftDifference},
        {Parameter::HeightDifference, QStringLiteral("Перепад температуры воздуха по высоте"), QStringLiteral("°С"),
         nullptr},
        {Parameter::HorizontalDifference, QStringLiteral("Перепад температуры воздуха по горизонтали"),
         QStringLiteral("°С"), nullptr},
    };
    return parameters;
}

const JudgedParameter& ParameterOf(Parameter p) {
    for (const JudgedParameter& j : JudgedParameters())
        if (j.parameter == p)
            return j;
    return JudgedParameters().front();
}
