#pragma once
#include "documents/protocoldetails.h"
#include "judgement/assessment.h"
#include "norms/norms.h"
#include "session/measurementrun.h"
#include "session/points.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// What the protocol of an assessment holds: its number (and the protocol it replaces) and the laboratory,
// the session's facts, the meter and its ranges, the norms in force and what the judgement says, whose
// figures must have kept their series (the chart), and what the checks before it was issued found.
struct ThcReport {
    QDateTime made;
    QString number;   // "2026-014"
    QString replaces; // the number of the protocol this one replaces; empty: none
    std::optional<std::int64_t> session;
    ProtocolDetails protocol;
    InstrumentSpec instrument;
    QString meterModel; // empty: the meter was not identified
    QString meterConfig;
    SessionFacts facts;
    PointList points; // names the points of the figures
    Assessment assessment;
    QString normsOrigin = ShippedNorms().title; // whose tables they are (NormsOriginText)
    QStringList remarks;                        // what the checks found, said in the protocol
    // The last protocol of the same workplace from an earlier measurement, from the register of workplaces.
    struct Previous {
        QString number;
        QDate issued;
        QString workClass; // "3.1"
    };
    std::optional<Previous> previous;

    const ThcFigures& figures() const { return assessment.figures; }
    DataKind data() const { return assessment.data; }
    ThcNorm norm() const { return assessment.norm(); }
};

// The report of a run as it stands: its facts, points and meter, judged by the norms in force on the day
// measured and the laboratory's method (keeping the series for the chart); the number, the laboratory and
// the remarks are the caller's.
ThcReport ReportOf(const MeasurementRun& run, const Norms& norms, const QDateTime& made,
                   const JudgementMethod& method = {});
// The laboratory's method for an instrument: the decision rule of its details and the meter's errors as
// entered for the instrument.
JudgementMethod MethodOf(const ProtocolDetails& details, const InstrumentSpec& instrument);

// The report's header as (caption, value) rows, in the order it prints them.
QList<std::pair<QString, QString>> ThcReportHeader(const ThcReport& report);
// The norms the verdicts rest on: the category's and period's values, then each table's source.
QStringList ThcNormLines(const ThcReport& report);
// The table of THC figures: its column captions, and the row of one point and height.
QStringList ThcPointColumns();
QStringList ThcPointRow(const ThcReport& report, const ThcPointFigures& point);
// The table of every parameter's verdict at every point: its columns, and its rows (a point's parameters
// one under the other).
QStringList ThcAssessmentColumns();
std::vector<QStringList> ThcAssessmentRows(const ThcReport& report);
// The table of the air temperature's differences across the workplace, likewise; no rows without them.
QStringList ThcDifferenceColumns();
std::vector<QStringList> ThcDifferenceRows(const ThcReport& report);
// What the tables of the day measured are and how far they can be relied on: a line for each table
// used, and what the laboratory must supply where none is in force on that day.
QStringList ThcNormsInForceLines(const ThcReport& report);
// The statements a test report carries.
QStringList ThcStatements();
// "Класс условий труда рабочего места: 3.2 (по ТНС-индексу; Точка 2, 1,5 м)"; the microclimate's class by
// the parameter and the point that decide it.
QString ThcWorkplaceClassText(const ThcReport& report);
// "Предыдущий протокол этого рабочего места: № 2026-003 от 14.12.2025, класс условий труда по микроклимату
// 3.1"; empty when the workplace has none.
QString ThcPreviousProtocolText(const ThcReport& report);
// Each judged parameter at its worst point: "Температура воздуха: 29,4 °С, выше допустимых на 1,4 °С
// (Точка 2, 1,5 м)".
QStringList ThcWorkplaceFindings(const ThcReport& report);
// "Допустимое время пребывания на рабочем месте за смену: не более 4 ч (по точке: ...)".
QString ThcWorkplaceStayText(const ThcReport& report);
// What the meter does not measure, said once.
QString ThcNotMeasuredText(const ThcReport& report);
// "Измерения провёл: инженер Иванов И. И. ________________________ (подпись)", and the second
// signature's line likewise ("Протокол проверил: ...").
QString ThcSignatureText(const SessionFacts& facts);
QStringList ThcSignatureLines(const ThcReport& report);
// The line every page after the first is headed by: "Протокол № 2026-014 · АО «Завод» · Цех 3, РМ 12 ·
// 13.12.2026".
QString ThcRunningHeader(const ThcReport& report);
// What the protocol says of the instrument's verification on the days of measurement: "(срок поверки
// истёк 10.12.2026, до измерений)"; empty when it was valid on every day measured.
QString VerificationOnDaysText(const SessionFacts& facts, const AssessmentTerms& terms);
