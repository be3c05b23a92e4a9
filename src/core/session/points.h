#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Where values were measured: the measurement point (its number and what it is) and the height above
// the floor ("0,1 м", "1,0 м", "1,5 м", "1,7 м"). One session can hold several points and heights of one
// workplace.
struct MeasurementPoint {
    inline static const QStringList Heights{QStringLiteral("0,1 м"), QStringLiteral("1,0 м"),
                                            QStringLiteral("1,5 м"), QStringLiteral("1,7 м")};
    QString number;
    QString description;
    QString height;
    bool operator==(const MeasurementPoint&) const = default;
    // "Точка 2 (у печи), 1,5 м"; "Точка не указана" when nothing is known of it.
    QString text() const;
};

// "Точка 2 уже обозначает другое место в этом замере: «у печи». Дайте этому месту другой номер."
QString PointConflictText(const MeasurementPoint& other);

// The points a run's values were taken at, each once, and the one in force now: a reading or record keeps
// the index of its point (two bytes instead of three texts). One numbering for the readings and the records.
class PointList {
public:
    PointList() : points_(1) {} // index 0: the point before any was named
    // The index of a point, added at the end when it is new (the last one stays when the list is full).
    std::uint16_t intern(const MeasurementPoint& point);
    // The point the values appended from now on are taken at.
    void setCurrent(const MeasurementPoint& point) { current_ = intern(point); }
    std::uint16_t current() const { return current_; }
    const MeasurementPoint& at(std::uint16_t index) const { return points_.at(index); }
    std::size_t size() const { return points_.size(); }

private:
    std::vector<MeasurementPoint> points_;
    std::uint16_t current_ = 0;
};
