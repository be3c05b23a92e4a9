#pragma once
#include "documents/protocoldetails.h"
#include "session/protocolnumbers.h"
#include "session/workplaceregister.h"
#include <QObject>
#include <map>

class QSettings;

// The laboratory's book of protocols: the details a protocol prints beside the measurement's identity,
// each instrument's ranges and errors, and the numbers given out (kept where ProtocolNumbers keeps them,
// the journal). main.cpp owns the program's book; a window given none uses it.
class ProtocolBook : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static ProtocolBook* Program();
    static void SetProgram(ProtocolBook* book);

    const ProtocolDetails& Details() const { return details_; }
    void SetDetails(const ProtocolDetails& details);
    InstrumentSpec Instrument(const QString& serial) const;
    void SetInstrument(const QString& serial, const InstrumentSpec& spec);
    // Where the numbers given out are kept (not owned); none: only this book's memory of them.
    void SetNumbers(ProtocolNumbers* numbers) { numbers_ = numbers; }

    // The number a protocol written on that day gets: the one typed, else the next of the year's sequence
    // after the last one given (by the journal, or by this book when the journal cannot tell).
    QString NextNumber(const QDate& day);
    // Takes a number for a protocol about to be written, recording it with what the protocol is issued
    // from. A number the book proposed that another program gave meanwhile gives way to the next one, so
    // that two programs on one journal never give the same; a typed one that was given before is refused
    // (false, with the reason). A number that cannot be recorded is taken, with a warning for the user.
    bool Take(ProtocolIssue& issue, QString* refusal, QString* warning);
    // The protocol of a taken number was written: its file and document go into the register.
    void Complete(const ProtocolIssue& issue, QString* warning);
    // The register of protocols (none: this book keeps no register).
    ProtocolNumbers* Register() const { return numbers_; }
    // The register of workplaces a protocol records its workplace into (not owned); none: no register.
    void SetWorkplaces(WorkplaceRegister* workplaces) { workplaces_ = workplaces; }
    WorkplaceRegister* Workplaces() const { return workplaces_; }
    // The protocol of a taken number was not written: the number is free again.
    void GiveBack(const QString& number);

    void save(QSettings& settings) const;
    void restore(QSettings& settings);

signals:
    // The details or an instrument changed, or a number was given: worth keeping.
    void Changed();
    // A protocol was written and its document kept in the register: a copy elsewhere may now be made.
    void Completed(const QString& number);

private:
    ProtocolDetails details_;
    std::map<QString, InstrumentSpec> instruments_;
    ProtocolNumbers* numbers_ = nullptr;
    WorkplaceRegister* workplaces_ = nullptr;
    QString lastGiven_; // the last number this book gave, kept between runs
    struct Taken {
        QString number, lastGiven, typed; // what giving it back restores
    } taken_;
};
