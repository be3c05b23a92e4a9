#pragma once
#include "server/pq.h"
#include <QString>

// Copies one session of the laboratory's register (its row, readings, records, points, changes of point,
// spans credited to a point and corrections of facts) into a new journal file at targetJournalPath, of
// the journal's current schema, where it is session 1 under its UUID: the journal's reader then opens a
// session measured on another computer as it opens one of its own. Rows come in chunks, so that a
// session of a million readings takes the memory of a short one; what the register holds is read in one
// snapshot, so a session still being sent comes whole as of that moment. A file already at the target is
// left alone (false); a copy cut short is removed, never left looking whole.
bool FetchSession(Pq::Connection& db, const QString& uuid, const QString& targetJournalPath, QString* why);

// Rows per chunk read from the server.
inline constexpr int FetchChunkRows = 20000;
