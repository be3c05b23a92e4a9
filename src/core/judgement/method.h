#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// How a statement of conformity is made: by the measured value alone, or with a guard band of the expanded
// uncertainty (a value whose interval ± U straddles a limit is "соответствие не установлено").
enum class DecisionRule { Simple, GuardBand };
QString DecisionRuleText(DecisionRule rule);

// What the laboratory judges by beside the norms: its decision rule and the meter's permissible errors
// per channel (tenths of % RH and of °С; none where not given), from which each value's expanded
// uncertainty comes.
struct JudgementMethod {
    DecisionRule rule = DecisionRule::Simple;
    std::optional<std::int32_t> errorRh, errorTv, errorTsh;
    bool operator==(const JudgementMethod&) const = default;
};

// The permissible error as the instrument's documents write it ("±0,2 °С", "± 3 %", "0.5"), in tenths;
// none for a text that is no such number.
std::optional<std::int32_t> ErrorTenthsOf(const QString& text);
// The same in units of 1/perUnit ("±0,05 м/с" is 5 hundredths), for instruments other than the meter.
std::optional<std::int32_t> ErrorUnitsOf(const QString& text, int perUnit);

// The expanded uncertainty (k = 2, about 95 %) of a mean of a channel measured by an instrument whose
// permissible error is Δ, taken as a rectangular distribution: U = 2·Δ/√3, in tenths, rounded up.
std::int32_t ExpandedFromError(std::int32_t errorTenths);
// The same of the THC index and of W at a point's mean conditions, propagated from the three channels
// (independent) through the index's and the flux's formulas; none when an error is missing.
std::optional<std::int32_t> ThcUncertainty(const JudgementMethod& m, double rh, double tv);
std::optional<std::int32_t> IrradianceUncertainty(const JudgementMethod& m, double tv, double tsh);
// How the uncertainty is taken, said once in the protocol.
QString UncertaintyNote();

// Whether a value conforms to its permissible range, by the rule: Conforms, DoesNot, or, with a guard
// band, Undetermined where value ± U reaches over a limit.
enum class Conformity { NotStated, Conforms, DoesNot, Undetermined };
Conformity ConformityOf(DecisionRule rule, std::int32_t value, std::optional<std::int32_t> uncertainty,
                        std::optional<std::int32_t> low, std::optional<std::int32_t> high);
// "соответствует", "не соответствует", "соответствие не установлено"; empty when not stated.
QString ConformityText(Conformity c);
