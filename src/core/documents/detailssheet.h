#pragma once
#include "session/sessionfacts.h"
#include <QString>
#include <functional>

class MeasurementRun;
class XlsxFile;

// The protocol's second sheet, "Сведения": who measured what, where, when and with which instrument (the
// session's facts as they were given), and a row for each data row of the first sheet with its number, its
// row there, its date and time, the point and height it was taken at, and of a record its globe temperature
// as measured and whether it holds a measurement at all. advance is called once for the facts and once a
// row.
inline const QString DetailsSheet = QStringLiteral("Сведения");
void WriteDetailsSheet(XlsxFile& file, const MeasurementRun& run, DataKind kind,
                       const std::function<void()>& advance);
