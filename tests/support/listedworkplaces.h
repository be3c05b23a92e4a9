#pragma once
#include "session/workplaceregister.h"

// A register of workplaces held in memory, as a window reads it: it lists what it was given and records
// nothing.
class ListedWorkplaces final : public WorkplaceRegister {
public:
    std::vector<RegisteredWorkplace> workplaces;

    std::optional<std::vector<RegisteredCustomer>> Customers(QString*) override { return std::nullopt; }
    std::optional<std::vector<RegisteredWorkplace>> Workplaces(QString*) override { return workplaces; }
    std::optional<RegisteredWorkplace> Find(const QString&, const QString&, const QString&,
                                            QString*) override {
        return std::nullopt;
    }
    std::optional<QString> Record(const RegisteredWorkplace&, QString*) override { return std::nullopt; }
};
