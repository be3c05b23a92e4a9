#pragma once
#include "export/protocolexport.h"
#include <QStringList>
#include <functional>

class ExportProgress;
class MeasurementRun;
class TimeSource;

// The measurement protocol, written as a new .xlsx file into the protocol folder and opened in the
// desktop's spreadsheet application: a worksheet with the title, the coloured header row, one row per
// reading and a cell frame, and a second one, "Сведения", that says who measured where. Every value goes in
// as the text the program shows, entered the way a spreadsheet takes typed input.
class XlsExport {
public:
    inline static const QString Title = QStringLiteral("ПРОТОКОЛ ИЗМЕРЕНИЙ ПАРАМЕТРОВ МИКРОКЛИМАТА");
    // Row 2, columns A to J: the protocol's own headers, not the tables'.
    inline static const QStringList Headers{QStringLiteral("Время"),     QStringLiteral("THC, *C"),
                                            QStringLiteral("WBGT, *C"),  QStringLiteral("RH, %"),
                                            QStringLiteral("tв., *C"),   QStringLiteral("tсф., *C"),
                                            QStringLiteral("tвт., *C"),  QStringLiteral("tтр., *C"),
                                            QStringLiteral("tрад., *C"), QStringLiteral("W, Вт/м2")};
    // Opens a written file; false when nothing could.
    using Opener = std::function<bool(const QString& path)>;

    // The protocol goes into the folder (the protocol folder when empty) and is opened by the opener (the
    // desktop's application when empty). The clock names the file (the system's when none is given) and
    // the progress follows a long export (a window when none is given); neither is owned.
    explicit XlsExport(QString folder = {}, Opener opener = {}, const TimeSource* clock = nullptr,
                       ExportProgress* progress = nullptr);

    // The whole export: page 0 (the live page) exports the live readings, any other page the downloaded
    // records. Returns the file written, empty when none was.
    QString Run(int pageIndex, const MeasurementRun& run);

private:
    QString folder_;
    Opener opener_;
    const TimeSource* clock_;
    ExportProgress* progress_;
};

// The export as the main window runs it.
class XlsProtocolExport final : public ProtocolExport {
public:
    void Run(int pageIndex, const MeasurementRun& run) override;
};
