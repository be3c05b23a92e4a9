#pragma once
#include "assess/thcjudgement.h"
#include "data/measurementidentity.h"
#include "data/points.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// What the report of an assessment holds: the measurement's identity, the meter, the data and the norm,
// and the figures, which must have kept their series (the chart).
struct ThcReport {
    QDateTime made;
    QString meterModel; // empty: the meter was not identified
    QString meterConfig;
    ThcData data = ThcData::Live;
    QString timeRangeText; // the part of the day chosen, or that all of it was taken
    ThcNorm norm;
    ThcFigures figures;
    MeasurementIdentity identity;
    PointList points; // names the points of the figures
};

// The report's header as (caption, value) rows, in the order it prints them.
QList<std::pair<QString, QString>> ThcReportHeader(const ThcReport& report);
// The table of points: its column captions, and the row of one point and height.
QStringList ThcPointColumns();
QStringList ThcPointRow(const ThcReport& report, const ThcPointFigures& point);
// "Оценка рабочего места: Выше допустимых величин на 3,6 °С (Точка 2, 1,5 м)".
QString ThcWorkplaceText(const ThcReport& report);
// "Измерения провёл: инженер Иванов И. И. ________ (подпись)".
QString ThcSignatureText(const MeasurementIdentity& identity);

// The report's path in the folder: its file name (workplace and date), " (2)" and on when that is taken.
QString NewReportPath(const QString& folder, const ThcReport& report);

// Writes the report as a PDF of A4 pages, numbered "Стр. N из M". On failure returns false with the
// reason and leaves no file.
bool WriteThcReport(const ThcReport& report, const QString& path, QString* error = nullptr);
