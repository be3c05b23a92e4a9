// The port search: the algorithm on the emulated ports, then the thread around it with a real event loop.
#include "app/portsearch.h"
#include "app/rcpthread.h"
#include "emulatedbackend.h"
#include "link/unitcomport.h"
#include "toolkit/statuspanels.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <limits>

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
        LinkState link(std::move(backend), PortTable::following([&] { return system; }));
        PortSearch search(link);
        int steps = 0;
        const auto afterMiss = [&] {
            if (++steps == PortTable::Slots) { // the first pass is over: the user plugs the adapter in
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

        // Another adapter appears after the hand-over: a re-read would give the slot to another port.
        system.prepend("/dev/ttyACM0");
        link.RefreshPorts();
        ports.clearEvents();
        QCOMPARE(RunExchange(link, Probe::First, [] { return true; }), ExchangeResult::Done);
        QCOMPARE(ports.opened(), QStringList{adapter});
        QCOMPARE(link.Ports().systemName(slot), adapter);
    }

    void noMeterAtAllKeepsSearchingAndSaysNothingElse() {
        Rig rig;
        rig.silent({2, 4, 6});
        PortSearch search(*rig.link);
        for (int pass = 0; pass < 5; ++pass)
            QVERIFY(!search.Pass(rig.show, [] { return true; }));
        QVERIFY(!rig.link->IsDeviceFound());
        QCOMPARE(rig.texts, QStringList(5, PortSearch::TextSearching));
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

    void searchRestsBetweenPasses() {
        // No meter: a pass over empty slots costs nothing, so without a rest the search would spin.
        Rig rig;
        rig.silent({1, 2, 3, 4, 5, 6, 7, 8});
        MyThread thread(*rig.link);
        int texts = 0;
        thread.Resume([&](const QString&) { ++texts; });
        QTest::qWait(3 * MyThread::RestMs + MyThread::RestMs / 2);
        const int passes = static_cast<int>(rig.ports->opened().size()) / PortTable::Slots;
        QVERIFY2(passes >= 2 && passes <= 5, qPrintable(QString::number(passes)));
        QVERIFY2(texts <= passes + 1, qPrintable(QString::number(texts))); // one text a pass at most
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
