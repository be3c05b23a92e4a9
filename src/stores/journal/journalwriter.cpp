#include "journal/journalwriter.h"
#include "journal/sessionwriter.h"
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

using Clock = std::chrono::steady_clock;

struct JournalWriter::Shared {
    std::mutex mutex;
    std::condition_variable wake;     // something was posted, or the writer is asked to stop
    std::condition_variable progress; // the writer committed, was held, or ended
    std::deque<JournalItem> queue;
    // Work asked for and work done: the opening of the file, then every item (committed or dropped).
    std::uint64_t posted = 1, done = 0;
    std::size_t kept = 0;  // items taken from the queue and not yet committed
    std::size_t limit = 0; // what Offer takes while held: timing.heldItems
    bool held = false, stopping = false, stopped = false;
    std::optional<std::uint64_t> tellAt; // TellWhenWritten: Written once done reaches it
};

namespace {
using Outcome = SessionWriter::Outcome;

// The writer's thread: takes what was posted, writes it, and waits out a fault that can pass.
class Loop {
public:
    Loop(JournalWriter::Shared& shared, const QString& path, Moment started, JournalWriter::Report report,
         JournalTiming timing)
        : s_(shared), writer_(path, started, timing), report_(std::move(report)), timing_(timing) {}

    void run() {
        for (;;) {
            bool stopping, queueEmpty;
            std::deque<JournalItem> posted;
            {
                std::unique_lock lock(s_.mutex);
                const auto ready = [&] {
                    return s_.stopping || ((!s_.queue.empty() || s_.tellAt) && !held_);
                };
                if (const auto deadline = nextDeadline())
                    s_.wake.wait_until(lock, *deadline, ready);
                else
                    s_.wake.wait(lock, ready);
                posted.swap(s_.queue); // the window never waits for the writer to take them
                s_.kept += posted.size();
                stopping = s_.stopping;
            }
            writer_.add(std::move(posted));
            step(stopping);
            bool written = false;
            {
                std::lock_guard lock(s_.mutex);
                s_.done += writer_.takeCommitted() + std::exchange(dropped_, 0);
                s_.kept = writer_.waiting();
                s_.held = held_;
                queueEmpty = s_.queue.empty();
                if (s_.tellAt && s_.done >= *s_.tellAt && !held_) {
                    s_.tellAt.reset();
                    written = !failed_;
                }
                if (stopping && queueEmpty) {
                    writer_.close();
                    s_.stopped = true;
                    s_.progress.notify_all();
                    return;
                }
                s_.progress.notify_all();
            }
            if (written)
                report(JournalWriter::Event::Kind::Written);
        }
    }

private:
    std::optional<Clock::time_point> nextDeadline() const {
        if (failed_)
            return std::nullopt;
        if (held_ || !writer_.opened())
            return retryAt_;
        if (writer_.batchOpen())
            return writer_.batchDeadline();
        return writer_.checkpointDue();
    }

    void step(bool stopping) {
        if (failed_) {
            dropped_ += writer_.dropAll();
            return;
        }
        // Held: the next try when its time has come, and at once when the run ends.
        if (held_ && !stopping && Clock::now() < retryAt_)
            return;
        Outcome o;
        if (!writer_.opened()) {
            JournalOpening how;
            o = writer_.open(how);
            if (o.ok()) {
                report(JournalWriter::Event::Kind::Opened, {}, {}, how);
                ++dropped_; // the opening is done
            }
        }
        // A download's records wait for more while the queue still has some, for a second at most; the
        // writing stops for the commit when the second is up.
        while (o.ok()) {
            o = writer_.write();
            if (writer_.takeBegun())
                report(JournalWriter::Event::Kind::Began);
            const bool timeUp = writer_.batchOpen() && Clock::now() >= writer_.batchDeadline();
            if (o.ok() && writer_.batchOpen() &&
                (timeUp || stopping || (writer_.allInBatch() && queueEmpty())))
                o = writer_.commitBatch();
            if (!timeUp)
                break;
        }
        if (o.ok())
            o = writer_.checkpointIfDue();
        if (o.ok()) {
            if (std::exchange(held_, false))
                report(JournalWriter::Event::Kind::Resumed);
            return;
        }
        if (Sql::MayPass(o.fault)) {
            pause_ = held_ ? std::min(2 * pause_, timing_.retryMaxMs) : timing_.retryMs;
            retryAt_ = Clock::now() + std::chrono::milliseconds(pause_);
            if (!std::exchange(held_, true))
                report(JournalWriter::Event::Kind::Held, o.text, o.fault);
            return;
        }
        failed_ = true;
        held_ = false;
        if (!writer_.opened())
            ++dropped_; // the opening, which will not be
        dropped_ += writer_.dropAll();
        report(JournalWriter::Event::Kind::Failed, o.text, o.fault);
    }

    void report(JournalWriter::Event::Kind kind, const QString& text = {}, Sql::Fault fault = {},
                const JournalOpening& how = {}) {
        report_(
            {kind, how, writer_.session(), text, fault, writer_.readingsWritten(), writer_.recordsWritten()});
    }

    bool queueEmpty() const {
        std::lock_guard lock(s_.mutex);
        return s_.queue.empty();
    }

    JournalWriter::Shared& s_;
    SessionWriter writer_;
    JournalWriter::Report report_;
    JournalTiming timing_;
    bool held_ = false, failed_ = false;
    int pause_ = 0;
    Clock::time_point retryAt_ = Clock::now();
    std::size_t dropped_ = 0; // work done without a commit: the opening, items let go after a fault
};
} // namespace

JournalWriter::JournalWriter(const QString& path, Moment started, Report report, Timing timing)
    : shared_(std::make_shared<Shared>()) {
    shared_->limit = timing.heldItems;
    // The thread keeps the shared state alive: a writer left behind at the end never touches freed memory.
    thread_.reset(QThread::create([shared = shared_, path, started, report = std::move(report), timing] {
        Loop(*shared, path, started, report, timing).run();
    }));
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

bool JournalWriter::Offer(JournalItem item) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->held && shared_->kept + shared_->queue.size() >= shared_->limit)
            return false;
    }
    Post(std::move(item));
    return true;
}

void JournalWriter::TellWhenWritten() {
    std::lock_guard lock(shared_->mutex);
    shared_->tellAt = shared_->posted;
    shared_->wake.notify_one();
}

std::size_t JournalWriter::Room() const {
    std::lock_guard lock(shared_->mutex);
    const std::size_t waiting = shared_->kept + shared_->queue.size();
    return waiting < shared_->limit ? shared_->limit - waiting : 0;
}

bool JournalWriter::WaitWritten(int timeoutMs) const {
    std::unique_lock lock(shared_->mutex);
    const std::uint64_t target = shared_->posted;
    shared_->progress.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return shared_->stopped || shared_->done >= target || shared_->held; });
    return shared_->done >= target;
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
