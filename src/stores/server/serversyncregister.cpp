/*
 * Covers the parts of a pass beside the sessions: sending customers and workplaces not yet sent,
 * taking in what other computers put in the register, sending finished protocols, and keeping and
 * reporting blocks of protocol numbers. Pass runs keepBlocks, sendRegister and takeRegister in
 * that order before the sessions and sendProtocols after them, with laptop_ already set by
 * LaptopId. Rows go to the server with inserts that ignore conflicts, and a journal row is marked
 * with its sending time (or 1 when taken from the server) so it is not sent again; a failure
 * midway leaves rows unmarked, and the next pass sends them once more without harm.
 */
#include "journal/journalfile.h"
#include "server/serversync.h"
#include "session/moment.h"
#include <QDate>
#include <QSet>
#include <sqlite3.h>

// The register of customers and workplaces, the protocols and this computer's blocks of numbers: the rows
// of a pass beside the sessions' (serversync.cpp).

bool ServerSync::sendRegister(Pq::Connection& db, QString* why) {
    // One timestamp for every row this call marks.
    const std::int64_t now = Moment::FromDateTime(QDateTime::currentDateTime()).seconds;
    auto customers = j_.prepare("SELECT id, name, address FROM customer WHERE sent IS NULL");
    // Ids are marked only after their loop ends; a failure midway returns before marking, so the
    // rows already inserted go again next pass and ON CONFLICT ignores them.
    std::vector<QString> done;
    while (customers.step().code == SQLITE_ROW) {
        if (Pq::Failed(db.Exec("INSERT INTO zevadav.customer (id, name, address) VALUES ($1, $2, $3)"
                               " ON CONFLICT (id) DO NOTHING",
                               {ParamOf(customers, 0), ParamOf(customers, 1), ParamOf(customers, 2)}),
                       why))
            return false;
        done.push_back(customers.text(0));
    }
    for (const QString& id : done)
        j_.prepare("UPDATE customer SET sent = ? WHERE id = ?").bind(1, now).bind(2, id).step();
    done.clear();
    auto places = j_.prepare("SELECT id, customer, name, number, profession, category, posture FROM workplace"
                             " WHERE sent IS NULL");
    while (places.step().code == SQLITE_ROW) {
        std::vector<Pq::Param> v;
        for (int c = 0; c < 7; ++c)
            v.push_back(ParamOf(places, c));
        // Each workplace and its points share one server transaction, so a failure leaves the
        // server with neither.
        if (Pq::Failed(db.Exec("BEGIN"), why))
            return false;
        bool ok = !Pq::Failed(
            db.Exec("INSERT INTO zevadav.workplace (id, customer, name, number, profession, category,"
                    " posture) VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (id) DO NOTHING",
                    v),
            why);
        auto points =
            j_.prepare("SELECT n, number, description, height FROM workplace_point WHERE workplace = ?");
        points.bind(1, places.text(0));
        // The loop stops at the first failed insert; the rollback below undoes the workplace as
        // well.
        while (ok && points.step().code == SQLITE_ROW)
            ok = !Pq::Failed(
                db.Exec(
                    "INSERT INTO zevadav.workplace_point (workplace, n, number, description, height)"
                    " VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
                    {v[0], ParamOf(points, 0), ParamOf(points, 1), ParamOf(points, 2), ParamOf(points, 3)}),
                why);
        // A failed insert or a failed COMMIT ends the call with ROLLBACK; this workplace and the
        // ones before it stay unmarked.
        if (!ok || Pq::Failed(db.Exec("COMMIT"), why)) {
            db.Exec("ROLLBACK");
            return false;
        }
        done.push_back(places.text(0));
    }
    for (const QString& id : done)
        j_.prepare("UPDATE workplace SET sent = ? WHERE id = ?").bind(1, now).bind(2, id).step();
    return true;
}

// What other computers of the laboratory put in the register: their customers and workplaces with their
// points (kept here as sent, so that they do not go back), and their protocols' numbers, dates and classes
// by workplace, so that a workplace measured elsewhere is taken from the register here and its next protocol
// names the last one. A customer named here already under another UUID keeps this one's; nothing here is
// overwritten.
bool ServerSync::takeRegister(Pq::Connection& db, QString* why) {
    // All four queries run before the journal's transaction opens, so its write lock is not held
    // while the server answers.
    const Pq::Result customers = db.Exec("SELECT id, name, address FROM zevadav.customer");
    const Pq::Result places =
        db.Exec("SELECT w.id, w.customer, c.name, w.name, w.number, w.profession, w.category, w.posture"
                " FROM zevadav.workplace w JOIN zevadav.customer c ON c.id = w.customer");
    const Pq::Result points =
        db.Exec("SELECT workplace, n, number, description, height FROM zevadav.workplace_point");
    // Only other laptops' protocols that name a workplace; the laptop's name when the register has
    // it, else its UUID as text.
    const Pq::Result protocols = db.Exec(
        "SELECT p.number, p.issued, p.workplace_id, p.class, p.engineer, coalesce(l.name, p.laptop::text)"
        " FROM zevadav.protocol p LEFT JOIN zevadav.laptop l ON l.id = p.laptop"
        " WHERE p.workplace_id IS NOT NULL AND p.laptop <> $1",
        {laptop_.toUtf8()});
    // Any failed query ends the call before the journal is touched.
    for (const Pq::Result* r : {&customers, &places, &points, &protocols})
        if (Pq::Failed(*r, why))
            return false;
    // A NULL from the server becomes a null QString.
    const auto text = [](const Pq::Result& r, int row, int column) {
        return r.IsNull(row, column) ? QString() : r.Text(row, column);
    };
    // IMMEDIATE takes the journal's write lock at once; every insert below lands in this one
    // transaction.
    if (!j_.exec("BEGIN IMMEDIATE").ok()) {
        if (why)
            *why = QStringLiteral("Журнал недоступен: ") + j_.last().message;
        return false;
    }
    // sent = 1 keeps sendRegister from sending these back; OR IGNORE leaves a customer already
    // here unchanged.
    auto customer =
        j_.prepare("INSERT OR IGNORE INTO customer (id, name, address, sent) VALUES (?, ?, ?, 1)");
    for (int k = 0; k < customers.Rows(); ++k) {
        customer.reset();
        customer.bind(1, text(customers, k, 0))
            .bind(2, text(customers, k, 1))
            .bind(3, text(customers, k, 2))
            .step();
    }
    // Customers are matched by name: when this journal holds one of that name, the workplace is
    // linked to the local id, not the server's.
    auto localCustomer = j_.prepare("SELECT id FROM customer WHERE name = ?");
    auto place =
        j_.prepare("INSERT OR IGNORE INTO workplace (id, customer, name, number, profession, category,"
                   " posture, sent) VALUES (?, ?, ?, ?, ?, ?, ?, 1)");
    for (int k = 0; k < places.Rows(); ++k) {
        localCustomer.reset();
        localCustomer.bind(1, text(places, k, 2));
        const QString owner =
            localCustomer.step().code == SQLITE_ROW ? localCustomer.text(0) : text(places, k, 1);
        place.reset();
        place.bind(1, text(places, k, 0)).bind(2, owner);
        // Server columns 3..7 (name to posture) bind to parameters 3..7; column 2, the customer's
        // name, served only the match above.
        for (int c = 3; c < 8; ++c)
            place.bind(c, text(places, k, c));
        place.step();
    }
    // A workplace's points are taken only where it has none here: this computer's own list stands.
    QSet<QString> listed;
    // Gathered before any insert, so a point taken in this loop does not make the later points of
    // its workplace skip.
    for (auto have = j_.prepare("SELECT DISTINCT workplace FROM workplace_point");
         have.step().code == SQLITE_ROW;)
        listed.insert(have.text(0));
    auto point =
        j_.prepare("INSERT OR IGNORE INTO workplace_point (workplace, n, number, description, height)"
                   " VALUES (?, ?, ?, ?, ?)");
    for (int k = 0; k < points.Rows(); ++k) {
        if (listed.contains(text(points, k, 0)))
            continue;
        point.reset();
        // Server column k goes to parameter k + 1.
        point.bind(1, text(points, k, 0)).bind(2, std::int64_t{points.Int(k, 1)});
        for (int c = 2; c < 5; ++c)
            point.bind(c + 1, text(points, k, c));
        point.step();
    }
    // OR REPLACE: each pass refreshes a number's row with what the server holds now.
    auto issued =
        j_.prepare("INSERT OR REPLACE INTO laboratory_protocol (number, issued, workplace_id, class,"
                   " engineer, laptop) VALUES (?, ?, ?, ?, ?, ?)");
    for (int k = 0; k < protocols.Rows(); ++k) {
        issued.reset();
        issued.bind(1, text(protocols, k, 0)).bind(2, std::int64_t{protocols.Int(k, 1)});
        for (int c = 2; c < 6; ++c)
            issued.bind(c + 1, text(protocols, k, c));
        issued.step();
    }
    // A failed COMMIT is rolled back and told as the journal being unavailable.
    const Sql::Result done = j_.exec("COMMIT");
    if (!done.ok()) {
        j_.exec("ROLLBACK");
        if (why)
            *why = QStringLiteral("Журнал недоступен: ") + done.message;
        return false;
    }
    return true;
}

// The protocols written and not yet on the server. A number the server already holds for another
// protocol (typed by hand on two computers) stays waiting here and is told; nothing is overwritten.
void ServerSync::sendProtocols(Pq::Connection& db, SyncReport& report) {
    // Only protocols with a non-empty document, the earliest issued first.
    std::vector<QString> numbers;
    {
        auto s = j_.prepare("SELECT number FROM protocol WHERE sent IS NULL AND document IS NOT NULL"
                            " AND length(document) > 0 ORDER BY issued, number");
        while (s.step().code == SQLITE_ROW)
            numbers.push_back(s.text(0));
    }
    const std::int64_t now = Moment::FromDateTime(QDateTime::currentDateTime()).seconds;
    for (const QString& number : numbers) {
        // Made on the first send and kept, so a repeated insert meets its own row.
        const QString id = uuidOf("protocol", "number", number);
        auto s =
            j_.prepare("SELECT p.number, p.year, p.sequence, p.issued, p.workplace, p.file,"
                       " (SELECT uuid FROM session s WHERE s.id = p.session), p.replaces, p.data, p.facts,"
                       " p.spans, p.norms, p.inputs, p.document, p.workplace_id, p.class"
                       " FROM protocol p WHERE p.number = ?");
        // A protocol whose UUID could not be had, or that is gone, is skipped this pass without
        // being counted.
        if (id.isEmpty() || s.bind(1, number).step().code != SQLITE_ROW)
            continue;
        // $1 is the UUID and $2 the laptop; the 16 selected columns follow as $3..$18 in the order
        // of the insert's column list.
        std::vector<Pq::Param> v{id.toUtf8(), laptop_.toUtf8()};
        for (int c = 0; c < s.columns(); ++c)
            v.push_back(ParamOf(s, c));
        // Any unique clash is ignored here; the query after it tells whether this protocol or
        // another holds the number.
        const Pq::Result r = db.Exec(
            "INSERT INTO zevadav.protocol (id, laptop, number, year, sequence, issued, workplace, file, "
            "session,"
            " replaces, data, facts, spans, norms, inputs, document, workplace_id, class) VALUES ($1, $2, "
            "$3, $4,"
            " $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18) ON CONFLICT DO NOTHING",
            v);
        if (Pq::Failed(r, &report.problem))
            return;
        const Pq::Result whose =
            db.Exec("SELECT id FROM zevadav.protocol WHERE number = $1", {number.toUtf8()});
        if (Pq::Failed(whose, &report.problem))
            return;
        // Sent only when the single row with this number carries this protocol's UUID.
        if (whose.Rows() == 1 && whose.Text(0, 0) == id) {
            j_.prepare("UPDATE protocol SET sent = ? WHERE number = ?").bind(1, now).bind(2, number).step();
            ++report.protocolsSent;
        } else {
            ++report.waiting;
            // Only the first problem of the pass is kept.
            if (report.problem.isEmpty())
                report.problem =
                    QStringLiteral("Протокол № %1 не отправлен: в реестре лаборатории этот номер уже "
                                   "у другого протокола")
                        .arg(number);
        }
    }
}

// Keeps a few numbers of this year (and of the next in December) in hand for a time offline, and tells
// the server which numbers of its blocks were used.
bool ServerSync::keepBlocks(Pq::Connection& db, QString* why) {
    // In December the next year's numbers are kept in hand too, so January does not start without
    // a block.
    const QDate today = QDate::currentDate();
    std::vector<int> years{today.year()};
    if (today.month() == 12)
        years.push_back(today.year() + 1);
    for (const int year : years) {
        // Numbers left over this year's blocks: first 41, last 60, next 45 leaves 16; a block with
        // next past last is used up and left out.
        auto left = j_.prepare("SELECT coalesce(sum(last - next + 1), 0) FROM number_block WHERE year = ?"
                               " AND next <= last");
        // Five or more left: no new block this year.
        if (left.bind(1, year).step().code != SQLITE_ROW || left.integer(0) >= KeepNumbers)
            continue;
        const Pq::Result b =
            db.Exec("SELECT block, first FROM zevadav.take_block($1, $2, $3)",
                    {QByteArray::number(year), laptop_.toUtf8(), QByteArray::number(BlockSize)});
        if (Pq::Failed(b, why))
            return false;
        auto keep =
            j_.prepare("INSERT INTO number_block (id, year, first, last, next) VALUES (?, ?, ?, ?, ?)");
        // The new block runs from first through first + BlockSize - 1: first 121 gives 121..140,
        // with next at 121.
        const std::int64_t first = b.Int(0, 1);
        keep.bind(1, b.Int(0, 0)).bind(2, year).bind(3, first).bind(4, first + BlockSize - 1).bind(5, first);
        // A failed local insert is told but does not end the call; the reporting below still runs.
        if (!keep.step().ok() && why)
            *why = QStringLiteral("Журнал недоступен: ") + j_.last().message; // the numbers stay unused
    }
    // Blocks with numbers used (next past first) and not yet reported up to next.
    auto used = j_.prepare("SELECT id, year, first, next FROM number_block WHERE next > first AND"
                           " (reported IS NULL OR reported < next)");
    std::vector<std::pair<std::int64_t, std::int64_t>> reported;
    while (used.step().code == SQLITE_ROW) {
        // A PostgreSQL array literal of the sequences from first to next - 1 found among the
        // protocols: "{121,122,124}" when the journal has no protocol 123, "{}" when it has none.
        QByteArray list = "{";
        auto numbers = j_.prepare("SELECT sequence FROM protocol WHERE year = ? AND sequence BETWEEN ? AND ?"
                                  " ORDER BY sequence");
        numbers.bind(1, used.integer(1)).bind(2, used.integer(2)).bind(3, used.integer(3) - 1);
        while (numbers.step().code == SQLITE_ROW)
            list += (list.size() > 1 ? "," : "") + QByteArray::number(qint64(numbers.integer(0)));
        list += "}";
        // Any failure stops before marking, so every block of this loop is reported again next
        // pass.
        if (Pq::Failed(db.Exec("SELECT zevadav.report_block($1, $2, $3)",
                               {QByteArray::number(qint64(used.integer(0))), laptop_.toUtf8(), list}),
                       why))
            return false;
        reported.emplace_back(used.integer(0), used.integer(3));
    }
    // Marked after every report went through; a block is chosen again only once next moves past
    // reported.
    for (const auto& [block, next] : reported)
        j_.prepare("UPDATE number_block SET reported = ? WHERE id = ?").bind(1, next).bind(2, block).step();
    return true;
}
