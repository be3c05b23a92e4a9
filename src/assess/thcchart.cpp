#include "thcchart.h"
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

namespace {
// A step of the scale in tenths, 1, 2 or 5 times a power of ten, giving at most eight steps.
std::int32_t ScaleStep(std::int32_t span) {
    for (std::int32_t magnitude = 1;; magnitude *= 10)
        for (const std::int32_t s : {magnitude, 2 * magnitude, 5 * magnitude})
            if (span / s <= 8)
                return s;
}

std::int32_t FloorTo(std::int32_t v, std::int32_t step) {
    return (v >= 0 ? v : v - step + 1) / step * step;
}
} // namespace

void DrawThcChart(QPainter& p, const QRect& area, const ThcFigures& f, const ThcNorm& norm, ThcData data) {
    const QLocale locale;
    const int text = p.fontMetrics().height();
    p.save();
    p.drawText(QRect(area.left(), area.top(), area.width(), text), Qt::AlignLeft,
               QStringLiteral("ТНС-индекс, °С"));
    const QRect plot = area.adjusted(p.fontMetrics().horizontalAdvance(QStringLiteral("-00,0")) + 20,
                                     text + 20, -10, -(text + 20));

    std::int32_t low = std::min(norm.lowTenths, f.counted() ? f.minTenths : norm.lowTenths);
    std::int32_t high = std::max(norm.highTenths, f.counted() ? f.maxTenths : norm.highTenths);
    // Half a step of room beyond the lowest and the highest line, for the bounds' captions.
    const std::int32_t step = ScaleStep(std::max(1, high - low));
    low = FloorTo(low - step / 2, step);
    high = FloorTo(high + step / 2, step) + step;
    const auto yOf = [&](std::int32_t tenths) {
        return plot.bottom() - double(tenths - low) * plot.height() / double(high - low);
    };

    p.setPen(QPen(QColor(200, 200, 200), 2));
    for (std::int32_t t = low; t <= high; t += step) {
        p.drawLine(QPointF(plot.left(), yOf(t)), QPointF(plot.right(), yOf(t)));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), yOf(t) - text / 2.0, plot.left() - area.left() - 10, text),
                   Qt::AlignRight | Qt::AlignVCenter, TenthsText(t, locale));
        p.setPen(QPen(QColor(200, 200, 200), 2));
    }
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(plot);

    const auto& series = f.series;
    const std::size_t n = series.size();
    const auto xOf = [&](double i) {
        return n < 2 ? plot.center().x() : plot.left() + i * plot.width() / (n - 1);
    };
    p.setClipRect(plot);
    p.setPen(QPen(QColor(0, 0, 160), 4));
    if (n == 1) {
        p.setBrush(QColor(0, 0, 160));
        p.drawEllipse(QPointF(xOf(0), yOf(series[0].second)), 8, 8);
    } else if (n <= static_cast<std::size_t>(plot.width())) {
        QPolygonF line;
        for (std::size_t i = 0; i < n; ++i)
            line << QPointF(xOf(double(i)), yOf(series[i].second));
        p.drawPolyline(line);
    } else {
        QPolygonF envelope;
        for (int column = 0; column < plot.width(); ++column) {
            const std::size_t from = n * column / plot.width();
            const std::size_t to = std::max(from + 1, n * (column + 1) / plot.width());
            const auto [lo, hi] =
                std::minmax_element(series.begin() + from, series.begin() + to,
                                    [](const auto& a, const auto& b) { return a.second < b.second; });
            envelope << QPointF(plot.left() + column, yOf(lo->second))
                     << QPointF(plot.left() + column, yOf(hi->second));
        }
        p.drawPolyline(envelope);
    }
    p.setPen(QPen(Qt::red, 4, Qt::DashLine));
    for (const std::int32_t bound : {norm.lowTenths, norm.highTenths})
        p.drawLine(QPointF(plot.left(), yOf(bound)), QPointF(plot.right(), yOf(bound)));
    p.setClipping(false);
    // Each bound's caption on white at the right end, above the upper line and below the lower one.
    const auto caption = [&](std::int32_t bound, double top, const QString& what) {
        const QString words = QStringLiteral("%1 %2").arg(what, TenthsText(bound, locale));
        const double width = p.fontMetrics().horizontalAdvance(words) + 16;
        const QRectF box(plot.right() - width - 10, top, width, text);
        p.fillRect(box, Qt::white);
        p.drawText(box, Qt::AlignCenter, words);
    };
    p.setPen(Qt::red);
    caption(norm.highTenths, yOf(norm.highTenths) - text - 4, QStringLiteral("верхняя граница"));
    caption(norm.lowTenths, yOf(norm.lowTenths) + 4, QStringLiteral("нижняя граница"));

    p.setPen(Qt::black);
    if (n == 0) {
        p.drawText(plot, Qt::AlignCenter, QStringLiteral("Нет значений"));
    } else {
        // The times of the first, the last and three values between, each under a tick at its value; the
        // first starts at its tick and the last ends at it, so that both stay on the page.
        std::vector<std::size_t> marks;
        for (int k = 0; k <= 4; ++k)
            marks.push_back(static_cast<std::size_t>(double(n - 1) * k / 4 + 0.5));
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
        const double labelWidth = plot.width() / 5.0;
        for (const std::size_t i : marks) {
            const double x = xOf(double(i));
            p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 12));
            const bool first = i == 0 && n > 1, last = i == n - 1 && n > 1;
            const double left = first ? x : last ? x - labelWidth : x - labelWidth / 2;
            p.drawText(QRectF(left, plot.bottom() + 14, labelWidth, text),
                       first  ? Qt::AlignLeft
                       : last ? Qt::AlignRight
                              : Qt::AlignHCenter,
                       SampleTimeText(data, series[i].first));
        }
    }
    p.restore();
}
