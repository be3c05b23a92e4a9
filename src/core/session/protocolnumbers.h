#pragma once
#include "session/sessionfacts.h"
#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// A protocol given out: its number, what it was given for, and what it was issued from, so that it can be
// produced again with the same text however the session is corrected later.
struct ProtocolIssue {
    QString number;    // "2026-014", or any number the user typed
    QDateTime issued;  // when its report was written
    QString workplace; // "Цех 3, РМ 12"
    QString file;      // the report's file name
    std::optional<std::int64_t> session;
    QString replaces; // the number of the protocol it replaces; empty: none
    DataKind data = DataKind::Live;
    QByteArray facts;  // the session's facts, as JSON
    QByteArray spans;  // the spans of values credited to points, as JSON
    QByteArray norms;  // the norms file's text
    QString inputs;    // a digest of all it was issued from: equal inputs, equal protocols
    QByteArray document; // the protocol itself (ReportModel::toBytes), empty until it is written
    QString workplaceId; // the UUID of its workplace in the register (workplaceregister.h); empty: none
    QString workClass;   // the class of working conditions by microclimate it gave ("3.1")
    QString engineer;    // who sent it to the laboratory's register, and from which computer; empty here
    QString laptop;
    QString sessionUuid; // its session in the laboratory's register; empty here
};

// The register of the protocols given out, so that no number is given twice and each can be produced again
// (the journal keeps it; main.cpp hands it over).
class ProtocolNumbers {
public:
    virtual ~ProtocolNumbers() = default;
    // The largest sequence number given in a year's numbers "yyyy-NNN"; 0 when none; none when the numbers
    // cannot be read (with the reason).
    virtual std::optional<int> LastSequence(int year, QString* why) = 0;
    // Records a number as given, with what the protocol is issued from. Otherwise the reason for the user:
    // it was given before ("Протокол № 2026-014 уже выдан 13.12.2026 в 10:05 (Цех 3)"), or it could not be
    // recorded.
    enum class Claim { Recorded, GivenBefore, NotRecorded };
    virtual Claim Record(const ProtocolIssue& issue, QString* why) = 0;
    // The protocol of a recorded number was written: its file and document are kept with it.
    virtual bool Complete(const QString& number, const QString& file, const QByteArray& document, QString* why) = 0;
    // Takes back a number whose report could not be written.
    virtual void Release(const QString& number) = 0;
    // The protocols given out, in the order given (without their documents); none when they cannot be read.
    virtual std::optional<std::vector<ProtocolIssue>> Issued(QString* why) = 0;
    // One protocol with its document; none when there is no such number (why says so) or it cannot be read.
    virtual std::optional<ProtocolIssue> Find(const QString& number, QString* why) = 0;

    // A register shared with other computers gives the number itself ("2026-015"), so that no two
    // computers give the same one. None: this register gives none (the next after the last is proposed),
    // or, with why set, none can be given now.
    virtual std::optional<QString> Draw(int year, QString* why) {
        (void)year;
        (void)why;
        return std::nullopt;
    }
    // Why a protocol of a measurement made on day could not get a number now (told before measuring);
    // empty when it could.
    virtual QString Shortage(const QDate& day) {
        (void)day;
        return {};
    }
};

// The year and the sequence of a number of the form "2026-014"; none for another ("ЛР-7/М").
inline std::optional<std::pair<int, int>> YearAndSequence(const QString& number) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{1,6})$"));
    const QRegularExpressionMatch m = form.match(number.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1).toInt(), m.captured(2).toInt()};
}
