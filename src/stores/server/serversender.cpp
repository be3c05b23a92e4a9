/*
 * Runs sending passes to the laboratory's server on a worker object living on a thread of its own.
 * The constructor starts that thread and queues Start, which arms a one-minute timer and runs a
 * first pass; SendNow and SetServer queue further passes. Each pass copies the access under the
 * mutex, reuses or remakes the connection, and tells its progress and outcome through
 * StateChanged. down_ and cancel_ are atomics written from both threads, and Shutdown, also run by
 * the destructor, stops the worker before the thread quits.
 */
#include "server/serversender.h"

ServerSender::ServerSender(const QString& journalPath, QObject* parent) : QObject(parent) {
    // SenderState crosses threads in a signal's argument, so it must be a registered meta type.
    qRegisterMetaType<SenderState>();
    worker_ = new SenderWorker(*this, journalPath);
    worker_->moveToThread(&thread_);
    // The worker is deleted on its own thread once that thread finishes, not by the owner.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("server sender"));
    thread_.start();
    QMetaObject::invokeMethod(worker_, &SenderWorker::Start, Qt::QueuedConnection);
}

ServerSender::~ServerSender() {
    Shutdown();
}

void ServerSender::Shutdown() {
    if (!thread_.isRunning())
        return;
    // Set before the blocking call so that a pass in progress returns at its next check instead of
    // holding Stop back.
    cancel_ = true;
    // Blocking, so the timer and the connection are gone on the worker's thread before quit, and
    // no timeout can start another pass.
    QMetaObject::invokeMethod(worker_, &SenderWorker::Stop, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void ServerSender::SetServer(const ServerAccess& access) {
    {
        const std::lock_guard lock(mutex_);
        access_ = access;
    }
    // Another server drops the note that the previous one was down; the pass queued next finds out
    // afresh.
    down_ = false;
    SendNow();
}

ServerAccess ServerSender::Access() const {
    const std::lock_guard lock(mutex_);
    ServerAccess a = access_;
    a.knownDown = down_;
    return a;
}

void ServerSender::SendNow() {
    if (thread_.isRunning())
        QMetaObject::invokeMethod(worker_, &SenderWorker::Pass, Qt::QueuedConnection);
}

void SenderWorker::Start() {
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(60 * 1000);
    connect(timer_.get(), &QTimer::timeout, this, &SenderWorker::Pass);
    timer_->start();
    Pass();
}

void SenderWorker::Pass() {
    // A pass queued before Start or after Stop finds no timer and does nothing.
    if (owner_.cancel_ || !timer_)
        return;
    // A copy taken under the mutex: SetServer may replace access_ while this pass runs.
    const ServerAccess a = owner_.Access();
    SenderState state;
    if (!a.settings.Configured()) {
        db_ = {};
        emit owner_.StateChanged(state);
        return;
    }
    // Reconnects when there is no connection, the last one broke, or the settings changed; the
    // password takes no part in the comparison.
    if (!db_.ok() || !db_.db.Ok() || !(connectedTo_ == a.settings)) {
        db_ = ConnectServer(a.settings, a.password);
        connectedTo_ = a.settings;
        if (!db_.ok()) {
            // Only an unreachable server counts as known down; a refused password or certificate
            // does not.
            owner_.down_ = db_.fault == ServerConnection::Fault::Unreachable;
            state.kind = SenderState::Kind::Down;
            state.text = db_.why;
            emit owner_.StateChanged(state);
            return;
        }
    }
    owner_.down_ = false;
    state.kind = SenderState::Kind::Sending;
    state.text = QStringLiteral("Сервер лаборатории: отправка...");
    emit owner_.StateChanged(state);
    // The callback runs on this thread after each chunk, so the windows see the count grow during
    // a long pass.
    state.last = sync_.Pass(db_.db, &owner_.cancel_, [this](std::int64_t rows) {
        SenderState progress;
        progress.kind = SenderState::Kind::Sending;
        progress.text = QStringLiteral("Сервер лаборатории: отправлено %1 строк").arg(rows);
        emit owner_.StateChanged(progress);
    });
    // A problem with the connection still up means the server refused something; a broken
    // connection is dropped so the next pass connects anew.
    if (!state.last.problem.isEmpty()) {
        if (!db_.db.Ok()) {
            db_ = {};
            owner_.down_ = true;
            state.kind = SenderState::Kind::Down;
        } else {
            state.kind = SenderState::Kind::Waiting;
        }
        state.text = QStringLiteral("Сервер лаборатории: ") + state.last.problem;
    } else if (state.last.waiting > 0) {
        state.kind = SenderState::Kind::Waiting;
        state.text = QStringLiteral("Сервер лаборатории: отправлено всё, кроме идущего замера");
    } else {
        state.kind = SenderState::Kind::Sent;
        state.text = QStringLiteral("Сервер лаборатории: всё отправлено");
    }
    emit owner_.StateChanged(state);
}
