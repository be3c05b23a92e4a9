#include "settings/alarms.h"
#include <QLocale>
#include <cmath>

std::optional<double> ParseLevel(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

Crossing LevelCrossing(float value, std::optional<double> lower, std::optional<double> upper) {
    if (upper && value >= static_cast<float>(*upper))
        return Crossing::Upper;
    if (lower && value <= static_cast<float>(*lower))
        return Crossing::Lower;
    return Crossing::None;
}

bool CrossesLevel(float value, std::optional<double> lower, std::optional<double> upper) {
    return LevelCrossing(value, lower, upper) != Crossing::None;
}
