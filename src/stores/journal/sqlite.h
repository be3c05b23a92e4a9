#pragma once
#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// The few pieces of the sqlite3 C library the journal needs, each step's result kept: a connection, a
// prepared statement, and what a failed step means for the file.
namespace Sql {

// What went wrong, as far as the user must be told: the file is damaged (set it aside, start anew), the
// disk is full, the file or its folder cannot be written, another program holds the file locked, the disk
// failed a read or write, or something else.
enum class Fault { None, Damaged, Full, ReadOnly, Busy, Io, Other };
Fault FaultOf(int code);
// A fault that can pass while the program runs: space freed, a lock let go, a disk that answers again. A
// file or folder that cannot be written does not: rights are not given back to a running program, and
// trying again for ever only hides that nothing is kept.
bool MayPass(Fault fault);

// The outcome of a step: SQLITE_OK, SQLITE_ROW or SQLITE_DONE count as success.
struct Result {
    int code = 0;
    QString message; // the library's text, for the user's message
    bool ok() const;
    Fault fault() const { return FaultOf(code); }
};

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(Statement&& other) noexcept
        : stmt_(std::exchange(other.stmt_, nullptr)), prepared_(other.prepared_) {}
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // How preparing went (a damaged schema shows here first).
    const Result& prepared() const { return prepared_; }
    bool valid() const { return stmt_ != nullptr; }

    // Parameters count from 1, as in SQL.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, const QString& text);
    Statement& bindNull(int index);
    Statement& bindBlob(int index, const void* data, int size);
    // A displayed value in tenths: a whole number where it fits, the rounded double where it does not
    // (infinity, or beyond 2^53 tenths), NULL where it is no number.
    Statement& bindTenths(int index, double value);
    // A number as it is: a whole one that fits as an integer (as the journal keeps its values), any other
    // as a real number, NaN as NULL.
    Statement& bindReal(int index, double value);

    // One step; SQLITE_ROW while rows come, SQLITE_DONE at the end. Reset before the statement runs again.
    Result step();
    void reset();

    int columns() const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;
    // The storage class of a column's value: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL.
    int type(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    Result prepared_;
};

class Connection {
public:
    // ReadOnly reads a file that others may write; Immutable reads one that nobody can change now (a
    // folder that cannot be written, where the file's lock and index cannot be made).
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly, Immutable };
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Result open(const QString& path, Mode mode);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    // Runs statements that return no rows (or whose rows do not matter), one after the other.
    Result exec(const char* sql);
    // The first column of the first row of a query, as a whole number or a text.
    std::optional<std::int64_t> integer(const char* sql, Result* result = nullptr);
    std::optional<QString> text(const char* sql, Result* result = nullptr);
    Statement prepare(const char* sql) { return Statement(db_, sql); }
    std::int64_t lastInsertRowid() const;
    // Rows changed by the last statement.
    int changes() const;
    // No transaction is open (each statement commits on its own).
    bool autocommit() const;
    // A statement of this connection ends early (SQLITE_INTERRUPT) once *flag is set, which any thread may
    // do; null: never. Kept across opens.
    void cancelWhen(const std::atomic<bool>* flag);
    // The last error of this connection.
    Result last() const;

private:
    void applyCancel();

    sqlite3* db_ = nullptr;
    const std::atomic<bool>* cancel_ = nullptr;
};

} // namespace Sql
