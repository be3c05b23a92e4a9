#include "journal/journalwriter.h"
#include "journal/journalschema.h"
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

using Clock = std::chrono::steady_clock;

struct JournalWriter::Shared {
    std::mutex mutex;
    std::condition_variable wake;     // something was posted, or the writer is asked to stop
    std::condition_variable progress; // the writer committed, or ended
    std::deque<JournalItem> queue;
    // Work asked for and work done: the opening of the file, then every item (committed or dropped).
    std::uint64_t posted = 1, done = 0;
    bool stopping = false, stopped = false;
};

namespace {
void BindValues(Sql::Statement& s, int first, const HeldRow::Values& held) {
    for (int i = 0; i < HeldRow::Count; ++i)
        s.bindTenths(first + i, held[JournalSchema::ValueOrder[i]]);
}

// Everything the writer holds lives on its thread.
class Writer {
public:
    Writer(const QString& path, JournalWriter::Report report, JournalWriter::Timing timing)
        : path_(path), report_(std::move(report)), timing_(timing) {}

    void open(Moment started, int pageLimit) {
        JournalOpening opening = OpenJournalFile(db_, path_, started.toDateTime(), pageLimit);
        if (!opening.ready) {
            fail(opening.failure, opening.fault);
            return;
        }
        auto begin = db_.prepare("INSERT INTO session (started) VALUES (?)");
        begin.bind(1, started.seconds);
        if (!check(begin.step()))
            return;
        session_ = db_.lastInsertRowid();
        // Columns by name: a later version may add some.
        reading_ = db_.prepare(
            "INSERT INTO reading (session, n, t, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, point)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        record_ =
            db_.prepare("INSERT INTO record (session, n, download, address, minute, hour, year, month, day,"
                        " raw, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, point, t)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        if (!check(reading_.prepared()) || !check(record_.prepared()))
            return;
        report_({JournalWriter::Event::Kind::Opened, opening, session_, {}, {}});
    }

    bool working() const { return db_.isOpen() && !failed_; }

    void checkpointIfDue() {
        if (!working() || batch_ || !unsynced_ || Clock::now() < *checkpointDue())
            return;
        unsynced_.reset();
        check(db_.exec("PRAGMA wal_checkpoint(PASSIVE)"));
    }

    // What the thread waits for besides new items: the end of a batch's second, or a checkpoint.
    std::optional<Clock::time_point> nextDeadline() const {
        if (!working())
            return std::nullopt;
        return batch_ ? std::optional(batchDeadline()) : checkpointDue();
    }

    Clock::time_point batchDeadline() const {
        return batchStarted_ + std::chrono::milliseconds(timing_.batchMs);
    }

    void write(const JournalItem& item) {
        if (!working())
            return; // after a fault everything is dropped
        std::visit([this](const auto& x) { put(x); }, item);
    }

    void commitBatch() {
        if (!batch_ || !working())
            return;
        batch_ = false;
        if (check(db_.exec("COMMIT")))
            committed();
    }

    void close() {
        reading_ = {};
        record_ = {};
        db_.close(); // checkpoints the log into the file
    }

private:
    void put(const Reading& r) {
        commitBatch();
        reading_.bind(1, session_).bind(2, readings_).bind(3, r.at.seconds);
        BindValues(reading_, 4, r.held);
        reading_.bind(13, r.point);
        // Outside a transaction the insert is one of its own, committed when the step ends.
        const Sql::Result result = reading_.step();
        reading_.reset();
        if (check(result)) {
            ++readings_;
            committed();
        }
    }

    void put(const LoggerEntry& e) {
        if (!batch_) {
            if (!check(db_.exec("BEGIN IMMEDIATE")))
                return;
            batch_ = true;
            batchStarted_ = Clock::now();
        }
        record_.bind(1, session_).bind(2, records_).bind(3, e.download + 1).bind(4, e.address);
        record_.bind(5, e.minute).bind(6, e.hour).bind(7, e.year).bind(8, e.month).bind(9, e.day);
        record_.bindBlob(10, e.raw.data(), static_cast<int>(e.raw.size()));
        BindValues(record_, 11, e.held);
        record_.bind(20, e.point).bind(21, e.at.seconds);
        const Sql::Result result = record_.step();
        record_.reset();
        if (check(result))
            ++records_;
    }

    void put(const MeterIdentity& m) {
        commitBatch();
        auto s = db_.prepare("UPDATE session SET model = ?, config = ?, port = ? WHERE id = ?");
        s.bind(1, m.model).bind(2, m.config).bind(3, m.port).bind(4, session_);
        check(s.step());
    }

    void put(const PointName& p) {
        commitBatch();
        auto s = db_.prepare("INSERT OR REPLACE INTO point (session, n, number, description, height)"
                             " VALUES (?, ?, ?, ?, ?)");
        s.bind(1, session_).bind(2, p.n).bind(3, p.point.number).bind(4, p.point.description);
        s.bind(5, p.point.height);
        check(s.step());
    }

    void put(const PointChange& c) {
        commitBatch();
        auto s =
            db_.prepare("INSERT INTO point_change (session, n, t, point)"
                        " VALUES (?1, coalesce((SELECT max(n) + 1 FROM point_change WHERE session = ?1), 0),"
                        " ?2, ?3)");
        s.bind(1, session_).bind(2, c.at.seconds).bind(3, c.n);
        check(s.step());
    }

    void put(const PointAssignment& a) {
        commitBatch();
        auto s = db_.prepare(JournalSchema::InsertCorrection);
        JournalSchema::BindCorrection(s, session_, a, a.point);
        check(s.step());
    }

    void put(const MeasurementIdentity& i) {
        commitBatch();
        auto s = db_.prepare("UPDATE session SET organisation = ?, address = ?, workplace = ?,"
                             " workplace_number = ?, profession = ?, period = ?, outside_temperature = ?,"
                             " position = ?, measured_by = ?, serial_number = ?, certificate = ?,"
                             " verified_to = ?, method = ? WHERE id = ?");
        s.bind(1, i.organisation).bind(2, i.address).bind(3, i.workplace).bind(4, i.workplaceNumber);
        s.bind(5, i.profession).bind(6, i.period).bind(7, i.outsideTemperature).bind(8, i.position);
        s.bind(9, i.measuredBy).bind(10, i.serialNumber).bind(11, i.certificate);
        s.bind(12, i.verifiedTo.isValid() ? i.verifiedTo.toString(Qt::ISODate) : QString());
        s.bind(13, i.method).bind(14, session_);
        check(s.step());
    }

    void put(const SessionEnd& end) {
        commitBatch();
        auto s = db_.prepare("UPDATE session SET ended = ?, clean = 1 WHERE id = ?");
        s.bind(1, end.ended.seconds).bind(2, session_);
        check(s.step());
    }

    // A checkpoint copies the log into the file and syncs both: what was committed is then safe from a power
    // cut too. Due CheckpointSeconds after the first commit that is not yet synced, whether more come or not.
    void committed() {
        if (!unsynced_)
            unsynced_ = Clock::now();
    }
    std::optional<Clock::time_point> checkpointDue() const {
        if (!unsynced_)
            return std::nullopt;
        return *unsynced_ + std::chrono::milliseconds(timing_.checkpointMs);
    }
    // A failed step stops the journal: the open batch is rolled back (its records were not yet committed)
    // and the fault is told once.
    bool check(const Sql::Result& r) {
        if (r.ok())
            return true;
        if (batch_)
            db_.exec("ROLLBACK");
        batch_ = false;
        fail(JournalFaultText(path_, r), r.fault());
        return false;
    }

    void fail(const QString& text, Sql::Fault fault) {
        if (failed_)
            return;
        failed_ = true;
        report_({JournalWriter::Event::Kind::Failed, {}, session_, text, fault});
    }

    QString path_;
    JournalWriter::Report report_;
    JournalWriter::Timing timing_;
    Sql::Connection db_;
    Sql::Statement reading_, record_;
    std::int64_t session_ = 0, readings_ = 0, records_ = 0;
    bool batch_ = false, failed_ = false;
    Clock::time_point batchStarted_;
    std::optional<Clock::time_point> unsynced_; // the first commit since the last checkpoint
};

void Run(const std::shared_ptr<JournalWriter::Shared>& shared, const QString& path, Moment started,
         int pageLimit, const JournalWriter::Report& report, JournalWriter::Timing timing) {
    Writer writer(path, report, timing);
    writer.open(started, pageLimit);
    auto& s = *shared;
    {
        std::lock_guard lock(s.mutex);
        s.done = 1;
        s.progress.notify_all();
    }
    for (;;) {
        std::deque<JournalItem> items;
        {
            std::unique_lock lock(s.mutex);
            const auto ready = [&] { return !s.queue.empty() || s.stopping; };
            if (const auto deadline = writer.nextDeadline())
                s.wake.wait_until(lock, *deadline, ready);
            else
                s.wake.wait(lock, ready);
            items.swap(s.queue);
        }
        for (const JournalItem& item : items)
            writer.write(item);
        std::unique_lock lock(s.mutex);
        // A download's records wait for more while the queue still has some, for a second at most.
        if (s.queue.empty() || s.stopping || Clock::now() >= writer.batchDeadline()) {
            lock.unlock();
            writer.commitBatch();
            writer.checkpointIfDue();
            lock.lock();
        }
        s.done += items.size();
        if (s.stopping && s.queue.empty()) {
            lock.unlock();
            writer.close();
            lock.lock();
            s.stopped = true;
            s.progress.notify_all();
            return;
        }
        s.progress.notify_all();
    }
}
} // namespace

JournalWriter::JournalWriter(const QString& path, Moment started, Report report, int pageLimit, Timing timing)
    : shared_(std::make_shared<Shared>()) {
    // The thread keeps the shared state alive: a writer left behind at the end never touches freed memory.
    thread_.reset(QThread::create([shared = shared_, path, started, pageLimit, report = std::move(report),
                                   timing] { Run(shared, path, started, pageLimit, report, timing); }));
    thread_->setObjectName(QStringLiteral("journal"));
    thread_->start();
}

JournalWriter::~JournalWriter() {
    Stop(StopWaitMs);
}

void JournalWriter::Post(JournalItem item) {
    std::lock_guard lock(shared_->mutex);
    shared_->queue.push_back(std::move(item));
    ++shared_->posted;
    shared_->wake.notify_one();
}

bool JournalWriter::WaitWritten(int timeoutMs) const {
    std::unique_lock lock(shared_->mutex);
    const std::uint64_t target = shared_->posted;
    return shared_->progress.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return shared_->stopped || shared_->done >= target; });
}

bool JournalWriter::Stop(int timeoutMs) {
    if (!thread_)
        return true;
    bool ended;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->stopping = true;
        shared_->wake.notify_one();
        ended = shared_->progress.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                           [&] { return shared_->stopped; });
    }
    if (ended)
        thread_->wait();
    else
        (void)thread_.release(); // left to end with the process; its committed transactions are safe
    thread_.reset();
    return ended;
}
