#include "journal/protocolregister.h"
#include "session/moment.h"
#include "journal/journalfile.h"
#include <sqlite3.h>

namespace {
QString NotRecorded(const Sql::Result& r) {
    return QStringLiteral("Журнал недоступен, номер протокола не сверен с выданными: ") + r.message;
}
} // namespace

Sql::Result JournalProtocolNumbers::open() {
    return OpenBeside(db_, path_);
}

std::optional<int> JournalProtocolNumbers::LastSequence(int year, QString* why) {
    Sql::Result r = open();
    if (r.ok()) {
        auto s = db_.prepare("SELECT coalesce(max(sequence), 0) FROM protocol WHERE year = ?");
        r = s.prepared();
        if (r.ok() && (r = s.bind(1, year).step()).code == SQLITE_ROW)
            return static_cast<int>(s.integer(0));
    }
    if (why)
        *why = NotRecorded(r);
    db_.close(); // opened again next time: the journal may have been made meanwhile
    return std::nullopt;
}

ProtocolNumbers::Claim JournalProtocolNumbers::Record(const ProtocolIssue& issue, QString* why) {
    Sql::Result r = open();
    if (r.ok()) {
        auto s = db_.prepare("INSERT INTO protocol (number, year, sequence, issued, workplace, file)"
                             " VALUES (?, ?, ?, ?, ?, ?)");
        r = s.prepared();
        if (r.ok()) {
            s.bind(1, issue.number).bind(4, Moment::FromDateTime(issue.issued).seconds);
            if (const auto ys = YearAndSequence(issue.number))
                s.bind(2, ys->first).bind(3, ys->second);
            else
                s.bindNull(2).bindNull(3);
            s.bind(5, issue.workplace).bind(6, issue.file);
            r = s.step();
        }
        if (r.ok())
            return Claim::Recorded;
        if ((r.code & 0xFF) == SQLITE_CONSTRAINT) {
            auto given = db_.prepare("SELECT issued, workplace FROM protocol WHERE number = ?");
            given.bind(1, issue.number);
            if (given.step().code == SQLITE_ROW && why) {
                const QDateTime at = Moment{given.integer(0)}.toDateTime();
                *why = QStringLiteral("Протокол № %1 уже выдан %2 в %3")
                           .arg(issue.number, at.toString(QStringLiteral("dd.MM.yyyy")),
                                at.toString(QStringLiteral("HH:mm")));
                if (const QString workplace = given.text(1); !workplace.isEmpty())
                    *why += QStringLiteral(" (%1)").arg(workplace);
            }
            return Claim::GivenBefore;
        }
    }
    if (why)
        *why = NotRecorded(r);
    db_.close();
    return Claim::NotRecorded;
}

void JournalProtocolNumbers::Release(const QString& number) {
    if (!open().ok())
        return;
    db_.prepare("DELETE FROM protocol WHERE number = ?").bind(1, number).step();
}
