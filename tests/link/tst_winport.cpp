// The Win32 serial backend: the port slots, the device paths, the read bounds it asks of the port, and,
// where the check names ports served by pseudo-terminals (scripts/windows-check.sh), a silent port and
// the meter over a real COM port.
#include "link/exchanges.h"
#include "link/porttable.h"
#include "link/winportbackend.h"
#include <QElapsedTimer>
#include <QTest>
#include <windows.h>

using Timeouts = WinPortBackend::ReadTimeouts;
Q_DECLARE_METATYPE(Timeouts)

class TestWinPort : public QObject {
    Q_OBJECT
private slots:
    // The table follows the system's list of ports: SERIALCOMM and the DOS device names. Where the check
    // names the ports the system lists (scripts/windows-check.sh registers them with Wine before its
    // session starts), they are all in the table, in the search's order, above COM8 too.
    void tableFollowsTheSystemsPorts() {
        PortTable table = PortTable::fromEnvironment();
        QVERIFY(table.followsSystem());
        QVERIFY(table.count() >= 1); // COM1 to COM8 where the system lists none
        QCOMPARE(table.systemName(0), QString());
        QCOMPARE(table.systemName(table.count() + 1), QString());
        QStringList names;
        for (int slot = 1; slot <= table.count(); ++slot) {
            QCOMPARE(table.displayName(slot), table.systemName(slot));
            names << table.systemName(slot);
        }
        QCOMPARE(names, PortTable::systemPorts());
        const QString listed = qEnvironmentVariable("ZEVADAV_TEST_LISTED_PORTS");
        if (listed.isEmpty())
            QSKIP("ZEVADAV_TEST_LISTED_PORTS names no ports the system lists");
        const QStringList expected = listed.split(QLatin1Char(','));
        QStringList seen;
        for (const QString& name : names)
            if (expected.contains(name))
                seen << name;
        QCOMPARE(seen, expected);
    }

    void devicePath_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("COM1") << "COM1"
                              << R"(\\.\COM1)";
        QTest::newRow("COM8") << "COM8"
                              << R"(\\.\COM8)";
        QTest::newRow("two digits need the prefix") << "COM10"
                                                    << R"(\\.\COM10)";
        QTest::newRow("already a device path") << R"(\\.\COM3)"
                                               << R"(\\.\COM3)";
        QTest::newRow("empty slot") << ""
                                    << "";
    }
    void devicePath() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(WinPortBackend::DevicePath(name), path);
    }

    void readTimeouts_data() {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<Timeouts>("expected");
        QTest::newRow("one byte read: 40 ms per byte") << 40 << Timeouts{0, 40, 0};
        QTest::newRow("longer wait adds a constant") << 150 << Timeouts{0, 40, 110};
        QTest::newRow("silence bound") << 2000 << Timeouts{0, 40, 1960};
        QTest::newRow("shorter than one byte") << 10 << Timeouts{0, 10, 0};
        QTest::newRow("no wait") << 0 << Timeouts{MAXDWORD, 0, 0};
        QTest::newRow("negative is no wait") << -5 << Timeouts{MAXDWORD, 0, 0};
    }
    void readTimeouts() {
        QFETCH(int, timeoutMs);
        QFETCH(Timeouts, expected);
        const Timeouts got = WinPortBackend::TimeoutsFor(timeoutMs);
        QCOMPARE(got.interval, expected.interval);
        QCOMPARE(got.multiplier, expected.multiplier);
        QCOMPARE(got.constant, expected.constant);
    }

    void missingPortFailsAtOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("no such COM port") << "COM199";
        QTest::newRow("not a port name") << "NOSUCHPORT";
        QTest::newRow("empty slot") << "";
    }
    void missingPortFailsAtOnce() {
        QFETCH(QString, name);
        WinPortBackend port;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!port.open(name));
        std::uint8_t byte = 0;
        QVERIFY(!port.write(0x37));
        QCOMPARE(port.read(byte, 40), PortBackend::Read::Failed);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    // Every read ends by its bound on a port where nothing answers.
    void silentPortBoundsEveryRead_data() {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("atMostMs");
        QTest::newRow("no wait") << 0 << 30;
        QTest::newRow("one byte read") << 40 << 250;
        QTest::newRow("longer read") << 300 << 600;
        QTest::newRow("one byte read again") << 40 << 250; // the bound is set back
    }
    void silentPortBoundsEveryRead() {
        QFETCH(int, timeoutMs);
        QFETCH(int, atMostMs);
        const QString name = qEnvironmentVariable("ZEVADAV_TEST_SILENT_PORT");
        if (name.isEmpty())
            QSKIP("ZEVADAV_TEST_SILENT_PORT names no port served by a silent pseudo-terminal");
        WinPortBackend port;
        QVERIFY(port.open(name));
        QVERIFY(port.write(0x37));
        std::uint8_t byte = 0;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(port.read(byte, 40), PortBackend::Read::Timeout); // sets the 40 ms bound first
        clock.restart();
        QCOMPARE(port.read(byte, timeoutMs), PortBackend::Read::Timeout);
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms >= timeoutMs - 5 && ms <= atMostMs, qPrintable(QString::number(ms)));
    }

    // scripts/windows-check.sh serves this port with meter-emulator --rh 45.5 --tair 21.3 --tglobe -3.2.
    void meterAnswersOverTheComPort() {
        const QString name = qEnvironmentVariable("ZEVADAV_TEST_METER_PORT");
        if (name.isEmpty())
            QSKIP("ZEVADAV_TEST_METER_PORT names no port served by the meter emulator");
        LinkState link(std::make_unique<WinPortBackend>(), PortTable::fromList({name}));
        link.PublishFound(1);
        const std::array<std::uint8_t, Cmd::ChannelBytes> expected{0x01, 0xC7, 0x00, 0xD5, 0xFF, 0xE0};
        for (int cycle = 0; cycle < 3; ++cycle) {
            const ChannelRead read = ReadChannels(link);
            QCOMPARE(read.result, ExchangeResult::Done);
            QVERIFY(read.bytes == expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestWinPort)
#include "tst_winport.moc"
