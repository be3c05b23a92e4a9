#include "points.h"
#include <algorithm>

QString MeasurementPoint::text() const {
    if (number.isEmpty() && description.isEmpty() && height.isEmpty())
        return QStringLiteral("Точка не указана");
    QString t = QStringLiteral("Точка ") + (number.isEmpty() ? QStringLiteral("б/н") : number);
    if (!description.isEmpty())
        t += QStringLiteral(" (%1)").arg(description);
    if (!height.isEmpty())
        t += QStringLiteral(", ") + height;
    return t;
}

void PointList::setCurrent(const MeasurementPoint& point) {
    const auto found = std::find(points_.begin(), points_.end(), point);
    if (found != points_.end()) {
        current_ = static_cast<std::uint16_t>(found - points_.begin());
        return;
    }
    if (points_.size() >= 0xFFFF)
        return; // a run names far fewer points; the last stays in force
    points_.push_back(point);
    current_ = static_cast<std::uint16_t>(points_.size() - 1);
}
