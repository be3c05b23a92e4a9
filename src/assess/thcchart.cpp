#include "thcchart.h"
#include "assess/timeweights.h"
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

std::int32_t ScaleStep(std::int32_t span) {
    for (std::int32_t magnitude = 1;; magnitude *= 10)
        for (const std::int32_t s : {magnitude, 2 * magnitude, 5 * magnitude})
            if (span / s <= 8)
                return s;
}

namespace {
// The time ticks count from 2000-01-01 00:00, so that ticks of whole days fall on the days they always fell
// on.
const std::int64_t Origin = Moment::FromCivil(2000, 1, 1, 0, 0).seconds;

std::int32_t FloorTo(std::int32_t v, std::int32_t step) {
    return (v >= 0 ? v : v - step + 1) / step * step;
}
} // namespace

std::int64_t TimeTickStep(std::int64_t span) {
    for (const std::int64_t step :
         {5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200})
        if (span / step <= 8)
            return step;
    std::int64_t days = 86400;
    while (span / days > 8)
        days *= 2;
    return days;
}

std::vector<Moment> TimeTicks(Moment from, Moment to, std::int64_t step) {
    std::vector<Moment> ticks;
    if (step <= 0 || to < from)
        return ticks;
    const std::int64_t t0 = from.seconds - Origin;
    std::int64_t tick = t0 >= 0 ? (t0 + step - 1) / step * step : t0 / step * step;
    for (; tick + Origin <= to.seconds; tick += step)
        ticks.push_back(Moment(tick + Origin));
    return ticks;
}

QString TimeTickText(Moment tick, std::int64_t step, bool days) {
    QString label = SampleTimeText(step < 60 ? ThcData::Live : ThcData::Logger, tick);
    if (days)
        label = tick.dateText().left(5) + QLatin1Char(' ') + label;
    return label;
}

void DrawThcChart(QPainter& p, const QRect& area, const ThcFigures& f, const ThcNorm& norm) {
    const QLocale& locale = RussianUsage(); // a decimal comma whatever the locale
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

    // The time axis in seconds from the ticks' origin.
    std::vector<std::pair<std::int64_t, std::int32_t>> series;
    series.reserve(f.series.size());
    for (const auto& [at, tenths] : f.series)
        series.emplace_back(at.seconds - Origin, tenths);
    const std::size_t n = series.size();
    const std::int64_t t0 = n ? series.front().first : 0, t1 = n ? series.back().first : 0;
    const double span = std::max<double>(1.0, double(t1 - t0));
    const auto xOf = [&](std::int64_t t) {
        return n < 2 || t1 == t0 ? plot.center().x() : plot.left() + double(t - t0) * plot.width() / span;
    };
    // A pause longer than three intervals breaks the line, as it breaks the measurement.
    std::vector<std::int64_t> times;
    times.reserve(n);
    for (const auto& v : series)
        times.push_back(v.first);
    const std::int64_t gap = 3 * std::max<std::int64_t>(1, TypicalInterval(times));
    p.setClipRect(plot);
    p.setPen(QPen(QColor(0, 0, 160), 4));
    p.setBrush(QColor(0, 0, 160));
    for (std::size_t first = 0; first < n;) {
        std::size_t end = first + 1;
        while (end < n && series[end].first - series[end - 1].first <= gap)
            ++end;
        if (end - first == 1) {
            p.drawEllipse(QPointF(xOf(series[first].first), yOf(series[first].second)), 6, 6);
        } else {
            // Each column of dots: the lowest and the highest value in it, in time order.
            QPolygonF line;
            for (std::size_t i = first; i < end;) {
                const int column = static_cast<int>(xOf(series[i].first));
                std::int32_t lo = series[i].second, hi = lo;
                std::size_t j = i;
                for (; j < end && static_cast<int>(xOf(series[j].first)) == column; ++j) {
                    lo = std::min(lo, series[j].second);
                    hi = std::max(hi, series[j].second);
                }
                if (j - i == 1)
                    line << QPointF(xOf(series[i].first), yOf(lo));
                else
                    line << QPointF(column, yOf(lo)) << QPointF(column, yOf(hi));
                i = j;
            }
            p.drawPolyline(line);
        }
        first = end;
    }
    p.setBrush(Qt::NoBrush);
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
        // Ticks at round times; a label that would leave the page at either end is left out.
        const std::int64_t step = TimeTickStep(t1 - t0);
        const Moment first(t0 + Origin), last(t1 + Origin);
        const bool days = first.date() != last.date();
        std::vector<Moment> ticks = TimeTicks(first, last, step);
        if (t1 == t0)
            ticks = {first};
        for (const Moment tick : ticks) {
            const double x = xOf(tick.seconds - Origin);
            p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 12));
            const QString label = TimeTickText(tick, step, days);
            // Centred under its tick; at the ends moved in just as far as the page needs.
            const double width = p.fontMetrics().horizontalAdvance(label) + 4;
            const double left = std::clamp(x - width / 2, double(area.left()), double(area.right()) - width);
            p.drawText(QRectF(left, plot.bottom() + 14, width, text), Qt::AlignHCenter, label);
        }
    }
    p.restore();
}
