#include "journal/sessionwriter.h"
#include "journal/journalschema.h"
#include <iterator>
#include <sqlite3.h>

namespace {
void BindValues(Sql::Statement& s, int first, const HeldRow::Values& held) {
    for (int i = 0; i < HeldRow::Count; ++i)
        s.bindTenths(first + i, held[JournalSchema::ValueOrder[i]]);
}
} // namespace

SessionWriter::SessionWriter(const QString& path, Moment started, JournalTiming timing)
    : path_(path), started_(started), timing_(timing) {}

SessionWriter::Outcome SessionWriter::open(JournalOpening& how) {
    if (!db_.isOpen()) {
        opening_ = OpenJournalFile(db_, path_, started_.toDateTime());
        if (!opening_.ready)
            return {opening_.fault, opening_.failure};
    }
    // The file stays open for the next try: opening it afresh reads it whole again.
    const SessionBegun begun = BeginSession(db_, path_, started_, lock_);
    if (!begun.result.ok())
        return {begun.result.fault(), JournalFaultText(path_, begun.result)};
    session_ = begun.session;
    how = opening_;
    how.unfinished = begun.unfinished;
    how.interrupted = begun.interrupted;
    // Columns by name: a later version may add some. A row that went in before a fault is replaced by the
    // same row when it is written again.
    reading_ = db_.prepare("INSERT OR REPLACE INTO reading (session, n, t, rh, tv, tsh, tvt, ttr, trad, w, "
                           "thc, wbgt, point, since)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    record_ = db_.prepare(
        "INSERT OR REPLACE INTO record (session, n, download, address, minute, hour, year, month, day,"
        " raw, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, point, t)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const Sql::Statement* s : {&reading_, &record_})
        if (!s->prepared().ok())
            return fail(s->prepared());
    return {};
}

void SessionWriter::add(std::deque<JournalItem> items) {
    if (pending_.empty())
        pending_.swap(items);
    else
        std::move(items.begin(), items.end(), std::back_inserter(pending_));
}

SessionWriter::Outcome SessionWriter::write() {
    while (inBatch_ < pending_.size()) {
        if (const auto* record = std::get_if<LoggerEntry>(&pending_[inBatch_])) {
            if (batch_ && Clock::now() >= batchDeadline())
                return {};
            if (!batch_) {
                if (const Sql::Result r = db_.exec("BEGIN IMMEDIATE"); !r.ok())
                    return fail(r);
                batch_ = true;
                batchStarted_ = Clock::now();
                recordsAtBatch_ = records_;
            }
            if (const Sql::Result r = put(*record); !r.ok())
                return fail(r);
            ++inBatch_;
            continue;
        }
        if (Outcome o = commitBatch(); !o.ok())
            return o;
        const Sql::Result r = std::visit([this](const auto& x) { return put(x); }, pending_.front());
        if (!r.ok())
            return fail(r);
        readingsWritten_ += std::holds_alternative<Reading>(pending_.front()) ? 1 : 0;
        pending_.pop_front();
        ++committed_;
        committedNow();
    }
    return {};
}

SessionWriter::Outcome SessionWriter::commitBatch() {
    if (!batch_)
        return {};
    if (const Sql::Result r = db_.exec("COMMIT"); !r.ok())
        return fail(r);
    batch_ = false;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(inBatch_));
    recordsWritten_ += static_cast<std::int64_t>(inBatch_); // a batch holds records alone
    committed_ += std::exchange(inBatch_, 0);
    committedNow();
    return {};
}

std::optional<SessionWriter::Clock::time_point> SessionWriter::checkpointDue() const {
    if (!unsynced_)
        return std::nullopt;
    return *unsynced_ + std::chrono::milliseconds(timing_.checkpointMs);
}

SessionWriter::Outcome SessionWriter::checkpointIfDue() {
    if (batch_ || !checkpointDue() || Clock::now() < *checkpointDue())
        return {};
    const Sql::Result r = db_.exec("PRAGMA wal_checkpoint(PASSIVE)");
    if (r.ok())
        unsynced_.reset();
    else if (Sql::MayPass(r.fault()))
        unsynced_ = Clock::now(); // a full disk, say: tried again a checkpoint's time later
    else
        return fail(r);
    return {};
}

void SessionWriter::committedNow() {
    if (!unsynced_)
        unsynced_ = Clock::now();
}

std::size_t SessionWriter::dropAll() {
    const std::size_t n = pending_.size();
    pending_.clear();
    inBatch_ = 0;
    return n;
}

void SessionWriter::close() {
    if (batch_)
        commitBatch();
    reading_ = {};
    record_ = {};
    db_.close(); // checkpoints the log into the file
    lock_.Release(true);
}

// A failed step leaves nothing half done: the open batch is rolled back and its records wait again.
SessionWriter::Outcome SessionWriter::fail(const Sql::Result& r) {
    if (!db_.autocommit())
        db_.exec("ROLLBACK");
    if (std::exchange(batch_, false))
        records_ = recordsAtBatch_;
    inBatch_ = 0;
    return {r.fault() == Sql::Fault::None ? Sql::Fault::Other : r.fault(), JournalFaultText(path_, r)};
}

Sql::Result SessionWriter::put(const Reading& r) {
    reading_.bind(1, session_).bind(2, readings_).bind(3, r.at.seconds);
    BindValues(reading_, 4, r.held);
    reading_.bind(13, r.point);
    if (r.steadyMs != HeldRow::NoSteady) {
        firstSteady_ = firstSteady_.value_or(r.steadyMs);
        reading_.bind(14, r.steadyMs - *firstSteady_);
    }
    // Outside a transaction the insert is one of its own, committed when the step ends.
    const Sql::Result result = reading_.step();
    reading_.reset();
    if (result.ok())
        ++readings_;
    return result;
}

Sql::Result SessionWriter::put(const LoggerEntry& e) {
    record_.bind(1, session_).bind(2, records_).bind(3, e.download + 1).bind(4, e.address);
    record_.bind(5, e.minute()).bind(6, e.hour()).bind(7, e.year()).bind(8, e.month()).bind(9, e.day());
    record_.bindBlob(10, e.raw.data(), static_cast<int>(e.raw.size()));
    BindValues(record_, 11, e.held);
    record_.bind(20, e.point).bind(21, e.at.seconds);
    const Sql::Result result = record_.step();
    record_.reset();
    if (result.ok())
        ++records_;
    return result;
}

Sql::Result SessionWriter::put(const MeterIdentity& m) {
    auto s = db_.prepare("UPDATE session SET model = ?, config = ?, port = ? WHERE id = ?");
    s.bind(1, m.model).bind(2, m.config).bind(3, m.port).bind(4, session_);
    return s.step();
}

Sql::Result SessionWriter::put(const PointName& p) {
    auto s = db_.prepare("INSERT OR REPLACE INTO point (session, n, number, description, height)"
                         " VALUES (?, ?, ?, ?, ?)");
    s.bind(1, session_).bind(2, p.n).bind(3, p.point.number).bind(4, p.point.description);
    s.bind(5, p.point.height);
    return s.step();
}

Sql::Result SessionWriter::put(const FactsChange& c) {
    const SessionFacts& f = c.facts;
    auto s = db_.prepare((std::string("UPDATE session SET (") + JournalSchema::FactColumns +
                          ") = (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) WHERE id = ?")
                             .c_str());
    JournalSchema::BindFacts(s, f);
    s.bind(24, session_);
    Sql::Result r = s.step();
    if (!r.ok() || !c.correction)
        return r;
    auto log = db_.prepare(JournalSchema::InsertFactCorrection);
    for (const SessionFacts::Change& change : SessionFacts::Differences(c.before, c.facts)) {
        JournalSchema::BindFactCorrection(log, session_, change, *c.correction);
        if (r = log.step(); !r.ok())
            return r;
        log.reset();
    }
    return r;
}

Sql::Result SessionWriter::put(const SessionBegin& b) {
    auto end = db_.prepare("UPDATE session SET ended = ?, clean = 1, length = ? WHERE id = ?");
    end.bind(1, b.ended.seconds).bind(2, b.lengthSeconds).bind(3, session_);
    if (const Sql::Result r = end.step(); !r.ok())
        return r;
    lock_.Release(true);
    const SessionBegun begun = BeginSession(db_, path_, b.started, lock_);
    if (!begun.result.ok())
        return begun.result;
    session_ = begun.session;
    readings_ = records_ = recordsAtBatch_ = 0;
    firstSteady_.reset();
    begun_ = true;
    return {};
}

Sql::Result SessionWriter::put(const SessionEnd& end) {
    auto s = db_.prepare("UPDATE session SET ended = ?, clean = 1, length = ? WHERE id = ?");
    s.bind(1, end.ended.seconds).bind(2, end.lengthSeconds).bind(3, session_);
    return s.step();
}

Sql::Result SessionWriter::put(const PointChange& c) {
    auto s = db_.prepare("INSERT INTO point_change (session, n, t, point)"
                         " VALUES (?1, coalesce((SELECT max(n) + 1 FROM point_change WHERE session = ?1), 0), ?2,"
                         " ?3)");
    s.bind(1, session_).bind(2, c.at.seconds).bind(3, c.n);
    return s.step();
}

Sql::Result SessionWriter::put(const PointAssignment& a) {
    auto s = db_.prepare(JournalSchema::InsertCorrection);
    JournalSchema::BindCorrection(s, session_, a, a.point);
    return s.step();
}
