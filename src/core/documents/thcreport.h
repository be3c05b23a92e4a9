#pragma once
#include "judgement/pointassessment.h"
#include "judgement/thcjudgement.h"
#include "session/measurementidentity.h"
#include "session/points.h"
#include "norms/norms.h"
#include "documents/protocoldetails.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// What the protocol of an assessment holds: its number and the laboratory, the measurement's identity, the
// meter and its ranges, the data, the norms in force with the period and category, and the figures, which
// must have kept their series (the chart).
struct ThcReport {
    QDateTime made;
    QString number; // "2026-014"
    ProtocolDetails protocol;
    InstrumentSpec instrument;
    QString meterModel; // empty: the meter was not identified
    QString meterConfig;
    ThcData data = ThcData::Live;
    QString timeRangeText; // the part of the day chosen, or that all of it was taken
    AssessmentTerms terms{ShippedNorms()};
    QString normsOrigin = ShippedNorms().title; // whose tables they are (NormsOriginText)
    ThcFigures figures;
    MeasurementIdentity identity;
    PointList points; // names the points of the figures

    ThcNorm norm() const { return ThcNormOf(terms.norms, terms.category); }
};

// The report's header as (caption, value) rows, in the order it prints them.
QList<std::pair<QString, QString>> ThcReportHeader(const ThcReport& report);
// The norms the verdicts rest on: the category's and period's values, then each table's source.
QStringList ThcNormLines(const ThcReport& report);
// The table of THC figures: its column captions, and the row of one point and height.
QStringList ThcPointColumns();
QStringList ThcPointRow(const ThcReport& report, const ThcPointFigures& point);
// The table of every parameter's verdict, the class and the time of stay, likewise.
QStringList ThcAssessmentColumns();
QStringList ThcAssessmentRow(const ThcReport& report, const ThcPointFigures& point);
// "Оценка рабочего места: Выше допустимых величин на 3,6 °С (по худшей точке: Точка 2, 1,5 м)".
QString ThcWorkplaceText(const ThcReport& report);
// "Класс условий труда рабочего места по ТНС-индексу: 3.2 (по худшей точке: Точка 2, 1,5 м)".
QString ThcWorkplaceClassText(const ThcReport& report);
// "Допустимое время пребывания на рабочем месте за смену: не более 4 ч (по точке: ...)".
QString ThcWorkplaceStayText(const ThcReport& report);
// What the meter does not measure, said once.
QString ThcNotMeasuredText();
// "Измерения провёл: инженер Иванов И. И. ________________________ (подпись)", and the second
// signature's line likewise ("Протокол проверил: ...").
QString ThcSignatureText(const MeasurementIdentity& identity);
QStringList ThcSignatureLines(const ThcReport& report);
// The line every page after the first is headed by: "Протокол № 2026-014 · АО «Завод» · Цех 3, РМ 12 ·
// 13.12.2026".
QString ThcRunningHeader(const ThcReport& report);
