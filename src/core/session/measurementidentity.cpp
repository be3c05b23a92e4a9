#include "session/measurementidentity.h"
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <cmath>

namespace {
// The names under which each field is kept, with the member it is kept from.
using Field = QString MeasurementIdentity::*;
const std::pair<const char*, Field> Fields[] = {
    {"organisation", &MeasurementIdentity::organisation},
    {"address", &MeasurementIdentity::address},
    {"workplace", &MeasurementIdentity::workplace},
    {"workplaceNumber", &MeasurementIdentity::workplaceNumber},
    {"profession", &MeasurementIdentity::profession},
    {"pointNumber", &MeasurementIdentity::pointNumber},
    {"pointDescription", &MeasurementIdentity::pointDescription},
    {"height", &MeasurementIdentity::height},
    {"period", &MeasurementIdentity::period},
    {"outsideTemperature", &MeasurementIdentity::outsideTemperature},
    {"position", &MeasurementIdentity::position},
    {"measuredBy", &MeasurementIdentity::measuredBy},
    {"serialNumber", &MeasurementIdentity::serialNumber},
    {"certificate", &MeasurementIdentity::certificate},
    {"method", &MeasurementIdentity::method},
};
const QString Group = QStringLiteral("identity");
} // namespace

void MeasurementIdentity::save(QSettings& settings) const {
    settings.beginGroup(Group);
    for (const auto& [key, field] : Fields)
        settings.setValue(QLatin1String(key), this->*field);
    settings.setValue(QStringLiteral("verifiedTo"),
                      verifiedTo.isValid() ? verifiedTo.toString(Qt::ISODate) : QString());
    settings.endGroup();
}

MeasurementIdentity MeasurementIdentity::restore(QSettings& settings) {
    MeasurementIdentity identity;
    settings.beginGroup(Group);
    for (const auto& [key, field] : Fields)
        identity.*field = settings.value(QLatin1String(key), identity.*field).toString();
    identity.verifiedTo =
        QDate::fromString(settings.value(QStringLiteral("verifiedTo")).toString(), Qt::ISODate);
    settings.endGroup();
    if (!Heights.contains(identity.height))
        identity.height = Heights[0];
    if (!Periods.contains(identity.period))
        identity.period = Periods[0];
    if (!OutsideTemperature(identity.outsideTemperature))
        identity.outsideTemperature.clear(); // kept by an earlier version as typed: never printed half-read
    return identity;
}

QString VerificationWarning(const QDate& verifiedTo, const QDate& today) {
    if (!verifiedTo.isValid() || !today.isValid())
        return {};
    if (verifiedTo < today)
        return QStringLiteral("Срок поверки истёк");
    if (today.daysTo(verifiedTo) <= 30)
        return QStringLiteral("Срок поверки истекает %1")
            .arg(verifiedTo.toString(QStringLiteral("dd.MM.yyyy")));
    return {};
}

std::optional<double> OutsideTemperature(const QString& typed) {
    QString t = typed.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.replace(QChar(0x2212), QLatin1Char('-')); // a typographic minus
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    const double v = QLocale::c().toDouble(t);
    if (!(v >= -60 && v <= 60))
        return std::nullopt;
    return v;
}

QString ReportFileName(const MeasurementIdentity& identity, const QDate& made) {
    QString name = QStringLiteral("Оценка ТНС");
    if (!identity.workplace.trimmed().isEmpty())
        name += QLatin1Char(' ') + identity.workplace.trimmed().left(80);
    if (!identity.workplaceNumber.trimmed().isEmpty())
        name += QStringLiteral(" РМ ") + identity.workplaceNumber.trimmed().left(20);
    name += QLatin1Char(' ') + made.toString(QStringLiteral("yyyy-MM-dd"));
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return name + QStringLiteral(".pdf");
}
