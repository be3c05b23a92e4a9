#pragma once
#include "link/searchcontrol.h"
#include "link/portsearch.h"
#include <QHash>
#include <QThread>
#include <condition_variable>
#include <mutex>

class LinkOwner;
class LinkState;
class QTimer;

// The background search for the meter's port. Created before any window and started (resumed) by the
// main window once its status bar exists. It owns the link until the meter answers, then publishes the
// port and its thread ends. Between two passes that found nothing it rests, so that a computer without
// the meter does not spin; a meter plugged in meanwhile is found in the next pass.
// A meter that falls silent later (unplugged, plugged into another socket, which gives it another COM
// number) is searched for again: once it has not answered for QuietMs, passes over every port run as
// exchanges of the link's owner, the one user of the port after the hand-over, RestAgainMs apart, until
// it answers somewhere or answers an exchange again. The passes are the same search, with the same
// never-reset miss counter and texts.
class MyThread final : public QThread, public SearchControl {
    Q_OBJECT
public:
    // The rest between passes: short enough that a meter plugged in is identified within a few seconds.
    static constexpr int RestMs = 500;
    // How long a meter that stopped answering is left alone before the search runs again (the user may
    // just have pulled the cable for a moment and press "Старт" again), and the rest between those
    // passes, in which the user's exchanges keep the port.
    static constexpr int QuietMs = 5000;
    static constexpr int RestAgainMs = 2000;
    // A refusal of the same port is told again after this long.
    static constexpr int RefusalRepeatMs = 15000;
    inline static const QString TextRefused = QStringLiteral("Нет доступа к порту %1: нужна группа dialout");

    // Without an owner, a meter that falls silent after the hand-over is not searched for again.
    explicit MyThread(LinkState& link, LinkOwner* owner = nullptr, QObject* parent = nullptr);
    ~MyThread() override;

    void Resume(std::function<void(const QString&)> showStatus,
                std::function<void(const QString&)> showRefusal = {},
                std::function<void()> foundAgain = {}) override;
    void Suspend() override;
    // Ends the search at once (between two reads) and waits for the thread; no search runs again
    // afterwards. For the end of the run.
    void Shutdown();
    // A search for a silent meter waits for its time or runs.
    bool SearchingAgain() const;
    // QuietMs and RestAgainMs, other than these (tests).
    void SetQuietTimes(int quietMs, int restAgainMs);

    int SearchMissCount() const { return search_.SearchMissCount; }

signals:
    void StatusText(const QString& text);
    void RefusalText(const QString& text);

protected:
    void run() override;

private:
    // Waits ms, or less when the run ends; false when it ends.
    bool Rest(int ms);
    void StopThread();
    void TellRefused(const QString& shortName, const QString& path);
    PortSearch::Report MakeReport();
    // One pass over every port as an exchange of the owner; the next one RestAgainMs later if it found
    // nothing.
    void SearchAgain();

    LinkState& link_;
    LinkOwner* owner_;
    PortSearch search_; // the search thread's until the hand-over, then the owner's thread's
    std::function<void(const QString&)> showStatus_;
    std::function<void(const QString&)> showRefusal_;
    std::function<void()> foundAgain_;
    QTimer* quiet_;          // until the next search for a silent meter
    bool againRuns_ = false; // a pass for a silent meter was asked of the owner and has not ended
    int quietMs_ = QuietMs;
    int restAgainMs_ = RestAgainMs;
    bool ended_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    QHash<QString, qint64> refusedAt_; // who searches: when each refused port was last told
};
