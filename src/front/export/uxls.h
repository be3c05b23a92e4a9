#pragma once
#include "protocolexport.h"
#include <QStringList>
#include <functional>

class ExportProgress;
class MeasurementRun;
class TimeSource;

// The measurement protocol (documents/xlsxprotocol.h), written as a new .xlsx file into the protocol folder
// and opened in the desktop's spreadsheet application.
class XlsExport {
public:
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
