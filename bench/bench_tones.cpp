// The longest stall of the window's event loop during 20 read cycles that cross all three critical
// levels with the sound on, over an emulated meter, with a tone device that takes each tone's whole
// duration (500 ms), as a loudspeaker does.
//   QT_QPA_PLATFORM=offscreen bench_tones [cycles] [ms between cycles]
// The same source builds against a tree in which the window played the tones itself, which gives the
// figure before the tones had a player of their own.
#include "mainrig.h"
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {
struct Loudspeaker final : Beeper {
    std::atomic<int> played{0};
    void Beep(int, int ms) override {
        QThread::msleep(static_cast<unsigned long>(ms));
        ++played;
    }
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int pauseMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 500;
    Loudspeaker speaker; // outlives the window that plays on it
    MainRig rig;
    rig.window->SetBeeper(&speaker);
    for (const char* box : {"CheckBoxT", "CheckBoxRH", "CheckBoxV", "CheckBoxBeep"})
        rig.options.findChild<QCheckBox*>(box)->setChecked(true); // levels at "0.0": every value crosses
    rig.window->show();
    QApplication::processEvents();

    // Ticks every 10 ms on the window's thread and keeps the longest time between two ticks.
    QElapsedTimer gap, total;
    double longestMs = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        longestMs = std::max(longestMs, static_cast<double>(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    gap.start();
    total.start();
    watch.start();
    for (int i = 0; i < cycles; ++i) {
        rig.window->Live().ReadCycle();
        if (!rig.waitIdle()) {
            std::fprintf(stderr, "cycle %d did not end\n", i);
            return 1;
        }
        QTest::qWait(pauseMs);
    }
    const double ms = static_cast<double>(total.nsecsElapsed()) / 1e6;
    std::printf("%d read cycles, 3 levels crossed each, tones of 500 ms: %.0f ms in all, %d tones played "
                "meanwhile; longest event-loop stall %.1f ms (target <= 50 ms)\n",
                cycles, ms, speaker.played.load(), longestMs);
    return 0;
}
