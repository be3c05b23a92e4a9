// The assessment window's way out: the protocol of what it shows, checked first, numbered by the protocol
// book, written into the protocols folder with what it was issued from kept in the register, and handed to
// the user; and the protocol's own details in their window.
#include "assess/formassess.h"
#include "delivery/deliver.h"
#include "delivery/messages.h"
#include "documents/protocolfolder.h"
#include "documents/protocolissue.h"
#include "documents/reportwriter.h"
#include "protocol/formprotocol.h"
#include "session/measurementrun.h"
#include "session/timesource.h"

void TFAssess::ButtonReportClick() {
    readNorms();
    AssessRefresh();
    if (!run_ || shown_.figures.counted() == 0)
        return;
    const InstrumentSpec instrument = Book().Instrument(run_->facts().serialNumber);
    ThcReport report = ReportOf(*run_, norms_, clock_ ? clock_->Now() : QDateTime::currentDateTime(),
                                MethodOf(Book().Details(), instrument));
    report.protocol = Book().Details();
    report.instrument = instrument;
    report.number = report.protocol.number.trimmed();
    // Each check is a question with its reason; the user may still issue, and the protocol then says it.
    const std::vector<IssueCheck> checks = ChecksBeforeIssue(report, norms_);
    if (!checks.empty() && Messages::show(QMessageBox::Question, QStringLiteral("Протокол"), IssueQuestion(checks),
                                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    for (const IssueCheck& check : checks)
        report.remarks << check.remark;
    QString refusal, warning;
    std::optional<PendingProtocol> pending =
        TakeProtocolNumber(Book(), report, IssueInputs(report, *run_, norms_.text), &refusal, &warning);
    if (!pending) {
        Messages::show(QMessageBox::Warning, QStringLiteral("Ошибка"),
                       refusal + QStringLiteral(".\nУкажите другой номер в окне «Протокол»."));
        return;
    }
    std::optional<IssuedProtocol> issued;
    const QString folder = folder_.isEmpty() ? ProtocolFolder() : folder_;
    const Delivery delivery{.noun = QStringLiteral("отчёт"),
                            .failureCaption = QStringLiteral("Ошибка"),
                            .writeFailed = QStringLiteral("Не удалось записать отчёт в файл\n%1\n%2"),
                            .folder = folder,
                            .opener = opener_,
                            .context = this};
    const QString written = Deliver(
        delivery, [&](const QString& in) { return NewReportPath(in, pending->report); },
        [&](const QString& path, QString* reason) {
            issued = WriteProtocol(Book(), *pending, path, reason, &warning);
            return issued.has_value();
        });
    if (written.isEmpty()) {
        if (!issued)
            Book().GiveBack(pending->issue.number); // a folder that could not be made wrote nothing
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
    protocol_->SetSerialNumber(run_ ? run_->facts().serialNumber : QString());
    protocol_->show();
    protocol_->raise();
    protocol_->activateWindow();
}
