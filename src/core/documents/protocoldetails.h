#pragma once
#include "judgement/method.h"
#include <QDate>
#include <QString>
#include <array>

class QSettings;

// The laboratory that measures: what a protocol names as its maker.
struct Laboratory {
    QString name;
    QString address;
    QString accreditation; // the accreditation certificate's number ("RA.RU.21АБ01")
    QDate accreditedOn;    // its date; invalid: not given
    bool operator==(const Laboratory&) const = default;
};

// What a protocol says beside the measurement's identity: the laboratory, the purpose or basis of the
// measurements and who checked the protocol. Kept between runs; the protocol's number is proposed anew for
// each protocol (an edited one is kept until a protocol takes it).
struct ProtocolDetails {
    inline static const QString DefaultCheckTitle = QStringLiteral("Протокол проверил");

    Laboratory laboratory;
    QString number; // the number typed for the next protocol; empty: the proposed one
    QString purpose; // "Договор № 15 от 10.01.2026", "производственный контроль"
    QString checkTitle = DefaultCheckTitle;
    QString checkPosition;
    QString checkName;
    DecisionRule decisionRule = DecisionRule::Simple; // how the laboratory states conformity
    bool operator==(const ProtocolDetails&) const = default;

    void save(QSettings& settings) const;
    static ProtocolDetails restore(QSettings& settings);
};

// The instrument's measuring ranges and permissible errors, channel by channel, as its documents give
// them ("от 10 до 98 %", "±3 %"); entered once for an instrument (by its serial number) and kept.
struct InstrumentSpec {
    enum Channel { Humidity, Air, Globe, ChannelCount };
    struct Range {
        QString range;
        QString error;
        bool operator==(const Range&) const = default;
    };
    std::array<Range, ChannelCount> channels{};
    QString registerNumber; // its type's number in the state register of measuring instruments
    bool operator==(const InstrumentSpec&) const = default;
    bool empty() const;

    // "Относительная влажность воздуха", "Температура воздуха", "Температура внутри шара".
    static QString ChannelName(Channel c);

    void save(QSettings& settings, const QString& serial) const;
    static InstrumentSpec restore(QSettings& settings, const QString& serial);
};

// A serial number as the settings keep instruments under it (a slash would nest their groups).
QString InstrumentKey(const QString& serial);

// The next number of a year's sequence: "2026-014" after 13.
QString SequenceNumber(int year, int sequence);
