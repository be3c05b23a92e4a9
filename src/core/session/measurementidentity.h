#pragma once
#include "session/points.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class QSettings;

// Who measured what, where, with which instrument and by which method: what a filed protocol of
// microclimate measurements names beside its figures. Kept between runs and with each session.
struct MeasurementIdentity {
    inline static const QString DefaultMethod = QStringLiteral("МУК 4.3.2756-10");
    inline static const QStringList Heights{QStringLiteral("0,1 м"), QStringLiteral("1,0 м"),
                                            QStringLiteral("1,5 м"), QStringLiteral("1,7 м")};
    inline static const QStringList Periods{QStringLiteral("тёплый"), QStringLiteral("холодный")};

    QString organisation; // the customer
    QString address;
    QString workplace; // its name ("Цех 3") and number ("12")
    QString workplaceNumber;
    QString profession;
    QString pointNumber;
    QString pointDescription;
    QString height = Heights[0];
    QString period = Periods[0];
    QString outsideTemperature; // °С as typed; empty: not measured
    QString position;           // of who measured
    QString measuredBy;
    QString serialNumber; // of the instrument
    QString certificate;  // its verification certificate
    QDate verifiedTo;     // the certificate is valid up to this day; invalid: not given
    QString method = DefaultMethod;

    MeasurementPoint point() const { return {pointNumber, pointDescription, height}; }
    bool operator==(const MeasurementIdentity&) const = default;

    void save(QSettings& settings) const;
    static MeasurementIdentity restore(QSettings& settings);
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
QString ReportFileName(const MeasurementIdentity& identity, const QDate& made);
