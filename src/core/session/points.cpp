#include "session/points.h"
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

std::uint16_t PointList::intern(const MeasurementPoint& point) {
    const auto found = std::find(points_.begin(), points_.end(), point);
    if (found != points_.end())
        return static_cast<std::uint16_t>(found - points_.begin());
    if (points_.size() >= 0xFFFF)
        return static_cast<std::uint16_t>(points_.size() - 1); // a run names far fewer points
    points_.push_back(point);
    return static_cast<std::uint16_t>(points_.size() - 1);
}

QString PointConflictText(const MeasurementPoint& other) {
    return QStringLiteral("Точка %1 уже обозначает другое место в этом замере: «%2». Дайте этому месту другой "
                          "номер.")
        .arg(other.number, other.description.isEmpty() ? QStringLiteral("без описания") : other.description);
}
