#pragma once
#include "assess/thcjudgement.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

// What the one-page report of an assessment holds. The figures must have kept their series (the chart).
struct ThcReport {
    QDateTime made;
    QString meterModel; // empty: the meter was not identified
    QString meterConfig;
    ThcData data = ThcData::Live;
    QString timeRangeText; // the part of the day chosen, or that all of it was taken
    ThcNorm norm;
    ThcFigures figures;
};

// The report's figures as (caption, value) rows, in the order the report prints them.
QList<std::pair<QString, QString>> ThcReportRows(const ThcReport& report, const QLocale& locale = QLocale());

// "Оценка ТНС-индекса 2026-03-14 09-26-53.pdf" in the folder, " (2)" and on when that name is taken.
QString NewReportPath(const QString& folder, const QDateTime& made);

// Writes the report as a one-page A4 PDF. On failure returns false with the reason and leaves no file.
bool WriteThcReport(const ThcReport& report, const QString& path, QString* error = nullptr);
