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
        auto s = db_.prepare("INSERT INTO protocol (number, year, sequence, issued, workplace, file, session,"
                             " replaces, data, facts, spans, norms, inputs, document, workplace_id, class)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        r = s.prepared();
        if (r.ok()) {
            s.bind(1, issue.number).bind(4, Moment::FromDateTime(issue.issued).seconds);
            if (const auto ys = YearAndSequence(issue.number))
                s.bind(2, ys->first).bind(3, ys->second);
            else
                s.bindNull(2).bindNull(3);
            s.bind(5, issue.workplace).bind(6, issue.file);
            if (issue.session)
                s.bind(7, *issue.session);
            else
                s.bindNull(7);
            s.bind(8, issue.replaces).bind(9, issue.data == DataKind::Logger ? QStringLiteral("records")
                                                                              : QStringLiteral("readings"));
            s.bind(10, QString::fromUtf8(issue.facts)).bind(11, QString::fromUtf8(issue.spans));
            s.bind(12, QString::fromUtf8(issue.norms)).bind(13, issue.inputs);
            s.bindBlob(14, issue.document.constData(), int(issue.document.size()));
            if (issue.workplaceId.isEmpty())
                s.bindNull(15);
            else
                s.bind(15, issue.workplaceId);
            s.bind(16, issue.workClass);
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

bool JournalProtocolNumbers::Complete(const QString& number, const QString& file, const QByteArray& document,
                                      QString* why) {
    Sql::Result r = open();
    if (r.ok()) {
        auto s = db_.prepare("UPDATE protocol SET file = ?, document = ? WHERE number = ?");
        s.bind(1, file).bindBlob(2, document.constData(), int(document.size())).bind(3, number);
        r = s.step();
    }
    if (!r.ok() && why)
        *why = NotRecorded(r);
    return r.ok();
}

namespace {
ProtocolIssue IssueOf(const Sql::Statement& s) {
    ProtocolIssue p;
    p.number = s.text(0);
    p.issued = Moment{s.integer(1)}.toDateTime();
    p.workplace = s.text(2);
    p.file = s.text(3);
    if (!s.isNull(4))
        p.session = s.integer(4);
    p.replaces = s.text(5);
    p.data = s.text(6) == QLatin1String("records") ? DataKind::Logger : DataKind::Live;
    p.facts = s.text(7).toUtf8();
    p.spans = s.text(8).toUtf8();
    p.norms = s.text(9).toUtf8();
    p.inputs = s.text(10);
    p.workplaceId = s.text(11);
    p.workClass = s.text(12);
    return p;
}
constexpr const char* IssueColumns = "SELECT number, issued, workplace, file, session, replaces, data, "
                                     "facts, spans, norms, inputs, workplace_id,"
                                     " class";
} // namespace

std::optional<std::vector<ProtocolIssue>> JournalProtocolNumbers::Issued(QString* why) {
    Sql::Result r = open();
    std::vector<ProtocolIssue> out;
    if (r.ok()) {
        auto s = db_.prepare((std::string(IssueColumns) + " FROM protocol ORDER BY issued, number").c_str());
        while ((r = s.step()).code == SQLITE_ROW)
            out.push_back(IssueOf(s));
    }
    if (r.ok())
        return out;
    if (why)
        *why = NotRecorded(r);
    db_.close();
    return std::nullopt;
}

std::optional<ProtocolIssue> JournalProtocolNumbers::Find(const QString& number, QString* why) {
    Sql::Result r = open();
    if (r.ok()) {
        auto s = db_.prepare((std::string(IssueColumns) + ", document FROM protocol WHERE number = ?").c_str());
        s.bind(1, number);
        if ((r = s.step()).code == SQLITE_ROW) {
            ProtocolIssue p = IssueOf(s);
            p.document = s.blob(13);
            return p;
        }
        if (r.ok()) {
            if (why)
                *why = QStringLiteral("протокола № %1 в журнале нет").arg(number);
            return std::nullopt;
        }
    }
    if (why)
        *why = NotRecorded(r);
    db_.close();
    return std::nullopt;
}

void JournalProtocolNumbers::Release(const QString& number) {
    if (!open().ok())
        return;
    db_.prepare("DELETE FROM protocol WHERE number = ?").bind(1, number).step();
}
