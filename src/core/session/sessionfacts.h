#pragma once
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include "session/points.h"
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QSettings;

// The period of the year ("тёплый", "холодный").
enum class Period { Warm, Cold };
inline constexpr std::size_t PeriodCount = 2;
// "тёплый" or "холодный"; the period of such a text, none for another.
QString PeriodName(Period period);
std::optional<Period> PeriodOf(const QString& name);
// The period a measurement on that day is proposed in: the outside temperature where it is given (the
// warm period above +10 °С), else the month (May to September warm). Only proposed: the user decides.
Period ProposedPeriod(const QDate& day, std::optional<std::int32_t> outsideTenths = {});

// The categories of work by energy expenditure, from the lightest (Iа) to the heaviest (III). Their keys
// are written with a Latin I and a Cyrillic а or б, as the norms print them.
inline constexpr std::size_t CategoryCount = 5;
const std::array<QString, CategoryCount>& CategoryKeys();  // "Iа", "Iб", "IIа", "IIб", "III"
const std::array<QString, CategoryCount>& CategoryNames(); // "Iа (до 139 Вт)", ..., "III (более 290 Вт)"

// Which values an assessment takes: the live readings or the downloaded records.
enum class DataKind { Live, Logger };

// A part of the day, both ends included, in seconds from midnight. A start after the end wraps midnight
// (a night shift: from 22:00 to 06:00).
struct TimeOfDayRange {
    std::int32_t from = 0;
    std::int32_t to = 86399;
    bool contains(std::int32_t secondOfDay) const;
    // "с 08:00 по 17:00"
    QString text() const;
    bool operator==(const TimeOfDayRange&) const = default;
};

// The share of the body a point's worker has irradiated, as the user states it.
enum class IrradiatedShare { None, Over50, From25To50, Under25 };
// The kind of a source of thermal irradiation: heated surfaces (equipment, lighting, the sun) or sources
// glowing white or red (hot metal, glass, open flame).
enum class IrradiationSource { Heated, Glowing };
// The working position, which says the heights measured at: sitting 0,1 and 1,0 m, standing 0,1 and 1,5 m.
enum class WorkingPosture { Standing, Sitting };

// What an instrument other than the meter measures, of the values entered by hand.
enum class MeasuredQuantity { Other, AirSpeed, Surface, Irradiance };

// An instrument other than the meter that measured values entered by hand (an anemometer, a pyrometer, a
// radiometer): its name, serial number, verification, and its number in the state register.
struct OtherInstrument {
    QString name, serial, certificate, registerNumber;
    QDate verifiedTo;
    QString error; // its permissible error as its documents write it ("±0,1 м/с", "±1 °С")
    MeasuredQuantity measures = MeasuredQuantity::Other;
    bool operator==(const OtherInstrument&) const = default;
    // "Анемометр АПР-2, № 123, поверка до 01.06.2027"
    QString text() const;
};

// What is known of a point beyond the meter's values: the share of the body irradiated and the kind of
// source, and the values other instruments measured there (each with the instrument, by its place in the
// session's list; -1: not named).
struct PointFacts {
    MeasurementPoint point;
    IrradiatedShare share = IrradiatedShare::None;
    IrradiationSource source = IrradiationSource::Heated;
    std::optional<std::int32_t> airSpeed;   // m/s in hundredths
    std::optional<std::int32_t> surface;    // °С in tenths
    std::optional<std::int32_t> irradiance; // W/m² in tenths, from a radiometer
    int airSpeedBy = -1, surfaceBy = -1, irradianceBy = -1;
    bool operator==(const PointFacts&) const = default;
    bool empty() const { return share == IrradiatedShare::None && !airSpeed && !surface && !irradiance; }
};
// "50 % и более", "25–50 %", "не более 25 %"; "нет" for none.
QString IrradiatedShareText(IrradiatedShare share);
QString IrradiationSourceText(IrradiationSource source);

// Everything a verdict on a session depends on, but its values and their points: who measured what, where
// and with which instrument, the category of work, the period of the year, the outside air temperature,
// and which values the assessment takes. A session keeps them as they were when measured, in the journal,
// and is judged by them wherever it is judged; they change only by the user's explicit correction.
struct SessionFacts {
    inline static const QString DefaultMethod = QStringLiteral("МУК 4.3.2756-10");

    QString organisation; // the customer
    QString address;
    QString workplace; // its name ("Цех 3") and number ("12")
    QString workplaceNumber;
    QString profession;
    std::size_t category = 0; // CategoryKeys()
    Period period = Period::Warm;
    std::optional<std::int32_t> outsideTenths; // the outside air temperature, °С in tenths; none: not given
    QDate outsideOn;                           // the day it was measured
    QString position;                          // of who measured
    QString measuredBy;
    QString serialNumber; // of the instrument
    QString certificate;  // its verification certificate
    QDate verifiedTo;     // the certificate is valid up to this day; invalid: not given
    QString method = DefaultMethod;
    DataKind data = DataKind::Live;       // what the assessment takes
    std::optional<TimeOfDayRange> range; // none: every value, whatever its time of day
    WorkingPosture posture = WorkingPosture::Standing;
    // The minutes after a point is taken up that the globe needs to settle: their values are left out.
    inline static constexpr int DefaultSettleMinutes = 15;
    int settleMinutes = DefaultSettleMinutes;
    std::vector<OtherInstrument> instruments;
    std::vector<PointFacts> pointFacts;

    bool operator==(const SessionFacts&) const = default;
    // What is known of a point beyond the meter's values (empty facts when nothing is).
    PointFacts factsOf(const MeasurementPoint& point) const;
    // "работа стоя: 0,1 и 1,5 м от пола"
    QString postureText() const;

    // "Цех 3, РМ 12"; empty when neither is named.
    QString workplaceText() const;
    // "−12,5 °С", "−12,5 °С (13.12.2026)" when it was measured on another day than every value judged;
    // empty without one.
    QString outsideText(const QDate& firstDay = {}, const QDate& lastDay = {}) const;

    // Kept between runs: what the next measurement starts from.
    void save(QSettings& settings) const;
    static SessionFacts restore(QSettings& settings);
    // As a protocol's register keeps them.
    QJsonObject toJson() const;
    static SessionFacts fromJson(const QJsonObject& json);

    // One fact as a correction names it: its key, its caption, and its value as text.
    struct Fact {
        QString key, caption, value;
        bool operator==(const Fact&) const = default;
    };
    std::vector<Fact> list() const;
    // The facts that differ, each with its value before and after.
    struct Change {
        QString key, caption, before, after;
    };
    static std::vector<Change> Differences(const SessionFacts& before, const SessionFacts& after);
};

// The instruments and the points' facts as a protocol's register and the journal keep them.
QJsonArray InstrumentsJson(const std::vector<OtherInstrument>& list);
std::vector<OtherInstrument> InstrumentsFromJson(const QJsonArray& array);
QJsonArray PointFactsJson(const std::vector<PointFacts>& list);
std::vector<PointFacts> PointFactsFromJson(const QJsonArray& array);

// "Срок поверки истёк" after the last valid day; "Срок поверки истекает 13.01.2027" from 30 days before
// it up to that day; empty otherwise or without a date.
QString VerificationWarning(const QDate& verifiedTo, const QDate& today);

// The outside air temperature as typed: a number from -60 to +60 °С with a decimal comma or point (a
// typographic minus too), or nothing for anything else ("abc 45", "1e1", "75"); empty is no temperature.
std::optional<double> OutsideTemperature(const QString& typed);
// A number as typed, with a decimal comma or point (a typographic minus too), from low to high; none for
// anything else or nothing.
std::optional<double> DecimalIn(const QString& typed, double low, double high);
inline const QString OutsideTemperatureRefusal =
    QStringLiteral("Введите число от −60 до +60, например −12,5");

// "Оценка ТНС Цех 3 РМ 12 2026-12-13.pdf" without the folder; what a file system refuses (\ / : * ? " < >
// | and control characters) becomes "_", and a workplace's name past 80 characters is cut.
QString ReportFileName(const SessionFacts& facts, const QDate& made);

// Who is at the computer, as the system names the user: kept with every correction.
QString UserName();
