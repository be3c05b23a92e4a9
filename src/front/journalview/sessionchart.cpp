/*
 * Turns a store's THC values into time-ordered pairs of (seconds from the first moment, value) and
 * feeds a chart view only as many points as its width can show. Prepare can run wherever the store
 * was read: it builds the full values, their span and a coarse digest of the lowest and highest of
 * each bucket. Show, on the window's thread, points the chart at one prepared set, fits the
 * temperature scale and the whole time window, and labels the time axis. From then on the view
 * calls the feed for each X range it draws, and zoom or pan relabels the axis; only a pointer to
 * the prepared set is kept, so it must outlive the showing.
 */
#include "journalview/sessionchart.h"
#include "documents/thcchart.h"
#include "session/heldrow.h"
#include "toolkit/windowedchart.h"
#include <QCategoryAxis>
#include <algorithm>
#include <cmath>

SessionChart::SessionChart(WindowedChartView* view)
    : QObject(view), view_(view), axis_(new QCategoryAxis(view)) {
    auto* series = new QLineSeries;
    series->setObjectName(QStringLiteral("SeriesThc"));
    series->setPen(QPen(QColor(0xFF, 0x00, 0x00), 2));
    view_->chart()->legend()->hide();
    view_->addFeed(series, [this](double from, double to, QList<QPointF>& out) {
        // The view's width in pixels is the number of columns; the floor of 1 keeps a view with no
        // width yet from dividing by zero in Feed.
        Feed(*shown_, from, to, std::max(1, view_->width()), out);
    });
    view_->axisY()->setVisible(true);
    view_->axisY()->setTitleText(QStringLiteral("ТНС, °С"));
    view_->axisY()->setLabelFormat(QStringLiteral("%.0f"));
    view_->axisY()->setTruncateLabels(false);
    axis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis_->setTruncateLabels(false);
    QFont small = axis_->labelsFont();
    small.setPointSize(7);
    axis_->setLabelsFont(small);
    view_->chart()->addAxis(axis_, Qt::AlignBottom);
    // Every zoom or pan changes the value axis's range, and the time labels are rebuilt to match
    // it.
    connect(view_->axisX(), &QValueAxis::rangeChanged, this, &SessionChart::label);
}

void SessionChart::Feed(const std::vector<std::pair<double, double>>& values, double from, double to,
                        int columns, QList<QPointF>& out) {
    const auto less = [](const std::pair<double, double>& v, double x) { return v.first < x; };
    auto first = std::lower_bound(values.begin(), values.end(), from, less);
    // Searching for the value just above to makes the range closed, [from, to], so a value at
    // exactly to is drawn.
    const auto last = std::lower_bound(first, values.end(), std::nextafter(to, INFINITY), less);
    const auto count = last - first;
    // Up to four values per column go to the chart whole: with 800 columns, 3000 values in range
    // are all passed.
    if (count <= 4 * static_cast<std::ptrdiff_t>(columns)) {
        for (; first != last; ++first)
            out.append(QPointF(first->first, first->second));
        return;
    }
    // More values than the chart has dots across: each column shows the lowest and the highest value in
    // it, in the order they came, so that no peak is lost and the line never holds more than the picture.
    const double x0 = first->first, width = std::max((last - 1)->first - x0, 1e-9) / columns;
    while (first != last) {
        const auto column = static_cast<long long>((first->first - x0) / width);
        auto lo = first, hi = first;
        // The values are sorted by X, so each column's values lie together and one pass collects
        // them.
        for (; first != last && static_cast<long long>((first->first - x0) / width) == column; ++first) {
            if (first->second < lo->second)
                lo = first;
            if (first->second > hi->second)
                hi = first;
        }
        // The two points are appended in X order so that the line never runs back in time.
        const auto earlier = lo->first <= hi->first ? lo : hi, later = lo->first <= hi->first ? hi : lo;
        out.append(QPointF(earlier->first, earlier->second));
        if (later != earlier)
            out.append(QPointF(later->first, later->second));
    }
}

void SessionChart::Feed(const Prepared& prepared, double from, double to, int columns, QList<QPointF>& out) {
    const auto less = [](const std::pair<double, double>& v, double x) { return v.first < x; };
    const auto& all = prepared.values;
    const auto first = std::lower_bound(all.begin(), all.end(), from, less);
    const auto count = std::lower_bound(first, all.end(), std::nextafter(to, INFINITY), less) - first;
    // The coarse values are used above 256 values per column (4 × 64), e.g. above 204800 values
    // over 800 columns; each column then still spans more than four buckets, and the coarse points
    // are thinned by the same Feed.
    const bool many = static_cast<std::size_t>(count) > 4 * Prepared::Bucket * static_cast<std::size_t>(columns);
    Feed(many ? prepared.coarse : all, from, to, columns, out);
}

std::vector<std::pair<double, double>> SessionChart::Coarse(const std::vector<std::pair<double, double>>& values) {
    std::vector<std::pair<double, double>> coarse;
    coarse.reserve(2 * (values.size() / Prepared::Bucket + 1));
    const auto byValue = [](const auto& a, const auto& b) { return a.second < b.second; };
    // Buckets of 64 in order; the last may be shorter: 130 values make buckets of 64, 64 and 2.
    for (std::size_t at = 0; at < values.size(); at += Prepared::Bucket) {
        const auto begin = values.begin() + static_cast<std::ptrdiff_t>(at);
        const auto end = values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), at + Prepared::Bucket));
        const auto [low, high] = std::minmax_element(begin, end, byValue);
        // Taking the lower iterator first keeps the pair in time order; a bucket of one value
        // gives a single point.
        coarse.push_back(*std::min(low, high));
        if (low != high)
            coarse.push_back(*std::max(low, high));
    }
    return coarse;
}

SessionChart::Prepared SessionChart::Prepare(const RowStore& rows) {
    std::vector<std::pair<Moment, double>> timed;
    timed.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (const double v = rows.row(i).value(HeldRow::THC); std::isfinite(v))
            timed.emplace_back(rows.row(i).at, v);
    // The stable sort keeps the store's order among equal moments.
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Prepared p;
    p.origin = timed.empty() ? Moment() : timed.front().first;
    p.values.reserve(timed.size());
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& [at, v] : timed) {
        p.values.emplace_back(static_cast<double>(at.seconds - p.origin.seconds), v);
        lo = std::min(lo, v), hi = std::max(hi, v);
    }
    // Only when at least one value was kept; otherwise the span stays at its defaults of 10 to 30.
    if (lo <= hi)
        p.lo = lo, p.hi = hi;
    p.coarse = Coarse(p.values);
    return p;
}

void SessionChart::Show(const Prepared& prepared) {
    shown_ = &prepared;
    // Round steps of the scale, at least 10 °С of it.
    const double lo = shown_->lo, hi = shown_->hi;
    // The span in tenths of a degree plus 2 °С, never under 100 (10 °С), goes to ScaleStep, and
    // its result is read in tenths as well.
    const std::int32_t step =
        ScaleStep(std::max<std::int32_t>(100, static_cast<std::int32_t>((hi - lo) * 10) + 20));
    const double s = step / 10.0;
    // Both limits snap to multiples of the step with at least half a step to spare: lo 21.3, hi
    // 27.8 and a step of 2 give 20 to 30.
    double yLo = std::floor((lo - s / 2) / s) * s, yHi = std::ceil((hi + s / 2) / s) * s;
    if (yHi - yLo < 10)
        yHi = yLo + std::ceil(10 / s) * s;
    view_->axisY()->setTickCount(static_cast<int>(std::lround((yHi - yLo) / s)) + 1);
    view_->setYRange(yLo, yHi);
    // The values end at the largest X, so the window opens on the whole session, at least one
    // second wide.
    const double span = shown_->values.empty() ? 1 : std::max(1.0, shown_->values.back().first);
    view_->showXWindow(0, span);
    label();
}

std::optional<std::pair<Moment, Moment>> SessionChart::VisibleSpan() const {
    if (shown_->values.empty())
        return std::nullopt;
    // The visible range is rounded inward to whole seconds and never starts before the origin; the
    // end is never before the start.
    const auto from = static_cast<std::int64_t>(std::ceil(std::max(0.0, view_->axisX()->min())));
    const auto to = static_cast<std::int64_t>(std::floor(view_->axisX()->max()));
    return std::pair{shown_->origin.plusSeconds(from), shown_->origin.plusSeconds(std::max(from, to))};
}

void SessionChart::label() {
    for (const QString& text : axis_->categoriesLabels())
        axis_->remove(text);
    const double lo = view_->axisX()->min(), hi = view_->axisX()->max();
    axis_->setRange(lo, hi);
    axis_->setStartValue(lo);
    // Old labels are gone and the range set; an empty set or an empty range gets no ticks.
    if (shown_->values.empty() || hi <= lo)
        return;
    const Moment from = shown_->origin.plusSeconds(static_cast<std::int64_t>(std::ceil(lo)));
    const Moment to = shown_->origin.plusSeconds(static_cast<std::int64_t>(std::floor(hi)));
    const std::int64_t step = TimeTickStep(to.seconds - from.seconds);
    // Labels carry the date when the view spans more than one day.
    const bool days = from.date() != to.date();
    for (const Moment tick : TimeTicks(from, to, step)) {
        const QString text = TimeTickText(tick, step, days);
        // A category axis needs unique labels, so a tick whose text repeats is skipped.
        if (!axis_->categoriesLabels().contains(text))
            axis_->append(text, static_cast<double>(tick.seconds - shown_->origin.seconds));
    }
}
