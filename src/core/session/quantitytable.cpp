#include "session/quantitytable.h"

namespace {
constexpr int Columns = 1 + HeldRow::Count;
}

QuantityTableModel::QuantityTableModel(const RowStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {
    for (int i = 0; i < Columns; ++i)
        headers_ << QString();
    // A row goes in above the empty last row, which stays last.
    connect(&store, &RowStore::AboutToAppend, this,
            [this](std::size_t row) { beginInsertRows({}, static_cast<int>(row), static_cast<int>(row)); });
    connect(&store, &RowStore::Appended, this, [this] { endInsertRows(); });
    // A new measurement empties the store.
    connect(&store, &RowStore::AboutToClear, this, [this] { beginResetModel(); });
    connect(&store, &RowStore::Cleared, this, [this] { endResetModel(); });
}

int QuantityTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(store_.size()) + 1;
}

int QuantityTableModel::columns() const {
    return Columns + (points_ ? 1 : 0);
}

int QuantityTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns();
}

void QuantityTableModel::showPoints(const PointList* points) {
    beginResetModel();
    points_ = points;
    endResetModel();
}

void QuantityTableModel::pointsChanged() {
    if (points_ && store_.size() > 0)
        emit dataChanged(index(0, Columns), index(static_cast<int>(store_.size()) - 1, Columns));
}

QString QuantityTableModel::cell(int column, int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= store_.size() || column < 0 || column >= columns())
        return {};
    const auto index = static_cast<std::size_t>(row);
    if (column == 0)
        return store_.timeText(index);
    if (column == Columns)
        return points_->at(store_.row(index).point).text();
    return ValueText(store_.shown(index, static_cast<HeldRow::Column>(column - 1)), locale_.value_or(QLocale()));
}

QVariant QuantityTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.column(), index.row());
}

QVariant QuantityTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < Columns)
        return headers_[section];
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == Columns && points_)
        return PointHeader;
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString QuantityTableModel::header(int column) const {
    return column >= 0 && column < Columns ? headers_[column] : QString();
}

void QuantityTableModel::setHeader(int column, const QString& text) {
    if (column < 0 || column >= Columns)
        return;
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}
