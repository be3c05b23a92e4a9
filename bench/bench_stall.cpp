// The longest stall of the window's event loop while the meter answers the probe and then falls silent,
// so that the read cycle runs into the 2 s silence bound. Measured twice over the same pseudo-terminal
// meter: with the exchange run on the window's own thread (as every exchange used to run), and through
// the main window's live page, whose exchanges the link owner runs on its own thread.
//   QT_QPA_PLATFORM=offscreen bench_stall [rounds]
#include "session/measurementrun.h"
#include "session/readingstore.h"
#include "emulatorprocess.h"
#include "link/exchanges.h"
#include "link/linkowner.h"
#include "link/nullport.h"
#include "link/serialportbackend.h"
#include "monitor/formmain.h"
#include "monitor/livepage.h"
#include "settings/formoptions.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {
// Ticks every 10 ms on the window's thread and keeps the longest time between two ticks.
struct StallWatch {
    StallWatch() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longestMs = std::max(longestMs, clock.nsecsElapsed() / 1e6);
            clock.restart();
        });
        clock.start();
        timer.start();
    }
    QTimer timer;
    QElapsedTimer clock;
    double longestMs = 0;
};

// One read cycle against a meter that answers the probe and then nothing; returns the longest stall.
double stall(bool onWindowThread, double& cycleMs) {
    EmulatorProcess meter({"--silent-after", "1"});
    if (!meter.ok()) {
        std::fprintf(stderr, "cannot start the emulator: %s\n", qPrintable(meter.error()));
        std::exit(1);
    }
    LinkState link(std::make_unique<SerialPortBackend>(), PortTable::fromList({meter.path()}));
    link.PublishFound(1);
    LinkOwner owner(link);
    NullSearch search;
    MeasurementRun run;
    TFOptions options;
    TFMain window({owner, search, run, options});
    window.show();
    QTest::qWait(100);
    StallWatch watch;
    QTest::qWait(50);
    QElapsedTimer cycle;
    cycle.start();
    bool done = false;
    if (onWindowThread) {
        QTimer::singleShot(0, [&] {
            ReadChannels(link);
            done = true;
        });
        (void)QTest::qWaitFor([&] { return done; }, 10000);
    } else {
        window.Live().ReadCycle();
        (void)QTest::qWaitFor([&] { return !owner.Busy(); }, 10000);
    }
    cycleMs = cycle.nsecsElapsed() / 1e6;
    QTest::qWait(50);
    return watch.longestMs;
}
} // namespace

int main(int argc, char** argv) {
    QTemporaryDir fontHome; // fonts the system lacks go here, not into the user's folder
    qputenv("XDG_DATA_HOME", fontHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    for (bool before : {true, false}) {
        double worst = 0, cycleMs = 0;
        for (int i = 0; i < rounds; ++i)
            worst = std::max(worst, stall(before, cycleMs));
        std::printf(
            "%s: the cycle ran %.0f ms into the silence bound; longest event-loop stall %.1f ms over %d "
            "rounds (target <= 250 ms)\n",
            before ? "exchange on the window's thread" : "exchange on the link owner's thread", cycleMs,
            worst, rounds);
    }
    return 0;
}
