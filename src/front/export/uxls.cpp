#include "export/uxls.h"
#include "delivery/deliver.h"
#include "documents/protocolfolder.h"
#include "documents/xlsxprotocol.h"
#include "export/exportprogress.h"
#include "session/measurementrun.h"
#include "session/timesource.h"
#include <QCoreApplication>

XlsExport::XlsExport(QString folder, Opener opener, const TimeSource* clock, ExportProgress* progress)
    : folder_(std::move(folder)), opener_(std::move(opener)), clock_(clock), progress_(progress) {}

QString XlsExport::Run(int pageIndex, const MeasurementRun& run) {
    const QDateTime made = clock_ ? clock_->Now() : QDateTime::currentDateTime();
    const DataKind kind = pageIndex == 0 ? DataKind::Live : DataKind::Logger;
    DialogProgress window;
    ExportProgress& progress = progress_ ? *progress_ : window;
    const Delivery delivery{.noun = QStringLiteral("протокол"),
                            .failureCaption = QCoreApplication::applicationName(),
                            .writeFailed = QStringLiteral("Не удалось записать файл %1: %2"),
                            .folder = folder_,
                            .opener = opener_};
    return Deliver(
        delivery,
        [&](const QString& folder) {
            return NewFilePath(folder, QStringLiteral("Протокол"), made, QStringLiteral("xlsx"));
        },
        [&](const QString& path, QString* reason) {
            return XlsxProtocol::Write(path, run, kind, progress, reason);
        });
}

void XlsProtocolExport::Run(int pageIndex, const MeasurementRun& run) {
    XlsExport().Run(pageIndex, run);
}
