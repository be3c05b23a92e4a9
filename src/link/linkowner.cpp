#include "linkowner.h"
#include "unitcomport.h"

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
            job(link_);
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
    return link_.IsDeviceFound() ? link_.PortName : QString();
}

QString LinkOwner::PortDisplayName() const {
    return link_.IsDeviceFound() ? link_.Ports().displayName(link_.PortNumber) : QString();
}

QString LinkOwner::PortSystemName() const {
    return link_.IsDeviceFound() ? link_.Ports().systemName(link_.PortNumber) : QString();
}
