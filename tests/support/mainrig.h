#pragma once
#include "session/measurementrun.h"
#include "emulatedlink.h"
#include "faketimesource.h"
#include "link/linkowner.h"
#include "monitor/formmain.h"
#include "monitor/livepage.h"
#include "monitor/loggerpage.h"
#include "recordingbeeper.h"
#include "recordingsearch.h"
#include "settings/formoptions.h"
#include "toolkit/statuspanels.h"
#include <QTest>

// The main window over one emulated meter, as main.cpp puts it together: the run, the link owner, the
// settings window, a search that searches nothing, a fake clock and a recording beeper. Members go in
// the reverse order of what they point at, so the window goes first and the link last.
struct MainRig : EmulatedLink {
    explicit MainRig(MeterConfig config = {}, bool found = true) : EmulatedLink(config, found) {
        owner = std::make_unique<LinkOwner>(*link);
        window = std::make_unique<TFMain>(TFMain::Services{*owner, search, run, options});
        clock.Set(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 37)));
        window->SetTimeSource(&clock);
        window->SetBeeper(&beeper);
        ports->clearEvents();
    }
    ~MainRig() {
        window.reset();
        owner.reset();
    }

    template <class T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    // Waits until every exchange asked for has delivered its result.
    bool waitIdle(int ms = 10000) const {
        return QTest::qWaitFor([this] { return !owner->Busy(); }, ms);
    }
    QString panel(int index = TFMain::PanelMessage) const { return window->StatusBar().panelText(index); }
    // How often the computer sent a given byte since the rig was made (or the events were cleared).
    int sent(std::uint8_t byte) const {
        int n = 0;
        for (const auto& e : ports->events())
            n += e.kind == EmulatedPortBackend::Event::Kind::Write && e.byte == byte;
        return n;
    }

    MeasurementRun run;
    ReadingStore& live = run.live();
    LoggerStore& logger = run.logger();
    RecordingSearch search;
    TFOptions options;
    FakeTimeSource clock;
    RecordingBeeper beeper;
    std::unique_ptr<LinkOwner> owner;
    std::unique_ptr<TFMain> window;
};
