#pragma once
#include "journal/sqlite.h"
#include "session/workplaceregister.h"

// The register of workplaces kept in the journal's file (the views `customers`, `workplaces`,
// `workplace_points`), on a connection of its own beside the writer's. Never creates a file: without a
// working journal nothing is recorded, and the caller is told why.
class JournalWorkplaces final : public WorkplaceRegister {
public:
    explicit JournalWorkplaces(const QString& path) : path_(path) {}

    std::optional<std::vector<RegisteredCustomer>> Customers(QString* why) override;
    std::optional<std::vector<RegisteredWorkplace>> Workplaces(QString* why) override;
    std::optional<RegisteredWorkplace> Find(const QString& customer, const QString& name,
                                            const QString& number, QString* why) override;
    std::optional<QString> Record(const RegisteredWorkplace& workplace, QString* why) override;

private:
    std::optional<std::vector<RegisteredWorkplace>> read(const char* where, const QStringList& keys,
                                                         QString* why);
    Sql::Result failed(const Sql::Result& r, QString* why);

    QString path_;
    Sql::Connection db_;
};
