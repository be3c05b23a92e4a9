#include "register/registermodel.h"
#include "session/sessionfacts.h"
#include <QJsonDocument>
#include <QJsonObject>

QString CustomerOf(const ProtocolIssue& issue) {
    const QJsonDocument facts = QJsonDocument::fromJson(issue.facts);
    return facts.isObject() ? SessionFacts::fromJson(facts.object()).organisation.trimmed() : QString();
}

void RegisterModel::setProtocols(std::vector<ProtocolIssue> protocols) {
    beginResetModel();
    protocols_ = std::move(protocols);
    customers_.clear();
    for (const ProtocolIssue& p : protocols_)
        customers_.push_back(CustomerOf(p));
    endResetModel();
}

const ProtocolIssue* RegisterModel::at(int row) const {
    return row >= 0 && row < int(protocols_.size()) ? &protocols_[std::size_t(row)] : nullptr;
}

int RegisterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(protocols_.size());
}

int RegisterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const {
    const ProtocolIssue* p = at(index.row());
    if (!p || (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != SortRole))
        return {};
    switch (index.column()) {
    case Number:
        return p->number;
    case Date:
        if (role == SortRole)
            return p->issued;
        return p->issued.toString(QStringLiteral("dd.MM.yyyy"));
    case Customer:
        return customers_[std::size_t(index.row())];
    case Workplace:
        return p->workplace;
    case Class:
        return p->workClass;
    case Engineer:
        return p->engineer;
    case Laptop:
        return p->laptop;
    default:
        return {};
    }
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const QString names[Columns] = {QStringLiteral("Номер"),    QStringLiteral("Дата"),
                                           QStringLiteral("Заказчик"), QStringLiteral("Рабочее место"),
                                           QStringLiteral("Класс"),    QStringLiteral("Инженер"),
                                           QStringLiteral("Компьютер")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Columns)
        return {};
    return names[section];
}

void RegisterFilter::setConditions(const Conditions& c) {
    if (c == c_)
        return;
    c_ = c;
    invalidateFilter();
}

bool RegisterFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
    const QAbstractItemModel* m = sourceModel();
    const auto text = [&](int column) {
        return m->data(m->index(row, column, parent), RegisterModel::SortRole).toString().trimmed();
    };
    if (c_.year && m->data(m->index(row, RegisterModel::Date, parent), RegisterModel::SortRole)
                           .toDateTime()
                           .date()
                           .year() != c_.year)
        return false;
    if (!c_.customer.isEmpty() && text(RegisterModel::Customer) != c_.customer)
        return false;
    if (!c_.engineer.isEmpty() && text(RegisterModel::Engineer) != c_.engineer)
        return false;
    return c_.workplace.trimmed().isEmpty() ||
           text(RegisterModel::Workplace).contains(c_.workplace.trimmed(), Qt::CaseInsensitive);
}
