#pragma once
#include "cli/console.h"
#include "cli/invocation.h"
#include "judgement/method.h"
#include "session/sessionstore.h"
#include <QJsonObject>
#include <QStringList>

// The command line (the program's name first), run: the exit code (console.h), the results on standard
// output and the messages on standard error.
int RunCommandLine(const QStringList& arguments, Console& console);

// The commands, each given its checked invocation.
int ListSessions(const Invocation& inv, Console& io);
int ShowSession(const Invocation& inv, Console& io);
int WriteReadings(const Invocation& inv, Console& io);
int AssessSession(const Invocation& inv, Console& io);
int IssueReport(const Invocation& inv, Console& io);
int ListProtocols(const Invocation& inv, Console& io);
int Reprint(const Invocation& inv, Console& io);
int CheckJournalFile(const Invocation& inv, Console& io);

// What the commands share.
// Every session of the journal; Exit::NoJournal (told) when it is missing or cannot be read.
int ReadSessions(const QString& journal, std::vector<SessionSummary>* sessions, Console& io);
// The session the invocation names; Exit::NoJournal or Exit::NotFound (told) otherwise.
int FindSession(const Invocation& inv, SessionSummary* session, Console& io);
// Reads the invocation's session into a run (Exit::Ok), told otherwise.
int LoadSession(const Invocation& inv, MeasurementRun& run, Console& io);
struct ServerAccess;
// The laboratory's server as the program's settings name it, with the invocation's --host and its kin over
// them, and the password from $ZEVADAV_SERVER_PASSWORD, else $PGPASSWORD; with neither, none, and libpq
// looks in the user's password file (~/.pgpass; %APPDATA%\postgresql\pgpass.conf on Windows).
ServerAccess ServerAccessOf(const Invocation& inv);
// "2026-12-13T09:14:05", as the journal's views write a time.
QString IsoText(const QDateTime& t);
QString IsoText(Moment m);
// "идёт" (a program writes it now), the time it ended, or, when it did not end normally, the time of its
// last value kept and "(прерван)" ("прерван" alone when it kept none).
QString EndText(const SessionSummary& s);
// "live", "interrupted" or "ended".
QString StateKey(const SessionSummary& s);
QJsonObject PointJson(const MeasurementPoint& p);
class ProtocolBook;
// The laboratory's details and instruments as the windows keep them. A number typed in the window
// "Протокол" is for that window's next protocol: the command line takes the register's next.
void RestoreBook(ProtocolBook& book);
// The laboratory's method (its decision rule, the meter's errors) as the windows judge a session by.
JudgementMethod LaboratoryMethod(const SessionFacts& facts);
