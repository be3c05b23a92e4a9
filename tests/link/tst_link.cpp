// The byte primitives against the in-process emulated meter on a virtual clock.
#include "emulatedbackend.h"
#include "link/exchanges.h"
#include "link/linkowner.h"
#include "link/unitcomport.h"
#include "meterexchanges.h"
#include <QTest>
#include <QThread>
#include <atomic>
#include <stdexcept>

namespace {
const QStringList Slots{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};

struct Rig {
    explicit Rig(MeterConfig config = {}) : meter(std::make_shared<MeterModel>(config)) {
        auto backend = std::make_unique<EmulatedPortBackend>();
        ports = backend.get();
        ports->addPort("COM1", meter);
        link = std::make_unique<LinkState>(std::move(backend), PortTable::fromList(Slots));
        link->PortNumber = 1;
    }
    QStringList events() const { return describe(ports->events()).split('\n'); }

    std::shared_ptr<MeterModel> meter;
    EmulatedPortBackend* ports = nullptr;
    std::unique_ptr<LinkState> link;
};

QStringList repeat(const QString& line, int times) {
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines << line;
    return lines;
}

QString hex(int byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// An application that keeps going when a handler throws, as the program's own does, and counts it.
class CatchingApplication final : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QCoreApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            caught << QString::fromUtf8(e.what());
            return false;
        }
    }
    QStringList caught;
};

class TestLink : public QObject {
    Q_OBJECT
private slots:
    void probeCountsAnyAnswerByte_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("zero") << 0x00;
        QTest::newRow("echo of the probe") << 0x37;
        QTest::newRow("all ones") << 0xFF;
        QTest::newRow("a command byte") << 0xA3;
    }
    void probeCountsAnyAnswerByte() {
        QFETCH(int, answer);
        MeterConfig config;
        config.probeAnswer = static_cast<std::uint8_t>(answer);
        Rig rig(config);
        rig.link->OpenPort('1');
        QCOMPARE(rig.link->ProbeMeter(), 1u);
        QCOMPARE(rig.link->ReceiveBuffer, answer);
        QCOMPARE(rig.events(), (QStringList{"open COM1", "w 37", "r " + hex(answer)}));
    }

    void probeWithoutMeter_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("read");
        QTest::addColumn<qint64>("elapsedUs");
        // A present but silent port costs eleven full reads; a missing one fails each read at once.
        QTest::newRow("silent port") << "COM2"
                                     << "r -" << qint64(11 * 40'000);
        QTest::newRow("missing port") << "COM3"
                                      << "r!" << qint64(0);
    }
    void probeWithoutMeter() {
        QFETCH(QString, port);
        QFETCH(QString, read);
        QFETCH(qint64, elapsedUs);
        Rig rig;
        rig.ports->addPort("COM2"); // exists, nothing attached; COM3 does not exist
        rig.link->OpenPort(static_cast<char>('0' + Slots.indexOf(port) + 1));
        QCOMPARE(rig.link->PortHandle, port == "COM2");
        rig.link->ProbeMeter();
        QCOMPARE(rig.link->ReceivedCount, 0u);
        QCOMPARE(rig.ports->readsOn(port), 11);
        QCOMPARE(rig.events().mid(rig.events().size() - 11), repeat(read, 11));
        QCOMPARE(rig.ports->nowUs(), elapsedUs);
    }

    void probeCounterStartsAfreshEveryCall() {
        Rig rig;
        rig.ports->addPort("COM2");
        rig.link->PortNumber = 2;
        rig.link->OpenPort('2');
        rig.link->ProbeMeter();
        rig.link->ProbeMeter();
        QCOMPARE(rig.ports->readsOn("COM2"), 22);
    }

    void recordRequestReadsOneAnswerPerSentByteAndEchoesEachDataByte() {
        MeterConfig config;
        config.records = 5;
        Rig rig(config);
        const auto expected = rig.meter->recordBytes(0x010E); // address 270 is past the records: erased
        const auto stored = rig.meter->recordBytes(30);
        std::vector<std::uint8_t> got;
        const auto result = RunExchange(*rig.link, Probe::First, [&] {
            for (std::uint8_t b : {Cmd::CmdReadRecord, std::uint8_t{0x00}, std::uint8_t{30}})
                if (!rig.link->Command(b))
                    return false;
            for (int i = 0; i < Cmd::RecordBytes; ++i) {
                const auto byte = rig.link->ReadEcho();
                if (!byte)
                    return false;
                got.push_back(*byte);
            }
            return true;
        });
        QCOMPARE(result, ExchangeResult::Done);
        QVERIFY(std::equal(got.begin(), got.end(), stored.begin(), stored.end()));
        QVERIFY(stored != expected);

        QStringList wire{"open COM1", "w 37", "r 37", "w AD", "r AD", "w 00", "r 00", "w 1E", "r 1E"};
        for (std::uint8_t b : stored)
            wire << "r " + hex(b) << "w " + hex(b);
        wire << "close";
        QCOMPARE(rig.events(), wire);

        // The meter saw every echo as the byte it had sent.
        std::vector<std::uint8_t> toMeter, fromMeter;
        for (const auto& e : rig.meter->transcript())
            (e.dir == WireEvent::Dir::ToMeter ? toMeter : fromMeter).push_back(e.byte);
        QCOMPARE(toMeter.size(), std::size_t{4 + 16});
        QVERIFY(std::equal(toMeter.begin() + 4, toMeter.end(), stored.begin()));
    }

    void noAnswerToTheProbeClosesThePortAndRunsNoExchange() {
        MeterConfig config;
        config.silent = true;
        Rig rig(config);
        bool bodyRan = false;
        const auto result = RunExchange(*rig.link, Probe::First, [&] { return bodyRan = true; });
        QCOMPARE(result, ExchangeResult::NoAnswer);
        QVERIFY(!bodyRan);
        QCOMPARE(rig.events(), (QStringList{"open COM1", "w 37"} + repeat("r -", 11) + QStringList{"close"}));
    }

    void skippedProbeSendsTheCommandFirst() {
        Rig rig;
        std::optional<std::uint8_t> ident;
        const auto result = RunExchange(*rig.link, Probe::Skip, [&] {
            return rig.link->Command(Cmd::CmdIdentify) && (ident = rig.link->ReadEcho());
        });
        QCOMPARE(result, ExchangeResult::Done);
        QCOMPARE(ident.value_or(0), 24);
        QCOMPARE(rig.events(), (QStringList{"open COM1", "w A7", "r A7", "r 18", "w 18", "close"}));
    }

    // A meter that falls silent mid-exchange ends it after two seconds without a byte, port closed, and
    // what was received before stays.
    void meterFallingSilentEndsTheExchangeWithinTheLimit_data() {
        QTest::addColumn<int>("silentAfter");
        QTest::addColumn<int>("bytesKept");
        QTest::newRow("no answer to the command") << 1 << 0;
        QTest::newRow("after the second data byte") << 4 << 2;
        QTest::newRow("before the last data byte") << 7 << 5;
    }
    void meterFallingSilentEndsTheExchangeWithinTheLimit() {
        QFETCH(int, silentAfter);
        QFETCH(int, bytesKept);
        MeterConfig config;
        config.silentAfter = silentAfter; // counts the probe answer and the command's answer
        Rig rig(config);
        std::vector<std::uint8_t> data;
        const auto result =
            RunExchange(*rig.link, Probe::First, [&] { return readChannels(*rig.link, data); });
        QCOMPARE(result, ExchangeResult::Lost);
        QCOMPARE(int(data.size()), bytesKept);
        const auto events = rig.ports->events();
        QCOMPARE(events.back().kind, EmulatedPortBackend::Event::Kind::Close);
        // From the last byte received to the close: the two-second limit, overshot by at most one read.
        std::int64_t lastByte = 0;
        for (const auto& e : events)
            if (e.kind == EmulatedPortBackend::Event::Kind::ReadByte)
                lastByte = e.tUs;
        const std::int64_t waited = events.back().tUs - lastByte;
        QVERIFY2(waited >= 2'000'000 && waited <= 2'040'000, qPrintable(QString::number(waited)));
    }

    void pulledCableEndsTheExchangeAtOnce() {
        Rig rig;
        std::vector<std::uint8_t> data;
        const auto result = RunExchange(*rig.link, Probe::First, [&] {
            if (!rig.link->Command(Cmd::CmdReadChannels))
                return false;
            const std::int64_t before = rig.ports->nowUs();
            rig.ports->removePort("COM1");
            const bool ok = readChannels(*rig.link, data);
            return ok || rig.ports->nowUs() - before > 1000; // no waiting on a port that is gone
        });
        QCOMPARE(result, ExchangeResult::Lost);
    }

    void garbageByteDoesNotHangAndTheLinkRecovers() {
        MeterConfig config;
        config.garbageAfter = 3;
        Rig rig(config);
        std::vector<std::uint8_t> first;
        const auto disturbed =
            RunExchange(*rig.link, Probe::First, [&] { return readChannels(*rig.link, first); });
        QVERIFY(disturbed == ExchangeResult::Done || disturbed == ExchangeResult::Lost);
        QVERIFY(rig.ports->nowUs() < 2'500'000);
        QCOMPARE(first.size(), std::size_t{6});
        QVERIFY(first[1] == config.garbageByte);

        rig.ports->setClockUs(rig.ports->nowUs() + 1'500'000); // the meter forgets the broken exchange
        std::vector<std::uint8_t> second;
        QCOMPARE(RunExchange(*rig.link, Probe::First, [&] { return readChannels(*rig.link, second); }),
                 ExchangeResult::Done);
        const auto expected = rig.meter->channelBytes(0);
        QVERIFY(std::equal(second.begin(), second.end(), expected.begin(), expected.end()));
    }

    // A failure in an exchange (on the owner's thread) or in its result's handler (on the window's) ends
    // that exchange: the owner is idle again, the next exchange runs, and the failure reaches the window's
    // thread, where the application shows it.
    void failingExchangeOrHandlerDoesNotHoldTheNext_data() {
        QTest::addColumn<bool>("inExchange");
        QTest::newRow("exchange throws") << true;
        QTest::newRow("handler throws") << false;
    }
    void failingExchangeOrHandlerDoesNotHoldTheNext() {
        QFETCH(bool, inExchange);
        auto* app = static_cast<CatchingApplication*>(QCoreApplication::instance());
        app->caught.clear();
        Rig rig;
        rig.link->PublishFound(1);
        LinkOwner owner(*rig.link);
        QObject window;
        const Qt::HANDLE windowThread = QThread::currentThreadId();
        std::atomic<Qt::HANDLE> thrownOn{};
        owner.Run<bool>(
            &window,
            [&](LinkState&) {
                if (inExchange) {
                    thrownOn = QThread::currentThreadId();
                    throw std::runtime_error("exchange failed");
                }
                return true;
            },
            [&](bool) {
                thrownOn = QThread::currentThreadId();
                throw std::runtime_error("handler failed");
            });
        bool nextRan = false;
        owner.Run<bool>(
            &window, [](LinkState& link) { return ProbePresence(link); }, [&](bool) { nextRan = true; });
        QVERIFY(QTest::qWaitFor([&] { return nextRan; }, 5000));
        QTRY_VERIFY(!owner.Busy());
        QCOMPARE(app->caught, QStringList{inExchange ? "exchange failed" : "handler failed"});
        QCOMPARE(thrownOn.load() == windowThread, !inExchange);
    }

    // The owner tells the window once when the meter stops answering and once when it answers again;
    // an exchange that does not reach the meter tells nothing.
    void ownerTellsWhenTheMeterFallsSilentAndComesBack_data() {
        QTest::addColumn<QString>("outcomes"); // per exchange: d done, n no answer, l lost, - no exchange
        QTest::addColumn<QStringList>("told");
        QTest::newRow("answering") << "dd-d" << QStringList{};
        QTest::newRow("silent once") << "dnnld" << QStringList{"silent", "answered"};
        QTest::newRow("silent from the start") << "n-n" << QStringList{"silent"};
        QTest::newRow("twice") << "dldnd" << QStringList{"silent", "answered", "silent", "answered"};
    }
    void ownerTellsWhenTheMeterFallsSilentAndComesBack() {
        QFETCH(QString, outcomes);
        QFETCH(QStringList, told);
        Rig rig;
        rig.link->PublishFound(1);
        LinkOwner owner(*rig.link);
        QStringList seen;
        connect(&owner, &LinkOwner::MeterSilent, this, [&] { seen << "silent"; });
        connect(&owner, &LinkOwner::MeterAnswered, this, [&] { seen << "answered"; });
        QObject window;
        for (const QChar outcome : outcomes)
            owner.Run<int>(
                &window,
                [outcome, &rig](LinkState& link) {
                    if (outcome == '-')
                        return 0;
                    if (outcome == 'n')
                        rig.ports->removePort("COM1"); // unplugged for this exchange: no probe answer
                    const auto result = RunExchange(link, Probe::First, [&] { return outcome == 'd'; });
                    rig.ports->addPort("COM1", rig.meter);
                    return int(result);
                },
                [](int) {});
        QTRY_VERIFY(!owner.Busy());
        QTest::qWait(50); // what is told comes after the result
        QCOMPARE(seen, told);
    }

    void handOverPublishesPortNumberAndName() {
        Rig rig;
        QVERIFY(!rig.link->IsDeviceFound());
        QCOMPARE(rig.link->PortName, QString("COM*"));
        QCOMPARE(rig.link->Found().systemName, QString()); // nothing to open before the hand-over
        rig.link->PublishFound(6);
        QVERIFY(rig.link->IsDeviceFound());
        QCOMPARE(rig.link->PortNumber, 6);
        QCOMPARE(rig.link->PortName, QString("COM6"));
        QCOMPARE(rig.link->Found().systemName, QString("COM6"));
        QCOMPARE(rig.link->Found().displayName, QString("COM6"));
    }

    // A meter found again elsewhere: every later exchange opens the new port, whatever the table holds.
    void foundAgainElsewhereIsWhereExchangesGo() {
        auto backend = std::make_unique<EmulatedPortBackend>();
        EmulatedPortBackend& ports = *backend;
        ports.addPort("COM3");
        ports.addPort("COM11", std::make_shared<MeterModel>());
        QStringList system{"COM3", "COM5"};
        LinkState link(std::move(backend), PortTable::following([&] { return system; }));
        link.PublishFound(1);
        QCOMPARE(RunExchange(link, Probe::First, [] { return true; }), ExchangeResult::NoAnswer);
        QCOMPARE(link.LastHeard, Heard::Silent);
        system = QStringList{"COM11", "COM3"};
        link.RefreshPorts();
        link.PublishFound(1);
        ports.clearEvents();
        QCOMPARE(RunExchange(link, Probe::First, [] { return true; }), ExchangeResult::Done);
        QCOMPARE(link.LastHeard, Heard::Answered);
        QCOMPARE(ports.opened(), QStringList{"COM11"});
        QCOMPARE(link.PortName, QString("COM1")); // the slot, as the search numbered it
        QCOMPARE(link.Found().displayName, QString("COM11"));
        system.clear(); // the adapter's entry goes: the found port stays what exchanges open
        link.RefreshPorts();
        ports.clearEvents();
        QVERIFY(ProbePresence(link));
        QCOMPARE(ports.opened(), QStringList{"COM11"});
    }

    void portTableSlots() {
        const auto table = PortTable::fromSpec(":/dev/pts/7::/tmp/meter:x:x:x:x:/dev/ninth:/dev/tenth");
        QCOMPARE(table.count(), 10);
        QCOMPARE(table.systemName(1), QString());
        QCOMPARE(table.systemName(2), QString("/dev/pts/7"));
        QCOMPARE(table.systemName(3), QString());
        QCOMPARE(table.systemName(4), QString("/tmp/meter"));
        QCOMPARE(table.systemName(8), QString("x"));
        QCOMPARE(table.systemName(9), QString("/dev/ninth")); // every entry is searched, not eight
        QCOMPARE(table.systemName(10), QString("/dev/tenth"));
        QCOMPARE(table.systemName(11), QString());
        QCOMPARE(table.systemName(0), QString());
        QCOMPARE(table.displayName(2), QString("7"));
        QCOMPARE(table.displayName(4), QString("meter"));
        QCOMPARE(table.displayNames(), (QStringList{"7", "meter", "x", "x", "x", "x", "ninth", "tenth"}));

        if (QSysInfo::productType().contains("windows"))
            return; // slot n is COMn there, whatever the environment says (tst_winport)
        qputenv("ZEVADAV_PORTS", "/dev/ttyUSB3:");
        const auto fromEnv = PortTable::fromEnvironment();
        qunsetenv("ZEVADAV_PORTS");
        QCOMPARE(fromEnv.systemName(1), QString("/dev/ttyUSB3"));
        QCOMPARE(fromEnv.systemName(2), QString());
        // A table given by hand stays fixed; without one the table follows the system's ports.
        QVERIFY(!fromEnv.followsSystem());
        QVERIFY(PortTable::fromEnvironment().followsSystem());
    }

    // Windows' ports as its lists give them: USB adapters of any driver first, then the computer's own
    // ports, then ports whose device the system did not name, Bluetooth links last; each by its number,
    // each once (the registry's list and the DOS device names both name most ports).
    void comPortsComeAdaptersFirst_data() {
        QTest::addColumn<QStringList>("listed"); // name=device pairs; a bare name has no device
        QTest::addColumn<QStringList>("order");
        QTest::newRow("adapter behind the computer's own ports")
            << QStringList{R"(COM1=\Device\Serial0)", R"(COM11=\Device\VCP0)", R"(COM2=\Device\Serial1)"}
            << QStringList{"COM11", "COM1", "COM2"};
        QTest::newRow("numbers, not letters")
            << QStringList{R"(COM15=\Device\USBSER001)", R"(COM3=\Device\Silabser0)",
                           R"(COM11=\Device\ProlificSerial0)"}
            << QStringList{"COM3", "COM11", "COM15"};
        QTest::newRow("Bluetooth last, unknown before it")
            << QStringList{R"(COM4=\Device\BthModem0)", "COM9", R"(COM10=\Device\Serial2)"}
            << QStringList{"COM10", "COM9", "COM4"};
        QTest::newRow("named twice, once with its device")
            << QStringList{"COM7", R"(COM1=\Device\Serial0)", R"(com7=\Device\VCP3)"}
            << QStringList{"COM7", "COM1"};
        QTest::newRow("nothing listed") << QStringList{} << QStringList{};
        QTest::newRow("empty names are no ports") << QStringList{R"(=\Device\Serial0)", " "} << QStringList{};
    }
    void comPortsComeAdaptersFirst() {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, order);
        QList<PortTable::ComPort> ports;
        for (const QString& entry : listed)
            ports.push_back({entry.section('=', 0, 0), entry.section('=', 1)});
        QCOMPARE(PortTable::orderComPorts(ports), order);
    }

    void systemPortsComeAdaptersFirstInNumericOrder() {
        const QStringList found{"/dev/ttyS10",  "/dev/ttyS2",   "/dev/ttyUSB1", "/dev/ttyAMA0",
                                "/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyS0"};
        QCOMPARE(PortTable::orderSystemPorts(found),
                 (QStringList{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyS2",
                              "/dev/ttyS10", "/dev/ttyAMA0"}));
    }
};

int main(int argc, char** argv) {
    CatchingApplication app(argc, argv);
    TestLink test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_link.moc"
