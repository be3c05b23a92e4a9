// The logger chart of the page "Дата логгер": one quantity at a time over the records' addresses, each
// point labelled with its own record's time, as many labels as fit.
#include "session/measurementrun.h"
#include "monitor/loggerpage.h"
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
// The four charted quantities, by the index of ComboBoxZ: THC, RH, tв, tш after the clamp.
constexpr Reading::Column Charted[] = {Reading::THC, Reading::RH, Reading::Tv, Reading::Tsh};
constexpr int ChartedCount = 4;
} // namespace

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
                s_.run.logger().feed(Charted[i], from, to, out);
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
    // A new measurement begins with an empty chart.
    connect(&s_.run.logger(), &RowStore::Cleared, chartRefeed_, qOverload<>(&QTimer::start));
}

QString LoggerPage::ChartValueGetAxisLabel(std::size_t rank) const {
    if (rank >= s_.run.logger().size())
        return {};
    const int address = s_.run.logger().byRank(rank).address;
    QStringList times;
    for (std::size_t r = s_.run.logger().rankOf(address);
         r < s_.run.logger().size() && s_.run.logger().byRank(r).address == address; ++r)
        times << s_.run.logger().byRank(r).timeText();
    return times.join(QStringLiteral("<br>"));
}

void LoggerPage::UpdateLoggerAxisLabels() {
    const QValueAxis* x = ui_.ChartValue->axisX();
    const double lo = x->min(), hi = x->max();
    for (const QString& label : axis_->categoriesLabels())
        axis_->remove(label);
    axis_->setRange(lo, hi);
    axis_->setStartValue(lo);
    const std::size_t first = s_.run.logger().rankOf(lo),
                      last = s_.run.logger().rankOf(std::nextafter(hi, HUGE_VAL));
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
        if (ranks.empty() ||
            s_.run.logger().byRank(rank).address != s_.run.logger().byRank(ranks.back()).address)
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
        return (s_.run.logger().byRank(ranks[i]).address - lo) / (hi - lo) * plotWidth;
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
        axis_->append(text, s_.run.logger().byRank(ranks[i]).address);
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
