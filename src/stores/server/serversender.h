#pragma once
#include "server/labnumbers.h"
#include "server/serversync.h"
#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>

// How sending to the laboratory's server stands, as the windows show it.
struct SenderState {
    enum class Kind { Off, Sending, Sent, Waiting, Down };
    Kind kind = Kind::Off;
    QString text; // "Сервер лаборатории: всё отправлено", "... недоступен: ..."
    SyncReport last;
};
Q_DECLARE_METATYPE(SenderState)

class SenderWorker;

// Sends to the laboratory's server in the background, on a thread of its own: a pass soon after start, after
// SendNow (a session ended, a protocol issued) and every minute; the window's thread never waits on the
// network. Nothing is lost when the server is down or goes away midway: the next pass goes on.
class ServerSender : public QObject {
    Q_OBJECT
public:
    explicit ServerSender(const QString& journalPath, QObject* parent = nullptr);
    ~ServerSender() override;

    void SetServer(const ServerAccess& access); // from the window's thread
    ServerAccess Access() const;                // with knownDown as the last pass found it
    void SendNow();
    // Someone else found the server unreachable: until a pass reaches it, it counts as down.
    void NoteDown() { down_ = true; }
    // Ends the pass in progress at its next statement and the thread with it.
    void Shutdown();

signals:
    void StateChanged(const SenderState& state);

private:
    mutable std::mutex mutex_;
    ServerAccess access_;
    std::atomic<bool> down_{false};
    std::atomic<bool> cancel_{false};
    QThread thread_;
    SenderWorker* worker_ = nullptr;
    friend class SenderWorker;
};

// What runs on the sender's thread.
class SenderWorker : public QObject {
    Q_OBJECT
public:
    SenderWorker(ServerSender& owner, const QString& journalPath) : owner_(owner), sync_(journalPath) {}
    void Pass();
    void Start();
    void Stop() {
        timer_.reset();
        db_ = {};
    }

private:
    ServerSender& owner_;
    ServerSync sync_;
    ServerConnection db_;
    ServerSettings connectedTo_;
    std::unique_ptr<QTimer> timer_;
};
