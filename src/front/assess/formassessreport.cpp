// The assessment window's way out: the protocol of what it shows, checked first, numbered by the protocol
// book, written into the protocols folder with what it was issued from kept in the register, and handed to
// the user; and the protocol's own details in their window.
#include "assess/formassess.h"
#include "delivery/deliver.h"
#include "delivery/desktopopener.h"
#include "delivery/messages.h"
#include "documents/protocolfolder.h"
#include "documents/protocolissue.h"
#include "documents/reportwriter.h"
#include "protocol/formprotocol.h"
#include "session/measurementrun.h"
#include "session/timesource.h"
#include <QDir>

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
    for (const IssueCheck& check : checks)
        report.remarks << check.remark;
    const ProtocolIssue inputs = IssueInputs(report, *run_, norms_.text);
    // A second press for the same data and facts would give a second number to the same protocol: asked.
    if (const auto earlier = IssuedFromSame(Book(), inputs);
        earlier && Messages::show(QMessageBox::Question, QStringLiteral("Протокол"), AgainQuestion(*earlier),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!checks.empty() && Messages::show(QMessageBox::Question, QStringLiteral("Протокол"), IssueQuestion(checks),
                                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString refusal, warning;
    std::optional<PendingProtocol> pending = TakeProtocolNumber(Book(), report, inputs, &refusal, &warning);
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
                            .context = this,
                            .announce = [this, number = pending->issue.number, folder](const QString& path,
                                                                                        bool opened, bool outsideHome) {
                                AnnounceProtocol(number, path, opened, outsideHome, folder);
                            }};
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

// The protocol issued says so, whether or not an application opened it: its number and both files, and a
// way to the folder they are in.
void TFAssess::AnnounceProtocol(const QString& number, const QString& pdf, bool opened, bool outsideHome,
                                const QString& folder) {
    QString text = IssuedText(number, pdf, EditableCopyPath(pdf));
    if (!opened)
        text += QStringLiteral("\n\nНет программы, которая открыла бы протокол.");
    if (outsideHome)
        text += QStringLiteral("\n\nДомашняя папка пользователя не найдена: протокол записан в папку программы.");
    if (Messages::show(QMessageBox::Information, QStringLiteral("Протокол"), text, QMessageBox::Open | QMessageBox::Ok,
                       {{QMessageBox::Open, QStringLiteral("Открыть папку")}}) != QMessageBox::Open)
        return;
    const QString where = QDir::toNativeSeparators(folder);
    const auto told = [where](bool shown) {
        if (!shown)
            Messages::show(QMessageBox::Information, QStringLiteral("Протокол"),
                           QStringLiteral("Не удалось открыть папку\n%1").arg(where));
    };
    if (opener_)
        told(opener_(folder));
    else
        OpenWithDesktop(folder, this, told);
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
