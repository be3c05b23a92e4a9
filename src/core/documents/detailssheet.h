#pragma once
#include <QString>
#include <functional>

class MeasurementRun;
class RowStore;
class XlsxFile;

// The protocol's second sheet, "Сведения": who measured what, where and with which instrument (the
// measurement's identity), and a row for each data row of the first sheet with its number, its row there,
// its time, and the point and height it was taken at. advance is called once for the identity and once a
// row.
inline const QString DetailsSheet = QStringLiteral("Сведения");
void WriteDetailsSheet(XlsxFile& file, const MeasurementRun& run, const RowStore& rows,
                       const std::function<void()>& advance);
