/*
 * Copies one session from the server register into a new journal file. FetchSession checks the
 * UUID and refuses an existing target, creates the journal, then opens a repeatable-read,
 * read-only transaction on the server. Inside it, Fetch copies the session row, then Readings,
 * Records and each Details table. Fetch holds the server connection, the journal connection and
 * the normalised UUID used by every query. On any failure the transaction is rolled back and the
 * journal file, with its side files, is deleted.
 */
#include "server/serverfetch.h"
#include "journal/journalfile.h"
#include "server/servertables.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <cmath>
#include <limits>

namespace {
// The server's types whose text the journal keeps as something else (pg_type's OIDs).
enum : unsigned { Bytea = 17, Int8 = 20, Int2 = 21, Int4 = 23, Float4 = 700, Float8 = 701 };

double RealOf(const QByteArray& text) {
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return text.toDouble();
}

// A value of the register as the journal keeps it: whole numbers as integers (its values are whole
// tenths, which the register keeps as double precision), bytes as a blob, the rest as text.
void Bind(Sql::Statement& s, int index, const Pq::Result& r, int row, int column) {
    // NULL is checked before the type, so a NULL of any type stays NULL in the journal.
    if (r.IsNull(row, column)) {
        s.bindNull(index);
        return;
    }
    switch (r.Type(column)) {
    case Int8:
    case Int4:
    case Int2:
        s.bind(index, std::int64_t(r.Int(row, column)));
        break;
    case Float8:
    case Float4:
        s.bindReal(index, RealOf(r.Bytes(row, column)));
        break;
    case Bytea: {
        // The server sends bytea as hex text, so it is decoded before being bound as a blob.
        const QByteArray bytes = Pq::FromByteaText(r.Bytes(row, column));
        s.bindBlob(index, bytes.constData(), int(bytes.size()));
        break;
    }
    default:
        s.bind(index, r.Text(row, column));
    }
}

// Gives a list of question marks separated by commas; for example, 3 gives "?, ?, ?".
QByteArray Placeholders(int count) {
    QByteArray p;
    for (int k = 0; k < count; ++k)
        p += k ? ", ?" : "?";
    return p;
}

int Columns(const char* list) {
    // Counts entries as commas + 1, so "a, b, c" gives 3. The list must be plain names separated
    // by commas.
    return int(QByteArray(list).count(',')) + 1;
}

class Fetch {
public:
    Fetch(Pq::Connection& db, Sql::Connection& j, const QByteArray& uuid) : db_(db), j_(j), uuid_(uuid) {}

    // The single session row becomes journal session id 1. The UUID is bound at index 1 and the
    // server columns from index 2.
    bool session(QString* why) {
        const Pq::Result r = db_.Exec(
            (QByteArray("SELECT ") + ServerTables::SessionColumns + " FROM zevadav.session WHERE uuid = $1")
                .constData(),
            {uuid_});
        if (!r.Ok())
            return failed(r.Error(), why);
        if (r.Rows() == 0)
            return failed(QStringLiteral("В реестре лаборатории нет сеанса %1").arg(QString::fromUtf8(uuid_)),
                          why);
        const int n = Columns(ServerTables::SessionColumns);
        auto s = j_.prepare((QByteArray("INSERT INTO session (id, uuid, ") + ServerTables::SessionColumns +
                             ") VALUES (1, ?, " + Placeholders(n) + ")")
                                .constData());
        s.bind(1, QString::fromUtf8(uuid_));
        for (int c = 0; c < n; ++c)
            Bind(s, c + 2, r, 0, c);
        return stepped(s, why);
    }

    // A table's rows of the session in order of their numbers, a chunk after another, each chunk one
    // transaction of the journal.
    bool rows(const ServerTables::RowTable& t, QString* why) {
        // Chunks are read by keyset on n. after starts at -1, and each next chunk begins after
        // column 0 of the last row, so every table's column list must begin with n.
        const int n = Columns(t.columns);
        const QByteArray select = QByteArray("SELECT ") + t.columns + " FROM zevadav." + t.name +
                                  " WHERE session = $1 AND n > $2 ORDER BY n LIMIT $3";
        auto insert = j_.prepare((QByteArray("INSERT INTO ") + t.name + " (session, " + t.columns +
                                  ") VALUES (1, " + Placeholders(n) + ")")
                                     .constData());
        if (!insert.prepared().ok())
            return failed(insert.prepared().message, why);
        qint64 after = -1;
        for (;;) {
            const Pq::Result r = db_.Exec(
                select.constData(), {uuid_, QByteArray::number(after), QByteArray::number(FetchChunkRows)});
            if (!r.Ok())
                return failed(r.Error(), why);
            if (r.Rows() == 0)
                return true;
            // Each chunk is its own journal transaction. A failed insert rolls back only that
            // chunk; chunks already committed stay until FetchSession deletes the file.
            if (const Sql::Result b = j_.exec("BEGIN"); !b.ok())
                return failed(b.message, why);
            for (int row = 0; row < r.Rows(); ++row) {
                // The statement is reset before each row is bound, so the same prepared insert
                // serves every row.
                insert.reset();
                for (int c = 0; c < n; ++c)
                    Bind(insert, c + 1, r, row, c);
                if (!stepped(insert, why)) {
                    j_.exec("ROLLBACK");
                    return false;
                }
            }
            if (const Sql::Result c = j_.exec("COMMIT"); !c.ok())
                return failed(c.message, why);
            after = r.Int(r.Rows() - 1, 0);
            // A short chunk ends the loop without another query. For example, 45000 rows in chunks
            // of 20000 take three queries; exactly 40000 take a third query that returns no rows.
            if (r.Rows() < FetchChunkRows)
                return true;
        }
    }

private:
    bool stepped(Sql::Statement& s, QString* why) {
        const Sql::Result r = s.step();
        // A successful step returns true; a failed one puts its message in why and returns false.
        return r.ok() || failed(r.message, why);
    }
    static bool failed(const QString& message, QString* why) {
        if (why)
            *why = message;
        return false;
    }

    Pq::Connection& db_;
    Sql::Connection& j_;
    QByteArray uuid_;
};

void Remove(const QString& path) {
    // Deletes the database file along with SQLite's WAL, shared-memory and rollback-journal files.
    for (const char* tail : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(tail));
}
} // namespace

bool FetchSession(Pq::Connection& db, const QString& uuid, const QString& targetJournalPath, QString* why) {
    const QString shown = QDir::toNativeSeparators(targetJournalPath);
    // The UUID is checked before any file is created.
    if (QUuid::fromString(uuid).isNull()) {
        if (why)
            *why = QStringLiteral("Сеанс не указан: «%1» не его UUID").arg(uuid);
        return false;
    }
    // An existing file is never overwritten or deleted, even though a failed copy would remove its
    // own target.
    if (QFile::exists(targetJournalPath)) {
        if (why)
            *why = QStringLiteral("Файл %1 уже есть, сеанс в него не копируется").arg(shown);
        return false;
    }
    Sql::Connection j;
    const JournalOpening opened = OpenJournalFile(j, targetJournalPath, QDateTime::currentDateTime());
    if (!opened.ready) {
        if (why)
            *why = opened.failure;
        return false;
    }
    // One snapshot of the register for the whole session: its rows as they were at one moment.
    const Pq::Result begun = db.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    QString problem = begun.Ok() ? QString() : begun.Error();
    // The UUID is trimmed and lower-cased once, and every query uses that form.
    Fetch fetch(db, j, uuid.trimmed().toLower().toUtf8());
    // The order is the session row, then readings, records and details. The first failure stops
    // all later steps and leaves its reason in problem.
    bool ok = problem.isEmpty() && fetch.session(&problem) && fetch.rows(ServerTables::Readings, &problem) &&
              fetch.rows(ServerTables::Records, &problem);
    for (const ServerTables::RowTable& t : ServerTables::Details)
        ok = ok && fetch.rows(t, &problem);
    // The read-only transaction is ended either way; the result of this statement is not checked.
    db.Exec(ok ? "COMMIT" : "ROLLBACK");
    // The journal is closed before the files are removed.
    j.close();
    if (!ok) {
        Remove(targetJournalPath);
        if (why)
            *why = QStringLiteral("Сеанс %1 не скопирован с сервера лаборатории: %2").arg(uuid, problem);
    }
    return ok;
}
