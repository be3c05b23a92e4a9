#pragma once
#include "session/heldrow.h"
#include "session/points.h"
#include <QAbstractTableModel>
#include <QLocale>
#include <QStringList>
#include <optional>

// Column headers of the live table and the logger table (and of a session's table in the journal window),
// columns 0 to 9: the time, then the quantities in HeldRow's order.
inline const QStringList QuantityTableHeaders{QStringLiteral("Время"),    QStringLiteral("THC,*C"),
                                              QStringLiteral("WBGT,*C"),  QStringLiteral("RH,%"),
                                              QStringLiteral("tв.,*C"),   QStringLiteral("tш.,*C"),
                                              QStringLiteral("tвт.,*C"),  QStringLiteral("tтр.,*C"),
                                              QStringLiteral("tрад.,*C"), QStringLiteral("W,Вт/м2")};

// Every table of the quantity set as a view of a store of rows (readings or records): the ten columns
// (time, then the nine quantities), one row per reading or record and an empty last row, as the grid always
// has one. Texts are made when a row is painted.
class QuantityTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QuantityTableModel(const RowStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString header(int column) const;
    void setHeader(int column, const QString& text);
    // Values written with this locale's decimal separator rather than the user's.
    void setLocale(const QLocale& locale) { locale_ = locale; }
    // An eleventh column, "Точка, высота": the point each row is credited to, named from these points
    // (which must outlive the model). pointsChanged tells the view that rows were credited anew.
    void showPoints(const PointList* points);
    void pointsChanged();
    inline static const QString PointHeader = QStringLiteral("Точка, высота");
    // The text of a cell, row 0 being the first reading; empty for the last row and outside the table.
    QString cell(int column, int row) const;

private:
    const RowStore& store_;
    QStringList headers_;
    std::optional<QLocale> locale_;
    const PointList* points_ = nullptr;
    int columns() const;
};
