#pragma once
// The longest stall of the window's event loop while something runs, for the benchmarks of the windows.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

// Runs the event loop from start() until done() holds, ticking every millisecond on the window's thread;
// gives the longest time between two ticks and the time it took, in ms.
inline std::pair<double, double> Watch(const std::function<void()>& start,
                                       const std::function<bool()>& done) {
    QElapsedTimer gap, total;
    double longest = 0;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        longest = std::max(longest, static_cast<double>(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    gap.start();
    watch.start();
    QTimer::singleShot(5, start); // as a click comes: an event of the loop
    total.start();
    while (!done() && total.elapsed() < 600'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = static_cast<double>(total.nsecsElapsed()) / 1e6;
    for (QElapsedTimer after; !after.isValid() || after.elapsed() < 300;) { // what follows the answer
        if (!after.isValid())
            after.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return {longest, ms};
}
