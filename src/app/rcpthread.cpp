#include "rcpthread.h"
#include "link/unitcomport.h"
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

MyThread::MyThread(LinkState& link, QObject* parent) : QThread(parent), link_(link), search_(link) {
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
}

void MyThread::Resume(std::function<void(const QString&)> showStatus,
                      std::function<void(const QString&)> showRefusal) {
    showStatus_ = std::move(showStatus);
    showRefusal_ = std::move(showRefusal);
    start();
}

void MyThread::Suspend() {
    // Once DeviceFound is set the search has ended by itself; this only makes sure of it.
    Shutdown();
    // The search queued its "found" text before it published the port: it lands now, before anything
    // the identification writes into the same panel.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void MyThread::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    requestInterruption();
    wait();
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

void MyThread::run() {
    const PortSearch::Report report{
        [this](const QString& text) { emit StatusText(text); },
        [this](const QString& shortName, const QString& path) { TellRefused(shortName, path); }};
    auto afterMiss = [this] { return !isInterruptionRequested(); };
    while (!link_.IsDeviceFound() && !isInterruptionRequested()) {
        if (search_.Pass(report, afterMiss) || !Rest(RestMs))
            break;
    }
}
