#include "journal/journalcheck.h"
#include "journal/journalreader.h"
#include "journal/journalrows.h"
#include <map>
#include <sqlite3.h>
#include <string>

namespace {
// A row names a point of its session that the session does not have.
std::string PointMissing(const char* table, const char* column) {
    return std::string("SELECT x.session, count(*) FROM ") + table + " x WHERE x." + column +
           " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM point p WHERE p.session = x.session AND p.n = x." +
           column + ") GROUP BY x.session";
}
// A row of a session that is not there.
std::string SessionMissing(const char* table) {
    return std::string("SELECT x.session, count(*) FROM ") + table +
           " x WHERE NOT EXISTS (SELECT 1 FROM session s WHERE s.id = x.session) GROUP BY x.session";
}

struct Check {
    int since; // the version that brought the table
    const char* what;
    std::string sql; // rows of (session, count)
};

const std::vector<Check>& Checks() {
    static const std::vector<Check> checks{
        {1, "Показания сеанса, которого нет в журнале", SessionMissing("reading")},
        {1, "Записи логгера сеанса, которого нет в журнале", SessionMissing("record")},
        {2, "Точки сеанса, которого нет в журнале", SessionMissing("point")},
        {2, "Показания с точкой, которой нет у их сеанса", PointMissing("reading", "point")},
        {2, "Записи логгера с точкой, которой нет у их сеанса", PointMissing("record", "point")},
        {3, "Смены точки сеанса, которого нет в журнале", SessionMissing("point_change")},
        {3, "Смены точки на точку, которой нет у сеанса", PointMissing("point_change", "point")},
        {3, "Отнесения к точке сеанса, которого нет в журнале", SessionMissing("correction")},
        {3, "Отнесения к точке, которой нет у сеанса", PointMissing("correction", "point")},
    };
    return checks;
}
} // namespace

StoreResult CheckJournal(const QString& path, JournalHealth* health) {
    Sql::Connection db;
    int version = 0;
    Sql::Result r = BeginJournalRead(db, path, &version);
    if (!r.ok())
        return JournalReader::ResultOf(r);
    auto pages = db.prepare("PRAGMA integrity_check(100)");
    while ((r = pages.step()).code == SQLITE_ROW)
        if (const QString said = pages.text(0); said != QLatin1String("ok"))
            health->pages << said;
    for (const Check& check : Checks()) {
        if (!r.ok() || version < check.since)
            continue;
        auto s = db.prepare(check.sql.c_str());
        JournalHealth::Finding found{QString::fromUtf8(check.what), 0, {}};
        while ((r = s.step()).code == SQLITE_ROW) {
            found.sessions.push_back(s.integer(0));
            found.rows += s.integer(1);
        }
        if (found.rows > 0)
            health->findings.push_back(found);
    }
    db.exec("COMMIT");
    // A damaged page can stop a query before the check has said so: that is a finding too.
    if (!r.ok() && r.fault() == Sql::Fault::Damaged) {
        health->pages << r.message;
        return {};
    }
    return JournalReader::ResultOf(r);
}
