#pragma once
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>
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

    bool operator==(const SessionFacts&) const = default;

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

// "Срок поверки истёк" after the last valid day; "Срок поверки истекает 13.01.2027" from 30 days before
// it up to that day; empty otherwise or without a date.
QString VerificationWarning(const QDate& verifiedTo, const QDate& today);

// The outside air temperature as typed: a number from -60 to +60 °С with a decimal comma or point (a
// typographic minus too), or nothing for anything else ("abc 45", "1e1", "75"); empty is no temperature.
std::optional<double> OutsideTemperature(const QString& typed);
inline const QString OutsideTemperatureRefusal =
    QStringLiteral("Введите число от −60 до +60, например −12,5");

// "Оценка ТНС Цех 3 РМ 12 2026-12-13.pdf" without the folder; what a file system refuses (\ / : * ? " < >
// | and control characters) becomes "_", and a workplace's name past 80 characters is cut.
QString ReportFileName(const SessionFacts& facts, const QDate& made);

// Who is at the computer, as the system names the user: kept with every correction.
QString UserName();
