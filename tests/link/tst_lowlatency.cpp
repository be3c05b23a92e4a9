// The low-latency request made at every open: a pseudo-terminal refuses it and works as before; an
// adapter's latency_timer (in a sysfs tree of the test's own) is set to 1 ms.
#include "emulatorprocess.h"
#include "link/lowlatency.h"
#include "link/serialportbackend.h"
#include "link/unitcomport.h"
#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

class TestLowLatency : public QObject {
    Q_OBJECT
private slots:
    void everyOpenAsksAndAPseudoTerminalRefusesQuietly() {
        EmulatorProcess meter({"--ident", "65"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        struct Asked {
            QString name;
            bool open;
            bool granted;
        };
        QList<Asked> asked;
        auto backend = std::make_unique<SerialPortBackend>([&](QSerialPort& port, const QString& name) {
            const bool granted = LowLatency::Request(port, name);
            asked.push_back({name, port.isOpen(), granted});
            return granted;
        });
        LinkState link(std::move(backend), PortTable::fromList({meter.path(), "/dev/zevadav-no-such-port"}));
        link.PublishFound(1);
        for (int exchange = 0; exchange < 2; ++exchange) {
            std::optional<std::uint8_t> ident;
            const auto result = RunExchange(link, Probe::First, [&] {
                return link.Command(Cmd::CmdIdentify) && (ident = link.ReadEcho());
            });
            QCOMPARE(result, ExchangeResult::Done);
            QCOMPARE(ident.value_or(0), 65);
        }
        QCOMPARE(asked.size(), 2);
        for (const Asked& a : asked) {
            QCOMPARE(a.name, meter.path());
            QVERIFY(a.open);     // asked of the open port,
            QVERIFY(!a.granted); // which a pseudo-terminal refuses
        }
        link.OpenPort('2'); // a port that does not open is asked nothing
        QVERIFY(!link.PortHandle);
        QCOMPARE(asked.size(), 2);
    }

    void adapterLatencyTimer_data() {
        QTest::addColumn<QString>("before"); // the attribute's text; null: there is none
        QTest::addColumn<bool>("byLink");    // the port named by a link such as /dev/serial/by-id/...
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("after");
        QTest::newRow("FTDI at its default") << "16\n" << false << true << "1";
        QTest::newRow("FTDI named by a link") << "16\n" << true << true << "1";
        QTest::newRow("already at 1 ms: left alone") << "1\n" << false << true << "1\n";
        QTest::newRow("no latency timer (not FTDI)") << QString() << false << false << QString();
    }
    void adapterLatencyTimer() {
        QFETCH(QString, before);
        QFETCH(bool, byLink);
        QFETCH(bool, low);
        QFETCH(QString, after);
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath("dev") && dir.mkpath("sys/class/tty/ttyUSB3/device"));
        const QString node = root.filePath("dev/ttyUSB3");
        QVERIFY(QFile(node).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(node, root.filePath("dev/usb-FTDI_FT232R-if00-port0")));
        const QString attribute = root.filePath("sys/class/tty/ttyUSB3/device/latency_timer");
        if (!before.isNull()) {
            QFile file(attribute);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before.toLatin1());
        }
        const QString port = byLink ? root.filePath("dev/usb-FTDI_FT232R-if00-port0") : node;
        QCOMPARE(LowLatency::SetLatencyTimer(port, root.filePath("sys")), low);
        QFile file(attribute);
        QCOMPARE(file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString(), after);
    }
};

QTEST_GUILESS_MAIN(TestLowLatency)
#include "tst_lowlatency.moc"
