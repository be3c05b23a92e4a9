#pragma once
#include "session/moment.h"
#include <QList>
#include <QObject>
#include <QPointF>
#include <optional>
#include <utility>
#include <vector>

class QCategoryAxis;
class RowStore;
class WindowedChartView;

// What the session chart shows of a store: its THC values in time order, from its first moment, and their
// span. Made anywhere (a session's reading thread), shown on the window's.
struct SessionChartValues {
    Moment origin;                                  // the moment at X = 0
    std::vector<std::pair<double, double>> values; // (X seconds, THC), in time order
    double lo = 10, hi = 30;                        // the values' span
    // The lowest and highest of every Bucket values in turn, in time order: what a chart of a long span
    // is fed from, so that showing a million readings does not read them all on the window's thread.
    static constexpr std::size_t Bucket = 64;
    std::vector<std::pair<double, double>> coarse;
};

// The THC index of a session's readings or records over a real time axis, as the report draws it: the
// values in time order (records come in the order of their downloads), ticks at round minutes or hours
// labelled below, the temperature scale in round steps. Zoom and pan are the chart's own; what is in view
// is a span of time that the window can credit to a point.
class SessionChart : public QObject {
    Q_OBJECT
public:
    explicit SessionChart(WindowedChartView* view);

    using Prepared = SessionChartValues;
    static Prepared Prepare(const RowStore& rows);
    // The points of values with X in [from, to] the chart is given: all of them when they are few, else
    // for each of columns the lowest and highest value in it (in time order).
    static void Feed(const std::vector<std::pair<double, double>>& values, double from, double to, int columns,
                     QList<QPointF>& out);
    // The same from what was prepared: from the coarse values where every column holds many buckets.
    static void Feed(const Prepared& prepared, double from, double to, int columns, QList<QPointF>& out);
    // The lowest and highest of every bucket of values, in time order.
    static std::vector<std::pair<double, double>> Coarse(const std::vector<std::pair<double, double>>& values);
    // Shows what was prepared (which must outlive the showing).
    void Show(const Prepared& prepared);
    // The span of time in view; none before a value is shown.
    std::optional<std::pair<Moment, Moment>> VisibleSpan() const;

private:
    void label();

    WindowedChartView* view_;
    QCategoryAxis* axis_;
    inline static const Prepared None{};
    const Prepared* shown_ = &None;
};
