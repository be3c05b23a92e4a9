#include "monitor/livepage.h"
#include "monitor/alarmmark.h"
#include "session/measurementrun.h"
#include "session/quantities.h"
#include "session/quantitytable.h"
#include "session/timesource.h"
#include "monitor/exchangegate.h"
#include "monitor/stalevalues.h"
#include "monitor/timedwindow.h"
#include "link/exchanges.h"
#include "link/linkowner.h"
#include "monitor/toneplayer.h"
#include "settings/alarms.h"
#include "settings/chartpoints.h"
#include "settings/formoptions.h"
#include "toolkit/heldmessage.h"
#include "toolkit/lastrowfollower.h"
#include "toolkit/windowedchart.h"
#include "ui_formmain.h"
#include <QChart>
#include <QGraphicsLayout>
#include <QHeaderView>
#include <QTimer>
#include <cmath>
#include <utility>

namespace {
const QColor Red(0xFF, 0x00, 0x00);
const QColor Lime(0x00, 0xFF, 0x00);

// Axes, legend, title and frame are all off: the chart is only its curves over the background
// picture, sitting in the panel picture's bed.
void styleLiveChart(WindowedChartView* view, double yLo, double yHi) {
    QChart* chart = view->chart();
    chart->legend()->hide();
    chart->setMargins({});
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setBackgroundBrush(QPixmap(QStringLiteral(":/pictures/chartback.png")));
    view->setRenderHint(QPainter::Antialiasing);
    view->setYRange(yLo, yHi);
}
} // namespace

LivePage::LivePage(Ui::TFMain& ui, const Services& services, QObject* parent)
    : QObject(parent), ui_(ui), s_(services) {
    table_ = new QuantityTableModel(s_.run.live(), this);
    ui_.StringGridD->setModel(table_);
    follower_ = new LastRowFollower(ui_.StringGridD);
    setUpCharts();
    const std::vector<WindowedChartView*> charts = LiveCharts();
    stale_ = std::make_unique<StaleValues>(ValueLabels(), std::vector<QWidget*>(charts.begin(), charts.end()));
    marks_[0] = new AlarmMark(ui_.Label21, ui_.Label15->text());
    marks_[1] = new AlarmMark(ui_.Label23, ui_.Label14->text());
    marks_[2] = new AlarmMark(ui_.Label22, ui_.Label16->text());

    auto timer = [this](int intervalMs, const char* name) {
        auto* t = new QTimer(this);
        t->setInterval(intervalMs);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    TimerInterval = timer(3000, "TimerInterval");
    TimerPeriod = timer(20000, "TimerPeriod");
    // A tick that comes during an exchange runs once afterwards, and only if its timer still runs.
    s_.gate.Connect(TimerInterval, &QTimer::timeout, [this] {
        if (TimerInterval->isActive())
            TimerIntervalTimer();
    });
    s_.gate.Connect(TimerPeriod, &QTimer::timeout, [this] {
        if (TimerPeriod->isActive())
            TimerPeriodTimer();
    });
    s_.gate.Connect(
        ui_.ButtonStartStop, &QPushButton::clicked, [this] { ButtonStartStopClick(); }, false);
    connect(&s_.options, &TFOptions::IntervalChange, TimerInterval, qOverload<int>(&QTimer::setInterval));
}

LivePage::~LivePage() = default;

std::vector<QLabel*> LivePage::ValueLabels() const {
    return {ui_.Label25, ui_.Label26, ui_.Label23, ui_.Label21, ui_.Label22,
            ui_.Label27, ui_.Label28, ui_.Label29, ui_.Label30};
}

std::vector<WindowedChartView*> LivePage::LiveCharts() const {
    return {ui_.Chart1, ui_.Chart2, ui_.Chart3, ui_.Chart4, ui_.Chart5, ui_.Chart6};
}

void LivePage::setUpCharts() {
    styleLiveChart(ui_.Chart4, 0, 75);
    styleLiveChart(ui_.Chart5, 0, 100);
    styleLiveChart(ui_.Chart6, -35, 65);
    styleLiveChart(ui_.Chart2, -40, 50);
    styleLiveChart(ui_.Chart1, 0, 160);
    styleLiveChart(ui_.Chart3, 0, 1700);
    // Each series is fed from the reading store, by the reading's number in the run, only for the
    // positions its chart shows; a reading without the value (no dew point) or with an infinite one has
    // no point there.
    auto add = [this](WindowedChartView* chart, const char* name, Reading::Column column,
                      const QColor& colour) {
        auto* series = new QLineSeries;
        series->setObjectName(QString::fromLatin1(name));
        series->setPen(QPen(colour, 2));
        const ReadingStore& store = s_.run.live();
        chart->addFeed(series, IndexedFeed([&store] { return static_cast<qsizetype>(store.size()); },
                                           [&store, column](qsizetype i) {
                                               return store.at(static_cast<std::size_t>(i)).value(column);
                                           }));
    };
    // What each chart and each value shows, for assistive technology: a chart is named by the captions of
    // its panel, a value label keeps its number as its name and is described by its caption.
    const std::pair<WindowedChartView*, std::vector<std::pair<QLabel*, QLabel*>>> panels[] = {
        {ui_.Chart4, {{ui_.Label12, ui_.Label25}, {ui_.Label13, ui_.Label26}}},
        {ui_.Chart5, {{ui_.Label14, ui_.Label23}}},
        {ui_.Chart6, {{ui_.Label15, ui_.Label21}, {ui_.Label16, ui_.Label22}}},
        {ui_.Chart2, {{ui_.Label17, ui_.Label27}, {ui_.Label18, ui_.Label28}}},
        {ui_.Chart1, {{ui_.Label19, ui_.Label29}}},
        {ui_.Chart3, {{ui_.Label20, ui_.Label30}}}};
    for (const auto& [chart, labels] : panels) {
        QStringList captions;
        for (const auto& [caption, value] : labels) {
            captions << caption->text();
            value->setAccessibleDescription(caption->text());
        }
        chart->setAccessibleName(QStringLiteral("График: ") + captions.join(QStringLiteral("; ")));
    }
    add(ui_.Chart4, "Series11", Reading::WBGT, Lime);
    add(ui_.Chart4, "LineSeries3", Reading::THC, Red);
    add(ui_.Chart5, "LineSeries4", Reading::RH, Red);
    add(ui_.Chart6, "LineSeries5", Reading::Tsh, Lime);
    add(ui_.Chart6, "Series13", Reading::Tv, Red);
    add(ui_.Chart2, "Series12", Reading::Tvt, Red);
    add(ui_.Chart2, "Series14", Reading::Ttr, Lime);
    add(ui_.Chart1, "LineSeries1", Reading::Trad, Red);
    add(ui_.Chart3, "LineSeries2", Reading::W, Red);
    // A new measurement begins with empty charts.
    connect(&s_.run.live(), &RowStore::Cleared, this, [this] {
        for (WindowedChartView* chart : LiveCharts())
            chart->refeed();
    });
}

void LivePage::EnableStart() {
    startEnabled_ = true;
    ui_.ButtonStartStop->setEnabled(true);
}

void LivePage::SetDownloadRunning(bool running) {
    ui_.ButtonStartStop->setEnabled(!running && startEnabled_);
    // Ticks that come meanwhile wait for the download; the page says so where the user looks.
    const bool monitoring = TimerInterval->isActive() || TimerPeriod->isActive() || waiting_ != Mode::None;
    ui_.ButtonStartStop->setText(monitoring ? (running ? TextPaused : TextStop) : TextStart);
}

// --- start and stop

void LivePage::ButtonStartStopClick() {
    if (waiting_ != Mode::None) {
        // Monitoring waits for a silent meter: the press ends it.
        waiting_ = Mode::None;
        ui_.ButtonStartStop->setText(TextStart);
        s_.messages.show(QStringLiteral(" "));
        return;
    }
    // The mode is the check box's state now, whatever mode was started before.
    const bool timed = s_.options.TimedMode();
    auto probe = [this](std::function<void(bool)> then) {
        s_.link.Run<bool>(this, &ProbePresence, std::move(then));
    };
    if (timed && TimerPeriod->isActive()) {
        TimerPeriod->stop();
        ui_.ButtonStartStop->setText(TextStart);
        TimerInterval->stop();
        probe([](bool) {}); // the meter is told nothing; its answer changes nothing
        return;
    }
    if (!timed && TimerInterval->isActive()) {
        TimerInterval->stop();
        ui_.ButtonStartStop->setText(TextStart);
        s_.messages.show(QStringLiteral(" "));
        probe([](bool) {});
        return;
    }
    emit MonitoringStarts();
    startMonitoring(timed ? Mode::Timed : Mode::Continuous, false);
}

void LivePage::startMonitoring(Mode mode, bool resumed) {
    HeldMessage* status = &s_.messages; // both outlive the page's exchanges
    QPushButton* button = ui_.ButtonStartStop;
    const QString port = resumed ? s_.link.PortDisplayName() : QString();
    s_.link.Run<bool>(this, &ProbePresence, [this, mode, resumed, button, status, port](bool answered) {
        if (!answered) {
            // Not found where it was: the search looks for it on every port, and monitoring begins
            // once it is found, without another press.
            if (mode == Mode::Continuous)
                TimerInterval->stop();
            waitForMeter(mode);
            return;
        }
        NoteAnswer();
        if (mode == Mode::Timed) {
            if (!resumed) {
                status->show(QStringLiteral("Соединение прошло успешно, ожидание начала измерений "));
                lastPeriodCheck_ = time_->Now();
                closesAt_.reset();
            } else {
                // Only the minutes from now on open or close the window: one that opened and closed
                // while the meter was silent is over. A window the clock is inside reads (it may have
                // opened meanwhile), as does one that was open and has no end.
                const QDateTime now = time_->Now();
                lastPeriodCheck_ = now;
                const auto s = MinuteOfDay(s_.options.TimeN()), e = MinuteOfDay(s_.options.TimeK());
                if (s && e && InsideWindow(*s, *e, now)) {
                    closesAt_ = time_->SteadyMs() + UntilMinute(*e, now);
                    TimerInterval->start();
                } else if (windowWasOpen_ && !e) {
                    TimerInterval->start();
                }
            }
            TimerPeriod->start();
        } else {
            if (!resumed)
                status->show(QStringLiteral("Соединение прошло успешно"));
            TimerInterval->start();
            if (!resumed)
                status->show(QStringLiteral("Чтение каналов"));
        }
        button->setText(TextStop);
        if (resumed)
            status->showHeld(TextResumed.arg(port));
        // A ticked level that is no number would stay silent: say so now, not when it matters.
        if (const QString bad = s_.options.BrokenLevelsText(); !bad.isEmpty())
            s_.messages.showHeld(bad);
    });
}

void LivePage::waitForMeter(Mode mode) {
    waiting_ = mode;
    ui_.ButtonStartStop->setText(TextStop);
    ShowSilence();
    s_.messages.showHeld(TextWaiting.arg(lastAnswer_.isValid() ? LongTimeText(lastAnswer_.time())
                                                               : QStringLiteral("--:--:--")));
}

bool LivePage::MeterFoundAgain(const QString&) {
    const Mode mode = std::exchange(waiting_, Mode::None);
    if (mode == Mode::None)
        return false;
    startMonitoring(mode, true);
    return true;
}

// --- what is shown of a silent meter

void LivePage::NoteAnswer() {
    lastAnswer_ = time_->Now();
}

QString LivePage::Silence() const {
    return lastAnswer_.isValid() ? TextSilentSince.arg(LongTimeText(lastAnswer_.time()))
                                 : TextSilentSince.left(TextSilentSince.indexOf(QStringLiteral(" с ")));
}

void LivePage::ShowSilence() {
    for (AlarmMark* mark : marks_)
        mark->Set(Crossing::None); // an old value raises no alarm
    stale_->Show(Silence());
}

bool LivePage::ShowsSilence() const {
    return stale_->Shown();
}

void LivePage::showFresh() {
    stale_->Hide();
}

// --- the read cycle

void LivePage::TimerIntervalTimer() {
    ReadCycle();
}

void LivePage::ReadCycle() {
    const QPointer<QObject> self(this);
    s_.link.Run<ChannelRead>(
        this,
        [this, owner = &s_.link, self](LinkState& link) {
            return ReadChannels(link, [this, owner, self] {
                owner->Post(self,
                            [this] { s_.messages.showBackground(QStringLiteral("Чтение данных ...")); });
            });
        },
        [this](const ChannelRead& read) { ReadCycleDone(read); });
}

void LivePage::ReadCycleDone(const ChannelRead& read) {
    if (read.result != ExchangeResult::Done) {
        // Silent at the probe or fallen silent after it: the readings stop, what is shown is marked old,
        // and monitoring waits for the meter to be found again (on whichever port).
        const Mode mode = TimerPeriod->isActive() ? Mode::Timed : Mode::Continuous;
        windowWasOpen_ = mode == Mode::Timed && TimerInterval->isActive();
        TimerPeriod->stop();
        TimerInterval->stop();
        waitForMeter(mode);
        return;
    }
    PublishReading(ComputeLive(DecodeChannels(read.bytes)), time_->Now(), time_->SteadyMs());
}

void LivePage::PublishReading(const LiveQuantities& q, const QDateTime& time, std::int64_t steadyMs) {
    Reading reading;
    reading.at = Moment::FromDateTime(time);
    reading.steadyMs = steadyMs;
    reading.held = HeldValues(q);
    const std::pair<QLabel*, Reading::Column> labels[] = {
        {ui_.Label21, Reading::Tv},   {ui_.Label23, Reading::RH},   {ui_.Label27, Reading::Tvt},
        {ui_.Label28, Reading::Ttr},  {ui_.Label22, Reading::Tsh},  {ui_.Label25, Reading::THC},
        {ui_.Label26, Reading::WBGT}, {ui_.Label29, Reading::Trad}, {ui_.Label30, Reading::W}};
    for (const auto& [label, column] : labels)
        label->setText(reading.text(column));
    lastAnswer_ = time;
    showFresh();
    s_.run.AddReading(reading); // the table, the charts' feeds and the other windows see it from here
    follower_->rowsAdded();
    TestCriticalLevels(q);

    // Every chart shows the last ChartPoints + 1 positions; X is the reading's number in the run.
    const double last = static_cast<double>(s_.run.live().size() - 1);
    for (WindowedChartView* chart : LiveCharts())
        chart->showXWindow(last - ChartPoints, last);
}

void LivePage::TestCriticalLevels(const LiveQuantities& q) {
    // In the order tв, RH, tш, each on the unrounded value of this cycle. The tones of the cycle play
    // one after another while the window goes on; the marks stand until a cycle finds the value back.
    const std::pair<TFOptions::Level, float> tests[] = {
        {TFOptions::LevelT, q.tv}, {TFOptions::LevelRH, q.RH}, {TFOptions::LevelV, q.tsh}};
    const bool sound = s_.options.BeepOn();
    std::vector<Tone> tones;
    for (std::size_t i = 0; i < std::size(tests); ++i) {
        const CriticalLevel c = s_.options.Critical(tests[i].first);
        const Crossing crossing =
            c.enabled ? LevelCrossing(tests[i].second, c.lower, c.upper) : Crossing::None;
        marks_[i]->Set(crossing);
        if (crossing != Crossing::None && sound)
            tones.push_back({1000, 500});
    }
    if (tones_)
        tones_->PlayCycle(tones);
}

// --- the timed window

void LivePage::TimerPeriodTimer() {
    const QDateTime now = time_->Now();
    const std::int64_t steady = time_->SteadyMs();
    const QDateTime last = std::exchange(lastPeriodCheck_, now);
    const QString start = s_.options.TimeN(), end = s_.options.TimeK();
    if (MinuteSeen(start, last, now) && !TimerInterval->isActive()) {
        TimerInterval->start();
        // The window lasts as long as the clock says when it opens, however the clock is set meanwhile.
        closesAt_.reset();
        if (const auto e = MinuteOfDay(end))
            closesAt_ = steady + UntilMinute(*e, now);
    }
    if (MinuteSeen(end, last, now) || (TimerInterval->isActive() && closesAt_ && steady >= *closesAt_)) {
        TimerInterval->stop();
        TimerPeriod->stop();
        ui_.ButtonStartStop->setText(TextStart);
        return;
    }
    // A clock set back before the window's start: no reading until it shows the start again.
    const auto s = MinuteOfDay(start), e = MinuteOfDay(end);
    if (TimerInterval->isActive() && s && e && !InsideWindow(*s, *e, now))
        TimerInterval->stop();
}
