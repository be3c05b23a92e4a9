#pragma once
#include "norms/normtables.h"
#include <QString>

// The verdicts as our texts say them, numbers as Russian writes them whatever the computer's locale.

// "оптимальные", "допустимые", "выше допустимых на 1,2 °С", "ниже допустимых на 3 %" (unit "°С" or "%");
// empty without a verdict.
QString BandText(const Judged& judged, const QString& unit);
// "2", "3.1", ..., "4" (a class is named with a point, as the special assessment writes it); "не
// определяется" without one.
QString WorkClassText(WorkClass c);
// "не ограничено", "не более 5,5 ч", "не установлено таблицей (tв выше 32,5 °С)".
QString StayText(const StayTime& stay);
// "22–24" of a range in tenths: "22,2–26,4".
QString RangeText(const TenthsRange& range);
// "СанПиН 2.2.4.548-96, таблица 1 (действует с 01.10.1996)".
QString SourceText(const TableSource& source);
