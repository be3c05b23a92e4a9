#include "link/linkowner.h"
#include "link/unitcomport.h"

LinkOwner::LinkOwner(LinkState& link, QObject* parent)
    : QObject(parent), link_(link), thread_(QThread::create([this] { run(); })) {
    thread_->setObjectName(QStringLiteral("link"));
    thread_->start();
}

LinkOwner::~LinkOwner() {
    Shutdown();
}

void LinkOwner::enqueue(std::function<void(LinkState&)> job) {
    if (stopping_)
        return;
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void LinkOwner::run() {
    for (;;) {
        std::function<void(LinkState&)> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return; // what waits is dropped: nothing is answered after the end of the run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            link_.LastHeard = Heard::Nothing; // a job that does not reach the meter tells nothing
            job(link_);
            tellHeard();
        } catch (...) {
            // Nothing may be shown from this thread: the failure goes to the window's thread, where
            // it leaves the delivery as any failing handler would, and the exchange counts as ended.
            deliver([failure = std::current_exception()] { std::rethrow_exception(failure); });
        }
    }
}

void LinkOwner::deliver(std::function<void()> f) {
    QMetaObject::invokeMethod(
        this,
        [this, f = std::move(f)] {
            if (stopping_)
                return;
            // The exchange has ended whether or not its result's handler throws; counted on, it would
            // hold every later tick for good.
            try {
                if (f)
                    f();
            } catch (...) {
                finished();
                throw;
            }
            finished();
        },
        Qt::QueuedConnection);
}

void LinkOwner::tellHeard() {
    const Heard heard = link_.LastHeard;
    if (heard == Heard::Nothing || (heard == Heard::Silent) == silent_)
        return;
    silent_ = heard == Heard::Silent;
    QMetaObject::invokeMethod(
        this,
        [this, silent = silent_] {
            if (stopping_)
                return;
            if (silent)
                emit MeterSilent();
            else
                emit MeterAnswered();
        },
        Qt::QueuedConnection);
}

void LinkOwner::finished() {
    if (--pending_ == 0)
        emit Idle();
}

void LinkOwner::Post(QPointer<QObject> guard, std::function<void()> f) {
    QMetaObject::invokeMethod(
        this,
        [this, guard, f = std::move(f)] {
            if (!stopping_ && guard)
                f();
        },
        Qt::QueuedConnection);
}

void LinkOwner::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_.exchange(true))
            return;
    }
    link_.Aborted = true;
    wake_.notify_all();
    thread_->wait();
    pending_ = 0;
}

bool LinkOwner::IsDeviceFound() const {
    return link_.IsDeviceFound();
}

QString LinkOwner::PortName() const {
    const FoundPort found = link_.Found();
    return found.number > 0 ? QStringLiteral("COM%1").arg(found.number) : QString();
}

QString LinkOwner::PortDisplayName() const {
    return link_.Found().displayName;
}

QString LinkOwner::PortSystemName() const {
    return link_.Found().systemName;
}
