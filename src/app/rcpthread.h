#pragma once
#include "link/searchcontrol.h"
#include "portsearch.h"
#include <QHash>
#include <QThread>
#include <condition_variable>
#include <mutex>

class LinkState;

// The background search for the meter's port. Created before any window and started (resumed) by the
// main window once its status bar exists. It owns the link until the meter answers, then publishes the
// port and ends: nothing ever searches again in this run. Between two passes that found nothing it
// rests, so that a computer without the meter does not spin; a meter plugged in meanwhile is found in
// the next pass.
class MyThread final : public QThread, public SearchControl {
    Q_OBJECT
public:
    // The rest between passes: short enough that a meter plugged in is identified within a few seconds.
    static constexpr int RestMs = 500;
    // A refusal of the same port is told again after this long.
    static constexpr int RefusalRepeatMs = 15000;
    inline static const QString TextRefused = QStringLiteral("Нет доступа к порту %1: нужна группа dialout");

    explicit MyThread(LinkState& link, QObject* parent = nullptr);
    ~MyThread() override;

    void Resume(std::function<void(const QString&)> showStatus,
                std::function<void(const QString&)> showRefusal = {}) override;
    void Suspend() override;
    // Ends the search at once (between two reads) and waits for the thread; for the end of the run.
    void Shutdown();

    int SearchMissCount() const { return search_.SearchMissCount; }

signals:
    void StatusText(const QString& text);
    void RefusalText(const QString& text);

protected:
    void run() override;

private:
    // Waits ms, or less when the run ends; false when it ends.
    bool Rest(int ms);
    void TellRefused(const QString& shortName, const QString& path);

    LinkState& link_;
    PortSearch search_;
    std::function<void(const QString&)> showStatus_;
    std::function<void(const QString&)> showRefusal_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    QHash<QString, qint64> refusedAt_; // search thread only: when each refused port was last told
};
