#pragma once
#include "session/sessionstore.h"
#include <QStringList>
#include <vector>

// What a look over the whole journal found: SQLite's own check of the file's pages and indexes, and rows
// that name what is not there (a reading or record of no session, a point that its session does not name).
struct JournalHealth {
    QStringList pages; // what PRAGMA integrity_check said, when it did not say "ok"
    struct Finding {
        QString what; // "Показания сеанса, которого нет в журнале"
        std::int64_t rows = 0;
        std::vector<std::int64_t> sessions; // the sessions they belong to (or name), ascending
    };
    std::vector<Finding> findings;
    bool sound() const { return pages.isEmpty() && findings.empty(); }
};

// Looks the file over on a read-only connection of its own, in one read transaction, beside a program that
// writes it. A file that cannot be read at all is the result's fault, not a finding.
StoreResult CheckJournal(const QString& path, JournalHealth* health);
