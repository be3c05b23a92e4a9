#include "loggerpage.h"
#include "data/loggerstore.h"
#include "data/quantities.h"
#include "exchangegate.h"
#include "link/linkowner.h"
#include "livetablemodel.h"
#include "logger/download.h"
#include "toolkit/heldmessage.h"
#include "toolkit/statuspanels.h"
#include "toolkit/timesource.h"
#include "toolkit/windowedchart.h"
#include "ui_formmain.h"
#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <cmath>
#include <utility>

namespace {
constexpr int PanelMessage = 3;
const QString TextNoAnswer = QStringLiteral("Нет отклика от прибора");

LoggerEntry entryOf(const LoggerRecord& record) {
    const LiveQuantities q = ComputeLogger({record.RH(), record.tv(), record.tsh()});
    LoggerEntry e;
    e.address = record.address;
    e.raw = record.bytes;
    e.minute = static_cast<std::uint8_t>(record.minute);
    e.hour = static_cast<std::uint8_t>(record.hour);
    e.year = static_cast<std::uint8_t>(record.year);
    e.month = static_cast<std::uint8_t>(record.month);
    e.day = static_cast<std::uint8_t>(record.day);
    e.held = {q.THC, q.WBGT, q.RH, q.tv, q.tsh, q.tvt, q.ttr.value_or(Reading::NoValue), q.trad, q.W};
    return e;
}

// The four charted quantities, by the index of ComboBoxZ: THC, RH, tв, tш after the clamp.
constexpr Reading::Column Charted[] = {Reading::THC, Reading::RH, Reading::Tv, Reading::Tsh};
constexpr int ChartedCount = 4;
} // namespace

LoggerPage::LoggerPage(Ui::TFMain& ui, const Services& services, QObject* parent)
    : QObject(parent), ui_(ui), s_(services) {
    table_ = new LiveTableModel(s_.store, this);
    ui_.StringGridL->setModel(table_);
    setUpChart();
    TimerDataVremy = new QTimer(this);
    TimerDataVremy->setObjectName(QStringLiteral("TimerDataVremy"));
    TimerDataVremy->setInterval(60000);
    TimerDataVremy->start();
    s_.gate.Connect(TimerDataVremy, &QTimer::timeout, [this] { TimerDataVremyTimer(); });
    // One clock write at a time: a press while one waits (behind another exchange) or runs adds none.
    connect(ui_.ButtonSave, &QPushButton::clicked, this, [this] {
        if (std::exchange(clockAsked_, true))
            return;
        s_.gate.Pass(nullptr, [this] { ButtonSaveClick(); });
    });
    // Pressed again during a download, the button ends it: never held back.
    connect(ui_.ButtonZagruzit, &QPushButton::clicked, this, &LoggerPage::ButtonZagruzitClick);
    connect(ui_.ComboBoxZ, &QComboBox::currentIndexChanged, this, &LoggerPage::ComboBoxZChange);
    // Assistive technology reads each field by what it holds; the panel shows only the numbers.
    const char* names[ClockFields] = {"Час", "Минута", "День", "Месяц", "Год"};
    for (int i = 0; i < ClockFields; ++i) {
        clockField(i)->setAccessibleName(QString::fromUtf8(names[i]));
        clockField(i)->setAccessibleDescription(
            QStringLiteral("Часы прибора: что записывает кнопка «Записать»"));
    }
    for (int i = 0; i < ClockFields; ++i)
        connect(clockField(i), &QSpinBox::valueChanged, this, [this, i] {
            if (!refilling_)
                changed_ |= 1u << i;
        });
}

LoggerPage::~LoggerPage() {
    if (cancel_)
        *cancel_ = true;
}

// --- download

void LoggerPage::ButtonZagruzitClick() {
    if (downloading_) {
        // A second press ends the download after the record in hand; what was read stays.
        *cancel_ = true;
        return;
    }
    if (asked_) {
        asked_ = false; // pressed again before it could start: it does not start
        return;
    }
    if (!s_.link.IsDeviceFound()) {
        s_.messages.showHeld(TextNotFoundYet); // the search still owns the port
        return;
    }
    // Pressed while another exchange runs: the download starts when that one has ended.
    asked_ = true;
    s_.gate.Pass(nullptr, [this] {
        if (!std::exchange(asked_, false))
            return;
        ui_.ButtonZagruzit->setText(TextDownloading);
        recordsRead_ = recordsNew_ = 0;
        downloading_ = true;
        emit DownloadRunning(true);
        s_.store.BeginDownload();
        cancel_ = std::make_shared<std::atomic<bool>>(false);
        const QPointer<QObject> self(this);
        s_.link.Run<DownloadResult>(
            this,
            [this, owner = &s_.link, self, cancel = cancel_](LinkState& link) {
                return DownloadRecords(link, [this, owner, self, cancel](const LoggerRecord& record) {
                    owner->Post(self, [this, record] { ShowLoggerRecord(record); });
                    return !cancel->load();
                });
            },
            [this](const DownloadResult& result) { DownloadFinished(result); });
    });
}

QString LoggerPage::DownloadCountText(const QString& read) const {
    return QStringLiteral("%1: %2, новых: %3").arg(read).arg(recordsRead_).arg(recordsNew_);
}

void LoggerPage::ShowLoggerRecord(const LoggerRecord& record) {
    ++recordsRead_;
    // A record already held (the same memory read again) is not added a second time.
    if (s_.store.append(entryOf(record)))
        ++recordsNew_;
    lastRecord_ = record;
    // The download has the panel while it runs; a refusal shown meanwhile stays readable its time.
    s_.messages.showBackground(DownloadCountText());
    // The chart grows with the download, redrawn at most every 100 ms.
    if (!chartRefeed_->isActive())
        chartRefeed_->start();
}

void LoggerPage::DownloadFinished(const DownloadResult& result) {
    downloading_ = false;
    chartRefeed_->stop();
    ui_.ChartValue->refeed();
    UpdateLoggerAxisLabels(); // the range may not have changed, the records under it have
    ui_.ButtonZagruzit->setText(TextDownload);
    // Every download ends with its own outcome and count, whatever stood in the panel before.
    QString text;
    switch (result.end) {
    case DownloadEnd::NoAnswer:
        text = TextNoAnswer;
        break;
    case DownloadEnd::Lost:
        text = DownloadCountText(QStringLiteral("Прибор перестал отвечать, загружено записей"));
        break;
    case DownloadEnd::Cancelled:
        text = DownloadCountText(QStringLiteral("Загрузка прервана, загружено записей"));
        break;
    case DownloadEnd::HourBreak:
        text = DownloadCountText() + QStringLiteral(". Загрузка остановлена: запись %1 (%2) не продолжает %3")
                                         .arg(result.stoppedAt.address / LoggerRecord::AddressStep)
                                         .arg(result.stoppedAt.ClockText(), lastRecord_.ClockText());
        break;
    case DownloadEnd::NoMoreRecords:
        text = recordsRead_ == 0
                   ? QStringLiteral("В памяти прибора нет записей")
                   : DownloadCountText() + QStringLiteral(". Других записей в памяти прибора нет");
        break;
    case DownloadEnd::LastAddress:
        text = DownloadCountText();
        break;
    }
    s_.messages.showHeld(text);
    emit DownloadRunning(false);
}

// --- the logger chart

void LoggerPage::setUpChart() {
    WindowedChartView* view = ui_.ChartValue;
    QChart* chart = view->chart();
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(QColor(0xC0, 0xC0, 0xC0));
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    view->setRenderHint(QPainter::Antialiasing);
    view->setYRange(-30, 100);
    view->axisY()->setVisible(true);
    view->axisY()->setLabelFormat(QStringLiteral("%g"));
    view->axisY()->setTickType(QValueAxis::TicksDynamic); // lines at whole tens, whatever the range
    view->axisY()->setTickAnchor(0);
    view->axisY()->setTickInterval(10);

    // Line colours of the design; every point is drawn in its quantity's own colour.
    const QColor lines[] = {QColor(0x00, 0x80, 0x00), QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xFF, 0x00),
                            QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0xFF, 0xFF), QColor(0x80, 0x80, 0x80),
                            QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0x80, 0x80), QColor(0x00, 0x00, 0x80),
                            QColor(0x80, 0x00, 0x00)};
    const QColor points[] = {QColor(0xFF, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0xFF, 0xFF, 0x00),
                             QColor(0x00, 0xFF, 0xFF)};
    for (int i = 0; i < 10; ++i) {
        auto* series = new QLineSeries;
        series->setObjectName(QStringLiteral("Series%1").arg(i + 1));
        series->setColor(lines[i]);
        // Pointers are circles of 2 x 2 in the point's own colour (drawn from a finer picture).
        series->setPointsVisible(true);
        series->setMarkerSize(2);
        if (i < ChartedCount) {
            QImage dot(8, 8, QImage::Format_ARGB32_Premultiplied);
            dot.fill(Qt::transparent);
            QPainter painter(&dot);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(points[i]);
            painter.drawEllipse(dot.rect());
            series->setLightMarker(dot);
        }
        view->addFeed(series, [this, i](double from, double to, QList<QPointF>& out) {
            if (i < ChartedCount)
                s_.store.feed(Charted[i], from, to, out);
        });
        series->setVisible(i == 0); // THC is charted first
    }
    view->setAccessibleName(QStringLiteral("График логгера: ") + ui_.ComboBoxZ->itemText(0));

    // The bottom axis is labelled with the records' time texts, as many as fit; the last point keeps room
    // for the half of its label.
    view->setAutoXRightRoom(40);
    axis_ = new QCategoryAxis(view);
    axis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Qt would cut every label to an even share of the axis, however far apart they stand; the labels
    // are chosen below so that none overlaps another.
    axis_->setTruncateLabels(false);
    QFont small = axis_->labelsFont();
    small.setPointSize(7);
    axis_->setLabelsFont(small);
    chart->addAxis(axis_, Qt::AlignBottom);
    connect(view->axisX(), &QValueAxis::rangeChanged, this, &LoggerPage::UpdateLoggerAxisLabels);
    // The labels that fit depend on the plot's width; a change of its height alone (taller labels) does
    // not call for new ones.
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        if (std::exchange(labelledWidth_, area.width()) != area.width())
            UpdateLoggerAxisLabels();
    });

    chartRefeed_ = new QTimer(this);
    chartRefeed_->setSingleShot(true);
    chartRefeed_->setInterval(100);
    connect(chartRefeed_, &QTimer::timeout, view, &WindowedChartView::refeed);
    connect(chartRefeed_, &QTimer::timeout, this, &LoggerPage::UpdateLoggerAxisLabels);
}

QString LoggerPage::ChartValueGetAxisLabel(std::size_t rank) const {
    if (rank >= s_.store.size())
        return {};
    const int address = s_.store.byRank(rank).address;
    QStringList times;
    for (std::size_t r = s_.store.rankOf(address);
         r < s_.store.size() && s_.store.byRank(r).address == address; ++r)
        times << s_.store.byRank(r).timeText();
    return times.join(QStringLiteral("<br>"));
}

void LoggerPage::UpdateLoggerAxisLabels() {
    const QValueAxis* x = ui_.ChartValue->axisX();
    const double lo = x->min(), hi = x->max();
    for (const QString& label : axis_->categoriesLabels())
        axis_->remove(label);
    axis_->setRange(lo, hi);
    axis_->setStartValue(lo);
    const std::size_t first = s_.store.rankOf(lo), last = s_.store.rankOf(std::nextafter(hi, HUGE_VAL));
    if (last <= first || hi <= lo)
        return;
    // One label per address in view (records of several downloads at one address share it, one time
    // under the other), each centred on its point. Texts and widths are made only for the labels looked
    // at: a download refreshes them ten times a second over up to 3000 records.
    const QFontMetricsF metrics(axis_->labelsFont());
    // A chart not yet laid out (a window never shown) has a plot area of a few pixels: the view's width
    // less the left axis stands in for it until the layout comes (plotAreaChanged).
    const QChart* chart = ui_.ChartValue->chart();
    const bool laidOut = chart->size().width() + 1 >= ui_.ChartValue->width();
    const QRectF plot = laidOut ? chart->plotArea() : QRectF(45, 0, ui_.ChartValue->width() - 53.0, 1);
    const double plotWidth = plot.width();
    // Room beside the plot for the halves of the first and the last label.
    const double leftRoom = plot.left(),
                 rightRoom = (laidOut ? chart->size().width() : ui_.ChartValue->width()) - plot.right();
    std::vector<std::size_t> ranks; // the first rank of each address in view
    for (std::size_t rank = first; rank < last; ++rank)
        if (ranks.empty() || s_.store.byRank(rank).address != s_.store.byRank(ranks.back()).address)
            ranks.push_back(rank);
    struct Label {
        QString text;
        double halfWidth = -1; // not made yet
    };
    std::vector<Label> labels(ranks.size());
    auto label = [&](std::size_t i) -> const Label& {
        Label& l = labels[i];
        if (l.halfWidth < 0) {
            l.text = ChartValueGetAxisLabel(ranks[i]);
            double width = 0;
            for (const QString& line : l.text.split(QStringLiteral("<br>")))
                width = std::max(width, metrics.horizontalAdvance(line));
            l.halfWidth = width / 2;
        }
        return l;
    };
    auto centre = [&](std::size_t i) {
        return (s_.store.byRank(ranks[i]).address - lo) / (hi - lo) * plotWidth;
    };
    // As many as fit without touching: every k-th, the smallest k for which no two neighbours overlap.
    constexpr double Gap = 6;
    auto fits = [&](std::size_t k) {
        for (std::size_t i = 0; i + k < ranks.size(); i += k)
            if (centre(i + k) - centre(i) < label(i).halfWidth + label(i + k).halfWidth + Gap)
                return false;
        return true;
    };
    const std::size_t n = ranks.size();
    const double spacing = n > 1 ? (centre(n - 1) - centre(0)) / double(n - 1) : plotWidth;
    std::size_t k = std::clamp<std::size_t>(
        static_cast<std::size_t>((2 * label(0).halfWidth + Gap) / std::max(spacing, 1e-9)), 1, n);
    while (k > 1 && fits(k - 1))
        --k;
    while (k < n && !fits(k))
        ++k;
    QSet<QString> used;
    for (std::size_t i = 0; i < n; i += k) {
        const QString& text = label(i).text;
        // A label that the chart's edge would cut is left out; a category axis takes every text once.
        if (centre(i) - label(i).halfWidth < -leftRoom ||
            centre(i) + label(i).halfWidth > plotWidth + rightRoom || text.isEmpty() || used.contains(text))
            continue;
        used.insert(text);
        axis_->append(text, s_.store.byRank(ranks[i]).address);
    }
}

void LoggerPage::ComboBoxZChange(int index) {
    if (index < 0 || index >= ChartedCount)
        return;
    ui_.ChartValue->setAccessibleName(QStringLiteral("График логгера: ") + ui_.ComboBoxZ->itemText(index));
    const QList<QAbstractSeries*> series = ui_.ChartValue->chart()->series();
    for (QAbstractSeries* s : series)
        for (int i = 0; i < ChartedCount; ++i)
            if (s->objectName() == QStringLiteral("Series%1").arg(i + 1))
                s->setVisible(i == index);
}

void LoggerPage::SetLoggerScale(int minimum, int maximum) {
    ui_.ChartValue->setYRange(minimum, maximum);
}

// --- the meter's clock

void LoggerPage::TimerDataVremyTimer() {
    RefillClock(false);
}

void LoggerPage::RefillClock(bool all) {
    const QDateTime now = time_->Now();
    const int values[] = {now.time().hour(), now.time().minute(), now.date().day(), now.date().month(),
                          now.date().year()};
    if (all)
        changed_ = 0;
    refilling_ = true;
    // A field the user has set since the last refill keeps its value until it is written or the page is
    // left.
    for (int i = 0; i < ClockFields; ++i)
        if (!(changed_ & (1u << i)))
            clockField(i)->setValue(values[i]);
    refilling_ = false;
}

QSpinBox* LoggerPage::clockField(int i) const {
    QSpinBox* const fields[ClockFields] = {ui_.CSpinEditChas, ui_.CSpinEditMin, ui_.CSpinEditDen,
                                           ui_.CSpinEditMes, ui_.CSpinEditGod};
    return fields[i];
}

void LoggerPage::ButtonSaveClick() {
    clockAsked_ = true;
    if (!s_.link.IsDeviceFound()) {
        clockAsked_ = false;
        s_.messages.showHeld(TextNotFoundYet);
        return;
    }
    const int minute = ui_.CSpinEditMin->value(), hour = ui_.CSpinEditChas->value(),
              day = ui_.CSpinEditDen->value(), month = ui_.CSpinEditMes->value(),
              year = ui_.CSpinEditGod->value();
    if (!QDate(year, month, day).isValid()) {
        clockAsked_ = false;
        // The meter would take 31.02 and stamp its records with a day that never was.
        s_.messages.showHeld(QStringLiteral("Нет такой даты: %1.%2.%3, время в прибор не записано")
                                 .arg(day, 2, 10, QLatin1Char('0'))
                                 .arg(month, 2, 10, QLatin1Char('0'))
                                 .arg(year));
        return;
    }
    changed_ = 0; // written as they stand: the next refill follows the computer's clock again
    const QPointer<QObject> self(this);
    s_.link.Run<ClockWriteEnd>(
        this,
        [=, this, owner = &s_.link](LinkState& link) {
            return WriteClock(link, minute, hour, day, month, year, [this, owner, self] {
                owner->Post(self, [this] {
                    s_.status.setPanelText(PanelMessage, QStringLiteral("Запись времяни и даты ..."));
                });
            });
        },
        [this](ClockWriteEnd end) { ClockWritten(end); });
}

void LoggerPage::ClockWritten(ClockWriteEnd end) {
    clockAsked_ = false;
    // Held: the read cycle's "reading" waits until the result has been readable for a while.
    if (end == ClockWriteEnd::Done)
        s_.messages.showHeld(QStringLiteral("Запись времяни и даты завершена"));
    else
        s_.messages.showHeld(end == ClockWriteEnd::NoAnswer
                                 ? TextNoAnswer
                                 : QStringLiteral("Прибор перестал отвечать, время не записано"));
}
