/*
 * Hands out protocol numbers for a laboratory whose register lives on a PostgreSQL server, and
 * reads that register back. LaboratoryNumbers::Draw asks the server's take_number function over a
 * short connection; if the server is marked down, refuses or fails, fromBlock takes the next
 * number from the number_block table of the database opened beside the journal. Issued merges the
 * journal's own protocols with those the server reported, by issue time. InHand and Shortage
 * report what is left of the local blocks. ServerProtocols keeps one connection that is opened on
 * first use and dropped after a failed query, so the next call reconnects.
 */
#include "server/labnumbers.h"
#include "documents/protocoldetails.h"
#include "journal/journalfile.h"
#include "server/serversync.h"
#include "session/moment.h"
#include <algorithm>
#include <sqlite3.h>

std::optional<QString> LaboratoryNumbers::Draw(int year, QString* why) {
    // access_ is called once per draw, so the settings and the knownDown flag are those of this
    // moment.
    const ServerAccess a = access_();
    if (!a.settings.Configured())
        return std::nullopt; // no laboratory server: the journal's numbers as before
    // The laptop id is the second argument of take_number; an empty id ends the draw with no
    // number and leaves why to LaptopId.
    const QString laptop = ServerSync(path_).LaptopId(why);
    if (laptop.isEmpty())
        return std::nullopt;
    // This reason is kept when the server is skipped because it is known to be down, and is shown
    // only if the block is also empty.
    QString serverWhy = QStringLiteral("сервер лаборатории недоступен");
    if (!a.knownDown) {
        // With 2 seconds, ConnectServer sets connect_timeout to max(2, 2) = 2 s and
        // tcp_user_timeout to 1000 * max(5, 4) = 5000 ms, so a draw waits only a few seconds
        // before using the block.
        ServerConnection c = ConnectServer(a.settings, a.password, 2); // the shortest libpq waits
        if (c.ok()) {
            const Pq::Result r =
                c.db.Exec("SELECT zevadav.take_number($1, $2)", {QByteArray::number(year), laptop.toUtf8()});
            // Only a single-row result counts as a number; any other result falls through to the
            // block with the server's error as the reason.
            if (r.Ok() && r.Rows() == 1)
                return SequenceNumber(year, int(r.Int(0, 0)));
            serverWhy = r.Error();
        } else if (c.fault != ServerConnection::Fault::Unreachable) {
            serverWhy = c.why; // a password or a certificate refused: what to mend
        } else if (unreachable_) {
            unreachable_();
        }
    }
    // Every path without a server number ends here, including the known-down case where no
    // connection was tried.
    if (const auto sequence = fromBlock(year, serverWhy, why))
        return SequenceNumber(year, *sequence);
    return std::nullopt;
}

// One statement finds the lowest-id block of the year that still has numbers, advances its next
// and returns the old value. For example, a block with next 41 and last 50 yields 41 and is left
// with next 42; at next 51 it is past last and is skipped.
std::optional<int> LaboratoryNumbers::fromBlock(int year, const QString& serverWhy, QString* why) {
    Sql::Connection db;
    Sql::Result r = OpenBeside(db, path_);
    if (r.ok()) {
        auto s = db.prepare("UPDATE number_block SET next = next + 1 WHERE id = (SELECT id FROM number_block"
                            " WHERE year = ? AND next <= last ORDER BY id LIMIT 1) RETURNING next - 1");
        r = s.prepared();
        // Stepping returns a row only when a number was taken.
        if (r.ok() && (r = s.bind(1, year).step()).code == SQLITE_ROW)
            return int(s.integer(0));
        // The statement ran but returned no row: no block of this year has numbers left.
        if (r.ok()) {
            if (why)
                *why = QStringLiteral(
                           "Номер протокола не получен: %1, а запас номеров этого компьютера на %2 год "
                           "исчерпан. Протокол можно будет выпустить, когда сервер станет доступен.")
                           .arg(serverWhy)
                           .arg(year);
            return std::nullopt;
        }
    }
    // This is reached when the journal did not open, the statement did not prepare or the step
    // failed; r holds that error.
    if (why)
        *why = QStringLiteral("Журнал недоступен, номер протокола не взят из запаса номеров: ") + r.message;
    return std::nullopt;
}

// The local register comes first; if it fails, or the database beside the journal does not open,
// its result is returned unchanged.
std::optional<std::vector<ProtocolIssue>> LaboratoryNumbers::Issued(QString* why) {
    auto mine = local_.Issued(why);
    Sql::Connection db;
    if (!mine || !OpenBeside(db, path_).ok())
        return mine;
    // Numbers that the local protocol table already holds are skipped, so this computer's
    // protocols are not listed twice.
    auto s =
        db.prepare("SELECT number, issued, workplace_id, class, engineer, laptop FROM laboratory_protocol"
                   " WHERE number NOT IN (SELECT number FROM protocol)");
    if (!s.prepared().ok())
        return mine; // a journal that has not met a server yet
    while (s.step().code == SQLITE_ROW) {
        ProtocolIssue p;
        p.number = s.text(0);
        p.issued = Moment{s.integer(1)}.toDateTime();
        p.workplaceId = s.text(2);
        p.workClass = s.text(3);
        p.engineer = s.text(4);
        p.laptop = s.text(5);
        mine->push_back(std::move(p));
    }
    // Server rows are appended after local ones, and stable_sort keeps that order among equal
    // issue times.
    std::stable_sort(mine->begin(), mine->end(),
                     [](const ProtocolIssue& a, const ProtocolIssue& b) { return a.issued < b.issued; });
    return mine;
}

int LaboratoryNumbers::InHand(int year) {
    Sql::Connection db;
    if (!OpenBeside(db, path_).ok())
        return 0;
    auto s = db.prepare(
        "SELECT coalesce(sum(last - next + 1), 0) FROM number_block WHERE year = ? AND next <= last");
    return s.prepared().ok() && s.bind(1, year).step().code == SQLITE_ROW ? int(s.integer(0)) : 0;
}

QString LaboratoryNumbers::Shortage(const QDate& day) {
    const ServerAccess a = access_();
    // A warning is produced only when a server is configured, it is known to be down and no
    // numbers for that year are left; otherwise the result is empty.
    if (!a.settings.Configured() || !a.knownDown || InHand(day.year()) > 0)
        return {};
    return QStringLiteral(
               "Сервер лаборатории недоступен, а запас номеров протоколов этого компьютера на %1 год "
               "исчерпан: протокол этого замера можно будет выпустить, только когда сервер станет "
               "доступен. Измерения пишутся в журнал как обычно.")
        .arg(day.year());
}

bool ServerProtocols::connect(QString* why) {
    // A connection is reused while it is still open; failed queries reset server_ so the next call
    // reconnects.
    if (server_.ok() && server_.db.Ok())
        return true;
    server_ = ConnectServer(access_.settings, access_.password);
    if (!server_.ok() && why)
        *why = server_.why;
    return server_.ok();
}

std::optional<int> ServerProtocols::LastSequence(int year, QString* why) {
    if (!connect(why))
        return std::nullopt;
    // The result is the highest last of the year's counters, or 0 when the year has none.
    const Pq::Result r =
        server_.db.Exec("SELECT coalesce(max(last), 0) FROM zevadav.number_counter WHERE year = $1",
                        {QByteArray::number(year)});
    if (!r.Ok()) {
        if (why)
            *why = r.Error();
        return std::nullopt;
    }
    return int(r.Int(0, 0));
}

ProtocolNumbers::Claim ServerProtocols::Record(const ProtocolIssue&, QString* why) {
    if (why)
        *why = QStringLiteral("Реестр лаборатории только читается: протоколы в него отправляет программа, "
                              "которая их выпустила");
    return Claim::NotRecorded;
}

bool ServerProtocols::Complete(const QString&, const QString&, const QByteArray&, QString* why) {
    // Record always returns NotRecorded, so this is always false, with Record's reason in why.
    return Record({}, why) == Claim::Recorded;
}

namespace {
// The column order must match IssueFrom's indices 0 to 14; Find appends the document as column 15.
// The laptop's name comes from the joined laptop table, or the laptop id as text when no row
// matches.
constexpr const char* ProtocolColumns =
    "SELECT p.number, p.issued, p.workplace, p.file, p.replaces, p.data, p.facts, p.spans, p.norms, p.inputs,"
    " p.workplace_id, p.class, p.engineer, coalesce(l.name, p.laptop::text), p.session::text";

ProtocolIssue IssueFrom(const Pq::Result& r, int row) {
    ProtocolIssue p;
    p.number = r.Text(row, 0);
    p.issued = Moment{r.Int(row, 1)}.toDateTime();
    p.workplace = r.Text(row, 2);
    p.file = r.Text(row, 3);
    p.replaces = r.Text(row, 4);
    // Only the text "records" means logger data; any other value, including an empty one, is
    // treated as live.
    p.data = r.Text(row, 5) == QLatin1String("records") ? DataKind::Logger : DataKind::Live;
    p.facts = r.Bytes(row, 6);
    p.spans = r.Bytes(row, 7);
    p.norms = r.Bytes(row, 8);
    p.inputs = r.Text(row, 9);
    p.workplaceId = r.Text(row, 10);
    p.workClass = r.Text(row, 11);
    p.engineer = r.Text(row, 12);
    p.laptop = r.Text(row, 13);
    p.sessionUuid = r.Text(row, 14);
    return p;
}
} // namespace

// All protocols of the register are read in one query, ordered by issue time and then by number.
std::optional<std::vector<ProtocolIssue>> ServerProtocols::Issued(QString* why) {
    if (!connect(why))
        return std::nullopt;
    const Pq::Result r =
        server_.db.Exec((QByteArray(ProtocolColumns) +
                         " FROM zevadav.protocol p LEFT JOIN zevadav.laptop l ON l.id = p.laptop"
                         " ORDER BY p.issued, p.number")
                            .constData());
    if (!r.Ok()) {
        if (why)
            *why = r.Error();
        server_ = {};
        return std::nullopt;
    }
    std::vector<ProtocolIssue> out;
    for (int k = 0; k < r.Rows(); ++k)
        out.push_back(IssueFrom(r, k));
    return out;
}

// The number is trimmed both for the query and for the not-found message.
std::optional<ProtocolIssue> ServerProtocols::Find(const QString& number, QString* why) {
    if (!connect(why))
        return std::nullopt;
    const Pq::Result r = server_.db.Exec((QByteArray(ProtocolColumns) +
                                          ", p.document FROM zevadav.protocol p LEFT JOIN zevadav.laptop l ON"
                                          " l.id = p.laptop WHERE p.number = $1")
                                             .constData(),
                                         {number.trimmed().toUtf8()});
    if (!r.Ok()) {
        if (why)
            *why = r.Error();
        server_ = {};
        return std::nullopt;
    }
    if (r.Rows() == 0) {
        if (why)
            *why = QStringLiteral("В реестре лаборатории нет протокола № %1").arg(number.trimmed());
        return std::nullopt;
    }
    ProtocolIssue p = IssueFrom(r, 0);
    // bytea arrives in its hex text form and is turned back into bytes here.
    p.document = Pq::FromByteaText(r.Bytes(0, 15));
    return p;
}
