#include "judgement/method.h"
#include "session/quantities.h"
#include <QRegularExpression>
#include <cmath>

QString DecisionRuleText(DecisionRule rule) {
    return rule == DecisionRule::GuardBand
               ? QStringLiteral("Правило принятия решения: с защитной полосой, равной расширенной "
                                "неопределённости U (ГОСТ ISO/IEC 17025-2019, п. 7.8.6): значение соответствует "
                                "нормативу, если интервал «значение ± U» лежит в его пределах, не соответствует — "
                                "если целиком вне их; иначе соответствие не установлено.")
               : QStringLiteral("Правило принятия решения: простая приёмка (ГОСТ ISO/IEC 17025-2019, п. 7.8.6): "
                                "соответствие нормативу устанавливается по измеренному значению, неопределённость "
                                "указывается.");
}

std::optional<std::int32_t> ErrorTenthsOf(const QString& text) {
    return ErrorUnitsOf(text, 10);
}

std::optional<std::int32_t> ErrorUnitsOf(const QString& text, int perUnit) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*(?:±|\\+/-|\\+-)?\\s*(\\d+(?:[.,]\\d+)?)\\s*(?:°\\s*[СC]|%|K|К|м/с|m/s|Вт/м[²2]|W/m[²2])?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString digits = m.captured(1);
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok || v <= 0 || v > 1000)
        return std::nullopt;
    return static_cast<std::int32_t>(std::ceil(v * perUnit - 1e-9));
}

std::int32_t ExpandedFromError(std::int32_t errorTenths) {
    return static_cast<std::int32_t>(std::ceil(2.0 * errorTenths / std::sqrt(3.0) - 1e-9));
}

namespace {
// A standard uncertainty of a channel from its error in tenths, in the channel's units.
double Standard(std::int32_t errorTenths) {
    return errorTenths / 10.0 / std::sqrt(3.0);
}
std::int32_t Expanded(double standard) {
    return static_cast<std::int32_t>(std::ceil(2.0 * standard * 10 - 1e-9));
}
double Flux(double tv, double tsh) {
    const float globe = tsh < tv ? float(tv) : float(tsh);
    return RadiantFlux(RadiantTemp(globe, float(tv)), float(tv));
}
} // namespace

std::optional<std::int32_t> ThcUncertainty(const JudgementMethod& m, double rh, double tv) {
    if (!m.errorRh || !m.errorTv || !m.errorTsh)
        return std::nullopt;
    // THC = 0,7·tвт + 0,3·tш, tвт = (0,636 + 0,00381·RH)·tв + 0,0546·RH − 4·(0,01·RH − 0,5)² − 4,94.
    const double byTv = 0.7 * (0.636 + 0.00381 * rh);
    const double byRh = 0.7 * (0.00381 * tv + 0.0546 - 0.08 * (0.01 * rh - 0.5));
    const double byTsh = 0.3;
    const double u = std::hypot(byTv * Standard(*m.errorTv), byRh * Standard(*m.errorRh), byTsh * Standard(*m.errorTsh));
    return Expanded(u);
}

std::optional<std::int32_t> IrradianceUncertainty(const JudgementMethod& m, double tv, double tsh) {
    if (!m.errorTv || !m.errorTsh)
        return std::nullopt;
    // The flux's slopes by each temperature, taken over ± 0,5 °С about the mean conditions.
    const double h = 0.5;
    const double byTv = (Flux(tv + h, tsh) - Flux(tv - h, tsh)) / (2 * h);
    const double byTsh = (Flux(tv, tsh + h) - Flux(tv, tsh - h)) / (2 * h);
    return Expanded(std::hypot(byTv * Standard(*m.errorTv), byTsh * Standard(*m.errorTsh)));
}

QString UncertaintyNote() {
    return QStringLiteral("Расширенная неопределённость U (k = 2, P ≈ 95 %) оценена по пределам допускаемой "
                          "погрешности прибора Δ как по прямоугольному распределению: u = Δ/√3, U = 2u; для "
                          "ТНС-индекса и интенсивности облучения W — по формулам их расчёта из трёх каналов, "
                          "погрешности которых независимы; для перепадов температуры — как √2·U; для значений, "
                          "введённых по другим приборам, — по их погрешности. Без указанной погрешности U не "
                          "оценивается («--»).");
}

Conformity ConformityOf(DecisionRule rule, std::int32_t value, std::optional<std::int32_t> uncertainty,
                        std::optional<std::int32_t> low, std::optional<std::int32_t> high) {
    if (!low && !high)
        return Conformity::NotStated;
    const auto within = [&](std::int32_t v) { return (!low || v >= *low) && (!high || v <= *high); };
    if (rule == DecisionRule::Simple || !uncertainty)
        return within(value) ? Conformity::Conforms : Conformity::DoesNot;
    const std::int32_t u = *uncertainty;
    if (within(value - u) && within(value + u))
        return Conformity::Conforms;
    const bool outside = (high && value - u > *high) || (low && value + u < *low);
    return outside ? Conformity::DoesNot : Conformity::Undetermined;
}

QString ConformityText(Conformity c) {
    switch (c) {
    case Conformity::Conforms:
        return QStringLiteral("соответствует");
    case Conformity::DoesNot:
        return QStringLiteral("не соответствует");
    case Conformity::Undetermined:
        return QStringLiteral("соответствие не установлено");
    case Conformity::NotStated:
        break;
    }
    return {};
}
