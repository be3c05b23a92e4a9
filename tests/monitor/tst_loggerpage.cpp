// The logger page against the emulated meter: downloads into the table and the chart with its time labels,
// their failures, the order of the exchanges around a download, the chart/table switch of both pages, and
// the meter's clock.
#include "session/quantitytable.h"
#include "mainrig.h"
#include "toolkit/windowedchart.h"
#include <QCategoryAxis>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

namespace {
using Bytes = std::array<std::uint8_t, 16>;
using Kind = EmulatedPortBackend::Event::Kind;

// A record: RH, tв, tш in tenths, and its stamp.
Bytes record(int rh, int tv, int tsh, int hour, int minute = 0, int day = 7) {
    auto hi = [](int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); };
    auto lo = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    return {0,
            0,
            hi(rh),
            lo(rh),
            hi(tv),
            lo(tv),
            hi(tsh),
            lo(tsh),
            0,
            static_cast<std::uint8_t>(minute),
            static_cast<std::uint8_t>(hour),
            17,
            4,
            static_cast<std::uint8_t>(day),
            0,
            0};
}

struct Rig : MainRig {
    using MainRig::MainRig;
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    // Presses "Загрузить" and waits for the download to end.
    bool download() const {
        button("ButtonZagruzit")->click();
        return waitIdle() && button("ButtonZagruzit")->text() == "Загрузить";
    }
    QString cell(int column, int row) const { return window->Logger().Table().cell(column, row); }
    int rows() const { return window->Logger().Table().rowCount(); }
    WindowedChartView* chart() const { return find<WindowedChartView>("ChartValue"); }
    const QLineSeries* series(int n) const {
        for (QAbstractSeries* s : chart()->chart()->series())
            if (s->objectName() == QStringLiteral("Series%1").arg(n))
                return static_cast<QLineSeries*>(s);
        qFatal("no series %d", n);
    }
    QSpinBox* spin(const char* name) const { return find<QSpinBox>(name); }
    void setPage(int page) const { find<QTabWidget>("PageControl")->setCurrentIndex(page); }
    // The exchanges on the wire, a letter each by the command after the probe: C read cycle, D download,
    // S clock write, P the probe alone; "!" where one does not run open .. close or opens inside another.
    QString exchanges() const {
        QString out;
        QChar current; // null: the port is closed
        for (const auto& e : ports->events()) {
            if ((e.kind == Kind::Open) != current.isNull())
                return out + '!';
            if (e.kind == Kind::Open || e.kind == Kind::Close) {
                out += e.kind == Kind::Close ? QString(current) : QString();
                current = e.kind == Kind::Open ? QChar('P') : QChar();
            } else if (e.kind == Kind::Write && current == 'P' && e.byte != Cmd::CmdProbe) {
                static const QMap<int, QChar> letters{
                    {Cmd::CmdReadChannels, 'C'}, {Cmd::CmdReadRecord, 'D'}, {Cmd::CmdSetClock, 'S'}};
                current = letters.value(e.byte, '?');
            }
        }
        return current.isNull() ? out : out + '!';
    }
};
} // namespace

class TestLoggerPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void recordsFillTheTableAndTheChart() {
        MeterConfig config;
        config.customRecords = {
            record(452, 231, 254, 9, 5), record(0, 0, 187, 9, 6), // RH and tв zero: no guard here
            record(500, 250, 100, 10, 0), // tш below tв: shown as tв, THC and WBGT from the received one
            record(0xFF38, 0xFF38, 0xFF38, 10, 1), // signed tв and tш, unsigned RH
        };
        Rig rig(config);
        QCOMPARE(rig.rows(), 1);
        QCOMPARE(rig.series(1)->count(), 0);
        QVERIFY(rig.download());
        QCOMPARE(rig.rows(), 5); // four records and the empty last row
        QCOMPARE(rig.cell(0, 0), QString("9:5 7.4.17"));
        QCOMPARE(rig.cell(3, 0), QString("45.2"));
        QCOMPARE(rig.cell(6, 1), QString("-5.9")); // F1 at RH 0, tв 0 gives −5.94
        QCOMPARE(rig.cell(7, 1), QString("--"));   // no dew point without humidity
        QCOMPARE(rig.cell(5, 2), rig.cell(4, 2));  // tш clamped to tв
        QCOMPARE(rig.cell(5, 2), QString("25"));
        // By hand: tвт = (0.636 + 0.1905)·25 + 2.73 − 4.94 = 18.4525, held as 18.5; THC = (7·18.5 + 3·10)/10
        // = 15.95 with the received tш (held in single precision as 15.9499998: "15.9"); the clamped 25
        // would have given 20.45.
        QCOMPARE(rig.cell(6, 2), QString("18.5"));
        QCOMPARE(rig.cell(1, 2), QString("15.9"));
        QCOMPARE(rig.cell(3, 3), QString("6533.6"));
        QCOMPARE(rig.cell(4, 3), QString("-20"));
        // Chart points: X the address, one per record that holds a measurement in the chosen series (a
        // series is fed when chosen); RH and tв zero, or RH past 100 %, is no measurement: no point.
        QCOMPARE(rig.series(1)->count(), 2);
        auto* box = rig.find<QComboBox>("ComboBoxZ");
        box->setCurrentIndex(3);
        QVERIFY(rig.series(4)->isVisible() && !rig.series(1)->isVisible());
        QCOMPARE(rig.series(4)->count(), 2);
        QCOMPARE(rig.series(4)->at(0).x(), 10.0);
        QCOMPARE(rig.series(4)->at(1).x(), 30.0);
        QCOMPARE(rig.series(4)->at(1).y(), 25.0); // the clamped tш
        box->setCurrentIndex(1);
        QVERIFY(rig.series(2)->isVisible() && !rig.series(4)->isVisible());
        QCOMPARE(rig.series(2)->at(1).y(), 50.0);
        rig.window->Logger().ComboBoxZChange(-1); // nothing selected: nothing changes
        QVERIFY(rig.series(2)->isVisible());
        QCOMPARE(rig.panel(), QString("Загружено: 4, новых: 4; других записей нет"));
        // Every record's download: the probe, then 0xAD with its address and 16 echoed bytes.
        QCOMPARE(rig.exchanges(), QString("D"));
        QCOMPARE(rig.sent(Cmd::CmdReadRecord), 4 + 1); // and the address after the last record
    }

    // What the message panel holds after a download: its own outcome and count, whatever stood there
    // before, also when the page changed while it ran.
    void downloadEnds_data() {
        QTest::addColumn<bool>("found");
        QTest::addColumn<long>("silentAfter");
        QTest::addColumn<bool>("pageChange");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("panel");
        const QString all = "Загружено: 10, новых: 10; других записей нет";
        QTest::newRow("to the end") << true << -1L << false << 11 << all;
        QTest::newRow("page change meanwhile") << true << -1L << true << 11 << all;
        QTest::newRow("search not done")
            << false << -1L << false << 1 << "Прибор не найден, обмен с ним пока невозможен";
        QTest::newRow("silent meter") << true << 0L << false << 1 << "Нет отклика от прибора";
        QTest::newRow("silent mid-record")
            << true << long(1 + 2 * 19 + 10) << false << 3 << "Прибор не отвечает; загружено: 2, новых: 2";
    }
    void downloadEnds() {
        QFETCH(bool, found);
        QFETCH(long, silentAfter);
        QFETCH(bool, pageChange);
        QFETCH(int, rows);
        QFETCH(QString, panel);
        MeterConfig config;
        config.records = 10;
        config.silentAfter = silentAfter;
        Rig rig(config, found);
        rig.window->StatusBar().setPanelText(TFMain::PanelMessage, "Для начала работы нажмите старт");
        rig.button("ButtonZagruzit")->click();
        if (pageChange)
            rig.setPage(1);
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.button("ButtonZagruzit")->text(), QString("Загрузить"));
        QCOMPARE(rig.rows(), rows);
        QCOMPARE(rig.panel(), panel);
        // Whole in the described window: the panel shows what is left of the status bar beside the tabs.
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        QVERIFY2(rig.window->StatusBar().panelFits(TFMain::PanelMessage), qPrintable(rig.panel()));
        if (!found)
            QVERIFY(rig.ports->events().empty());
        else
            QCOMPARE(rig.lastEvent(), Kind::Close);
    }

    // Downloads of one memory in a row: each says what it read and how much of it was new, a record read
    // again is held once, and a stop at a break in the hours names both times.
    void eachDownloadSaysWhatItReadAndWhatWasNew() {
        MeterConfig config;
        config.records = 10;
        config.silentAfter = 1 + 2 * 19 + 10; // falls silent in the third record
        Rig rig(config);
        auto download = [&] {
            rig.button("ButtonZagruzit")->click();
            return rig.waitIdle();
        };
        QVERIFY(download());
        QCOMPARE(rig.panel(), QString("Прибор не отвечает; загружено: 2, новых: 2"));
        const QLabel* panel = rig.window->StatusBar().panel(TFMain::PanelMessage);
        QCOMPARE(panel->toolTip(), QString("Прибор перестал отвечать, загружено записей: 2, новых: 2"));
        QCOMPARE(panel->accessibleDescription(), panel->toolTip());
        rig.meter->config().silentAfter = -1;
        QVERIFY(download());
        QCOMPARE(rig.panel(), QString("Загружено: 10, новых: 8; других записей нет"));
        QCOMPARE(panel->toolTip(),
                 QString("Загружено записей: 10, новых: 8. Других записей в памяти прибора нет"));
        QVERIFY(download());
        QCOMPARE(rig.panel(), QString("Загружено: 10, новых: 0; других записей нет"));
        QCOMPARE(rig.logger.size(), std::size_t{10});
        QCOMPARE(rig.rows(), 11);
        // The meter logged on after a pause: records 1 to 10 as before, then two hours later.
        rig.meter->config().records = 14;
        rig.meter->config().breakAt = 11;
        QVERIFY(download());
        const MeterClock last = rig.meter->recordStamp(10), stop = rig.meter->recordStamp(11);
        auto hm = [](const MeterClock& c) {
            return QStringLiteral("%1:%2")
                .arg(c.hour, 2, 10, QLatin1Char('0'))
                .arg(c.minute, 2, 10, QLatin1Char('0'));
        };
        QCOMPARE(rig.panel(), QString("Загружено: 10, новых: 0; остановлено на записи 11"));
        QCOMPARE(panel->toolTip(),
                 QString("Загружено записей: 10, новых: 0. Загрузка остановлена: запись 11 (%1) "
                         "не продолжает %2")
                     .arg(hm(stop), hm(last)));
        QCOMPARE(rig.logger.size(), std::size_t{10});
    }

    void refusalStaysReadable() {
        Rig rig({}, false); // the search still owns the port
        rig.button("ButtonZagruzit")->click();
        const QString refusal = "Прибор не найден, обмен с ним пока невозможен";
        rig.search.status("Поиск оборудования ..."); // the search's next text, milliseconds later
        rig.window->TimerDetektTimer();              // and the identification's tick
        QCOMPARE(rig.panel(), refusal);
        auto* hold = rig.window->findChild<QTimer*>("MessageHold");
        QVERIFY(hold && hold->remainingTime() > 3000);
        hold->start(0); // the hold is over: the search's last text shows
        QTRY_COMPARE(rig.panel(), QString("Поиск оборудования ..."));
        rig.window->TimerDetektTimer();
        QCOMPARE(rig.panel(), TFMain::TextNotFound);
    }

    // Ticks and presses that come while an exchange runs or waits take effect after it, in the order they
    // came; a timer's repeated ticks run once; two exchanges never share the port. Letters: C a read cycle
    // (press "Старт" first, or a tick of TimerInterval), D "Загрузить", S "Записать", T a tick of
    // TimerInterval, R a tick of TimerDataVremy (no exchange; the clock panel is refilled).
    void exchangesRunOneAtATimeInOrder_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("wire");
        QTest::newRow("tick during a download") << "DT"
                                                << "DC";
        QTest::newRow("ticks during a download run once") << "DTTT"
                                                          << "DC";
        QTest::newRow("download, tick and save wait for a cycle") << "CDTS"
                                                                  << "CDCS";
        QTest::newRow("save, tick and download wait for a cycle") << "CSTD"
                                                                  << "CSCD";
        QTest::newRow("clock refill waits for the download") << "DRT"
                                                             << "DC";
    }
    void exchangesRunOneAtATimeInOrder() {
        QFETCH(QString, asked);
        QFETCH(QString, wire);
        MeterConfig config;
        config.records = 30;
        Rig rig(config);
        LivePage& live = rig.window->Live();
        live.TimerInterval->start(3'600'000); // ticks only when the test says so
        rig.clock.Set(QDateTime(QDate(2021, 3, 5), QTime(14, 3)));
        for (QChar c : asked) {
            if (c == 'C')
                live.ReadCycle();
            else if (c == 'D')
                rig.button("ButtonZagruzit")->click();
            else if (c == 'S')
                rig.button("ButtonSave")->click();
            else
                QVERIFY(QMetaObject::invokeMethod(
                    c == 'T' ? live.TimerInterval : rig.window->Logger().TimerDataVremy, "timeout"));
        }
        QVERIFY(rig.owner->Busy());
        if (asked.startsWith('D')) { // the download's controls are off until it ends; the refill waits too
            QVERIFY(!rig.find<QAction>("N1")->isEnabled());
            QVERIFY(rig.find<QAction>("N9")->isEnabled()); // "Выход" stays within reach
            QCOMPARE(rig.spin("CSpinEditChas")->value(), 16);
        }
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.exchanges(), wire);
        QCOMPARE(rig.logger.size(), std::size_t{30});
        QCOMPARE(rig.live.size(), std::size_t(wire.count('C')));
        QVERIFY(rig.find<QAction>("N1")->isEnabled());
        if (asked.contains('R'))
            QCOMPARE(rig.spin("CSpinEditChas")->value(), 14); // and runs once afterwards
    }

    // Each point of the logger chart is labelled with its own record's time; where downloads share an
    // address the label holds each time, one under the other; a zoom or a pan relabels the visible range.
    void axisLabelsStandAtTheirRecords_data() {
        QTest::addColumn<double>("from"); // the X window shown (none when from == to)
        QTest::addColumn<double>("to");
        QTest::addColumn<QList<double>>("at");
        QTest::newRow("as downloaded") << 0.0 << 0.0 << QList<double>{10, 20, 30};
        QTest::newRow("zoomed in") << 15.0 << 35.0 << QList<double>{20, 30};
        QTest::newRow("panned") << 0.0 << 21.0 << QList<double>{10, 20};
        QTest::newRow("one point") << 19.0 << 21.0 << QList<double>{20};
    }
    void axisLabelsStandAtTheirRecords() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QList<double>, at);
        MeterConfig config;
        config.customRecords = {record(452, 231, 254, 9, 1), record(452, 231, 254, 9, 2),
                                record(452, 231, 254, 9, 3)};
        Rig rig(config);
        QVERIFY(rig.download());
        rig.meter->config().customRecords = {record(452, 231, 254, 10, 1, 8), record(452, 231, 254, 10, 2, 8),
                                             record(452, 231, 254, 10, 3, 8)};
        QVERIFY(rig.download());
        const QMap<double, QString> times{{10, "9:1 7.4.17<br>10:1 8.4.17"},
                                          {20, "9:2 7.4.17<br>10:2 8.4.17"},
                                          {30, "9:3 7.4.17<br>10:3 8.4.17"}};
        QCOMPARE(rig.rows(), 7);
        QCOMPARE(rig.cell(0, 3), QString("10:1 8.4.17")); // the second download's rows come below the first's
        QList<double> x;                                  // and its points beside the first's at each address
        for (const QPointF& p : rig.series(1)->points())
            x << p.x();
        QCOMPARE(x, (QList<double>{10, 10, 20, 20, 30, 30}));
        for (std::size_t rank = 0; rank < 6; ++rank)
            QCOMPARE(rig.window->Logger().ChartValueGetAxisLabel(rank), times.value(10.0 * (1 + rank / 2)));
        WindowedChartView* view = rig.chart();
        if (to > from)
            view->showXWindow(from, to);
        QCategoryAxis* axis = nullptr;
        for (QAbstractAxis* a : view->chart()->axes(Qt::Horizontal))
            axis = axis ? axis : qobject_cast<QCategoryAxis*>(a);
        QVERIFY(axis);
        QList<double> shown;
        for (const QString& label : axis->categoriesLabels()) {
            const double x = axis->endValue(label);
            QCOMPARE(label, times.value(x, "(no record at " + QString::number(x) + ")"));
            QVERIFY(x >= view->axisX()->min() && x <= view->axisX()->max());
            shown << x;
        }
        QCOMPARE(shown, at);
    }

    void clockRefillAndWrite() {
        Rig rig;
        QCOMPARE(rig.spin("CSpinEditGod")->value(), 2009);
        rig.clock.Set(QDateTime(QDate(2021, 3, 5), QTime(14, 3, 59)));
        rig.window->Logger().TimerDataVremyTimer();
        QCOMPARE((QList<int>{rig.spin("CSpinEditChas")->value(), rig.spin("CSpinEditMin")->value(),
                             rig.spin("CSpinEditDen")->value(), rig.spin("CSpinEditMes")->value(),
                             rig.spin("CSpinEditGod")->value()}),
                 (QList<int>{14, 3, 5, 3, 2021}));
        rig.button("ButtonSave")->click();
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.meter->clock(), (MeterClock{3, 14, 5, 3, 21}));
        QCOMPARE(rig.panel(), QString("Запись времяни и даты завершена"));
        QCOMPARE(
            describe(rig.ports->events()).split('\n'),
            QString("open /dev/ttyUSB0|w 37|r 37|w AF|r AF|w 03|r 03|w 0E|r 0E|w 05|r 05|w 03|r 03|w 15|r 15|"
                    "close")
                .split('|'));
    }

    // However far the chart is zoomed, the time labels never print over each other: as many as fit, each
    // its own record's time; labels stack only where records of two downloads share an address.
    void axisLabelsNeverOverlap_data() {
        QTest::addColumn<int>("downloads");
        QTest::addColumn<double>("from"); // the X window shown (all when from == to)
        QTest::addColumn<double>("to");
        QTest::newRow("all 300") << 1 << 0.0 << 0.0;
        QTest::newRow("zoomed to 60") << 1 << 1000.0 << 1600.0;
        QTest::newRow("zoomed to 12") << 1 << 1000.0 << 1120.0;
        QTest::newRow("zoomed to 3") << 1 << 1000.0 << 1030.0;
        QTest::newRow("two downloads, all") << 2 << 0.0 << 0.0;
        QTest::newRow("two downloads, zoomed to 12") << 2 << 1000.0 << 1120.0;
    }
    void axisLabelsNeverOverlap() {
        QFETCH(int, downloads);
        QFETCH(double, from);
        QFETCH(double, to);
        MeterConfig config;
        config.records = 300;
        Rig rig(config);
        rig.window->show();
        rig.setPage(1);
        for (int d = 0; d < downloads; ++d) {
            rig.meter->config().logStart.day = 1 + d; // logged again: other records at the same addresses
            QVERIFY(rig.download());
        }
        // The download's closing text fits its panel; the whole of it is the panel's tooltip.
        QVERIFY(rig.window->StatusBar().panelFits(TFMain::PanelMessage));
        QCOMPARE(rig.window->StatusBar().panel(TFMain::PanelMessage)->toolTip(),
                 QString("Загружено записей: 300, новых: 300. Других записей в памяти прибора нет"));
        WindowedChartView* view = rig.chart();
        if (to > from)
            view->showXWindow(from, to);
        QApplication::processEvents();
        QCategoryAxis* axis = nullptr;
        for (QAbstractAxis* a : view->chart()->axes(Qt::Horizontal))
            axis = axis ? axis : qobject_cast<QCategoryAxis*>(a);
        QVERIFY(axis);
        const QRectF plot = view->chart()->plotArea();
        const double lo = view->axisX()->min(), hi = view->axisX()->max();
        const QFontMetricsF metrics(axis->labelsFont());
        double previousRight = -1e9, widest = 0;
        const QStringList labels = axis->categoriesLabels();
        for (const QString& label : labels) {
            const double x = axis->endValue(label);
            const std::size_t rank = rig.logger.rankOf(x);
            QCOMPARE(label, rig.window->Logger().ChartValueGetAxisLabel(rank));
            QCOMPARE(label.count("<br>"), downloads - 1);
            double width = 0;
            for (const QString& line : label.split("<br>"))
                width = std::max(width, metrics.horizontalAdvance(line));
            widest = std::max(widest, width);
            const double centre = plot.left() + (x - lo) / (hi - lo) * plot.width();
            QVERIFY2(centre - width / 2 >= previousRight,
                     qPrintable(label + " overlaps the label before it"));
            previousRight = centre + width / 2;
        }
        // As many as fit: with room for n labels side by side, every other place at least is used (a label
        // that the chart's right edge would cut is left out).
        const int inView =
            static_cast<int>(rig.logger.rankOf(std::nextafter(hi, HUGE_VAL)) - rig.logger.rankOf(lo)) /
            downloads;
        const int room = static_cast<int>(plot.width() / (widest + 6));
        QVERIFY2(labels.size() >= std::min(inView - 1, room / 2),
                 qPrintable(QStringLiteral("%1 labels for %2 records, room for %3")
                                .arg(labels.size())
                                .arg(inView)
                                .arg(room)));
    }

    // A date that does not exist is refused and nothing goes out, not even the probe.
    void clockTakesRealDatesOnly_data() {
        QTest::addColumn<QList<int>>("dayMonthYear");
        QTest::addColumn<bool>("sent");
        QTest::newRow("31.02") << QList<int>{31, 2, 2026} << false;
        QTest::newRow("28.02") << QList<int>{28, 2, 2026} << true;
        QTest::newRow("29.02 of a common year") << QList<int>{29, 2, 2026} << false;
        QTest::newRow("29.02 of a leap year") << QList<int>{29, 2, 2028} << true;
        QTest::newRow("31.04") << QList<int>{31, 4, 2026} << false;
        QTest::newRow("31.12.2100") << QList<int>{31, 12, 2100} << true;
    }
    void clockTakesRealDatesOnly() {
        QFETCH(QList<int>, dayMonthYear);
        QFETCH(bool, sent);
        Rig rig;
        rig.spin("CSpinEditDen")->setValue(dayMonthYear[0]);
        rig.spin("CSpinEditMes")->setValue(dayMonthYear[1]);
        rig.spin("CSpinEditGod")->setValue(dayMonthYear[2]);
        rig.button("ButtonSave")->click();
        QVERIFY(rig.waitIdle());
        if (sent) {
            QCOMPARE(rig.meter->clock(),
                     (MeterClock{10, 16, dayMonthYear[0], dayMonthYear[1], dayMonthYear[2] - 2000}));
            QCOMPARE(rig.panel(), QString("Запись времяни и даты завершена"));
        } else {
            QVERIFY(rig.ports->events().empty());
            QCOMPARE(rig.panel(), QStringLiteral("Нет такой даты: %1.%2.%3, время в прибор не записано")
                                      .arg(dayMonthYear[0], 2, 10, QLatin1Char('0'))
                                      .arg(dayMonthYear[1], 2, 10, QLatin1Char('0'))
                                      .arg(dayMonthYear[2]));
        }
    }

    // A field the user set survives the minute's refill and is what "Записать" sends; after the write, or
    // when the page is left, the panel follows the computer's clock again. Presses while a write waits
    // add none, and the write's result stays readable while monitoring reads.
    void typedClockFieldsOutliveTheRefill() {
        Rig rig;
        rig.clock.Set(QDateTime(QDate(2021, 3, 5), QTime(14, 3, 10)));
        rig.window->Logger().TimerDataVremyTimer();
        rig.spin("CSpinEditChas")->setValue(9); // as typed
        rig.clock.Set(QDateTime(QDate(2021, 3, 5), QTime(14, 4, 10)));
        rig.window->Logger().TimerDataVremyTimer();
        QCOMPARE(rig.spin("CSpinEditChas")->value(), 9);
        QCOMPARE(rig.spin("CSpinEditMin")->value(), 4);
        rig.window->Live().ReadCycle(); // a slow exchange: the presses wait behind it
        for (int i = 0; i < 3; ++i)
            rig.button("ButtonSave")->click();
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.sent(Cmd::CmdSetClock), 1);
        QCOMPARE(rig.meter->clock(), (MeterClock{4, 9, 5, 3, 21}));
        rig.window->Live().ReadCycle();
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.panel(), QString("Запись времяни и даты завершена"));
        rig.window->Logger().TimerDataVremyTimer();
        QCOMPARE(rig.spin("CSpinEditChas")->value(), 14);
        rig.spin("CSpinEditChas")->setValue(7);
        rig.setPage(1);
        QCOMPARE(rig.spin("CSpinEditChas")->value(), 14);
    }

    void clockWriteToASilentMeter() {
        MeterConfig config;
        config.silent = true;
        Rig rig(config);
        rig.button("ButtonSave")->click();
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.panel(), QString("Нет отклика от прибора"));
        QCOMPARE(rig.spin("CSpinEditChas")->value(), 16);
        QCOMPARE(rig.meter->clockWrites(), 0);
        QCOMPARE(rig.sent(Cmd::CmdSetClock), 0);
    }

    void eachPageKeepsItsTableChoice() {
        Rig rig;
        rig.window->show();
        auto* tabs = rig.find<QTabBar>("TabSet");
        auto* live = rig.find<QTableView>("StringGridD");
        auto* logger = rig.find<QTableView>("StringGridL");
        rig.window->StatusBar().setPanelText(TFMain::PanelMessage, "message");
        rig.setPage(1);
        QCOMPARE(rig.panel(), QString(" "));
        tabs->setCurrentIndex(1); // "Данные" on the logger page
        QVERIFY(logger->isVisible());
        QCOMPARE(logger->size(), QSize(646, 468));
        rig.window->StatusBar().setPanelText(TFMain::PanelMessage, "message");
        rig.setPage(0);
        QCOMPARE(tabs->currentIndex(), 0); // the live page still shows its charts
        QVERIFY(!live->isVisible());
        QCOMPARE(rig.panel(), QString("message"));
        rig.setPage(1);
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(logger->isVisible());
        tabs->setCurrentIndex(0);
        QVERIFY(!logger->isVisible());
    }

    void scaleFollowsTheSettingsWindow() {
        Rig rig;
        QCOMPARE(rig.chart()->axisY()->min(), -30.0);
        QCOMPARE(rig.chart()->axisY()->max(), 100.0);
        rig.options.findChild<QSlider*>("TrackBarYMax")->setValue(60);
        QCOMPARE(rig.chart()->axisY()->max(), 60.0);
        rig.options.findChild<QSlider*>("TrackBarYMin")->setValue(10);
        QCOMPARE(rig.chart()->axisY()->min(), 10.0);
    }
};

QTEST_MAIN(TestLoggerPage)
#include "tst_loggerpage.moc"
