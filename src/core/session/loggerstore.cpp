#include "session/loggerstore.h"
#include <algorithm>
#include <cmath>
#include "session/quantities.h"

QString StampText(int hour, int minute, int day, int month, int year) {
    return QStringLiteral("%1:%2 %3.%4.%5").arg(hour).arg(minute).arg(day).arg(month).arg(year);
}

QString LoggerEntry::timeText() const {
    return StampText(hour(), minute(), day(), month(), year());
}

void LoggerEntry::SetStamp(int minute_, int hour_, int year_, int month_, int day_) {
    raw[9] = static_cast<std::uint8_t>(minute_);
    raw[10] = static_cast<std::uint8_t>(hour_);
    raw[11] = static_cast<std::uint8_t>(year_);
    raw[12] = static_cast<std::uint8_t>(month_);
    raw[13] = static_cast<std::uint8_t>(day_);
    at = Moment::FromCivil(2000 + year(), month(), day(), hour(), minute());
}

bool LoggerEntry::measured() const {
    return IsMeasurement(held[RH], held[Tv], held[Tsh]);
}

float LoggerEntry::shown(Column c) const {
    if (c == Tsh && held[Tsh] < held[Tv])
        return held[Tv];
    return held[c];
}

void LoggerStore::clear() {
    emit AboutToClear();
    std::deque<LoggerEntry>().swap(rows_);
    std::vector<std::uint32_t>().swap(order_);
    held_.clear();
    downloads_ = 0;
    emit Cleared();
}

void LoggerStore::BeginDownload() {
    ++downloads_;
}

bool LoggerStore::append(LoggerEntry entry) {
    std::string key(2 + entry.raw.size(), '\0');
    key[0] = static_cast<char>(entry.address >> 8);
    key[1] = static_cast<char>(entry.address & 0xFF);
    std::copy(entry.raw.begin(), entry.raw.end(), key.begin() + 2);
    if (!held_.insert(std::move(key)).second)
        return false;
    entry.download = std::max(0, downloads_ - 1);
    emit AboutToAppend(rows_.size());
    rows_.push_back(entry);
    const auto row = static_cast<std::uint32_t>(rows_.size() - 1);
    const auto at = std::upper_bound(order_.begin(), order_.end(), entry.address,
                                     [this](int a, std::uint32_t r) { return a < rows_[r].address; });
    order_.insert(at, row);
    emit Appended(row);
    return true;
}

std::size_t LoggerStore::rankOf(double x) const {
    return static_cast<std::size_t>(
        std::lower_bound(order_.begin(), order_.end(), x,
                         [this](std::uint32_t r, double v) { return rows_[r].address < v; }) -
        order_.begin());
}

void LoggerStore::feed(HeldRow::Column column, double from, double to, QList<QPointF>& out) const {
    for (std::size_t i = rankOf(from); i < order_.size(); ++i) {
        const LoggerEntry& e = rows_[order_[i]];
        if (e.address > to)
            break;
        if (const double y = RoundTenth(e.shown(column)); e.measured() && std::isfinite(y))
            out.append(QPointF(e.address, y));
    }
}
