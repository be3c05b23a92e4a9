// Records downloaded carry no point until the user gives a span of them one: the rows selected in the
// logger table, or the records the logger chart shows (zoomed to the span), through the menu of either.
#include "session/measurementrun.h"
#include "session/timesource.h"
#include "identity/formpointspan.h"
#include "monitor/loggerpage.h"
#include "toolkit/windowedchart.h"
#include "ui_formmain.h"
#include <QMenu>
#include <cmath>

namespace {
const QString TextSpanItem = QStringLiteral("Точка измерения для записей...");
}

void LoggerPage::setUpPointMenus() {
    ui_.StringGridL->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_.StringGridL, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        std::optional<std::pair<Moment, Moment>> span;
        for (const QModelIndex& cell : ui_.StringGridL->selectionModel()->selectedIndexes()) {
            const auto row = static_cast<std::size_t>(cell.row());
            if (row >= s_.run.logger().size())
                continue; // the empty last row
            const Moment m = s_.run.logger().at(row).at;
            span = span ? std::pair{std::min(span->first, m), std::max(span->second, m)} : std::pair{m, m};
        }
        pointMenu(ui_.StringGridL->viewport()->mapToGlobal(at), span);
    });
    connect(ui_.ChartValue, &WindowedChartView::RightClicked, this, [this](QPoint global) {
        // The records of the addresses in view.
        const LoggerStore& records = s_.run.logger();
        const double lo = ui_.ChartValue->axisX()->min(), hi = ui_.ChartValue->axisX()->max();
        std::optional<std::pair<Moment, Moment>> span;
        for (std::size_t r = records.rankOf(lo); r < records.size() && records.byRank(r).address <= hi; ++r) {
            const Moment m = records.byRank(r).at;
            span = span ? std::pair{std::min(span->first, m), std::max(span->second, m)} : std::pair{m, m};
        }
        pointMenu(global, span);
    });
}

void LoggerPage::pointMenu(QPoint global, std::optional<std::pair<Moment, Moment>> span) {
    QMenu menu;
    QAction* item = menu.addAction(TextSpanItem);
    item->setEnabled(span.has_value() && !downloading_);
    if (menu.exec(global) != item || !span)
        return;
    if (const auto assignment =
            AskSpanPoint(s_.run, PointAssignment::Rows::Records, span->first, span->second,
                         Moment::FromDateTime(time_->Now()), ui_.ChartValue->window()))
        s_.run.Assign(*assignment);
}
