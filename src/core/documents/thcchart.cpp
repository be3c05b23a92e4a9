#include "documents/thcchart.h"
#include "judgement/timeweights.h"
#include "session/points.h"
#include <QDataStream>
#include <QIODevice>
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

// The pen of the n-th point's line: a colour and a dash pattern of its own, so that the lines part on a
// page printed in black too.
QPen PointPen(std::size_t n) {
    static const QColor colours[] = {QColor(0, 0, 160),   QColor(200, 90, 0), QColor(0, 120, 0),
                                     QColor(150, 0, 150), QColor(90, 60, 30), QColor(0, 130, 150)};
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    QPen pen(colours[n % 6], 4, styles[(n + n / 6) % 4]);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// The legend: a short line of each point's pen and its name, side by side as far as the width goes; past
// a dozen points, how many more there are. Returns the height it takes (drawing nothing when draw is false).
int Legend(QPainter& p, const QRect& area, std::vector<QString> names, bool draw) {
    constexpr std::size_t Shown = 12;
    const std::size_t lines = std::min(names.size(), Shown);
    if (names.size() > Shown) {
        const std::size_t more = names.size() - Shown;
        names.resize(Shown);
        names.push_back(QStringLiteral("и ещё точек: %1").arg(more));
    }
    const int text = p.fontMetrics().height(), gap = 40;
    int x = area.left(), y = area.top();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int sample = i < lines ? 90 : -12;
        const int width = sample + 12 + p.fontMetrics().horizontalAdvance(names[i]);
        if (x > area.left() && x + width > area.right()) {
            x = area.left();
            y += text + 8;
        }
        if (draw) {
            p.setPen(PointPen(i));
            if (i < lines)
                p.drawLine(QPointF(x, y + text / 2.0), QPointF(x + sample, y + text / 2.0));
            p.setPen(Qt::black);
            p.drawText(QRect(x + sample + 12, y, width - sample - 12, text), Qt::AlignLeft | Qt::AlignVCenter,
                       names[i]);
        }
        x += width + gap;
    }
    return names.empty() ? 0 : y - area.top() + text;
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
    QString label = SampleTimeText(step < 60 ? DataKind::Live : DataKind::Logger, tick);
    if (days)
        label = tick.dateText().left(5) + QLatin1Char(' ') + label;
    return label;
}

ThcChartData ThcChartData::Of(const ThcFigures& f, const ThcNorm& norm, const PointList& points) {
    ThcChartData chart;
    chart.low = norm.lowTenths;
    chart.high = norm.highTenths;
    // The points in the order they were first met, each a line of its own.
    std::vector<std::uint16_t> order;
    for (const ThcPointFigures& point : f.points) {
        order.push_back(point.point);
        chart.names.push_back(points.at(point.point).text());
    }
    chart.series.reserve(f.series.size());
    for (const ThcFigures::SeriesValue& v : f.series) {
        const auto line = std::find(order.begin(), order.end(), v.point) - order.begin();
        chart.series.push_back({v.at, v.tenths, static_cast<std::uint16_t>(line)});
    }
    for (const ThcFigures::Settling& s : f.settlingSpans)
        chart.settling.emplace_back(s.from, s.to);
    return chart;
}

namespace {
constexpr quint32 ChartMagic = 0x5A434831; // "ZCH1"
}

QByteArray ThcChartData::toBytes() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << ChartMagic << qint32(low) << qint32(high) << quint32(names.size());
    for (const QString& name : names)
        out << name;
    out << quint64(series.size());
    for (const Value& v : series)
        out << qint64(v.at.seconds) << qint32(v.tenths) << quint16(v.line);
    // Kept after the values: a chart kept before settling was left out simply ends there.
    out << quint64(settling.size());
    for (const auto& [from, to] : settling)
        out << qint64(from.seconds) << qint64(to.seconds);
    return qCompress(bytes);
}

std::optional<ThcChartData> ThcChartData::FromBytes(const QByteArray& compressed) {
    const QByteArray bytes = qUncompress(compressed);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, count = 0;
    qint32 low = 0, high = 0;
    in >> magic >> low >> high >> count;
    if (magic != ChartMagic || in.status() != QDataStream::Ok || count > 0xFFFF)
        return std::nullopt;
    ThcChartData chart;
    chart.low = low;
    chart.high = high;
    for (quint32 i = 0; i < count; ++i) {
        QString name;
        in >> name;
        chart.names.push_back(name);
    }
    quint64 values = 0;
    in >> values;
    if (in.status() != QDataStream::Ok || values > quint64(bytes.size()))
        return std::nullopt;
    chart.series.reserve(values);
    for (quint64 i = 0; i < values; ++i) {
        qint64 at = 0;
        qint32 tenths = 0;
        quint16 line = 0;
        in >> at >> tenths >> line;
        chart.series.push_back({Moment(at), tenths, line});
    }
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    if (!in.atEnd()) {
        quint64 spans = 0;
        in >> spans;
        if (in.status() != QDataStream::Ok || spans > quint64(bytes.size()))
            return std::nullopt;
        for (quint64 i = 0; i < spans; ++i) {
            qint64 from = 0, to = 0;
            in >> from >> to;
            chart.settling.emplace_back(Moment(from), Moment(to));
        }
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
    }
    return chart;
}

void DrawThcChart(QPainter& p, const QRect& area, const ThcChartData& chart) {
    const QLocale& locale = RussianUsage(); // a decimal comma whatever the locale
    const int text = p.fontMetrics().height();
    p.save();
    p.drawText(QRect(area.left(), area.top(), area.width(), text), Qt::AlignLeft,
               QStringLiteral("ТНС-индекс, °С"));
    const std::vector<QString>& names = chart.names;
    const int legend = Legend(p, area, names, false);
    const QRect plot = area.adjusted(p.fontMetrics().horizontalAdvance(QStringLiteral("-00,0")) + 20,
                                     text + 20, -10, -(text + 20 + (legend ? legend + 30 : 0)));

    std::int32_t low = chart.low, high = chart.high;
    for (const ThcChartData::Value& v : chart.series) {
        low = std::min(low, v.tenths);
        high = std::max(high, v.tenths);
    }
    // Half a step of room beyond the lowest and the highest line, for the bounds' captions.
    const std::int32_t step = ScaleStep(std::max(1, high - low));
    low = FloorTo(low - step / 2, step);
    high = FloorTo(high + step / 2, step) + step;
    const auto yOf = [&](std::int32_t tenths) {
        return plot.bottom() - double(tenths - low) * plot.height() / double(high - low);
    };

    // The time axis: seconds from 2000-01-01 00:00, so that ticks of whole days fall on the days they always
    // fell on.
    const std::size_t n = chart.series.size();
    std::int64_t t0 = n ? chart.series.front().at.seconds - Origin : 0;
    std::int64_t t1 = n ? chart.series.back().at.seconds - Origin : 0;
    if (n)
        for (const auto& [from, to] : chart.settling) {
            t0 = std::min(t0, from.seconds - Origin);
            t1 = std::max(t1, to.seconds - Origin);
        }
    const double span = std::max<double>(1.0, double(t1 - t0));
    const auto xOf = [&](std::int64_t t) {
        return n < 2 || t1 == t0 ? plot.center().x() : plot.left() + double(t - t0) * plot.width() / span;
    };
    // Beneath the grid and the lines: the spans left out while the globe settled.
    if (n)
        for (const auto& [from, to] : chart.settling) {
            const double left = xOf(from.seconds - Origin), right = xOf(to.seconds - Origin);
            p.fillRect(QRectF(left, plot.top(), std::max(4.0, right - left), plot.height()) & QRectF(plot),
                       QColor(222, 222, 222));
        }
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

    p.setClipRect(plot);
    for (std::size_t line = 0; line < names.size(); ++line) {
        // This point's values; a pause longer than three of its intervals breaks its line, as it breaks the
        // measurement there.
        std::vector<std::pair<std::int64_t, std::int32_t>> series;
        std::vector<std::int64_t> times;
        for (const ThcChartData::Value& v : chart.series)
            if (v.line == line) {
                series.emplace_back(v.at.seconds - Origin, v.tenths);
                times.push_back(v.at.seconds);
            }
        const std::int64_t gap = 3 * std::max<std::int64_t>(1, TypicalInterval(times));
        const QPen pen = PointPen(line);
        p.setPen(pen);
        for (std::size_t first = 0; first < series.size();) {
            std::size_t end = first + 1;
            while (end < series.size() && series[end].first - series[end - 1].first <= gap)
                ++end;
            if (end - first == 1) {
                p.setBrush(pen.color());
                p.setPen(QPen(pen.color(), 2));
                p.drawEllipse(QPointF(xOf(series[first].first), yOf(series[first].second)), 7, 7);
                p.setBrush(Qt::NoBrush);
                p.setPen(pen);
            } else {
                // Each column of dots: the lowest and the highest value in it, in time order.
                QPolygonF polyline;
                for (std::size_t i = first; i < end;) {
                    const int column = static_cast<int>(xOf(series[i].first));
                    std::int32_t lo = series[i].second, hi = lo;
                    std::size_t j = i;
                    for (; j < end && static_cast<int>(xOf(series[j].first)) == column; ++j) {
                        lo = std::min(lo, series[j].second);
                        hi = std::max(hi, series[j].second);
                    }
                    if (j - i == 1)
                        polyline << QPointF(xOf(series[i].first), yOf(lo));
                    else
                        polyline << QPointF(column, yOf(lo)) << QPointF(column, yOf(hi));
                    i = j;
                }
                p.drawPolyline(polyline);
            }
            first = end;
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::red, 4, Qt::DashLine));
    for (const std::int32_t bound : {chart.low, chart.high})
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
    caption(chart.high, yOf(chart.high) - text - 4, QStringLiteral("верхняя граница"));
    caption(chart.low, yOf(chart.low) + 4, QStringLiteral("нижняя граница"));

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
    if (legend)
        Legend(p, QRect(plot.left(), plot.bottom() + text + 44, area.right() - plot.left(), legend), names,
               true);
    p.restore();
}
