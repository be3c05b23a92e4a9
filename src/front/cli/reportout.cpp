// The protocols: a new one issued from a session by the register in the journal (the window's register,
// so that two programs never give one number twice), the register listed, and a protocol written again
// word for word from the document the register keeps: the journal's register, or with --server the
// laboratory's on its server (read only: its protocols are issued by the programs that sent them).
#include "cli/commands.h"
#include "documents/protocolbook.h"
#include "documents/protocolissue.h"
#include "documents/reportmodel.h"
#include "documents/reportwriter.h"
#include "journal/journalworkplaces.h"
#include "journal/protocolregister.h"
#include "server/labnumbers.h"
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {
// A protocol already written is never overwritten: a signed copy may be that file.
bool Taken(const QString& pdf, Console& io) {
    for (const QString& path : {pdf, EditableCopyPath(pdf)})
        if (QFileInfo::exists(path)) {
            io.tell(QStringLiteral("файл уже есть, он не перезаписывается: %1")
                        .arg(QDir::toNativeSeparators(path)));
            return true;
        }
    return false;
}

void PrintFiles(const Invocation& inv, const QString& number, const QString& replaces, const QString& pdf,
                Console& io) {
    const QString odt = EditableCopyPath(pdf);
    if (inv.json) {
        QJsonObject o{{QStringLiteral("number"), number},
                      {QStringLiteral("pdf"), QDir::toNativeSeparators(pdf)},
                      {QStringLiteral("odt"), QDir::toNativeSeparators(odt)}};
        if (inv.command == QLatin1String("report"))
            o.insert(QStringLiteral("replaces"), replaces.isEmpty() ? QJsonValue() : replaces);
        io.json(QJsonDocument(o));
        return;
    }
    QString t = QStringLiteral("Протокол\t%1\n").arg(number);
    if (!replaces.isEmpty())
        t += QStringLiteral("Заменяет\t%1\n").arg(replaces);
    io.print(t + QStringLiteral("PDF\t%1\nODT\t%2\n")
                     .arg(QDir::toNativeSeparators(pdf), QDir::toNativeSeparators(odt)));
}

} // namespace

int IssueReport(const Invocation& inv, Console& io) {
    MeasurementRun run;
    if (const int code = LoadSession(inv, run, io); code != Exit::Ok)
        return code;
    const QString pdf = QFileInfo(inv.output).absoluteFilePath();
    if (Taken(pdf, io))
        return Exit::NotWritten;
    const Norms norms = LoadNorms();
    ProtocolBook book;
    RestoreBook(book);
    ThcReport report = ReportOf(run, norms, QDateTime::currentDateTime(),
                                MethodOf(book.Details(), book.Instrument(run.facts().serialNumber)));
    if (report.figures().counted() == 0) {
        io.tell(QStringLiteral("в сеансе %1 нет значений для оценки (%2): протокол не выпущен")
                    .arg(inv.session)
                    .arg(report.data() == DataKind::Logger ? QStringLiteral("записи логгера")
                                                           : QStringLiteral("текущие показания")));
        return Exit::Refused;
    }
    JournalProtocolNumbers journalNumbers(inv.journal);
    // With a laboratory server in the program's settings its number is drawn as the windows draw theirs:
    // from the server, or this computer's block; never the next after this journal's last alone.
    LaboratoryNumbers numbers(journalNumbers, inv.journal, [access = ServerAccessOf(inv)] { return access; });
    JournalWorkplaces workplaces(inv.journal);
    book.SetNumbers(&numbers);
    book.SetWorkplaces(&workplaces);
    report.protocol = book.Details();
    report.instrument = book.Instrument(report.facts.serialNumber);
    // The window asks each check as a question; here each is said, and --force is the answer "issue".
    const std::vector<IssueCheck> checks = ChecksBeforeIssue(report, norms);
    for (const IssueCheck& check : checks)
        io.tell(QStringLiteral("проверка перед выпуском: ") + check.question);
    if (!checks.empty() && !inv.force) {
        io.tell(QStringLiteral("протокол не выпущен; с --force он будет выпущен и скажет об этом"));
        return Exit::Refused;
    }
    for (const IssueCheck& check : checks)
        report.remarks << check.remark;
    QString refusal, warning;
    std::optional<PendingProtocol> pending =
        TakeProtocolNumber(book, report, IssueInputs(report, run, norms.text), &refusal, &warning);
    if (!pending) {
        io.tell(refusal);
        return Exit::Failed;
    }
    // A number the register could not check might be another program's: no protocol without it.
    if (!warning.isEmpty()) {
        book.GiveBack(pending->issue.number);
        io.tell(warning + QStringLiteral("; протокол не выпущен"));
        return Exit::NoJournal;
    }
    QString why;
    const std::optional<IssuedProtocol> issued = WriteProtocol(book, *pending, pdf, &why, &warning);
    if (!issued) {
        io.tell(
            QStringLiteral("не удалось записать протокол %1: %2").arg(QDir::toNativeSeparators(pdf), why));
        return Exit::NotWritten;
    }
    if (!warning.isEmpty())
        io.tell(warning);
    PrintFiles(inv, issued->number, issued->replaces, issued->pdf, io);
    return Exit::Ok;
}

namespace {
// The register the invocation names: the journal's, or with --server the laboratory's on its server.
int OpenRegister(const Invocation& inv, std::unique_ptr<ProtocolNumbers>& numbers, Console& io) {
    if (inv.server) {
        numbers = std::make_unique<ServerProtocols>(ServerAccessOf(inv));
        return Exit::Ok;
    }
    std::vector<SessionSummary> sessions;
    if (const int code = ReadSessions(inv.journal, &sessions, io); code != Exit::Ok)
        return code;
    numbers = std::make_unique<JournalProtocolNumbers>(inv.journal);
    return Exit::Ok;
}

std::optional<std::vector<ProtocolIssue>> ReadIssued(const Invocation& inv, ProtocolNumbers& numbers,
                                                     int* code, Console& io) {
    QString why;
    auto issued = numbers.Issued(&why);
    if (!issued) {
        // The server's own words: which server, and what it refused.
        io.tell(inv.server ? why : QStringLiteral("реестр протоколов не прочитан: %1").arg(why));
        *code = inv.server ? Exit::NoServer : Exit::NoJournal;
    }
    return issued;
}

// The laboratory's protocols: who issued each and on which computer, in place of the journal's session.
void PrintLaboratory(const Invocation& inv, const std::vector<ProtocolIssue>& issued, Console& io) {
    if (inv.json) {
        QJsonArray all;
        for (const ProtocolIssue& p : issued)
            all.append(
                QJsonObject{{QStringLiteral("number"), p.number},
                            {QStringLiteral("issued_at"), IsoText(p.issued)},
                            {QStringLiteral("workplace"), p.workplace},
                            {QStringLiteral("class"), p.workClass},
                            {QStringLiteral("engineer"), p.engineer},
                            {QStringLiteral("laptop"), p.laptop},
                            {QStringLiteral("session"), p.sessionUuid},
                            {QStringLiteral("replaces"), p.replaces.isEmpty() ? QJsonValue() : p.replaces},
                            {QStringLiteral("file"), p.file}});
        io.json(QJsonDocument(all));
        return;
    }
    QString t = QStringLiteral("Номер\tВыдан\tМесто измерений\tКласс\tИнженер\tКомпьютер\n");
    for (const ProtocolIssue& p : issued)
        t += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                 .arg(Field(p.number), IsoText(p.issued), Field(p.workplace), Field(p.workClass),
                      Field(p.engineer), Field(p.laptop));
    io.print(t);
}
} // namespace

int ListProtocols(const Invocation& inv, Console& io) {
    std::unique_ptr<ProtocolNumbers> numbers;
    if (const int code = OpenRegister(inv, numbers, io); code != Exit::Ok)
        return code;
    int code = Exit::Ok;
    const auto issued = ReadIssued(inv, *numbers, &code, io);
    if (!issued)
        return code;
    if (inv.server) {
        PrintLaboratory(inv, *issued, io);
        return Exit::Ok;
    }
    if (inv.json) {
        QJsonArray all;
        for (const ProtocolIssue& p : *issued)
            all.append(QJsonObject{
                {QStringLiteral("number"), p.number},
                {QStringLiteral("issued_at"), IsoText(p.issued)},
                {QStringLiteral("session"), p.session ? QJsonValue(qint64(*p.session)) : QJsonValue()},
                {QStringLiteral("workplace"), p.workplace},
                {QStringLiteral("replaces"), p.replaces.isEmpty() ? QJsonValue() : p.replaces},
                {QStringLiteral("file"), p.file}});
        io.json(QJsonDocument(all));
        return Exit::Ok;
    }
    QString t = QStringLiteral("Номер\tВыдан\tСеанс\tМесто измерений\tЗаменяет\tФайл\n");
    for (const ProtocolIssue& p : *issued)
        t += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                 .arg(Field(p.number), IsoText(p.issued), p.session ? QString::number(*p.session) : QString(),
                      Field(p.workplace), Field(p.replaces), Field(p.file));
    io.print(t);
    return Exit::Ok;
}

int Reprint(const Invocation& inv, Console& io) {
    std::unique_ptr<ProtocolNumbers> numbers;
    if (const int code = OpenRegister(inv, numbers, io); code != Exit::Ok)
        return code;
    const QString pdf = QFileInfo(inv.output).absoluteFilePath();
    int code = Exit::Ok;
    const auto issued = ReadIssued(inv, *numbers, &code, io);
    if (!issued)
        return code;
    const QString where = inv.server ? QStringLiteral("в реестре лаборатории") : QStringLiteral("в журнале");
    if (std::none_of(issued->begin(), issued->end(),
                     [&](const ProtocolIssue& p) { return p.number == inv.operand; })) {
        io.tell(QStringLiteral("протокола № %1 %2 нет").arg(inv.operand, where));
        return Exit::NotFound;
    }
    QString why;
    const std::optional<ProtocolIssue> found = numbers->Find(inv.operand, &why);
    if (!found) {
        io.tell(why);
        return inv.server ? Exit::NoServer : Exit::NoJournal;
    }
    if (!ReportModel::FromBytes(found->document)) {
        io.tell(QStringLiteral("%1 нет текста протокола № %2").arg(where, inv.operand));
        return Exit::NotFound;
    }
    if (Taken(pdf, io))
        return Exit::NotWritten;
    if (!ReprintProtocol(*found, pdf, &why)) {
        io.tell(
            QStringLiteral("не удалось записать протокол %1: %2").arg(QDir::toNativeSeparators(pdf), why));
        return Exit::NotWritten;
    }
    PrintFiles(inv, found->number, {}, pdf, io);
    return Exit::Ok;
}
