#include "journal/sessiondetails.h"
#include "journal/journalreader.h"
#include "journal/journalrows.h"
#include <sqlite3.h>

StoreResult ReadSessionDetails(const QString& path, std::int64_t session, SessionDetails* details) {
    Sql::Connection db;
    int version = 0;
    Sql::Result r = BeginJournalRead(db, path, &version);
    if (!r.ok())
        return JournalReader::ResultOf(r);
    // Points added by a span are numbered below the running program's (from -1 down): the order named is
    // the program's points up, then those added by spans, first made first.
    if (version >= 2) {
        auto s = db.prepare("SELECT number, description, height FROM point WHERE session = ?"
                            " ORDER BY n < 0, abs(n)");
        s.bind(1, session);
        while ((r = s.step()).code == SQLITE_ROW)
            details->points.push_back({s.text(0), s.text(1), s.text(2)});
    }
    if (r.ok() && version >= 3) {
        auto s = db.prepare("SELECT c.rows, c.t_from, c.t_to, p.number, p.description, p.height, c.made,"
                            " c.made_by FROM correction c LEFT JOIN point p ON p.session = c.session AND"
                            " p.n = c.point WHERE c.session = ? ORDER BY c.n");
        s.bind(1, session);
        while ((r = s.step()).code == SQLITE_ROW)
            details->spans.push_back(
                {s.integer(0) == 0 ? PointAssignment::Rows::Readings : PointAssignment::Rows::Records,
                 Moment(s.integer(1)), Moment(s.integer(2)),
                 MeasurementPoint{s.text(3), s.text(4), s.text(5)}, Moment(s.integer(6)), s.text(7)});
    }
    if (r.ok() && version >= 6) {
        auto s = db.prepare("SELECT fact, caption, before, after, made, made_by FROM fact_correction"
                            " WHERE session = ? ORDER BY n");
        s.bind(1, session);
        while ((r = s.step()).code == SQLITE_ROW)
            details->factChanges.push_back(
                {s.text(0), s.text(1), s.text(2), s.text(3), Moment(s.integer(4)), s.text(5)});
    }
    db.exec("COMMIT");
    return JournalReader::ResultOf(r);
}
