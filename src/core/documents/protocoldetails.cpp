#include "documents/protocoldetails.h"
#include <QSettings>
#include <algorithm>

namespace {
using Field = QString ProtocolDetails::*;
const std::pair<const char*, Field> Fields[] = {
    {"number", &ProtocolDetails::number},         {"purpose", &ProtocolDetails::purpose},
    {"checkTitle", &ProtocolDetails::checkTitle}, {"checkPosition", &ProtocolDetails::checkPosition},
    {"checkName", &ProtocolDetails::checkName},
};
using LabField = QString Laboratory::*;
const std::pair<const char*, LabField> LabFields[] = {
    {"name", &Laboratory::name},
    {"address", &Laboratory::address},
    {"accreditation", &Laboratory::accreditation},
};
const char* const ChannelKeys[] = {"humidity", "air", "globe"};
} // namespace

QString InstrumentKey(const QString& serial) {
    QString key = serial.trimmed();
    for (QChar& c : key)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    return key.isEmpty() ? QStringLiteral("_") : key;
}

void ProtocolDetails::save(QSettings& settings) const {
    settings.beginGroup(QStringLiteral("laboratory"));
    for (const auto& [key, field] : LabFields)
        settings.setValue(QLatin1String(key), laboratory.*field);
    settings.setValue(QStringLiteral("accreditedOn"), laboratory.accreditedOn.isValid()
                                                          ? laboratory.accreditedOn.toString(Qt::ISODate)
                                                          : QString());
    settings.endGroup();
    settings.beginGroup(QStringLiteral("protocol"));
    for (const auto& [key, field] : Fields)
        settings.setValue(QLatin1String(key), this->*field);
    settings.setValue(QStringLiteral("decisionRule"),
                      decisionRule == DecisionRule::GuardBand ? QStringLiteral("guard band") : QStringLiteral("simple"));
    settings.endGroup();
}

ProtocolDetails ProtocolDetails::restore(QSettings& settings) {
    ProtocolDetails d;
    settings.beginGroup(QStringLiteral("laboratory"));
    for (const auto& [key, field] : LabFields)
        d.laboratory.*field = settings.value(QLatin1String(key)).toString();
    d.laboratory.accreditedOn =
        QDate::fromString(settings.value(QStringLiteral("accreditedOn")).toString(), Qt::ISODate);
    settings.endGroup();
    settings.beginGroup(QStringLiteral("protocol"));
    for (const auto& [key, field] : Fields)
        d.*field = settings.value(QLatin1String(key), d.*field).toString();
    d.decisionRule = settings.value(QStringLiteral("decisionRule")).toString() == QLatin1String("guard band")
                         ? DecisionRule::GuardBand
                         : DecisionRule::Simple;
    settings.endGroup();
    return d;
}

bool InstrumentSpec::empty() const {
    return registerNumber.trimmed().isEmpty() && std::all_of(channels.begin(), channels.end(), [](const Range& r) {
               return r.range.trimmed().isEmpty() && r.error.trimmed().isEmpty();
           });
}

QString InstrumentSpec::ChannelName(Channel c) {
    switch (c) {
    case Humidity:
        return QStringLiteral("Относительная влажность воздуха");
    case Air:
        return QStringLiteral("Температура воздуха");
    case Globe:
        return QStringLiteral("Температура внутри шара");
    case ChannelCount:
        break;
    }
    return {};
}

void InstrumentSpec::save(QSettings& settings, const QString& serial) const {
    settings.beginGroup(QStringLiteral("instruments/") + InstrumentKey(serial));
    for (int c = 0; c < ChannelCount; ++c) {
        settings.setValue(QLatin1String(ChannelKeys[c]) + QStringLiteral("Range"),
                          channels[std::size_t(c)].range);
        settings.setValue(QLatin1String(ChannelKeys[c]) + QStringLiteral("Error"),
                          channels[std::size_t(c)].error);
    }
    settings.setValue(QStringLiteral("registerNumber"), registerNumber);
    settings.endGroup();
}

InstrumentSpec InstrumentSpec::restore(QSettings& settings, const QString& serial) {
    InstrumentSpec spec;
    settings.beginGroup(QStringLiteral("instruments/") + InstrumentKey(serial));
    for (int c = 0; c < ChannelCount; ++c) {
        spec.channels[std::size_t(c)].range =
            settings.value(QLatin1String(ChannelKeys[c]) + QStringLiteral("Range")).toString();
        spec.channels[std::size_t(c)].error =
            settings.value(QLatin1String(ChannelKeys[c]) + QStringLiteral("Error")).toString();
    }
    spec.registerNumber = settings.value(QStringLiteral("registerNumber")).toString();
    settings.endGroup();
    return spec;
}

QString SequenceNumber(int year, int sequence) {
    return QStringLiteral("%1-%2").arg(year).arg(sequence, 3, 10, QLatin1Char('0'));
}
