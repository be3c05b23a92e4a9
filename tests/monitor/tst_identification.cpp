// The identification: the exchange on its own, then the main window's TimerDetekt around it.
#include "emulatedbackend.h"
#include "link/identification.h"
#include "mainrig.h"
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

namespace {
// The meter on the second slot, so that the port's digit is seen to come from the search.
struct SecondSlot {
    explicit SecondSlot(MeterConfig config) : meter(std::make_shared<MeterModel>(config)) {
        auto backend = std::make_unique<EmulatedPortBackend>();
        ports = backend.get();
        ports->addPort("/dev/ttyUSB0", meter);
        link = std::make_unique<LinkState>(std::move(backend), PortTable::fromList({"", "/dev/ttyUSB0"}));
        link->PublishFound(2);
    }
    std::shared_ptr<MeterModel> meter;
    EmulatedPortBackend* ports = nullptr;
    std::unique_ptr<LinkState> link;
};

MeterConfig meterOf(int ident, int config = 0, long silentAfter = -1) {
    MeterConfig mc;
    mc.identByte = static_cast<std::uint8_t>(ident);
    mc.configByte = static_cast<std::uint8_t>(config);
    mc.silentAfter = silentAfter;
    return mc;
}
} // namespace

class TestIdentification : public QObject {
    Q_OBJECT
private slots:
    void exchangeAndConfiguration_data() {
        QTest::addColumn<int>("ident");
        QTest::addColumn<int>("config");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("label");
        // No probe before 0xA7; 0xAB only for the meter that reports a configuration.
        QTest::newRow("ЛРГ/24") << 24 << 1 << "open /dev/ttyUSB0|w A7|r A7|r 18|w 18|close"
                                << "-";
        QTest::newRow("65, configuration 0")
            << 65 << 0 << "open /dev/ttyUSB0|w A7|r A7|r 41|w 41|w AB|r AB|r 00|w 00|close"
            << "нет";
        QTest::newRow("65, configuration 1")
            << 65 << 1 << "open /dev/ttyUSB0|w A7|r A7|r 41|w 41|w AB|r AB|r 01|w 01|close"
            << "гол.2";
        QTest::newRow("65, configuration 2")
            << 65 << 2 << "open /dev/ttyUSB0|w A7|r A7|r 41|w 41|w AB|r AB|r 02|w 02|close"
            << "гол.1";
        QTest::newRow("65, configuration 3")
            << 65 << 3 << "open /dev/ttyUSB0|w A7|r A7|r 41|w 41|w AB|r AB|r 03|w 03|close"
            << "-";
        QTest::newRow("another meter") << 0xC8 << 1 << "open /dev/ttyUSB0|w A7|r A7|r C8|w C8|close"
                                       << "-";
    }
    void exchangeAndConfiguration() {
        QFETCH(int, ident);
        QFETCH(int, config);
        QFETCH(QString, wire);
        QFETCH(QString, label);
        SecondSlot rig(meterOf(ident, config));
        const auto id = Identification::Run(*rig.link);
        QCOMPARE(id.result, ExchangeResult::Done);
        QCOMPARE(id.IdentByte, static_cast<std::int8_t>(ident)); // a signed byte: 0xC8 is -56
        QCOMPARE(id.ConfigByte.has_value(), ident == 65);
        if (id.ConfigByte)
            QCOMPARE(Identification::ConfigLabel(*id.ConfigByte).value_or("-"), label);
        QCOMPARE(describe(rig.ports->events()).replace('\n', '|'), wire);
        QCOMPARE(rig.link->PortName, QString("COM2"));
    }

    void meterFallingSilentEndsTheIdentification_data() {
        QTest::addColumn<int>("silentAfter");
        QTest::addColumn<int>("identKept");
        QTest::newRow("no answer to 0xA7") << 0 << 0;
        QTest::newRow("silent before the configuration") << 2 << 65;
    }
    void meterFallingSilentEndsTheIdentification() {
        QFETCH(int, silentAfter);
        QFETCH(int, identKept);
        SecondSlot rig(meterOf(65, 0, silentAfter));
        const auto id = Identification::Run(*rig.link);
        QCOMPARE(id.result, ExchangeResult::Lost);
        QCOMPARE(int(id.IdentByte), identKept);
        QVERIFY(!id.ConfigByte);
        QCOMPARE(rig.ports->events().back().kind, EmulatedPortBackend::Event::Kind::Close);
        QVERIFY(rig.ports->nowUs() <= 2'100'000);
    }

    // --- the main window's TimerDetekt

    void waitsForTheSearchWithoutTouchingThePort() {
        MainRig rig({}, false);
        QVERIFY(rig.window->TimerDetekt->isActive());
        QCOMPARE(rig.window->TimerDetekt->interval(), 3000);
        rig.window->TimerDetektTimer();
        QCOMPARE(rig.panel(), TFMain::TextNotFound);
        QVERIFY(rig.window->TimerDetekt->isActive());
        QVERIFY(!rig.owner->Busy());
        QVERIFY(rig.ports->events().empty());
        QCOMPARE(rig.search.suspended, 0);
        QVERIFY(!rig.find<QPushButton>("ButtonStartStop")->isEnabled());
    }

    void windowAfterIdentification_data() {
        QTest::addColumn<int>("ident");
        QTest::addColumn<int>("config");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("configLabel");
        QTest::addColumn<bool>("startEnabled");
        QTest::newRow("ЛРГ/24") << 24 << 0 << "ЛРГ/24"
                                << "" << true;
        QTest::newRow("65, configuration 0") << 65 << 0 << ""
                                             << "нет" << false;
        QTest::newRow("65, configuration 1") << 65 << 1 << ""
                                             << "гол.2" << false;
        QTest::newRow("65, configuration 2") << 65 << 2 << ""
                                             << "гол.1" << false;
        QTest::newRow("65, configuration 3") << 65 << 3 << ""
                                             << "" << false;
        QTest::newRow("another byte") << 7 << 0 << ""
                                      << "" << false;
    }
    void windowAfterIdentification() {
        QFETCH(int, ident);
        QFETCH(int, config);
        QFETCH(QString, model);
        QFETCH(QString, configLabel);
        QFETCH(bool, startEnabled);
        MainRig rig(meterOf(ident, config));
        // so that the handler's enabling shows
        rig.options.findChild<QCheckBox*>("CheckBoxT")->setEnabled(false);
        rig.window->TimerDetektTimer();
        QCOMPARE(rig.search.suspended, 1);
        QVERIFY(!rig.window->TimerDetekt->isActive());
        QCOMPARE(rig.panel(), QString("Определение конфигурации"));
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.panel(TFMain::PanelPort), QString("ttyUSB0"));
        QCOMPARE(rig.panel(TFMain::PanelModel), model);
        QCOMPARE(rig.panel(TFMain::PanelConfig), configLabel);
        QCOMPARE(rig.panel(), QString("Для начала работы нажмите старт"));
        QCOMPARE(rig.find<QPushButton>("ButtonStartStop")->isEnabled(), startEnabled);
        QCOMPARE(rig.options.findChild<QCheckBox*>("CheckBoxT")->isEnabled(), startEnabled);
        const QStringList wire = describe(rig.ports->events()).split('\n');
        QCOMPARE(wire.mid(0, 2), (QStringList{"open /dev/ttyUSB0", "w A7"})); // no probe first
        QCOMPARE(wire.last(), QString("close"));
    }

    // Silent during the identification: the window stays usable and the next tick asks again, which
    // finds the meter once it answers.
    void meterFallingSilentIsIdentifiedAgainWhenItAnswers() {
        MainRig rig(meterOf(24, 0, 1));
        rig.window->TimerDetektTimer();
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.panel(), TFMain::TextIdentificationLost);
        QCOMPARE(rig.panel(TFMain::PanelPort), QString("ttyUSB0"));
        QVERIFY(!rig.find<QPushButton>("ButtonStartStop")->isEnabled());
        QVERIFY(rig.window->TimerDetekt->isActive());
        QVERIFY(rig.find<QTimer>("TimerDataVremy")->isActive());
        QCOMPARE(rig.lastEvent(), EmulatedPortBackend::Event::Kind::Close);
        rig.meter->config().silentAfter = -1;
        rig.window->TimerDetektTimer();
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.panel(TFMain::PanelModel), QString("ЛРГ/24"));
        QVERIFY(rig.find<QPushButton>("ButtonStartStop")->isEnabled());
        QVERIFY(!rig.window->TimerDetekt->isActive());
    }

    // A meter that fell silent and was found again by the search on another port (the search publishes
    // that port first): it is identified anew there, and the status bar names the port.
    void meterFoundAgainIsIdentifiedOnItsNewPort() {
        MainRig rig(meterOf(24));
        rig.window->TimerDetektTimer();
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.panel(TFMain::PanelPort), QString("ttyUSB0"));

        rig.ports->removePort("/dev/ttyUSB0");
        rig.ports->addPort("/dev/ttyUSB1", rig.meter);
        rig.system = QStringList{"/dev/ttyS0", "/dev/ttyUSB1"};
        rig.link->RefreshPorts(); // as the search does at the start of its pass
        rig.link->PublishFound(2);
        rig.ports->clearEvents();
        QVERIFY(rig.search.foundAgain);
        rig.search.foundAgain();
        QCOMPARE(rig.panel(TFMain::PanelPort), QString("ttyUSB1"));
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.panel(), TFMain::TextFoundAgain.arg("ttyUSB1"));
        QCOMPARE(rig.panel(), QString("Прибор найден на ttyUSB1. Для начала работы нажмите старт"));
        QCOMPARE(describe(rig.ports->events()).split('\n').mid(0, 2),
                 (QStringList{"open /dev/ttyUSB1", "w A7"}));
        QVERIFY(!rig.window->TimerDetekt->isActive());
        QVERIFY(rig.find<QPushButton>("ButtonStartStop")->isEnabled());
        // The next identification (none follows unless the meter is found again) says it plainly.
        rig.window->TimerDetekt->start();
        rig.window->TimerDetektTimer();
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.panel(), QString("Для начала работы нажмите старт"));
    }
};

QTEST_MAIN(TestIdentification)
#include "tst_identification.moc"
