#include "livetablemodel.h"
#include "data/loggerstore.h"
#include "data/timesource.h"
#include <QTime>

namespace {
constexpr int Columns = 1 + Reading::Count;
}

template <class Store> void LiveTableModel::follow(const Store& store) {
    for (int i = 0; i < Columns; ++i)
        headers_ << QString();
    // A row goes in above the empty last row, which stays last.
    connect(&store, &Store::AboutToAppend, this,
            [this](std::size_t row) { beginInsertRows({}, static_cast<int>(row), static_cast<int>(row)); });
    connect(&store, &Store::Appended, this, [this] { endInsertRows(); });
}

LiveTableModel::LiveTableModel(const ReadingStore& store, QObject* parent)
    : QAbstractTableModel(parent), live_(&store) {
    follow(store);
}

LiveTableModel::LiveTableModel(const LoggerStore& store, QObject* parent)
    : QAbstractTableModel(parent), logger_(&store) {
    follow(store);
}

std::size_t LiveTableModel::size() const {
    return live_ ? live_->size() : logger_->size();
}

int LiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(size()) + 1;
}

int LiveTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QString LiveTableModel::cell(int column, int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= size() || column < 0 || column >= Columns)
        return {};
    const auto index = static_cast<std::size_t>(row);
    const QLocale locale = locale_.value_or(QLocale());
    if (logger_) {
        const LoggerEntry& e = logger_->at(index);
        return column == 0 ? e.timeText() : e.text(static_cast<Reading::Column>(column - 1), locale);
    }
    const Reading& r = live_->at(index);
    if (column == 0)
        return LongTimeText(QTime::fromMSecsSinceStartOfDay(r.secondOfDay * 1000));
    return r.text(static_cast<Reading::Column>(column - 1), locale);
}

QVariant LiveTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.column(), index.row());
}

QVariant LiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < Columns)
        return headers_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString LiveTableModel::header(int column) const {
    return column >= 0 && column < Columns ? headers_[column] : QString();
}

void LiveTableModel::setHeader(int column, const QString& text) {
    if (column < 0 || column >= Columns)
        return;
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}
