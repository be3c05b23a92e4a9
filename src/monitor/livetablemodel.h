#pragma once
#include "data/readingstore.h"
#include <QAbstractTableModel>
#include <QLocale>
#include <QStringList>
#include <optional>

class LoggerStore;

// A table of the quantity set as a view of a store: the ten columns (time, then the nine quantities), one
// row per reading or record and an empty last row, as the grid always has one. Texts are made when a row
// is painted. The live table StringGridD views the reading store, the logger table StringGridL the logger
// store.
class LiveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    LiveTableModel(const ReadingStore& store, QObject* parent = nullptr);
    LiveTableModel(const LoggerStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString header(int column) const;
    void setHeader(int column, const QString& text);
    // Values written with this locale's decimal separator rather than the user's.
    void setLocale(const QLocale& locale) { locale_ = locale; }
    // The text of a cell, row 0 being the first reading; empty for the last row and outside the table.
    QString cell(int column, int row) const;

private:
    template <class Store> void follow(const Store& store);
    std::size_t size() const;

    const ReadingStore* live_ = nullptr;
    const LoggerStore* logger_ = nullptr;
    QStringList headers_;
    std::optional<QLocale> locale_;
};
