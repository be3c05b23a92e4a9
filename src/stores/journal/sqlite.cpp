#include "journal/sqlite.h"
#include <QByteArray>
#include <QUrl>
#include <cmath>
#include <sqlite3.h>

namespace Sql {

Fault FaultOf(int code) {
    switch (code & 0xFF) { // the primary code: SQLITE_IOERR_WRITE is an SQLITE_IOERR
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return Fault::None;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Fault::Damaged;
    case SQLITE_FULL:
        return Fault::Full;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Fault::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fault::Busy;
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
        return Fault::Io;
    default:
        return Fault::Other;
    }
}

bool MayPass(Fault fault) {
    return fault == Fault::Full || fault == Fault::Busy || fault == Fault::Io;
}

bool Result::ok() const {
    return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE;
}

namespace {
Result resultOf(sqlite3* db, int code) {
    Result r{code, {}};
    if (!r.ok())
        r.message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return r;
}
} // namespace

Statement::Statement(sqlite3* db, const char* sql) {
    prepared_ = resultOf(db, sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr));
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        prepared_ = other.prepared_;
    }
    return *this;
}

// A failed bind shows again at the step (SQLITE_RANGE, SQLITE_NOMEM), so its code is not kept here.
Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

Statement& Statement::bindBlob(int index, const void* data, int size) {
    sqlite3_bind_blob(stmt_, index, data, size, SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindTenths(int index, double value) {
    const double tenths = std::nearbyint(value / 0.1); // ties to even, as every shown value is rounded
    if (std::isnan(tenths))
        return bindNull(index);
    if (std::fabs(tenths) < 9007199254740992.0) // 2^53: every whole number below is exact
        return bind(index, static_cast<std::int64_t>(tenths));
    sqlite3_bind_double(stmt_, index, tenths);
    return *this;
}

Statement& Statement::bindReal(int index, double value) {
    if (std::isnan(value))
        return bindNull(index);
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0)
        return bind(index, static_cast<std::int64_t>(value));
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

Result Statement::step() {
    if (!stmt_)
        return prepared_.ok() ? Result{SQLITE_MISUSE, QStringLiteral("no statement")} : prepared_;
    return resultOf(sqlite3_db_handle(stmt_), sqlite3_step(stmt_));
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columns() const {
    return sqlite3_column_count(stmt_);
}
std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}
double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}
int Statement::type(int column) const {
    return sqlite3_column_type(stmt_, column);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
QString Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column)) : QString();
}
QByteArray Statement::blob(int column) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return p ? QByteArray(p, sqlite3_column_bytes(stmt_, column)) : QByteArray();
}

Connection::~Connection() {
    close();
}

Result Connection::open(const QString& path, Mode mode) {
    close();
    int flags = SQLITE_OPEN_NOMUTEX;
    QByteArray name = path.toUtf8();
    switch (mode) {
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::Immutable: // only a URI can say so
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
        break;
    }
    const int code = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    Result r = resultOf(db_, code);
    if (!r.ok()) {
        close();
        return r;
    }
    sqlite3_extended_result_codes(db_, 1);
    applyCancel();
    return r;
}

void Connection::close() {
    // Every statement is finalised by its owner before; close_v2 would otherwise defer.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

Result Connection::exec(const char* sql) {
    return resultOf(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

std::optional<std::int64_t> Connection::integer(const char* sql, Result* result) {
    Statement s(db_, sql);
    const Result r = s.step();
    if (result)
        *result = r;
    if (r.code != SQLITE_ROW)
        return std::nullopt;
    return s.integer(0);
}

std::optional<QString> Connection::text(const char* sql, Result* result) {
    Statement s(db_, sql);
    const Result r = s.step();
    if (result)
        *result = r;
    if (r.code != SQLITE_ROW)
        return std::nullopt;
    return s.text(0);
}

std::int64_t Connection::lastInsertRowid() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Connection::changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

bool Connection::autocommit() const {
    return !db_ || sqlite3_get_autocommit(db_) != 0;
}

void Connection::cancelWhen(const std::atomic<bool>* flag) {
    cancel_ = flag;
    applyCancel();
}

void Connection::applyCancel() {
    if (!db_)
        return;
    // Asked every thousand steps of the virtual machine: well under a millisecond.
    sqlite3_progress_handler(
        db_, cancel_ ? 1000 : 0,
        [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
        const_cast<std::atomic<bool>*>(cancel_));
}

Result Connection::last() const {
    return resultOf(db_, db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE);
}

} // namespace Sql
