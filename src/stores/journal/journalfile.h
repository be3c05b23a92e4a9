#pragma once
#include "session/moment.h"
#include "journal/sqlite.h"
#include <QDateTime>
#include <QString>

class SessionLock;

// Opening the journal for writing: the folder and file made when missing, a damaged file set aside under a
// new name (never deleted) and a new one begun, an older file brought to the current version; a file of a
// newer version or of another program is refused and left untouched.
struct JournalOpening {
    bool ready = false;
    QString failure; // why the journal cannot be kept (for the user), when not ready
    Sql::Fault fault = Sql::Fault::None;
    QString setAside;   // the new name of a damaged file that was set aside, else empty
    int unfinished = 0; // earlier runs whose programs are gone without ending them, marked so now
    std::vector<std::int64_t> interrupted; // their sessions
};

JournalOpening OpenJournalFile(Sql::Connection& db, const QString& path, const QDateTime& now);

// Begins this run's session in one transaction: the sessions without an end whose programs are gone are
// marked as not ended normally (their lock files removed), the new one is added and its lock taken, so
// that another program sees it live from the moment it sees it at all.
struct SessionBegun {
    Sql::Result result;
    std::int64_t session = 0;
    int unfinished = 0;
    std::vector<std::int64_t> interrupted;
};
SessionBegun BeginSession(Sql::Connection& db, const QString& path, Moment started, SessionLock& lock);

// A program is writing this session now (its lock is held).
bool SessionLive(const QString& path, std::int64_t session);

// Opens an existing journal read and write beside the writer's connection (waiting up to 5 s for its
// transactions), never making a file; a connection already open stays as it is.
Sql::Result OpenBeside(Sql::Connection& db, const QString& path);

// The name a damaged journal is set aside under: journal.sqlite.damaged-2026-12-13T09-14-05.
QString SetAsideName(const QString& path, const QDateTime& now);

// The user's text for a fault of the journal's file.
QString JournalFaultText(const QString& path, const Sql::Result& result);
