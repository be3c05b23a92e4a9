// The register window's ways out: a protocol written again from the register's copy of its document, and
// a session fetched from the server into a file of its own and shown in a journal window.
#include "delivery/deliver.h"
#include "delivery/messages.h"
#include "documents/protocolfolder.h"
#include "documents/protocolissue.h"
#include "documents/reportmodel.h"
#include "journalview/formjournal.h"
#include "register/fetchedstore.h"
#include "register/formlabregister.h"
#include "server/serverfetch.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>

void TFLabRegister::ButtonPrintClick() {
    const ProtocolIssue* p = selected();
    if (!p || Busy())
        return;
    setState(QStringLiteral("Протокол № %1 читается с сервера...").arg(p->number));
    struct Found {
        std::optional<ProtocolIssue> protocol;
        QString why;
    };
    auto result = std::make_shared<Found>();
    offThread([a = access_(), number = p->number,
               result] { result->protocol = ServerProtocols(a).Find(number, &result->why); },
              [this, result] { printed(result->protocol, result->why); });
}

void TFLabRegister::printed(const std::optional<ProtocolIssue>& found, const QString& why) {
    if (!found) {
        setState(why);
        Messages::show(QMessageBox::Warning, Caption, why);
        return;
    }
    setState(QString());
    // The document as it was issued: never typeset again from the session, which may be corrected since.
    if (!ReportModel::FromBytes(found->document)) {
        Messages::show(QMessageBox::Warning, Caption,
                       QStringLiteral("В реестре лаборатории нет текста протокола № %1").arg(found->number));
        return;
    }
    const QString folder = protocolFolder_.isEmpty() ? ProtocolFolder() : protocolFolder_;
    const Delivery delivery{.noun = QStringLiteral("протокол"),
                            .failureCaption = QStringLiteral("Ошибка"),
                            .writeFailed = QStringLiteral("Не удалось записать протокол в файл\n%1\n%2"),
                            .folder = folder,
                            .opener = opener_,
                            .context = this};
    QString stem = QStringLiteral("Протокол ") + found->number;
    stem.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    Deliver(
        delivery, [&](const QString& in) { return FreeFilePath(in, stem, QStringLiteral("pdf")); },
        [&](const QString& path, QString* reason) { return ReprintProtocol(*found, path, reason); });
}

void TFLabRegister::ButtonOpenSessionClick() {
    const ProtocolIssue* p = selected();
    if (!p || p->sessionUuid.isEmpty() || Busy())
        return;
    const QString folder =
        sessionFolder_.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/sessions")
            : sessionFolder_;
    // One session of another computer at a time: its copy is made afresh, as the server may hold more of
    // it now than when it was last fetched.
    if (journal_) {
        journal_->close();
        journal_.reset();
    }
    const QString path = QDir(folder).filePath(p->sessionUuid + QStringLiteral(".sqlite"));
    for (const char* tail : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(tail));
    QDir().mkpath(folder);
    setState(QStringLiteral("Замер протокола № %1 копируется с сервера...").arg(p->number));
    struct Fetched {
        bool ok = false;
        QString why;
    };
    auto result = std::make_shared<Fetched>();
    offThread(
        [a = access_(), uuid = p->sessionUuid, path, result] {
            ServerConnection c = ConnectServer(a.settings, a.password);
            if (!c.ok()) {
                result->why = c.why;
                return;
            }
            result->ok = FetchSession(c.db, uuid, path, &result->why);
        },
        [this, result, path] { fetched(result->ok, path, result->why); });
}

void TFLabRegister::fetched(bool ok, const QString& path, const QString& why) {
    if (!ok) {
        setState(why);
        Messages::show(QMessageBox::Warning, Caption, why);
        return;
    }
    setState(QStringLiteral("Замер скопирован: %1").arg(QDir::toNativeSeparators(path)));
    fetched_ = path;
    // The journal's own window, on the copy: what it shows of a session of this computer it shows of this
    // one, and the store refuses every change.
    journal_ = std::make_unique<TFJournal>(JournalAccess{
        [path] { return std::unique_ptr<SessionStore>(new FetchedStore(path)); }, nullptr, nullptr});
    journal_->setWindowTitle(QStringLiteral("Замер с сервера лаборатории"));
    journal_->show();
    journal_->Refresh();
    if (journal_->SelectSession(1))
        journal_->ButtonOpenClick();
}
