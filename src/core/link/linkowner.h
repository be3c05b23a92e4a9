#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class LinkState;

// The one owner of the link after the hand-over: every exchange with the meter (identification, presence
// probe, read cycle, logger download, clock write) runs here, one at a time, in the order asked, on a
// thread of its own. The window's thread only asks and gets the result back as a queued call, so it never
// waits on the port, and two exchanges can never overlap. Nothing else calls the link's primitives once
// the search has found the meter.
class LinkOwner : public QObject {
    Q_OBJECT
public:
    explicit LinkOwner(LinkState& link, QObject* parent = nullptr);
    ~LinkOwner() override;

    // Runs exchange on the link's thread after every exchange asked for before it; then done(result) on
    // the thread of context (the asking window), unless context is gone by then.
    template <class R>
    void Run(QObject* context, std::function<R(LinkState&)> exchange, std::function<void(R)> done) {
        QPointer<QObject> guard(context);
        enqueue([this, guard, exchange = std::move(exchange), done = std::move(done)](LinkState& link) {
            auto result = std::make_shared<R>(exchange(link));
            deliver([guard, done, result] {
                if (guard)
                    done(*result);
            });
        });
    }
    // From inside an exchange: runs f on the owner's thread before the exchange's own result arrives,
    // unless the guarded object is gone by then. Make the guard where the exchange is asked for (on the
    // window's thread), not inside it.
    void Post(QPointer<QObject> guard, std::function<void()> f);

    // An exchange runs or waits (read on the owner's thread, the window's).
    bool Busy() const { return pending_ > 0; }
    // Ends the exchange in progress at its next byte, drops those waiting and stops the thread. Nothing
    // that was asked is answered afterwards. Called at the end of the run, before any window goes.
    void Shutdown();

    // What the windows may know of the port once the meter has been found (again).
    bool IsDeviceFound() const;
    QString PortName() const;        // "COM1", "COM12": the found slot
    QString PortDisplayName() const; // "ttyUSB0", "COM11"
    QString PortSystemName() const;  // "/dev/ttyUSB0"

signals:
    // The last exchange asked for has delivered its result (on the owner's thread).
    void Idle();
    // The meter did not answer an exchange (at its probe, or fell silent in it) after it had answered, or
    // had not been heard yet; told once, after that exchange's result.
    void MeterSilent();
    // The meter answered again after MeterSilent.
    void MeterAnswered();

private:
    void enqueue(std::function<void(LinkState&)> job);
    void deliver(std::function<void()> f);
    void finished();
    // The link's thread: takes the exchanges in the order they were asked, one at a time.
    void run();
    // After a job on the link's thread: tells the owner's thread when the meter fell silent or came back.
    void tellHeard();

    LinkState& link_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(LinkState&)>> jobs_; // guarded by mutex_
    std::unique_ptr<QThread> thread_;
    int pending_ = 0; // the window's thread only
    std::atomic<bool> stopping_{false};
    bool silent_ = false; // the link's thread's: MeterSilent was told and MeterAnswered not yet
};
