// Through real pseudo-terminals served by the meter-emulator program, with the QSerialPort backend: the
// bytes on the wire, the waits, and the search, as a user's machine would see them.
#include "link/portsearch.h"
#include "link/rcpthread.h"
#include "session/measurementrun.h"
#include "session/quantitytable.h"
#include "emulatorprocess.h"
#include "link/linkowner.h"
#include "link/serialportbackend.h"
#include "link/unitcomport.h"
#include "meterexchanges.h"
#include "monitor/formmain.h"
#include "monitor/livepage.h"
#include "monitor/loggerpage.h"
#include "recordingsearch.h"
#include "settings/formoptions.h"
#include "toolkit/statuspanels.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
std::unique_ptr<LinkState> linkOn(const QStringList& slotNames) {
    return std::make_unique<LinkState>(std::make_unique<SerialPortBackend>(), PortTable::fromList(slotNames));
}

// "PC 37", "M 00", ... from the emulator's transcript lines.
QStringList wire(const QString& transcript) {
    static const QRegularExpression line(QStringLiteral("(PC->meter|meter->PC) 0x([0-9A-F]{2})"));
    QStringList out;
    for (auto it = line.globalMatch(transcript); it.hasNext();) {
        const auto m = it.next();
        out << (m.captured(1) == "PC->meter" ? "PC " : "M ") + m.captured(2);
    }
    return out;
}

// The program's pieces over the meter found on slot 1, as main.cpp puts them together; the window goes
// first, the link last.
struct Program {
    explicit Program(const QString& port) : link(linkOn({port})) {
        link->PublishFound(1);
        owner = std::make_unique<LinkOwner>(*link);
        window = std::make_unique<TFMain>(TFMain::Services{*owner, search, run, options});
    }
    ~Program() {
        window.reset();
        owner.reset();
    }
    bool waitIdle() const {
        return QTest::qWaitFor([this] { return !owner->Busy(); }, 20000);
    }
    QString panel() const { return window->StatusBar().panelText(TFMain::PanelMessage); }
    template <class T> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    MeasurementRun run;
    ReadingStore& live = run.live();
    LoggerStore& logger = run.logger();
    std::unique_ptr<LinkState> link;
    RecordingSearch search;
    TFOptions options;
    std::unique_ptr<LinkOwner> owner;
    std::unique_ptr<TFMain> window;
};
} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void probeAnsweredWithZeroCountsAsPresent() {
        EmulatorProcess meter({"--probe-answer", "0"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        auto link = linkOn({meter.path()});
        link->OpenPort('1');
        QVERIFY(link->PortHandle);
        QCOMPARE(link->ProbeMeter(), 1u);
        QCOMPARE(link->ReceiveBuffer, 0);
        link->ClosePort();
        QCOMPARE(wire(meter.stopAndReadTranscript()), (QStringList{"PC 37", "M 00"}));
    }

    void identificationExchangeOnTheWire() {
        EmulatorProcess meter({"--ident", "65", "--config", "2"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        auto link = linkOn({meter.path()});
        std::optional<std::uint8_t> ident, config;
        const auto result = RunExchange(*link, Probe::Skip, [&] {
            return link->Command(Cmd::CmdIdentify) && (ident = link->ReadEcho()) &&
                   link->Command(Cmd::CmdReadConfig) && (config = link->ReadEcho());
        });
        QCOMPARE(result, ExchangeResult::Done);
        QCOMPARE(ident.value_or(0), 65);
        QCOMPARE(config.value_or(0xFF), 2);
        QCOMPARE(wire(meter.stopAndReadTranscript()),
                 (QStringList{"PC A7", "M A7", "M 41", "PC 41", "PC AB", "M AB", "M 02", "PC 02"}));
    }

    void liveChannelsArriveWithAnEchoForEveryByte() {
        EmulatorProcess meter({"--rh", "45.2", "--tair", "-20", "--tglobe", "31.5"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        auto link = linkOn({meter.path()});
        std::vector<std::uint8_t> data;
        QCOMPARE(RunExchange(*link, Probe::First, [&] { return readChannels(*link, data); }),
                 ExchangeResult::Done);
        QCOMPARE(data, (std::vector<std::uint8_t>{0x01, 0xC4, 0xFF, 0x38, 0x01, 0x3B}));
        QStringList expected{"PC 37", "M 37", "PC A3", "M A3"};
        for (auto b : data) {
            const QString hex = QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
            expected << "M " + hex << "PC " + hex;
        }
        QCOMPARE(wire(meter.stopAndReadTranscript()), expected);
    }

    void silentPortCostsElevenReads() {
        EmulatorProcess meter({"--silent"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        auto link = linkOn({meter.path()});
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(RunExchange(*link, Probe::First, [] { return true; }), ExchangeResult::NoAnswer);
        const auto ms = timer.elapsed();
        QVERIFY2(ms >= 11 * 40 - 5 && ms < 1000, qPrintable(QString::number(ms)));
    }

    void missingOrBusyPortsAreSkippedFast() {
        EmulatorProcess meter;
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        SerialPortBackend holder; // another program holds the port
        QVERIFY(holder.open(meter.path()));
        auto link = linkOn({"/dev/zevadav-no-such-port", meter.path()});
        for (char digit : {'1', '2'}) {
            QElapsedTimer timer;
            timer.start();
            link->OpenPort(digit);
            QVERIFY(!link->PortHandle);
            QCOMPARE(link->ProbeMeter(), 0u);
            link->ClosePort();
            QVERIFY2(timer.elapsed() < 100, qPrintable(QString::number(timer.elapsed())));
        }
    }

    void meterFallingSilentEndsTheExchangeInAboutTwoSeconds() {
        EmulatorProcess meter({"--silent-after", "4"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        auto link = linkOn({meter.path()});
        std::vector<std::uint8_t> data;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(RunExchange(*link, Probe::First, [&] { return readChannels(*link, data); }),
                 ExchangeResult::Lost);
        const auto ms = timer.elapsed();
        QVERIFY2(ms >= 2000 && ms < 2600, qPrintable(QString::number(ms)));
        QCOMPARE(data.size(), std::size_t{2}); // the bytes that came before stay
        QVERIFY(!link->PortHandle);
        // The port was really closed: it opens again at once.
        SerialPortBackend again;
        QVERIFY(again.open(meter.path()));
    }

    void pulledCableEndsTheExchangeAtOnce() {
        auto meter = std::make_unique<EmulatorProcess>(QStringList{"--slow-ms", "400"});
        QVERIFY2(meter->ok(), qPrintable(meter->error()));
        auto link = linkOn({meter->path()});
        QElapsedTimer timer;
        const auto result = RunExchange(*link, Probe::Skip, [&] {
            meter->kill(); // the meter's end of the line goes away before its answer comes
            timer.start();
            return link->Command(Cmd::CmdIdentify).has_value();
        });
        QCOMPARE(result, ExchangeResult::Lost);
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    }

    void searchFindsTheMeterBehindSilentAndMissingPorts() {
        EmulatorProcess silent1({"--silent"}), silent3({"--silent"}), meter;
        QVERIFY(silent1.ok() && silent3.ok() && meter.ok());
        auto link = linkOn({silent1.path(), "/dev/zevadav-no-such-port", silent3.path(), "", meter.path()});
        PortSearch search(*link);
        QStringList texts;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(search.Pass({[&](const QString& t) { texts << t; }, {}}, [] { return true; }));
        const auto ms = timer.elapsed();
        QCOMPARE(link->PortNumber, 5);
        QCOMPARE(link->PortName, QString("COM5"));
        QCOMPARE(texts, (QStringList{PortSearch::TextSearching, PortSearch::TextFound})); // told once a pass
        // 11 reads on the first port, one on the third; missing ports cost nothing.
        QVERIFY2(ms >= 12 * 40 - 10 && ms < 1500, qPrintable(QString::number(ms)));
        QCOMPARE(wire(silent3.stopAndReadTranscript()), QStringList{"PC 37"});
        QCOMPARE(wire(meter.stopAndReadTranscript()), (QStringList{"PC 37", "M 37"}));
    }

    void searchThreadShowsSuccessInPanelThree() {
        EmulatorProcess silent({"--silent"}), meter;
        QVERIFY(silent.ok() && meter.ok());
        auto link = linkOn({silent.path(), meter.path()});
        StatusPanels panels;
        panels.setPanels(
            {{55, Qt::AlignHCenter}, {70, Qt::AlignHCenter}, {50, Qt::AlignHCenter}, {50, Qt::AlignLeft}});
        MyThread thread(*link);
        thread.Resume([&](const QString& text) { panels.setPanelText(3, text); });
        QTRY_COMPARE_WITH_TIMEOUT(panels.panelText(3), PortSearch::TextFound, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(thread.isFinished(), 2000);
        QCOMPARE(link->PortNumber, 2);
    }

    void liveMonitoringOverAPseudoTerminal() {
        EmulatorProcess meter({"--rh", "45.2", "--tair", "23.1", "--tglobe", "25.4"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        Program program(meter.path());
        LivePage& live = program.window->Live();
        program.window->TimerDetektTimer();
        QVERIFY(program.waitIdle());
        QVERIFY(program.find<QPushButton>("ButtonStartStop")->isEnabled());
        live.ButtonStartStopClick();
        QVERIFY(program.waitIdle());
        QCOMPARE(program.panel(), QString("Чтение каналов"));
        QVERIFY(live.TimerInterval->isActive());
        live.TimerInterval->stop(); // the test asks for the cycles itself
        for (int i = 0; i < 5; ++i)
            live.ReadCycle();
        QVERIFY(program.waitIdle());
        QCOMPARE(live.Table().rowCount(), 6);
        QCOMPARE(program.find<QLabel>("Label23")->text(), QLocale().toString(45.2));
        QCOMPARE(program.find<QLabel>("Label21")->text(), QLocale().toString(23.1));
        QCOMPARE(program.panel(), QString("Чтение данных ..."));
        program.window->show();
        QVERIFY(program.window->grab().save(QDir::temp().filePath("zevadav-live.png")));
        // The identification, the start's probe, then five cycles, probe first: 2 + 2 + 12 bytes each.
        QCOMPARE(wire(meter.stopAndReadTranscript()).size(), 4 + 2 + 5 * 16);
    }

    // A paced download (about 40 ms a record on the wire), ended by a second press: the window keeps
    // painting meanwhile, and the records read stay.
    void downloadOverAPseudoTerminalEndsOnASecondPress() {
        EmulatorProcess meter({"--records", "3000", "--paced"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        Program program(meter.path());
        program.window->show();
        auto* button = program.find<QPushButton>("ButtonZagruzit");
        const QuantityTableModel& table = program.window->Logger().Table();
        button->click();
        QCOMPARE(button->text(), QString("Загрузка данных, ждите ...."));
        QTRY_VERIFY_WITH_TIMEOUT(table.rowCount() > 5, 5000); // rows arrive while it runs
        button->click();
        QVERIFY(program.waitIdle());
        const int rows = table.rowCount() - 1;
        QVERIFY2(rows > 5 && rows < 3000, qPrintable(QString::number(rows)));
        QCOMPARE(program.panel(), QStringLiteral("Загрузка прервана; загружено: %1, новых: %1").arg(rows));
        QCOMPARE(button->text(), QString("Загрузить"));
        program.find<QTabWidget>("PageControl")->setCurrentIndex(1);
        QVERIFY(program.window->grab().save(QDir::temp().filePath("zevadav-logger.png")));
        // Every record on the wire was a whole one: probe, then 3 + 16 round trips per record.
        QCOMPARE(wire(meter.stopAndReadTranscript()).size(), 2 + rows * 38);
    }

    // The window goes in the middle of an exchange with a meter that keeps it waiting: nothing it asked for
    // runs afterwards, and the end of the run stops the exchange at its next read instead of waiting out
    // the meter's silence.
    void endOfTheRunCutsAnExchangeShort_data() {
        QTest::addColumn<QStringList>("meterOptions");
        QTest::addColumn<QString>("action");
        QTest::newRow("identification, silent meter") << QStringList{"--silent"} << "identify";
        QTest::newRow("start, silent meter") << QStringList{"--silent"} << "start";
        QTest::newRow("cycle, silent after the probe") << QStringList{"--silent-after", "2"} << "cycle";
        QTest::newRow("download, silent mid-record")
            << QStringList{"--records", "50", "--silent-after", "100"} << "download";
        QTest::newRow("clock write, silent meter") << QStringList{"--silent"} << "save";
    }
    void endOfTheRunCutsAnExchangeShort() {
        QFETCH(QStringList, meterOptions);
        QFETCH(QString, action);
        EmulatorProcess meter(meterOptions);
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        Program program(meter.path());
        if (action == "identify")
            program.window->TimerDetektTimer();
        else if (action == "start")
            program.window->Live().ButtonStartStopClick();
        else if (action == "cycle")
            program.window->Live().ReadCycle();
        else
            program.find<QPushButton>(action == "download" ? "ButtonZagruzit" : "ButtonSave")->click();
        // The exchange is under way, its results not taken; the meter's silence would hold it 290 ms at least
        // (the rest of 11 probe reads) or 2 s (an answer that stops coming).
        QThread::msleep(150);
        QVERIFY(program.owner->Busy());
        program.window.reset();
        QElapsedTimer timer;
        timer.start();
        program.owner->Shutdown();
        const qint64 ms = timer.elapsed();
        QVERIFY2(ms < 145, qPrintable(QString::number(ms)));
        QTest::qWait(50); // anything still queued has had its turn
        QCOMPARE(program.live.size(), std::size_t{0});
        QCOMPARE(program.logger.size(), std::size_t{0});
        QVERIFY(!program.link->PortHandle); // the port was closed
    }

    // The meter stops answering (unplugged) and comes back on another port (another USB socket): after a
    // while of silence the search runs again over every port, as an exchange of the link owner, takes the
    // meter there and identifies it anew. Meanwhile the values are marked old with the time of the last
    // answer. Monitoring that was on goes on there without a press; a program that was idle needs one
    // «Старт», which both waits for the meter and starts.
    void meterComingBackOnAnotherPortIsFoundAgain_data() {
        QTest::addColumn<bool>("monitoring");
        QTest::newRow("monitoring when unplugged") << true;
        QTest::newRow("idle when unplugged") << false;
    }
    void meterComingBackOnAnotherPortIsFoundAgain() {
        QFETCH(bool, monitoring);
        QTemporaryDir dir;
        // Named by links, as a terminal's number is used again once it is free.
        const QString firstSocket = dir.filePath("first-socket"), second = dir.filePath("second-socket");
        auto first = std::make_unique<EmulatorProcess>(QStringList{"--link", firstSocket, "--rh", "45.5"});
        QVERIFY2(first->ok(), qPrintable(first->error()));
        LinkState link(std::make_unique<SerialPortBackend>(), PortTable::fromList({firstSocket, second}));
        LinkOwner owner(link);
        MyThread search(link, &owner);
        search.SetQuietTimes(500, 300);
        MeasurementRun run;
        ReadingStore& live = run.live();
        TFOptions options;
        TFMain window({owner, search, run, options});
        const auto panel = [&] { return window.StatusBar().panelText(TFMain::PanelMessage); };
        QTRY_VERIFY_WITH_TIMEOUT(link.IsDeviceFound(), 5000);
        window.TimerDetektTimer();
        QTRY_COMPARE_WITH_TIMEOUT(panel(), QString("Для начала работы нажмите старт"), 5000);
        auto* start = window.findChild<QPushButton*>("ButtonStartStop");
        QVERIFY(start);
        window.Live().TimerInterval->setInterval(200);
        start->click();
        QTRY_VERIFY_WITH_TIMEOUT(live.size() >= 2, 5000);
        if (!monitoring) {
            start->click();
            QTRY_COMPARE_WITH_TIMEOUT(start->text(), QString("Старт"), 5000);
        }
        const QString last = live.at(live.size() - 1).at.timeText();

        first->kill(); // unplugged
        if (!monitoring)
            start->click(); // one press: nobody answers, and monitoring waits for the meter
        QTRY_VERIFY_WITH_TIMEOUT(panel().startsWith(QStringLiteral("Нет ответа прибора с ")), 5000);
        if (monitoring)
            QCOMPARE(panel(), LivePage::TextWaiting.arg(last));
        QCOMPARE(start->text(), QString("Стоп"));
        QTRY_VERIFY_WITH_TIMEOUT(window.Live().ShowsSilence(), 5000);
        QCOMPARE(window.findChild<QLabel*>("Label23")->toolTip(), LivePage::TextSilentSince.arg(last));
        QTRY_VERIFY(!window.StatusBar().panel(TFMain::PanelPort)->isEnabled());
        const std::size_t before = live.size();

        EmulatorProcess moved({"--link", second, "--rh", "47.5"});
        QVERIFY2(moved.ok(), qPrintable(moved.error()));
        QTRY_COMPARE_WITH_TIMEOUT(panel(), LivePage::TextResumed.arg("second-socket"), 10000);
        QCOMPARE(window.StatusBar().panelText(TFMain::PanelPort), QString("second-socket"));
        QVERIFY(window.StatusBar().panel(TFMain::PanelPort)->isEnabled());
        // Monitoring goes on without a click; the first reading makes the values current again.
        QTRY_VERIFY_WITH_TIMEOUT(live.size() >= before + 2, 5000);
        QTRY_VERIFY(!window.Live().ShowsSilence());
        QCOMPARE(double(live.at(live.size() - 1).value(Reading::RH)), 47.5);
        QCOMPARE(window.findChild<QLabel*>("Label23")->toolTip(), QString());
        // One probe read (the search's counter is long past ten), then the identification, then monitoring.
        QFile early(moved.transcriptPath());
        QVERIFY(early.open(QIODevice::ReadOnly));
        QCOMPARE(wire(QString::fromUtf8(early.readAll())).mid(0, 8),
                 (QStringList{"PC 37", "M 37", "PC A7", "M A7", "M 18", "PC 18", "PC 37", "M 37"}));
        start->click();
        QTRY_COMPARE_WITH_TIMEOUT(start->text(), QString("Старт"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!owner.Busy(), 5000);
        owner.Shutdown();
        search.Shutdown();
        QVERIFY(wire(moved.stopAndReadTranscript()).contains("PC A3"));
    }

    // The program itself, as the README starts it: it finds the emulated meter on its own and, at the
    // next tick of its identification timer, asks what it is.
    void programFindsTheMeterOnItsOwn() {
        EmulatorProcess meter;
        QVERIFY(meter.ok());
        QProcess program;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("ZEVADAV_PORTS", ":" + meter.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZEVADAV_PATH), {});
        QVERIFY(program.waitForStarted(5000));
        QString transcript;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 && !wire(transcript).contains("PC 18")) {
            QTest::qWait(100);
            QFile file(meter.transcriptPath());
            if (file.open(QIODevice::ReadOnly))
                transcript = QString::fromUtf8(file.readAll());
        }
        program.terminate();
        program.waitForFinished(5000);
        QCOMPARE(wire(transcript), (QStringList{"PC 37", "M 37", "PC A7", "M A7", "M 18", "PC 18"}));
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
