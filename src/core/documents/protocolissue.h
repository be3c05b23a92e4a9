#pragma once
#include "documents/thcreport.h"
#include "session/protocolnumbers.h"
#include <QString>
#include <optional>

class ProtocolBook;

// What a protocol is issued from, in the register's words: the session's facts and spans as JSON, the
// norms file's text, and a digest of all of it and of the values judged (equal inputs give equal protocols).
ProtocolIssue IssueInputs(const ThcReport& report, const MeasurementRun& run, const QByteArray& normsText);

// The protocols of a session already issued from the same data (readings or records), the last one last.
std::vector<ProtocolIssue> IssuedFor(ProtocolBook& book, std::optional<std::int64_t> session, DataKind data);

// The last protocol issued from the same inputs (the same session, data, facts, spans, norms and values);
// none when this one would be the first.
std::optional<ProtocolIssue> IssuedFromSame(ProtocolBook& book, const ProtocolIssue& inputs);
// What is asked before a second protocol of the same inputs: "Протокол № 2026-001 для этих данных уже
// выпущен 14.12.2026 в 10:05. ... Выпустить ещё один?"
QString AgainQuestion(const ProtocolIssue& earlier);
// What is said once a protocol is issued: its number and both files.
QString IssuedText(const QString& number, const QString& pdf, const QString& odt);

// Issues the protocol of a report: takes its number from the book (the report's own, or the book's next),
// names the protocol it replaces (the session's last one of the same data), writes the PDF at path and its
// editable copy beside it, and keeps in the register what it was issued from and the document itself.
// On failure the number is given back and no file is left; false with the reason. warning: what the user
// should know though it was issued (the register could not be written).
struct IssuedProtocol {
    QString number;
    QString replaces;
    QString pdf, odt;
};
std::optional<IssuedProtocol> IssueProtocol(ProtocolBook& book, ThcReport report, const ProtocolIssue& inputs,
                                            const QString& path, QString* why, QString* warning);
// The same in two steps, for a caller that names the file in between: the number taken (refused with the
// reason when typed and given before), then the files written, or the number given back.
struct PendingProtocol {
    ThcReport report;
    ProtocolIssue issue;
};
std::optional<PendingProtocol> TakeProtocolNumber(ProtocolBook& book, ThcReport report, const ProtocolIssue& inputs,
                                                  QString* refusal, QString* warning);
std::optional<IssuedProtocol> WriteProtocol(ProtocolBook& book, PendingProtocol& pending, const QString& path,
                                            QString* why, QString* warning);

// Writes a protocol of the register again, word for word, at path (and its editable copy beside it).
bool ReprintProtocol(const ProtocolIssue& issued, const QString& path, QString* why);

// The checks before a protocol is issued: each a question with its reason, which the user may answer by
// issuing all the same; the protocol then says it (ThcReport::remarks).
struct IssueCheck {
    QString question; // "Не указаны заказчик и рабочее место. Выпустить протокол?"
    QString remark;   // what the protocol says when it is issued all the same
};
std::vector<IssueCheck> ChecksBeforeIssue(const ThcReport& report, const Norms& norms);
// The one question the checks ask together: a check's own question, or their list under a heading; each
// ends in "Выпустить протокол?". Empty without checks.
QString IssueQuestion(const std::vector<IssueCheck>& checks);
