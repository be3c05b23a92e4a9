// The assessment window's way out: the report of what it shows, numbered by the protocol book, written
// into the protocols folder and handed to the user; and the protocol's own details in their window.
#include "assess/formassess.h"
#include "documents/reportwriter.h"
#include "documents/thcreport.h"
#include "session/measurementrun.h"
#include "session/timesource.h"
#include "delivery/deliver.h"
#include "delivery/messages.h"
#include "documents/protocolfolder.h"
#include "norms/verdicttext.h"
#include "protocol/formprotocol.h"
#include <QFileInfo>

void TFAssess::ButtonReportClick() {
    readNorms();
    AssessRefresh();
    if (figures_.counted() == 0)
        return;
    ThcReport report;
    report.made = clock_ ? clock_->Now() : QDateTime::currentDateTime();
    if (run_) {
        report.meterModel = run_->meter().model;
        report.meterConfig = run_->meter().config;
        report.identity = run_->identity();
        report.points = run_->points();
    }
    report.data = data();
    report.timeRangeText = timeRangeText();
    report.terms = terms();
    report.normsOrigin = NormsOriginText(norms_);
    report.protocol = Book().Details();
    report.instrument = Book().Instrument(report.identity.serialNumber);
    const RowStore* rowStore = store();
    const std::vector<ThcSample> samples = rowStore ? Samples(*rowStore) : std::vector<ThcSample>{};
    report.figures = JudgeThc(samples, report.norm(), timeRange(), true);

    // The number is taken before the file is written and given back when it is not: no two protocols
    // share one, and a failed one uses none.
    report.number = Book().NextNumber(report.made.date());
    const QString folder = folder_.isEmpty() ? ProtocolFolder() : folder_;
    const QString path = NewReportPath(folder, report);
    QString workplace = report.identity.workplace.trimmed();
    if (!report.identity.workplaceNumber.trimmed().isEmpty())
        workplace += QStringLiteral(", РМ ") + report.identity.workplaceNumber.trimmed();
    QString refusal, warning;
    if (!Book().Take({report.number, report.made, workplace, QFileInfo(path).fileName()}, &refusal,
                     &warning)) {
        Messages::show(QMessageBox::Warning, QStringLiteral("Ошибка"),
                       refusal + QStringLiteral(".\nУкажите другой номер в окне «Протокол»."));
        return;
    }
    const Delivery delivery{.noun = QStringLiteral("отчёт"),
                            .failureCaption = QStringLiteral("Ошибка"),
                            .writeFailed = QStringLiteral("Не удалось записать отчёт в файл\n%1\n%2"),
                            .folder = folder,
                            .opener = opener_,
                            .context = this};
    const QString written = Deliver(
        delivery, [&](const QString& in) { return in == folder ? path : NewReportPath(in, report); },
        [&](const QString& to, QString* reason) { return WriteThcReport(report, to, reason); });
    if (written.isEmpty()) {
        Book().GiveBack(report.number);
        return;
    }
    lastReport_ = written;
    if (!warning.isEmpty())
        Messages::show(QMessageBox::Warning, QStringLiteral("Протокол"), warning);
}

void TFAssess::ButtonProtocolClick() {
    if (!protocol_) {
        protocol_ = std::make_unique<TFProtocol>(Book(), this); // goes with this window
        protocol_->SetTimeSource(clock_);
    }
    protocol_->SetSerialNumber(run_ ? run_->identity().serialNumber : QString());
    protocol_->show();
    protocol_->raise();
    protocol_->activateWindow();
}
