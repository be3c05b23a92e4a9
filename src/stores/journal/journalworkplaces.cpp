#include "journal/journalworkplaces.h"
#include "journal/journalfile.h"
#include "session/moment.h"
#include <QUuid>
#include <sqlite3.h>

namespace {
QString NewId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString PostureKey(WorkingPosture p) {
    return p == WorkingPosture::Sitting ? QStringLiteral("sitting") : QStringLiteral("standing");
}

// A workplace with its customer and its last protocol, this computer's or one that another computer of the
// laboratory issued (as its server told); the points are read after.
const std::string& WorkplaceColumns() {
    static const std::string all = "(SELECT number, issued, workplace_id, class FROM protocol UNION ALL"
                                   " SELECT number, issued, workplace_id, class FROM laboratory_protocol)";
    static const std::string columns = [] {
        std::string last;
        for (const char* column : {"number", "issued", "class"})
            last += std::string(", (SELECT ") + column + " FROM " + all +
                    " p WHERE p.workplace_id = w.id ORDER BY issued DESC, number DESC LIMIT 1)";
        return "SELECT w.id, c.id, c.name, c.address, w.name, w.number, w.profession, w.category, w.posture" +
               last + " FROM workplace w JOIN customer c ON c.id = w.customer";
    }();
    return columns;
}

RegisteredWorkplace WorkplaceFrom(const Sql::Statement& s) {
    RegisteredWorkplace w;
    w.id = s.text(0);
    w.customerId = s.text(1);
    w.customer = s.text(2);
    w.address = s.text(3);
    w.name = s.text(4);
    w.number = s.text(5);
    w.profession = s.text(6);
    for (std::size_t k = 0; k < CategoryCount; ++k)
        if (s.text(7) == CategoryKeys()[k])
            w.category = k;
    w.posture = s.text(8) == QLatin1String("sitting") ? WorkingPosture::Sitting : WorkingPosture::Standing;
    if (!s.isNull(9)) {
        w.lastProtocol = s.text(9);
        w.lastIssued = Moment{s.integer(10)}.toDateTime();
        w.lastClass = s.text(11);
    }
    return w;
}
} // namespace

Sql::Result JournalWorkplaces::failed(const Sql::Result& r, QString* why) {
    if (why)
        *why = QStringLiteral("Реестр рабочих мест в журнале недоступен: ") + r.message;
    db_.close(); // opened again next time: the journal may have been made meanwhile
    return r;
}

std::optional<std::vector<RegisteredCustomer>> JournalWorkplaces::Customers(QString* why) {
    Sql::Result r = OpenBeside(db_, path_);
    std::vector<RegisteredCustomer> out;
    if (r.ok()) {
        auto s = db_.prepare("SELECT id, name, address FROM customer ORDER BY name");
        while ((r = s.step()).code == SQLITE_ROW)
            out.push_back({s.text(0), s.text(1), s.text(2)});
    }
    if (r.ok())
        return out;
    failed(r, why);
    return std::nullopt;
}

std::optional<std::vector<RegisteredWorkplace>>
JournalWorkplaces::read(const char* where, const QStringList& keys, QString* why) {
    Sql::Result r = OpenBeside(db_, path_);
    std::vector<RegisteredWorkplace> out;
    if (r.ok()) {
        auto s = db_.prepare((WorkplaceColumns() + where).c_str());
        for (int k = 0; k < keys.size(); ++k)
            s.bind(k + 1, keys[k]);
        while ((r = s.step()).code == SQLITE_ROW)
            out.push_back(WorkplaceFrom(s));
    }
    for (RegisteredWorkplace& w : out) {
        if (!r.ok())
            break;
        auto s = db_.prepare(
            "SELECT number, description, height FROM workplace_point WHERE workplace = ? ORDER BY n");
        s.bind(1, w.id);
        while ((r = s.step()).code == SQLITE_ROW)
            w.points.push_back({s.text(0), s.text(1), s.text(2)});
    }
    if (r.ok())
        return out;
    failed(r, why);
    return std::nullopt;
}

std::optional<std::vector<RegisteredWorkplace>> JournalWorkplaces::Workplaces(QString* why) {
    return read(" ORDER BY c.name, w.name, w.number", {}, why);
}

std::optional<RegisteredWorkplace> JournalWorkplaces::Find(const QString& customer, const QString& name,
                                                           const QString& number, QString* why) {
    if (why)
        why->clear();
    const auto found = read(" WHERE c.name = ? AND w.name = ? AND w.number = ?",
                            {customer.simplified(), name.simplified(), number.simplified()}, why);
    if (!found || found->empty())
        return std::nullopt;
    return found->front();
}

std::optional<QString> JournalWorkplaces::Record(const RegisteredWorkplace& w, QString* why) {
    const QString customer = w.customer.simplified(), name = w.name.simplified(),
                  number = w.number.simplified();
    Sql::Result r = OpenBeside(db_, path_);
    if (r.ok())
        r = db_.exec("BEGIN IMMEDIATE");
    if (!r.ok()) {
        failed(r, why);
        return std::nullopt;
    }
    QString customerId, id;
    {
        auto s = db_.prepare("SELECT id FROM customer WHERE name = ?");
        s.bind(1, customer);
        if ((r = s.step()).code == SQLITE_ROW)
            customerId = s.text(0);
    }
    if (r.ok()) {
        const bool added = customerId.isEmpty();
        if (added)
            customerId = NewId();
        // An address left empty this time does not wipe the one kept.
        auto s = db_.prepare(
            added ? "INSERT INTO customer (address, id, name) VALUES (?, ?, ?)"
                  : "UPDATE customer SET address = coalesce(nullif(?, ''), address) WHERE id = ?");
        s.bind(1, w.address.simplified()).bind(2, customerId);
        if (added)
            s.bind(3, customer);
        r = s.step();
    }
    if (r.ok()) {
        auto s = db_.prepare("SELECT id FROM workplace WHERE customer = ? AND name = ? AND number = ?");
        s.bind(1, customerId).bind(2, name).bind(3, number);
        if ((r = s.step()).code == SQLITE_ROW)
            id = s.text(0);
    }
    if (r.ok()) {
        const bool added = id.isEmpty();
        if (added)
            id = NewId();
        auto s = db_.prepare(
            added ? "INSERT INTO workplace (profession, category, posture, id, customer, name,"
                    " number) VALUES (?, ?, ?, ?, ?, ?, ?)"
                  : "UPDATE workplace SET profession = ?, category = ?, posture = ? WHERE id = ?");
        s.bind(1, w.profession.simplified())
            .bind(2, CategoryKeys()[std::min(w.category, CategoryCount - 1)])
            .bind(3, PostureKey(w.posture))
            .bind(4, id);
        if (added)
            s.bind(5, customerId).bind(6, name).bind(7, number);
        r = s.step();
    }
    if (r.ok() && !w.points.empty()) {
        r = db_.prepare("DELETE FROM workplace_point WHERE workplace = ?").bind(1, id).step();
        for (std::size_t n = 0; r.ok() && n < w.points.size(); ++n) {
            const MeasurementPoint& p = w.points[n];
            auto s = db_.prepare("INSERT INTO workplace_point (workplace, n, number, description, height) "
                                 "VALUES (?, ?, ?, ?, ?)");
            s.bind(1, id).bind(2, std::int64_t(n)).bind(3, p.number).bind(4, p.description).bind(5, p.height);
            r = s.step();
        }
    }
    if (r.ok())
        r = db_.exec("COMMIT");
    if (!r.ok()) {
        db_.exec("ROLLBACK");
        failed(r, why);
        return std::nullopt;
    }
    return id;
}
