#pragma once
#include "session/sessionfacts.h"
#include <QString>
#include <QStringList>
#include <QtGlobal>

class MeasurementRun;

// How far the writing of a workbook has come, in steps (one a cell).
class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    virtual void Begin(qint64 total) = 0;
    // Called at every step: it has to be cheap.
    virtual void Advance(qint64 done) = 0;
    virtual void End() = 0;
};

// The measurement protocol as a workbook: a worksheet with the title, the coloured header row, one row per
// reading or record (the time as the table shows it, each quantity as a number of tenths, "--" where it has
// none) and a cell frame, and a second one, "Сведения", that says who measured where and when.
namespace XlsxProtocol {
inline const QString Title = QStringLiteral("ПРОТОКОЛ ИЗМЕРЕНИЙ ПАРАМЕТРОВ МИКРОКЛИМАТА");
// Row 2, columns A to J: the protocol's own headers, not the tables'.
inline const QStringList Headers{QStringLiteral("Время"),     QStringLiteral("THC, *C"),
                                 QStringLiteral("WBGT, *C"),  QStringLiteral("RH, %"),
                                 QStringLiteral("tв., *C"),   QStringLiteral("tсф., *C"),
                                 QStringLiteral("tвт., *C"),  QStringLiteral("tтр., *C"),
                                 QStringLiteral("tрад., *C"), QStringLiteral("W, Вт/м2")};

// Writes the protocol of the run's readings or records into a new file at path; false with the reason, and
// no file, when it could not be written whole. What goes out is fixed when it begins: a value that comes
// meanwhile belongs to the next protocol.
bool Write(const QString& path, const MeasurementRun& run, DataKind kind, ExportProgress& progress,
           QString* reason);
} // namespace XlsxProtocol
