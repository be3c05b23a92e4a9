#pragma once
#include <QObject>
#include <functional>
#include <vector>

class LinkOwner;

// Where the window's timer ticks and presses meet the link. A handler that comes while an exchange runs
// or waits takes effect when the link is idle again, in the order they came; a timer that ticks again
// meanwhile runs once, as a window's timer messages would. The handlers themselves never ask whether the
// link is busy.
class ExchangeGate : public QObject {
public:
    ExchangeGate(LinkOwner& link, QObject* parent);

    // Runs handler now, or once the link is idle. A non-null source is held back once at most.
    void Pass(const QObject* source, std::function<void()> handler);
    // Connects a signal to a handler through Pass, the sender being the source.
    template <class Sender, class Signal>
    void Connect(Sender* sender, Signal signal, std::function<void()> handler, bool once = true) {
        connect(sender, signal, this, [this, sender, once, handler = std::move(handler)] {
            Pass(once ? sender : nullptr, handler);
        });
    }

private:
    void RunWaiting();

    LinkOwner& link_;
    std::vector<std::pair<const QObject*, std::function<void()>>> waiting_;
};
