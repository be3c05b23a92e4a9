/*
 * Wraps the parts of libpq the program uses. Result and Connection hold the PGresult and PGconn in
 * shared_ptr with PQclear and PQfinish as deleters, so copies share one handle and the last copy
 * frees it. Exec always sends parameters separately from the statement text, in text format, and
 * receives text results. Copy drives a COPY ... FROM STDIN from start to end. The Append helpers
 * build rows in COPY text form for it.
 */
#include "server/pq.h"

namespace Pq {

// A default Result with no PGresult is a failure. COPY_IN counts as success so that Copy can go on
// after the statement starts.
bool Result::Ok() const {
    if (!r_)
        return false;
    const ExecStatusType s = PQresultStatus(r_.get());
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_COPY_IN;
}

QByteArray Result::Bytes(int row, int column) const {
    // An empty or out-of-range result gives empty bytes, so Text then gives an empty string and
    // Int gives 0.
    if (!r_ || row >= Rows() || column >= PQnfields(r_.get()))
        return {};
    return QByteArray(PQgetvalue(r_.get(), row, column), PQgetlength(r_.get(), row, column));
}

// A missing result is reported as a connection failure.
QByteArray Result::State() const {
    if (!r_)
        return QByteArrayLiteral("08006"); // the connection failed
    const char* s = PQresultErrorField(r_.get(), PG_DIAG_SQLSTATE);
    return s ? QByteArray(s) : QByteArray();
}

QString Result::Error() const {
    if (!r_)
        return QStringLiteral("нет связи с сервером");
    // The primary message alone is shown when the server sent one; otherwise the whole error
    // message is used.
    const char* primary = PQresultErrorField(r_.get(), PG_DIAG_MESSAGE_PRIMARY);
    return QString::fromUtf8(primary ? primary : PQresultErrorMessage(r_.get())).trimmed();
}

Connection Connection::Open(const std::vector<std::pair<QByteArray, QByteArray>>& keywords) {
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [k, v] : keywords) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    // PQconnectdbParams needs both arrays to end with a null entry. expand_dbname is 0, so no
    // value is read as a connection string.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    Connection c;
    c.c_.reset(PQconnectdbParams(keys.data(), values.data(), 0), &PQfinish);
    if (c.Ok())
        PQsetClientEncoding(c.c_.get(), "UTF8");
    return c;
}

QString Connection::Error() const {
    return c_ ? QString::fromUtf8(PQerrorMessage(c_.get())).trimmed()
              : QStringLiteral("нет связи с сервером");
}

Result Connection::Exec(const char* sql, const std::vector<Param>& params) {
    if (!c_)
        return Result();
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Param& p : params) {
        // A Param without a value is sent as SQL NULL. Types are left to the server to infer, and
        // every parameter and the result use text format (0).
        values.push_back(p ? p->constData() : nullptr);
        lengths.push_back(p ? int(p->size()) : 0);
        formats.push_back(0);
    }
    return Result(PQexecParams(c_.get(), sql, int(params.size()), nullptr, values.data(), lengths.data(),
                               formats.data(), 0));
}

bool Connection::Copy(const char* sql, const QByteArray& rows, QString* why) {
    // The statement must leave the connection in COPY_IN state, which Ok accepts. All rows go out
    // in one PQputCopyData call. If that fails, PQputCopyEnd passes an error text so the server
    // aborts the copy.
    const Result start = Exec(sql);
    if (!start.Ok()) {
        if (why)
            *why = start.Error();
        return false;
    }
    bool sent = PQputCopyData(c_.get(), rows.constData(), int(rows.size())) == 1;
    sent = PQputCopyEnd(c_.get(), sent ? nullptr : "не отправлено") == 1 && sent;
    bool ok = sent;
    QString error = sent ? QString() : Error();
    // Every pending result is read and freed before the connection can take another statement. The
    // first error seen is the one reported.
    while (PGresult* r = PQgetResult(c_.get())) {
        const Result end(r);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ok = false;
            if (error.isEmpty())
                error = end.Error();
        }
    }
    if (!ok && why)
        *why = error.isEmpty() ? Error() : error;
    return ok;
}

void Connection::Cancel() {
    if (!c_)
        return;
    if (PGcancel* cancel = PQgetCancel(c_.get())) {
        char buffer[256];
        // The error text that PQcancel writes into the buffer is not used.
        PQcancel(cancel, buffer, sizeof buffer);
        PQfreeCancel(cancel);
    }
}

void AppendCopyText(QByteArray& line, const QByteArray& value) {
    for (const char c : value) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

// Two backslashes are written because COPY's text form removes one, which leaves \x and hex digits
// for bytea input. For example, the bytes 0a 1b become \\x0a1b.
void AppendCopyBytes(QByteArray& line, const QByteArray& value) {
    line += "\\\\x";
    line += value.toHex();
}

QByteArray FromByteaText(const QByteArray& text) {
    // Text without the \x prefix is returned as it is.
    if (text.startsWith("\\x"))
        return QByteArray::fromHex(text.mid(2));
    return text;
}

} // namespace Pq
