#include "monitor/exchangegate.h"
#include "link/linkowner.h"

ExchangeGate::ExchangeGate(LinkOwner& link, QObject* parent) : QObject(parent), link_(link) {
    connect(&link_, &LinkOwner::Idle, this, &ExchangeGate::RunWaiting);
}

void ExchangeGate::Pass(const QObject* source, std::function<void()> handler) {
    if (!link_.Busy() && waiting_.empty()) {
        handler();
        return;
    }
    if (source)
        for (const auto& w : waiting_)
            if (w.first == source)
                return;
    waiting_.emplace_back(source, std::move(handler));
}

void ExchangeGate::RunWaiting() {
    // One at a time: a handler that asks for an exchange makes the link busy again, and the rest wait for
    // that exchange too.
    while (!waiting_.empty() && !link_.Busy()) {
        auto handler = std::move(waiting_.front().second);
        waiting_.erase(waiting_.begin());
        handler();
    }
}
