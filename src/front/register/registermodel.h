#pragma once
#include "session/protocolnumbers.h"
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <vector>

// The customer a protocol was issued for: the organisation of the session's facts it keeps; empty when
// they name none.
QString CustomerOf(const ProtocolIssue& issue);

// Every protocol of the laboratory's register as a table: number, date, customer, workplace, class,
// engineer and computer. The date sorts by its moment, not by its text.
class RegisterModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Date, Customer, Workplace, Class, Engineer, Laptop, Columns };
    // The moment of the Date column, and every column's text as it is, for sorting and filtering.
    static constexpr int SortRole = Qt::UserRole;

    explicit RegisterModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setProtocols(std::vector<ProtocolIssue> protocols);
    const ProtocolIssue* at(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ProtocolIssue> protocols_;
    std::vector<QString> customers_; // of each protocol, read once from its facts
};

// The protocols a year, a customer, a workplace and an engineer narrow to; an empty condition passes
// every protocol. The customer and the engineer are matched whole; the workplace by any part of it,
// whatever the case.
class RegisterFilter final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    struct Conditions {
        int year = 0; // 0: any
        QString customer, workplace, engineer;
        bool operator==(const Conditions&) const = default;
    };
    void setConditions(const Conditions& c);
    const Conditions& conditions() const { return c_; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    Conditions c_;
};
