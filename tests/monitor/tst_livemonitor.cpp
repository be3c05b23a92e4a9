// Live monitoring against the emulated meter: start and stop, the read cycle on the wire and on the screen,
// the alarms and the timed window, with a fake clock and a recording beeper. Every press and tick asks the
// link owner for its exchange; what follows shows once the result has come back.
#include "session/quantitytable.h"
#include "session/valuetext.h"
#include "mainrig.h"
#include "settings/chartpoints.h"
#include "settings/maskedit.h"
#include "stats/stathistogram.h"
#include "toolkit/windowedchart.h"
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTimer>

namespace {
struct Rig : MainRig {
    using MainRig::MainRig;
    LivePage& page() const { return window->Live(); }
    QPushButton* button() const { return find<QPushButton>("ButtonStartStop"); }
    // Runs a read cycle and waits for its result.
    bool cycle() const {
        page().ReadCycle();
        return waitIdle();
    }
    bool press() const {
        page().ButtonStartStopClick();
        return waitIdle();
    }
    QStringList labels() const { // THC WBGT RH tв tш tвт tтр tрад W
        QStringList texts;
        for (const char* name : {"Label25", "Label26", "Label23", "Label21", "Label22", "Label27", "Label28",
                                 "Label29", "Label30"})
            texts << find<QLabel>(name)->text();
        return texts;
    }
    QString cell(int column, int row) const { return page().Table().cell(column, row); }
    const QLineSeries* series(const char* name) const {
        for (WindowedChartView* chart : page().LiveCharts())
            for (QAbstractSeries* s : chart->chart()->series())
                if (s->objectName() == QLatin1String(name))
                    return static_cast<QLineSeries*>(s);
        qFatal("no series %s", name);
    }
    void levels(const QString& boxes, const QString& lower, const QString& upper) const {
        options.findChild<QCheckBox*>("CheckBoxT")->setChecked(boxes.contains('T'));
        options.findChild<QCheckBox*>("CheckBoxRH")->setChecked(boxes.contains('R'));
        options.findChild<QCheckBox*>("CheckBoxV")->setChecked(boxes.contains('V'));
        for (const char* e : {"EditTmin", "EditRHmin", "EditVmin"})
            options.findChild<QLineEdit*>(e)->setText(lower);
        for (const char* e : {"EditTmax", "EditRHmax", "EditVmax"})
            options.findChild<QLineEdit*>(e)->setText(upper);
    }
};

MeterConfig channels(int rh, int air, int globe) {
    MeterConfig c;
    c.rh = static_cast<std::uint16_t>(rh);
    c.airTemp = static_cast<std::int16_t>(air);
    c.globeTemp = static_cast<std::int16_t>(globe);
    return c;
}

// The live series in the order of the quantity columns THC .. W.
constexpr const char* SeriesOfColumn[] = {"LineSeries3", "Series11",    "LineSeries4",
                                          "Series13",    "LineSeries5", "Series12",
                                          "Series14",    "LineSeries1", "LineSeries2"};
} // namespace

class TestLiveMonitor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // --- start and stop

    void startStop_data() {
        QTest::addColumn<bool>("timedBox");
        QTest::addColumn<bool>("intervalOn");
        QTest::addColumn<bool>("periodOn");
        QTest::addColumn<bool>("meterAnswers");
        QTest::addColumn<bool>("intervalAfter");
        QTest::addColumn<bool>("periodAfter");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("panel");
        const QString kept = "(kept)";
        QTest::newRow("continuous start") << false << false << false << true << true << false << "Стоп"
                                          << "Чтение каналов";
        // A silent meter at the press: monitoring waits for the search to find it (the button ends that).
        QTest::newRow("continuous start, silent")
            << false << false << false << false << false << false << "Стоп"
            << "Нет ответа прибора с --:--:--: поиск, измерения продолжатся";
        QTest::newRow("continuous stop") << false << true << false << true << false << false << "Старт"
                                         << " ";
        QTest::newRow("continuous stop, silent")
            << false << true << false << false << false << false << "Старт"
            << " ";
        QTest::newRow("timed start") << true << false << false << true << false << true << "Стоп"
                                     << "Соединение прошло успешно, ожидание начала измерений ";
        QTest::newRow("timed start, silent")
            << true << false << false << false << false << false << "Стоп"
            << "Нет ответа прибора с --:--:--: поиск, измерения продолжатся";
        QTest::newRow("timed stop") << true << true << true << true << false << false << "Старт" << kept;
        // The mode is the box's state at the press: a running continuous mode does not stop a timed start.
        QTest::newRow("timed start while continuous")
            << true << true << false << true << true << true << "Стоп"
            << "Соединение прошло успешно, ожидание начала измерений ";
        QTest::newRow("continuous start while waiting")
            << false << false << true << true << true << true << "Стоп"
            << "Чтение каналов";
    }
    void startStop() {
        QFETCH(bool, timedBox);
        QFETCH(bool, intervalOn);
        QFETCH(bool, periodOn);
        QFETCH(bool, meterAnswers);
        QFETCH(bool, intervalAfter);
        QFETCH(bool, periodAfter);
        QFETCH(QString, caption);
        QFETCH(QString, panel);
        MeterConfig config;
        config.silent = !meterAnswers;
        Rig rig(config);
        rig.options.findChild<QCheckBox*>("CheckBoxTimer")->setChecked(timedBox);
        if (intervalOn)
            rig.page().TimerInterval->start();
        if (periodOn)
            rig.page().TimerPeriod->start();
        rig.button()->setText("(kept)");
        rig.window->StatusBar().setPanelText(TFMain::PanelMessage, "(kept)");

        QVERIFY(rig.press());
        QCOMPARE(rig.page().TimerInterval->isActive(), intervalAfter);
        QCOMPARE(rig.page().TimerPeriod->isActive(), periodAfter);
        QCOMPARE(rig.button()->text(), caption);
        QCOMPARE(rig.panel(), panel);
        // One presence probe per press, no command, the port closed again.
        QCOMPARE(rig.sent(0x37), 1);
        QCOMPARE(rig.lastEvent(), EmulatedPortBackend::Event::Kind::Close);
        QCOMPARE(rig.meter->transcript().size(), std::size_t{meterAnswers ? 2u : 1u});
    }

    // --- the read cycle

    void cycleOnTheWire() {
        Rig rig(channels(452, 231, 254));
        QVERIFY(rig.cycle());
        QStringList wire{"open /dev/ttyUSB0", "w 37", "r 37", "w A3", "r A3"};
        for (auto b : rig.meter->channelBytes(0)) {
            const QString hex = QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
            wire << "r " + hex << "w " + hex;
        }
        wire << "close";
        QCOMPARE(describe(rig.ports->events()).split('\n'), wire);
        QCOMPARE(rig.panel(), QString("Чтение данных ..."));
    }

    // Every value keeps its own text in the label, the table, the chart point and the statistics, however
    // large, and a value that is no number or infinite has a text of its own. The channel rows' texts come
    // from expected_quantities.py; the other rows put one value in all nine quantities of a stored reading.
    void valueTexts_data() {
        QTest::addColumn<QByteArray>("channels"); // empty: store value instead
        QTest::addColumn<float>("value");
        QTest::addColumn<QStringList>("texts"); // THC WBGT RH tв tш tвт tтр tрад W
        // RH and tв both zero: every derived quantity is 0 while tш shows its own value.
        QTest::newRow("guard") << QByteArray::fromHex("00000000013B") << 0.0f
                               << QStringList{"0", "0", "0", "0", "31.5", "0", "0", "0", "0"};
        // tв from the bytes FF 9C; tш below it is shown as measured; no dew point without humidity.
        // By hand: tвт = 0.636·(−10) − 4·0.25 − 4.94 = −12.3; THC = (7·−12.3 + 3·−15)/10 = −13.11;
        // WBGT = (7·−12.3 + 2·−15 − 10)/10 = −12.61; the clamp makes tрад = tв and W = 0.
        QTest::newRow("negative air")
            << QByteArray::fromHex("0000FF9CFF6A") << 0.0f
            << QStringList{"-13.1", "-12.6", "0", "-10", "-15", "-12.3", "--", "-10", "0"};
        QTest::newRow("largest channels")
            << QByteArray::fromHex("FFFF80007FFF") << 0.0f
            << QStringList{"-69344",    "-69999.4", "6553.5", "-3276.8",  "3276.7",
                           "-100467.2", "-998.7",   "3292.4", "4549942.5"};
        QTest::newRow("dew point of 2.5e12")
            << QByteArray::fromHex("14A959985998") << 0.0f
            << QStringList{"4897",   "4897",          "528.9",  "2293.6", "2293.6",
                           "6012.8", "2523930296320", "2293.6", "0"};
        const auto all = [](const QString& text) { return QStringList(Reading::Count, text); };
        QTest::newRow("-3e9") << QByteArray() << -3e9f << all("-3000000000");
        QTest::newRow("largest float")
            << QByteArray() << std::numeric_limits<float>::max() << all("3.40282346638529e+38");
        QTest::newRow("infinity") << QByteArray() << std::numeric_limits<float>::infinity() << all("∞");
        QTest::newRow("-infinity") << QByteArray() << -std::numeric_limits<float>::infinity() << all("-∞");
        QTest::newRow("not a number") << QByteArray() << std::numeric_limits<float>::quiet_NaN() << all("--");
    }
    void valueTexts() {
        QFETCH(QByteArray, channels);
        QFETCH(float, value);
        QFETCH(QStringList, texts);
        const auto word = [&](int at) {
            return std::uint8_t(channels[at]) << 8 | std::uint8_t(channels[at + 1]);
        };
        const bool measured = !channels.isEmpty();
        Rig rig(measured ? ::channels(word(0), std::int16_t(word(2)), std::int16_t(word(4))) : MeterConfig{});
        if (measured) {
            QVERIFY(rig.cycle());
            QCOMPARE(rig.labels(), texts);
            QCOMPARE(rig.cell(0, 0), QString("14:05:37"));
        } else {
            Reading r;
            r.held.fill(value);
            rig.live.append(r);
            for (WindowedChartView* chart : rig.page().LiveCharts())
                chart->refeed();
        }
        QCOMPARE(rig.page().Table().rowCount(), 2); // the reading and the empty last row
        for (int column = 1; column <= Reading::Count; ++column)
            QCOMPARE(rig.cell(column, 0), texts[column - 1]);
        QCOMPARE(rig.cell(0, 1), QString());
        // The chart point of reading 0 is the shown number; a value that is no finite number has none.
        for (int c = 0; c < Reading::Count; ++c) {
            const QLineSeries* series = rig.series(SeriesOfColumn[c]);
            bool number = false;
            const bool finite = std::isfinite(texts[c].toDouble(&number)) && number;
            QCOMPARE(series->count(), finite ? 1 : 0);
            if (finite)
                QCOMPARE(ValueText(series->at(0).y(), QLocale::c()), texts[c]);
        }
        for (WindowedChartView* chart : rig.page().LiveCharts())
            QVERIFY(!chart->grab().isNull()); // drawn, however far off its range the point lies
        if (measured) {                       // the statistics' minimum and maximum of tв, RH and tш
            const int columns[] = {Reading::Tv, Reading::RH, Reading::Tsh};
            for (int item = 0; item < 3; ++item) {
                const StatHistogram h = ComputeStatHistogram(rig.live, *StatQuantityAt(item));
                QCOMPARE(StatValueText(h.minTenths, QLocale::c()), texts[columns[item]]);
                QCOMPARE(StatValueText(h.maxTenths, QLocale::c()), texts[columns[item]]);
            }
        }
    }

    void chartsShowTheLastChartPointsReadings() {
        Rig rig(channels(452, 231, 254));
        QAbstractItemModelTester tester(rig.find<QTableView>("StringGridD")->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(rig.cycle());
        for (WindowedChartView* chart : rig.page().LiveCharts()) {
            QCOMPARE(chart->axisX()->min(), -100.0);
            QCOMPARE(chart->axisX()->max(), 0.0);
        }
        ChartPoints = 150;
        rig.clock.Advance(3);
        for (int i = 0; i < 299; ++i)
            rig.page().ReadCycle(); // asked for at once, run one after the other
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.page().Table().rowCount(), 301);
        QCOMPARE(rig.cell(0, 299), QString("14:05:40")); // the time the reading came
        QCOMPARE(rig.cell(3, 299), QString("45.2"));
        QCOMPARE(rig.sent(0xA3), 300);
        for (WindowedChartView* chart : rig.page().LiveCharts()) {
            QCOMPARE(chart->axisX()->min(), 149.0);
            QCOMPARE(chart->axisX()->max(), 299.0);
            for (QAbstractSeries* s : chart->chart()->series()) {
                const auto* line = static_cast<QLineSeries*>(s);
                // Fed only the visible window, however many readings the run holds.
                QVERIFY(line->count() >= 151 && line->count() <= 153);
                QCOMPARE(line->at(line->count() - 1).x(), 299.0);
            }
        }
        QCOMPARE(rig.series("LineSeries4")->at(0).y(), 45.2);
        ChartPoints = 100;
    }

    // The meter falls silent while monitoring: the readings stop, every value, chart and the status bar's
    // meter panels say since when nothing is current, and monitoring waits for the meter: found again it
    // goes on without a press, and the first new reading makes everything current again. A press while it
    // waits ends the waiting.
    void silentMeterIsShownOldAndMonitoringGoesOnWhenFound_data() {
        QTest::addColumn<int>("silentAfter");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<bool>("pressWhileWaiting");
        QTest::addColumn<QString>("window");   // "hh:mm-hh:mm" of a timed window, the clock at 08:40
        QTest::addColumn<int>("silentMinutes"); // how long the meter stays silent
        QTest::addColumn<bool>("readsAfter");   // the read cycle runs again once it is found
        QTest::newRow("no answer to the probe") << 1 << false << false << "" << 0 << true;
        QTest::newRow("silent after the probe") << 3 << false << false << "" << 0 << true;
        QTest::newRow("timed window open, found within it") << 3 << true << false << "08:30-09:00" << 5 << true;
        QTest::newRow("timed window over while silent") << 3 << true << false << "08:30-09:00" << 30 << false;
        QTest::newRow("waiting ended by a press") << 3 << false << true << "" << 0 << false;
    }
    void silentMeterIsShownOldAndMonitoringGoesOnWhenFound() {
        QFETCH(int, silentAfter);
        QFETCH(bool, timed);
        QFETCH(bool, pressWhileWaiting);
        QFETCH(QString, window);
        QFETCH(int, silentMinutes);
        QFETCH(bool, readsAfter);
        Rig rig(channels(452, 231, 254));
        if (!window.isEmpty()) {
            rig.options.findChild<MaskEdit*>("MaskEditTimeN")->setText(window.section('-', 0, 0));
            rig.options.findChild<MaskEdit*>("MaskEditTimeK")->setText(window.section('-', 1, 1));
            rig.clock.Set(QDateTime(QDate(2026, 12, 14), QTime(8, 40)));
        }
        QVERIFY(rig.press()); // continuous monitoring on
        if (timed)
            rig.page().TimerPeriod->start(); // the timed window, open
        QVERIFY(rig.cycle());
        const QString lastAnswer = rig.cell(0, 0);
        const QStringList before = rig.labels();
        rig.meter->config().silentAfter = static_cast<long>(rig.meter->transcript().size()) / 2 + silentAfter;
        QVERIFY(rig.cycle());
        QTRY_VERIFY(rig.window->StatusBar().panel(TFMain::PanelPort)->isEnabled() == false);
        QCOMPARE(rig.panel(), LivePage::TextWaiting.arg(lastAnswer));
        QVERIFY(!rig.page().TimerInterval->isActive());
        QVERIFY(!rig.page().TimerPeriod->isActive());
        QCOMPARE(rig.button()->text(), QString("Стоп"));
        QCOMPARE(rig.labels(), before); // the values stay, marked old
        const QString since = QStringLiteral("нет ответа прибора с ") + lastAnswer;
        for (const char* name : {"Label25", "Label23", "Label21", "Label30"}) {
            const QLabel* label = rig.find<QLabel>(name);
            QCOMPARE(label->toolTip(), since);
            QVERIFY(label->font().strikeOut());
        }
        for (WindowedChartView* chart : rig.page().LiveCharts()) {
            const QLabel* mark = chart->findChild<QLabel*>("LabelSilent");
            QVERIFY(mark && !mark->isHidden());
            QCOMPARE(mark->text(), since);
        }
        QCOMPARE(rig.window->StatusBar().panel(TFMain::PanelModel)->toolTip(), since);
        QCOMPARE(rig.page().Table().rowCount(), 2);
        QCOMPARE(rig.series("LineSeries4")->count(), 1);
        QCOMPARE(rig.lastEvent(), EmulatedPortBackend::Event::Kind::Close);

        rig.meter->config().silentAfter = -1;
        if (pressWhileWaiting) {
            QVERIFY(rig.press());
            QCOMPARE(rig.button()->text(), QString("Старт"));
            QVERIFY(!rig.page().MeterFoundAgain("ttyUSB1")); // nothing to go on with
            QVERIFY(!rig.page().TimerInterval->isActive());
            return;
        }
        rig.clock.Advance(60 * silentMinutes);
        QVERIFY(rig.page().MeterFoundAgain("ttyUSB1"));
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.page().TimerInterval->isActive(), readsAfter);
        QCOMPARE(rig.page().TimerPeriod->isActive(), timed);
        if (!readsAfter) { // the window is over: the next one opens at its start, as a timed start would
            rig.page().TimerPeriodTimer();
            QVERIFY(!rig.page().TimerInterval->isActive() && rig.page().TimerPeriod->isActive());
            return;
        }
        QCOMPARE(rig.button()->text(), QString("Стоп"));
        QVERIFY(rig.page().ShowsSilence()); // nothing current until a reading comes
        QVERIFY(rig.cycle());
        QVERIFY(!rig.page().ShowsSilence());
        QCOMPARE(rig.find<QLabel>("Label23")->toolTip(), QString());
        QVERIFY(!rig.find<QLabel>("Label23")->font().strikeOut());
        for (WindowedChartView* chart : rig.page().LiveCharts())
            QVERIFY(chart->findChild<QLabel*>("LabelSilent")->isHidden());
        QCOMPARE(rig.page().Table().rowCount(), 3);
    }

    // --- alarms

    // Each ticked level is tested on every cycle. A ticked level that is no number can never sound: the
    // edit is marked, and monitoring starts all the same with the message panel saying so instead of its
    // usual text.
    void alarms_data() {
        QTest::addColumn<QString>("boxes"); // which quantities' boxes are checked: T, R, V
        QTest::addColumn<QString>("level"); // lower;upper for all three
        QTest::addColumn<bool>("beepBox");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("marks"); // value labels shown crossed, with or without the sound
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("panel"); // at the start; what stands instead of "Чтение каналов"
        const QString usual = "Чтение каналов", tv = "Критический уровень не число (tв.): сигнал не подаётся";
        // Readings: tв 23.1, RH 45.2, tш 25.4.
        QTest::newRow("all levels at 0.0 cross") << "TRV"
                                                 << "0.0;0.0" << true << 3 << 3 << false << usual;
        QTest::newRow("no beep without the sound box") << "TRV"
                                                       << "0.0;0.0" << false << 0 << 3 << false << usual;
        QTest::newRow("upper equal counts") << "T"
                                            << "-50;23.1" << true << 1 << 1 << false << usual;
        QTest::newRow("lower equal counts") << "R"
                                            << "45.2;90" << true << 1 << 1 << false << usual;
        QTest::newRow("between the levels") << "TRV"
                                            << "0;60" << true << 0 << 0 << false << usual;
        QTest::newRow("box off") << ""
                                 << "0.0;0.0" << true << 0 << 0 << false << usual;
        QTest::newRow("comma taken as a point") << "V"
                                                << "0;25,4" << true << 1 << 1 << false << usual;
        QTest::newRow("letters") << "T"
                                 << "abc;xyz" << true << 0 << 0 << true << tv;
        QTest::newRow("the other level still is") << "T"
                                                  << "abc;20" << true << 1 << 1 << true << tv;
        QTest::newRow("empty") << "T"
                               << ";20" << true << 1 << 1 << true << tv;
        QTest::newRow("nan") << "T"
                             << "nan;20" << true << 1 << 1 << true << tv;
        QTest::newRow("beyond double") << "T"
                                       << "-50;1e309" << true << 0 << 0 << true << tv;
        QTest::newRow("all three") << "TRV"
                                   << "abc;60" << true << 0 << 0 << true
                                   << "Критический уровень не число (tв., RH, tш.): сигнал не подаётся";
        QTest::newRow("not ticked") << ""
                                    << "abc;" << true << 0 << 0 << true << usual;
    }
    void alarms() {
        QFETCH(QString, boxes);
        QFETCH(QString, level);
        QFETCH(bool, beepBox);
        QFETCH(int, beeps);
        QFETCH(int, marks);
        QFETCH(bool, marked);
        QFETCH(QString, panel);
        Rig rig(channels(452, 231, 254));
        const QStringList levels = level.split(';');
        rig.levels(boxes, levels[0], levels[1]);
        rig.options.findChild<QCheckBox*>("CheckBoxBeep")->setChecked(beepBox);
        QCOMPARE(rig.options.findChild<QLineEdit*>("EditTmin")->toolTip().isEmpty() &&
                     rig.options.findChild<QLineEdit*>("EditTmax")->toolTip().isEmpty(),
                 !marked);
        QVERIFY(rig.press());
        QCOMPARE(rig.panel(), panel);
        QVERIFY(rig.page().TimerInterval->isActive());
        QVERIFY(rig.beeper.calls().empty());
        QVERIFY(rig.cycle());
        // The tones play on their own thread; the recording device takes no time.
        QTRY_COMPARE(int(rig.beeper.calls().size()), beeps);
        QTest::qWait(20);
        QCOMPARE(int(rig.beeper.calls().size()), beeps);
        for (const auto& call : rig.beeper.calls())
            QCOMPARE(call, (std::pair<int, int>{1000, 500}));
        int shown = 0;
        for (const char* label : {"Label21", "Label23", "Label22"})
            shown += !rig.find<QLabel>(label)->toolTip().isEmpty();
        QCOMPARE(shown, marks);
    }

    // --- the timed window

    // The check sees every minute since the one before it, so a minute that passed while the check was
    // held behind an exchange counts, also past midnight. "now" before "pressed" is the next day.
    void timedWindow_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QTime>("pressed");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("intervalAfter");
        QTest::addColumn<bool>("periodAfter");
        const QTime noon(14, 5, 37);
        QTest::newRow("start minute") << "08:30"
                                      << "09:00" << noon << QTime(8, 30, 10) << true << true;
        QTest::newRow("before the start") << "08:30"
                                          << "09:00" << noon << QTime(8, 29, 59) << false << true;
        QTest::newRow("end minute") << "08:30"
                                    << "09:00" << noon << QTime(9, 0, 40) << false << false;
        QTest::newRow("same start and end") << "08:30"
                                            << "08:30" << noon << QTime(8, 30, 0) << false << false;
        QTest::newRow("blank start never matches") << "  :  "
                                                   << "  :  " << noon << QTime(0, 0, 0) << false << true;
        QTest::newRow("blank first hour place") << " 8:30"
                                                << "" << noon << QTime(8, 30, 0) << false << true;
        QTest::newRow("end minute spent behind an exchange")
            << "08:30"
            << "09:00" << QTime(8, 59, 50) << QTime(9, 1, 30) << false << false;
        QTest::newRow("start minute spent behind an exchange")
            << "08:30"
            << "09:00" << QTime(8, 29, 50) << QTime(8, 31, 30) << true << true;
        QTest::newRow("inside a window past midnight")
            << "23:50"
            << "00:10" << QTime(23, 49, 50) << QTime(0, 5, 0) << true << true;
        QTest::newRow("its end passed behind an exchange")
            << "23:50"
            << "00:10" << QTime(23, 49, 50) << QTime(0, 12, 0) << false << false;
        QTest::newRow("the minute of the press itself")
            << "08:30"
            << "09:00" << QTime(8, 30, 5) << QTime(8, 30, 25) << true << true;
    }
    void timedWindow() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QTime, pressed);
        QFETCH(QTime, now);
        QFETCH(bool, intervalAfter);
        QFETCH(bool, periodAfter);
        Rig rig;
        rig.options.findChild<MaskEdit*>("MaskEditTimeN")->setText(start);
        rig.options.findChild<MaskEdit*>("MaskEditTimeK")->setText(end);
        rig.options.findChild<QCheckBox*>("CheckBoxTimer")->setChecked(true);
        const QDate day(2026, 12, 8);
        rig.clock.Set(QDateTime(day, pressed));
        QVERIFY(rig.press());
        QVERIFY(rig.page().TimerPeriod->isActive());
        QCOMPARE(rig.page().TimerPeriod->interval(), 20000);
        rig.clock.Set(QDateTime(now < pressed ? day.addDays(1) : day, now));
        rig.page().TimerPeriodTimer();
        QCOMPARE(rig.page().TimerInterval->isActive(), intervalAfter);
        QCOMPARE(rig.page().TimerPeriod->isActive(), periodAfter);
        QCOMPARE(rig.button()->text(), QString(periodAfter ? "Стоп" : "Старт"));
    }

    // The computer's clock set while the window 08:30-09:00 is open (it opened at 08:30:10; before
    // seconds pass, the clock is moved by shift, then after seconds pass). Readings are taken only while
    // the clock shows a time inside the window, and an opening lasts its own length, thirty minutes on a
    // steady clock, however the clock is set.
    void timedWindowWithTheClockSet_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("intervalAfter");
        QTest::addColumn<bool>("periodAfter");
        QTest::newRow("set back an hour, out of it: no reading") << 600 << -3600 << 0 << false << true;
        QTest::newRow("... until the clock shows its start again") << 600 << -3600 << 3000 << true << true;
        QTest::newRow("set back five minutes, inside: open") << 600 << -300 << 1170 << true << true;
        QTest::newRow("... and closed once its thirty minutes have passed")
            << 600 << -300 << 1190 << false << false;
        QTest::newRow("set forward past its end: closed") << 600 << 3600 << 0 << false << false;
    }
    void timedWindowWithTheClockSet() {
        QFETCH(int, before);
        QFETCH(int, shift);
        QFETCH(int, after);
        QFETCH(bool, intervalAfter);
        QFETCH(bool, periodAfter);
        Rig rig;
        rig.options.findChild<MaskEdit*>("MaskEditTimeN")->setText("08:30");
        rig.options.findChild<MaskEdit*>("MaskEditTimeK")->setText("09:00");
        rig.options.findChild<QCheckBox*>("CheckBoxTimer")->setChecked(true);
        const QDate day(2026, 12, 8);
        rig.clock.Set(QDateTime(day, QTime(8, 29, 50)));
        QVERIFY(rig.press());
        rig.clock.Set(QDateTime(day, QTime(8, 30, 10)));
        rig.page().TimerPeriodTimer();
        QVERIFY(rig.page().TimerInterval->isActive());
        rig.clock.Advance(before);
        rig.page().TimerPeriodTimer();
        rig.clock.Jump(rig.clock.Now().addSecs(shift));
        rig.page().TimerPeriodTimer();
        rig.clock.Advance(after);
        rig.page().TimerPeriodTimer();
        QCOMPARE(rig.page().TimerInterval->isActive(), intervalAfter);
        QCOMPARE(rig.page().TimerPeriod->isActive(), periodAfter);
    }

    void firstReadingOfAWindowComesOneIntervalAfterItsStart() {
        Rig rig;
        rig.options.findChild<QSlider*>("TrackBarInterv")->setValue(600);
        QCOMPARE(rig.page().TimerInterval->interval(), 600'000);
        rig.options.findChild<MaskEdit*>("MaskEditTimeN")->setText("08:30");
        rig.options.findChild<QCheckBox*>("CheckBoxTimer")->setChecked(true);
        QVERIFY(rig.press());
        rig.clock.Set(QDateTime(QDate(2026, 12, 8), QTime(8, 30, 5)));
        rig.page().TimerPeriodTimer();
        QVERIFY(rig.page().TimerInterval->isActive());
        QVERIFY(rig.page().TimerInterval->remainingTime() > 590'000);
        // The next tick in the same minute does not restart the timer.
        QTest::qWait(20);
        const int remaining = rig.page().TimerInterval->remainingTime();
        rig.page().TimerPeriodTimer();
        QVERIFY(rig.page().TimerInterval->remainingTime() <= remaining);
    }
};

QTEST_MAIN(TestLiveMonitor)
#include "tst_livemonitor.moc"
