#include "session/sessiontasks.h"
#include "session/measurementrun.h"
#include <QElapsedTimer>
#include <condition_variable>
#include <deque>
#include <mutex>

struct SessionTasks::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void(SessionStore&)>> queue;
    std::size_t open = 0; // tasks asked for and not yet answered
    bool stopping = false;
    std::atomic<bool> cancel{false};
};

namespace {
void Run(SessionTasks::Shared& s, const SessionStoreFactory& store) {
    const std::unique_ptr<SessionStore> reader = store();
    reader->CancelWhen(&s.cancel);
    for (;;) {
        std::function<void(SessionStore&)> task;
        {
            std::unique_lock lock(s.mutex);
            s.wake.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
            if (s.stopping)
                return;
            task = std::move(s.queue.front());
            s.queue.pop_front();
        }
        task(*reader);
    }
}

// Hands a call to the object's thread, where it runs unless the object has gone by then.
template <class F> void Answer(QObject* to, F&& call) {
    QMetaObject::invokeMethod(to, std::forward<F>(call), Qt::QueuedConnection);
}
} // namespace

SessionTasks::SessionTasks(SessionStoreFactory store, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {
    thread_.reset(QThread::create([shared = shared_, store = std::move(store)] { Run(*shared, store); }));
    thread_->setObjectName(QStringLiteral("journal reader"));
    thread_->start();
}

SessionTasks::~SessionTasks() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->cancel = true;
        shared_->wake.notify_one();
    }
    thread_->wait();
}

void SessionTasks::finished() {
    std::lock_guard lock(shared_->mutex);
    --shared_->open;
}

bool SessionTasks::Busy() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->open > 0;
}

void SessionTasks::Load(std::int64_t session, std::function<void(std::size_t rows)> progress,
                        std::function<void(const MeasurementRun& run)> prepare, Loaded done) {
    QThread* const home = thread();
    std::lock_guard lock(shared_->mutex);
    ++shared_->open;
    shared_->queue.push_back([this, home, session, progress = std::move(progress),
                              prepare = std::move(prepare), done = std::move(done)](SessionStore& reader) {
        auto run = std::make_shared<std::unique_ptr<MeasurementRun>>(std::make_unique<MeasurementRun>());
        QElapsedTimer told;
        told.start();
        const StoreResult r = reader.Load(session, **run, [&](std::size_t rows) {
            if (told.elapsed() >= 100) { // a few times a second is enough for the eye
                told.restart();
                Answer(this, [progress, rows] { progress(rows); });
            }
            return !shared_->cancel.load();
        });
        if (r.ok() && prepare)
            prepare(**run);
        // The run was made here; the window's thread owns it from now on.
        for (QObject* o : {static_cast<QObject*>(run->get()), static_cast<QObject*>(&(*run)->live()),
                           static_cast<QObject*>(&(*run)->logger())})
            o->moveToThread(home);
        Answer(this, [this, run, r, done] {
            finished();
            done(std::move(*run), r);
        });
    });
    shared_->wake.notify_one();
}

void SessionTasks::Dispose(std::unique_ptr<MeasurementRun> run) {
    if (!run)
        return;
    for (QObject* o : {static_cast<QObject*>(run.get()), static_cast<QObject*>(&run->live()),
                       static_cast<QObject*>(&run->logger())})
        o->moveToThread(thread_.get());
    std::lock_guard lock(shared_->mutex);
    shared_->queue.push_back(
        [gone = std::shared_ptr<MeasurementRun>(std::move(run))](SessionStore&) mutable { gone.reset(); });
    shared_->wake.notify_one();
}

void SessionTasks::Delete(std::int64_t session, std::function<void(const StoreResult& result)> deleted,
                          std::function<void()> reclaimed) {
    std::lock_guard lock(shared_->mutex);
    ++shared_->open;
    shared_->queue.push_back([this, session, deleted = std::move(deleted),
                              reclaimed = std::move(reclaimed)](SessionStore& reader) {
        const StoreResult r = reader.Delete(session);
        Answer(this, [deleted, r] { deleted(r); });
        if (r.ok())
            reader.ReclaimSpace();
        Answer(this, [this, reclaimed] {
            finished();
            reclaimed();
        });
    });
    shared_->wake.notify_one();
}
