#pragma once
#include "session/sessionfacts.h"
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The laboratory's register of the workplaces it measures: the customers and their workplaces, each under
// a UUID of its own that stays with it wherever the register is kept (the journal now, a shared store
// later), so that a workplace measured again next year is the same one.
struct RegisteredCustomer {
    QString id; // UUID
    QString name, address;
};

struct RegisteredWorkplace {
    QString id;         // UUID; empty before it is recorded
    QString customerId; // the customer's UUID
    QString customer, address;
    QString name, number, profession;
    std::size_t category = 0; // CategoryKeys()
    WorkingPosture posture = WorkingPosture::Standing;
    std::vector<MeasurementPoint> points; // where it is measured, in the order measured last
    // The last protocol issued for it; empty number: none.
    QString lastProtocol;
    QDateTime lastIssued;
    QString lastClass; // "3.1"
};

// A register of workplaces, as the protocols record into it and the window "Сведения о замере" reads it.
// Names are compared with their spaces simplified ("Цех  3 " is "Цех 3"), nothing else.
class WorkplaceRegister {
public:
    virtual ~WorkplaceRegister() = default;
    // The customers by name; none when the register cannot be read (with the reason).
    virtual std::optional<std::vector<RegisteredCustomer>> Customers(QString* why) = 0;
    // Every workplace by customer, name and number, with its points and its last protocol; none when the
    // register cannot be read.
    virtual std::optional<std::vector<RegisteredWorkplace>> Workplaces(QString* why) = 0;
    // The workplace of a customer by its name and number; none when there is none (why left empty) or the
    // register cannot be read (why says so).
    virtual std::optional<RegisteredWorkplace> Find(const QString& customer, const QString& name,
                                                    const QString& number, QString* why) = 0;
    // Records a workplace: found by customer, name and number and brought up to date (address, profession,
    // category, working position, and the points where it names any), else added with its customer. Its
    // UUID; none when it could not be recorded.
    virtual std::optional<QString> Record(const RegisteredWorkplace& workplace, QString* why) = 0;
};

// The workplace a session's facts name, measured at those points (the unnamed point left out); none when
// they name no customer or no workplace.
std::optional<RegisteredWorkplace> WorkplaceOf(const SessionFacts& facts,
                                               const std::vector<MeasurementPoint>& points);
