#include "link/rcpthread.h"
#include "link/linkowner.h"
#include "link/unitcomport.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>

MyThread::MyThread(LinkState& link, LinkOwner* owner, QObject* parent)
    : QThread(parent), link_(link), owner_(owner), search_(link), quiet_(new QTimer(this)) {
    quiet_->setSingleShot(true);
    connect(quiet_, &QTimer::timeout, this, &MyThread::SearchAgain);
    if (owner_) {
        connect(owner_, &LinkOwner::MeterSilent, this, [this] {
            if (!ended_ && link_.IsDeviceFound() && !againRuns_)
                quiet_->start(quietMs_);
        });
        connect(owner_, &LinkOwner::MeterAnswered, quiet_, &QTimer::stop);
    }
    // The texts go to the status bar on the main thread, where this object lives.
    connect(this, &MyThread::StatusText, this, [this](const QString& text) {
        if (showStatus_)
            showStatus_(text);
    });
    connect(this, &MyThread::RefusalText, this, [this](const QString& text) {
        if (showRefusal_)
            showRefusal_(text);
    });
}

MyThread::~MyThread() {
    Shutdown();
    // Passes for a silent meter run on the owner's thread and use this object: none may run after it.
    if (owner_)
        owner_->Shutdown();
}

void MyThread::Resume(std::function<void(const QString&)> showStatus,
                      std::function<void(const QString&)> showRefusal, std::function<void()> foundAgain) {
    showStatus_ = std::move(showStatus);
    showRefusal_ = std::move(showRefusal);
    foundAgain_ = std::move(foundAgain);
    start();
}

void MyThread::Suspend() {
    // Once DeviceFound is set the search thread has ended by itself; this only makes sure of it.
    StopThread();
    // The search queued its "found" text before it published the port: it lands now, before anything
    // the identification writes into the same panel.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void MyThread::Shutdown() {
    ended_ = true;
    quiet_->stop();
    StopThread();
}

void MyThread::StopThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    requestInterruption();
    wait();
}

void MyThread::SetQuietTimes(int quietMs, int restAgainMs) {
    quietMs_ = quietMs;
    restAgainMs_ = restAgainMs;
}

bool MyThread::SearchingAgain() const {
    return quiet_->isActive() || againRuns_;
}

bool MyThread::Rest(int ms) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
    return !stopping_;
}

void MyThread::TellRefused(const QString& shortName, const QString& path) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto last = refusedAt_.constFind(path);
    if (last == refusedAt_.cend()) {
        // Told once on the terminal as well, for a user who started the program from one.
        std::fprintf(stderr, "zevadav: Нет доступа к порту %s: нужна группа dialout\n", qPrintable(path));
        std::fflush(stderr);
    } else if (now - *last < RefusalRepeatMs) {
        return;
    }
    refusedAt_.insert(path, now);
    emit RefusalText(TextRefused.arg(shortName));
}

PortSearch::Report MyThread::MakeReport() {
    // Emitted on the searching thread, shown on the main thread, in the order they were emitted.
    return {[this](const QString& text) { emit StatusText(text); },
            [this](const QString& shortName, const QString& path) { TellRefused(shortName, path); }};
}

void MyThread::run() {
    const PortSearch::Report report = MakeReport();
    auto afterMiss = [this] { return !isInterruptionRequested(); };
    while (!link_.IsDeviceFound() && !isInterruptionRequested()) {
        if (search_.Pass(report, afterMiss) || !Rest(RestMs))
            break;
    }
}

void MyThread::SearchAgain() {
    if (ended_ || !owner_)
        return;
    againRuns_ = true;
    owner_->Run<bool>(
        this,
        [this, report = MakeReport()](LinkState& link) {
            // Every port again, the one the meter answered on among them: it may come back where it was.
            const bool found = search_.Pass(report, [&link] { return !link.Aborted.load(); });
            link.LastHeard = found ? Heard::Answered : Heard::Silent;
            return found;
        },
        [this](bool found) {
            againRuns_ = false;
            if (ended_)
                return;
            if (!found)
                quiet_->start(restAgainMs_);
            else if (foundAgain_)
                foundAgain_();
        });
}
