#pragma once
#include "journal/sqlite.h"
#include "server/pq.h"
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

// What one pass of sending found and did.
struct SyncReport {
    int sessionsSent = 0;  // sessions that had something new for the server
    std::int64_t rows = 0; // readings and records sent
    int protocolsSent = 0;
    int waiting = 0; // sessions or protocols still waiting (live, or stopped by a fault)
    QString problem; // the first fault, for the user; empty when none
};

// Sends what the journal at journalPath holds and the laboratory's server does not: sessions with their
// readings, records, points, spans and corrections of facts, the register of customers and workplaces,
// and the protocols; keeps this computer's block of protocol numbers filled and reports what it used.
// Safe to repeat and to cut short at any point: every session and protocol goes under its UUID, rows go in
// chunks each committed whole and counted from what the server holds, so a pass after a lost connection
// goes on where the last stopped and never adds a row twice. Nothing on the server is ever deleted.
class ServerSync {
public:
    explicit ServerSync(const QString& journalPath) : path_(journalPath) {}

    // Rows per chunk: each is one transaction on the server.
    static constexpr int ChunkRows = 20000;
    // Numbers this computer keeps in hand for its time offline, per year, and the size of a block.
    static constexpr int KeepNumbers = 5;
    static constexpr int BlockSize = 20;

    // One pass over db (connected, of this register's version). Stops early once *cancel is set; progress
    // is told the rows sent so far.
    SyncReport Pass(Pq::Connection& db, const std::atomic<bool>* cancel = nullptr,
                    const std::function<void(std::int64_t rows)>& progress = {});
    // This computer's UUID in the register (made and kept in the journal the first time); empty when the
    // journal cannot be opened.
    QString LaptopId(QString* why = nullptr);

private:
    bool openJournal(QString* why);
    bool sendSession(Pq::Connection& db, std::int64_t id, SyncReport& report, const std::atomic<bool>* cancel,
                     const std::function<void(std::int64_t)>& progress);
    bool sendRows(Pq::Connection& db, const char* table, std::int64_t session, const QString& uuid,
                  std::int64_t& sent, QString* why, const std::atomic<bool>* cancel,
                  const std::function<void(std::int64_t)>& progress, std::int64_t& total);
    bool sendRegister(Pq::Connection& db, QString* why);
    bool takeRegister(Pq::Connection& db, QString* why);
    void sendProtocols(Pq::Connection& db, SyncReport& report);
    bool keepBlocks(Pq::Connection& db, QString* why);
    QString uuidOf(const char* table, const char* key, const QString& value);

    QString path_;
    QString laptop_;
    Sql::Connection j_;
};

// A value of the journal as libpq takes it in a statement's text form.
Pq::Param ParamOf(const Sql::Statement& s, int column);
