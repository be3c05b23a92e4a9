#pragma once
#include <QByteArray>
#include <QString>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <vector>

// The few pieces of the libpq C library used here: a connection opened from keywords (never a connection
// string put together from what a user typed), statements with their values passed apart from the text,
// and a COPY of rows in PostgreSQL's text form.
namespace Pq {

using Param = std::optional<QByteArray>; // none: NULL

class Result {
public:
    Result() = default;
    explicit Result(PGresult* r) : r_(r, &PQclear) {}
    bool Ok() const;
    int Rows() const { return r_ ? PQntuples(r_.get()) : 0; }
    bool IsNull(int row, int column) const { return PQgetisnull(r_.get(), row, column) != 0; }
    QByteArray Bytes(int row, int column) const;
    QString Text(int row, int column) const { return QString::fromUtf8(Bytes(row, column)); }
    qint64 Int(int row, int column) const { return Bytes(row, column).toLongLong(); }
    // The column's type as the server names it (its OID: 20 bigint, 701 double precision, 17 bytea, ...).
    unsigned Type(int column) const { return r_ ? PQftype(r_.get(), column) : 0; }
    // The five characters of SQLSTATE ("23505"), empty when the statement went.
    QByteArray State() const;
    QString Error() const;

private:
    std::shared_ptr<PGresult> r_;
};

class Connection {
public:
    Connection() = default;
    // Opens with these keywords and values (host, port, dbname, user, password, sslmode, ...).
    static Connection Open(const std::vector<std::pair<QByteArray, QByteArray>>& keywords);
    bool Ok() const { return c_ && PQstatus(c_.get()) == CONNECTION_OK; }
    QString Error() const;
    bool Encrypted() const { return c_ && PQsslInUse(c_.get()) != 0; }

    Result Exec(const char* sql, const std::vector<Param>& params = {});
    // A COPY ... FROM STDIN: the statement, then the rows (each line ended by '\n'), then its end. False with
    // the reason when any of it failed.
    bool Copy(const char* sql, const QByteArray& rows, QString* why);
    // Ends the statement that runs on the connection (from any thread).
    void Cancel();

private:
    std::shared_ptr<PGconn> c_;
};

// A statement that failed: true, with its reason in why unless a reason is there already.
inline bool Failed(const Result& r, QString* why) {
    if (r.Ok())
        return false;
    if (why && why->isEmpty())
        *why = r.Error();
    return true;
}

// A value in COPY's text form: a backslash, tab, line feed or carriage return escaped.
void AppendCopyText(QByteArray& line, const QByteArray& value);
// bytea in COPY's text form ("\\x0a1b").
void AppendCopyBytes(QByteArray& line, const QByteArray& value);
// The text of bytea as a statement's result gives it ("\x0a1b") back to its bytes.
QByteArray FromByteaText(const QByteArray& text);

} // namespace Pq
