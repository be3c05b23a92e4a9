// The port search: the algorithm on the emulated ports, then the thread around it with a real event loop.
#include "link/portsearch.h"
#include "link/rcpthread.h"
#include "emulatedbackend.h"
#include "link/exchanges.h"
#include "link/linkowner.h"
#include "link/unitcomport.h"
#include "toolkit/statuspanels.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <limits>
#include <mutex>
#include <optional>

namespace {
const QStringList Slots{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};

struct Rig {
    Rig() {
        auto backend = std::make_unique<EmulatedPortBackend>();
        ports = backend.get();
        link = std::make_unique<LinkState>(std::move(backend), PortTable::fromList(Slots));
    }
    void silent(std::initializer_list<int> numbers) {
        for (int n : numbers)
            ports->addPort(Slots[n - 1]);
    }
    void meterOn(int slot) { ports->addPort(Slots[slot - 1], std::make_shared<MeterModel>()); }
    QList<int> readsPerPort(const QStringList& names) const {
        QList<int> reads;
        for (const auto& n : names)
            reads << ports->readsOn(n);
        return reads;
    }

    EmulatedPortBackend* ports = nullptr;
    std::unique_ptr<LinkState> link;
    QStringList texts;
    QStringList refused;
    PortSearch::Report show{[this](const QString& t) { texts << t; },
                            [this](const QString& name, const QString&) { refused << name; }};
};
// The emulated ports, noting the thread that opens each: after the hand-over only the link owner's.
class ThreadNotingBackend final : public PortBackend {
public:
    bool open(const QString& name) override {
        {
            std::lock_guard lock(mutex_);
            openedOn_ << QThread::currentThread()->objectName();
        }
        return ports.open(name);
    }
    bool openRefused() const override { return ports.openRefused(); }
    void close() override { ports.close(); }
    bool write(std::uint8_t byte) override { return ports.write(byte); }
    Read read(std::uint8_t& byte, int timeoutMs) override { return ports.read(byte, timeoutMs); }
    std::int64_t nowUs() const override { return ports.nowUs(); }
    QStringList openedOn() const {
        std::lock_guard lock(mutex_);
        return openedOn_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        openedOn_.clear();
        ports.clearEvents();
    }
    EmulatedPortBackend ports;

private:
    mutable std::mutex mutex_;
    QStringList openedOn_;
};

// The search, the link owner and the system's list of ports, as main.cpp joins them, with a meter found
// on COM3 behind a silent COM1, and then lost.
struct LostRig {
    LostRig() : meter(std::make_shared<MeterModel>()) {
        auto backend = std::make_unique<ThreadNotingBackend>();
        noting = backend.get();
        ports().addPort("COM1");
        ports().addPort("COM3", meter);
        link = std::make_unique<LinkState>(std::move(backend), PortTable::following([this] {
                                               std::lock_guard lock(systemMutex);
                                               return system;
                                           }));
        owner = std::make_unique<LinkOwner>(*link);
        search = std::make_unique<MyThread>(*link, owner.get());
        search->SetQuietTimes(QuietMs, RestMs);
        search->Resume([this](const QString& text) { texts << text; }, {}, [this] { ++foundAgain; });
    }
    ~LostRig() {
        search.reset();
        owner.reset();
    }
    EmulatedPortBackend& ports() { return noting->ports; }
    void setSystem(const QStringList& names) {
        std::lock_guard lock(systemMutex);
        system = names;
    }
    // Waits for the hand-over, then asks the owner for a presence probe, as the start button does.
    bool found() {
        if (!QTest::qWaitFor([this] { return link->IsDeviceFound(); }, 5000))
            return false;
        search->Suspend();
        return true;
    }
    std::optional<bool> probe() {
        std::optional<bool> answered;
        QObject window;
        owner->Run<bool>(&window, &ProbePresence, [&](bool a) { answered = a; });
        (void)QTest::qWaitFor([&] { return answered.has_value(); }, 5000);
        return answered;
    }

    static constexpr int QuietMs = 300, RestMs = 200;
    std::shared_ptr<MeterModel> meter;
    std::mutex systemMutex;
    QStringList system{"COM1", "COM3", "COM5"};
    ThreadNotingBackend* noting = nullptr;
    std::unique_ptr<LinkState> link;
    std::unique_ptr<LinkOwner> owner;
    std::unique_ptr<MyThread> search;
    QStringList texts;
    int foundAgain = 0;
};
} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void meterBehindFourSilentPorts() {
        Rig rig;
        rig.silent({1, 2, 3, 4});
        rig.meterOn(5);
        PortSearch search(*rig.link);
        int steps = 0;
        QVERIFY(search.Pass(rig.show, [&] { return ++steps, true; }));
        // The never-reset counter: eleven reads on the first port, one on every later one.
        QCOMPARE(rig.readsPerPort({"COM1", "COM2", "COM3", "COM4", "COM5"}), (QList<int>{11, 1, 1, 1, 1}));
        QCOMPARE(rig.ports->opened(), (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5"}));
        QCOMPARE(steps, 4);
        // The search's text once per pass, not once per port.
        QCOMPARE(rig.texts, (QStringList{PortSearch::TextSearching, PortSearch::TextFound}));
        QVERIFY(rig.link->IsDeviceFound());
        QCOMPARE(rig.link->PortNumber, 5);
        QCOMPARE(rig.link->PortName, QString("COM5"));
        QCOMPARE(rig.ports->events().back().kind, EmulatedPortBackend::Event::Kind::Close);
    }

    void meterOnTheFirstPortIsTheOnlyPortOpened() {
        Rig rig;
        rig.meterOn(1);
        rig.silent({2, 3});
        PortSearch search(*rig.link);
        QVERIFY(search.Pass(rig.show, [] { return true; }));
        QCOMPARE(rig.ports->opened(), QStringList{"COM1"});
        QCOMPARE(rig.texts, QStringList{PortSearch::TextFound});
        QCOMPARE(rig.link->PortName, QString("COM1"));
    }

    void missingPortsAreSkippedWithoutWaiting() {
        Rig rig;
        rig.meterOn(7); // slots 1..6 hold no port at all
        PortSearch search(*rig.link);
        QVERIFY(search.Pass(rig.show, [] { return true; }));
        QCOMPARE(rig.link->PortNumber, 7);
        QVERIFY2(rig.ports->nowUs() < 5'000, qPrintable(QString::number(rig.ports->nowUs())));
        QCOMPARE(search.SearchMissCount, 11 + 5);
    }

    void meterPluggedInWhileTheSearchCycles() {
        Rig rig;
        rig.silent({1, 2, 3, 4, 5, 6, 7, 8});
        PortSearch search(*rig.link);
        int steps = 0;
        const auto afterMiss = [&] {
            if (++steps == 8) // the first pass is over: the user plugs the meter in on COM3
                rig.ports->addPort("COM3", std::make_shared<MeterModel>());
            return true;
        };
        QVERIFY(!search.Pass(rig.show, afterMiss));
        QVERIFY(!rig.link->IsDeviceFound());
        const int readsBefore = rig.ports->readsOn("COM3");
        QVERIFY(search.Pass(rig.show, afterMiss));
        QCOMPARE(rig.ports->readsOn("COM3") - readsBefore, 1);
        QCOMPARE(rig.link->PortNumber, 3);
        QCOMPARE(steps, 10);
    }

    // Without a port table given by hand the table follows the system's list: an adapter plugged in
    // while the search cycles takes its place in the order at the next pass, and keeps the name it was
    // found under once the search has handed over, whatever the list says later.
    void adapterPluggedInLaterIsFoundInItsSlot_data() {
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("secondPass");
        QTest::newRow("USB adapter goes first") << "/dev/ttyUSB0" << 1 << QStringList{"/dev/ttyUSB0"};
        QTest::newRow("serial card after ttyS1")
            << "/dev/ttyS4" << 3 << QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS4"};
    }
    void adapterPluggedInLaterIsFoundInItsSlot() {
        QFETCH(QString, adapter);
        QFETCH(int, slot);
        QFETCH(QStringList, secondPass);
        QStringList system{"/dev/ttyS1", "/dev/ttyS0"};
        auto backend = std::make_unique<EmulatedPortBackend>();
        EmulatedPortBackend& ports = *backend;
        ports.addPort("/dev/ttyS0");
        ports.addPort("/dev/ttyS1");
        LinkState link(std::move(backend),
                       PortTable::following([&] { return PortTable::orderSystemPorts(system); }));
        PortSearch search(link);
        int steps = 0;
        const auto afterMiss = [&] {
            if (++steps == 2) { // the first pass is over: the user plugs the adapter in
                system << adapter;
                ports.addPort(adapter, std::make_shared<MeterModel>());
            }
            return true;
        };
        const PortSearch::Report quiet{[](const QString&) {}, {}};
        QVERIFY(!search.Pass(quiet, afterMiss));
        QVERIFY(search.Pass(quiet, afterMiss));
        QCOMPARE(ports.opened(), QStringList({"/dev/ttyS0", "/dev/ttyS1"}) + secondPass);
        QCOMPARE(link.PortNumber, slot);

        // Another adapter appears after the hand-over: the re-read gives the slot to another port, the
        // exchanges keep the one the meter answered on.
        system.prepend("/dev/ttyACM0");
        link.RefreshPorts();
        QCOMPARE(link.Ports().systemName(1), QString("/dev/ttyACM0"));
        ports.clearEvents();
        QCOMPARE(RunExchange(link, Probe::First, [] { return true; }), ExchangeResult::Done);
        QCOMPARE(ports.opened(), QStringList{adapter});
        QCOMPARE(link.Found().systemName, adapter);
    }

    void noMeterAtAllKeepsSearchingAndSaysNothingElse() {
        Rig rig;
        rig.silent({2, 4, 6});
        PortSearch search(*rig.link);
        for (int pass = 0; pass < 5; ++pass)
            QVERIFY(!search.Pass(rig.show, [] { return true; }));
        QVERIFY(!rig.link->IsDeviceFound());
        // Each pass says that it searches, and at its end which ports it tried: those that the table holds.
        const QString tried = PortSearch::NotFoundText(Slots);
        QCOMPARE(tried, "Прибор не найден. Опрошены порты: COM1, COM2, COM3, COM4, COM5, COM6, COM7, COM8");
        QStringList each{PortSearch::TextSearching, tried};
        QCOMPARE(rig.texts, each + each + each + each + each);
        QVERIFY(rig.refused.isEmpty()); // missing ports stay silent
        // The eleven reads went to the missing COM1, the first port probed; every later probe reads once.
        QCOMPARE(rig.ports->readsOn("COM1"), 11 + 4);
        QCOMPARE(rig.ports->readsOn("COM2"), 5);
    }

    void missCounterStopsAtItsLimit() {
        // Weeks of empty slots: the counter reaches its limit and stays there, one read per probe.
        Rig rig;
        rig.silent({1, 2});
        PortSearch search(*rig.link);
        search.SearchMissCount = std::numeric_limits<int>::max() - 1;
        QVERIFY(!search.Pass(rig.show, [] { return true; }));
        QCOMPARE(search.SearchMissCount, std::numeric_limits<int>::max());
        QCOMPARE(rig.readsPerPort({"COM1", "COM2", "COM3"}), (QList<int>{1, 1, 1}));
    }

    void endingTheSearchStopsThePassAtOnce() {
        Rig rig;
        rig.meterOn(4);
        PortSearch search(*rig.link);
        QVERIFY(!search.Pass(rig.show, [] { return false; }));
        QCOMPARE(rig.ports->readsOn("COM1"), 11);
        QCOMPARE(rig.ports->readsOn("COM2") + rig.ports->readsOn("COM4"), 0);
        QVERIFY(!rig.link->IsDeviceFound());
    }

    // --- the thread

    void threadShowsTheTextsInPanelThreeAndEndsOnceFound() {
        Rig rig;
        rig.silent({1, 2});
        rig.meterOn(3);
        StatusPanels panels;
        panels.setPanels(
            {{55, Qt::AlignHCenter}, {70, Qt::AlignHCenter}, {50, Qt::AlignHCenter}, {50, Qt::AlignLeft}});
        QStringList seen;
        MyThread thread(*rig.link);
        thread.Resume([&](const QString& text) {
            QVERIFY(QThread::currentThread() == qApp->thread()); // widgets only on the main thread
            seen << text;
            panels.setPanelText(3, text);
        });
        QTRY_COMPARE_WITH_TIMEOUT(panels.panelText(3), PortSearch::TextFound, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 2000); // no spinning once the meter is found
        QVERIFY(rig.link->IsDeviceFound());
        QCOMPARE(rig.link->PortNumber, 3);
        QCOMPARE(seen, (QStringList{PortSearch::TextSearching, PortSearch::TextFound}));
        thread.Suspend();
    }

    void foundTextLandsBeforeTheIdentificationWrites() {
        // The identification suspends the search as soon as it sees the meter found; by then the search's
        // "found" text may still wait in the queue. It must be shown before the identification writes.
        Rig rig;
        rig.meterOn(1);
        QStringList seen;
        MyThread thread(*rig.link);
        thread.Resume([&](const QString& text) { seen << text; });
        QElapsedTimer waited;
        waited.start();
        while (!rig.link->IsDeviceFound() && waited.elapsed() < 5000)
            QThread::msleep(1); // no events served meanwhile
        QVERIFY(rig.link->IsDeviceFound());
        thread.Suspend();
        QCOMPARE(seen, QStringList{PortSearch::TextFound});
    }

    void portRefusedByTheSystemIsNamed() {
        Rig rig;
        rig.silent({1});
        rig.ports->refusePort("COM2");
        PortSearch search(*rig.link);
        QVERIFY(!search.Pass(rig.show, [] { return true; }));
        QCOMPARE(rig.refused, QStringList{"COM2"});

        // The thread tells the refusal in the status panel, and again only after a while.
        QStringList refusals;
        MyThread thread(*rig.link);
        thread.Resume([](const QString&) {}, [&](const QString& text) { refusals << text; });
        QTRY_COMPARE_WITH_TIMEOUT(refusals, QStringList{MyThread::TextRefused.arg("COM2")}, 3000);
        QTest::qWait(2 * MyThread::RestMs);
        QCOMPARE(refusals.size(), 1);
        thread.Shutdown();
    }

    // --- a meter that falls silent after the hand-over

    // Unplugged and plugged into another socket, the meter gets another number: after a while of silence
    // the search runs again over every port the system lists now, as an exchange of the link owner, with
    // the same never-reset miss counter (one read per port), and takes the meter where it answers.
    void silentMeterIsFoundAgainOnAnotherPort() {
        LostRig rig;
        QVERIFY(rig.found());
        QCOMPARE(rig.link->Found().displayName, QString("COM3"));
        QCOMPARE(rig.search->SearchMissCount(), 11);

        rig.ports().removePort("COM3");
        rig.setSystem({"COM1", "COM11"});
        rig.ports().addPort("COM11", rig.meter);
        rig.noting->clear();
        rig.texts.clear();
        QElapsedTimer silence;
        silence.start();
        QCOMPARE(rig.probe(), std::optional<bool>(false)); // "Нет отклика от прибора"
        // The silence is told after the probe's answer, from the link's thread: it may come a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(rig.search->SearchingAgain(), LostRig::QuietMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.foundAgain, 1, 5000);
        QVERIFY2(silence.elapsed() >= LostRig::QuietMs, qPrintable(QString::number(silence.elapsed())));
        QCOMPARE(rig.link->Found().displayName, QString("COM11"));
        QCOMPARE(rig.link->Found().systemName, QString("COM11"));
        QCOMPARE(rig.ports().readsOn("COM1"), 1);  // the counter has long passed ten
        QCOMPARE(rig.ports().readsOn("COM11"), 1); // answered at its one read
        QCOMPARE(rig.texts, (QStringList{PortSearch::TextSearching, PortSearch::TextFound}));
        QVERIFY(!rig.search->SearchingAgain());
        // The probe that failed opened the old port; every open, that one too, came from the owner.
        QCOMPARE(rig.ports().opened(), (QStringList{"COM1", "COM11"}));
        QCOMPARE(rig.noting->openedOn(), QStringList(3, "link"));

        rig.noting->clear();
        QCOMPARE(rig.probe(), std::optional<bool>(true));
        QCOMPARE(rig.ports().opened(), QStringList{"COM11"});
    }

    // Nobody answers: the passes go on, RestMs apart, each saying which ports it tried, and the meter is
    // taken at the first pass after it came back. Every pass asks every port once.
    void silentMeterIsSearchedForUntilItComesBack() {
        LostRig rig;
        QVERIFY(rig.found());
        rig.ports().removePort("COM3");
        rig.noting->clear();
        rig.texts.clear();
        QCOMPARE(rig.probe(), std::optional<bool>(false));
        const QString tried = PortSearch::NotFoundText({"COM1", "COM3", "COM5"});
        QTRY_VERIFY_WITH_TIMEOUT(rig.texts.count(tried) >= 3, 5000);
        QCOMPARE(rig.foundAgain, 0);
        const int passes = static_cast<int>(rig.texts.count(tried));
        QVERIFY2(rig.ports().readsOn("COM1") >= passes && rig.ports().readsOn("COM1") <= passes + 1,
                 qPrintable(QString::number(rig.ports().readsOn("COM1"))));
        QCOMPARE(rig.texts.mid(0, 2), (QStringList{PortSearch::TextSearching, tried}));

        rig.ports().addPort("COM5", rig.meter);
        QTRY_COMPARE_WITH_TIMEOUT(rig.foundAgain, 1, 5000);
        QCOMPARE(rig.link->Found().displayName, QString("COM5"));
        QTest::qWait(3 * LostRig::RestMs); // found: no pass follows
        QCOMPARE(rig.texts.last(), PortSearch::TextFound);
        QVERIFY(!rig.noting->openedOn().contains(QString()));
        QCOMPARE(rig.noting->openedOn().count("link"), rig.noting->openedOn().size());
    }

    // A meter that answers an exchange again before the while is over (the cable was pulled for a
    // moment) is not searched for: no other port is opened.
    void meterAnsweringAgainSoonIsNotSearchedFor() {
        LostRig rig;
        QVERIFY(rig.found());
        rig.ports().removePort("COM3");
        rig.noting->clear();
        QCOMPARE(rig.probe(), std::optional<bool>(false));
        rig.ports().addPort("COM3", rig.meter);
        QCOMPARE(rig.probe(), std::optional<bool>(true));
        QTest::qWait(3 * LostRig::QuietMs);
        QCOMPARE(rig.ports().opened(), QStringList{"COM3"});
        QCOMPARE(rig.foundAgain, 0);
        QVERIFY(!rig.search->SearchingAgain());
    }

    // At the end of the run a search that waits for its time never runs.
    void endOfTheRunEndsTheSearchForASilentMeter() {
        LostRig rig;
        QVERIFY(rig.found());
        rig.ports().removePort("COM3");
        QCOMPARE(rig.probe(), std::optional<bool>(false));
        rig.noting->clear();
        rig.search->Shutdown();
        QTest::qWait(3 * LostRig::QuietMs);
        QVERIFY(rig.ports().opened().isEmpty());
        QVERIFY(!rig.search->SearchingAgain());
    }

    void searchRestsBetweenPasses() {
        // No meter: a pass over empty slots costs nothing, so without a rest the search would spin.
        Rig rig;
        rig.silent({1, 2, 3, 4, 5, 6, 7, 8});
        MyThread thread(*rig.link);
        int texts = 0;
        thread.Resume([&](const QString&) { ++texts; });
        QTest::qWait(3 * MyThread::RestMs + MyThread::RestMs / 2);
        const int passes = static_cast<int>(rig.ports->opened().size()) / rig.link->Ports().count();
        QVERIFY2(passes >= 2 && passes <= 5, qPrintable(QString::number(passes)));
        QVERIFY2(texts <= 2 * passes + 2, qPrintable(QString::number(texts))); // two texts a pass at most
        QElapsedTimer timer;
        timer.start();
        thread.Shutdown();
        QVERIFY(thread.isFinished());
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!rig.link->IsDeviceFound());
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
