#include "journal/journalrows.h"
#include "journal/journalreader.h"
#include <QFile>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

Sql::Result BeginJournalRead(Sql::Connection& db, const QString& path, int* version) {
    if (!QFile::exists(path))
        return {SQLITE_CANTOPEN, QStringLiteral("файла журнала нет")};
    Sql::Result r;
    for (const auto mode : {Sql::Connection::Mode::ReadOnly, Sql::Connection::Mode::Immutable}) {
        // A log beside the file means a program may be writing it: never read that as unchangeable.
        if (mode == Sql::Connection::Mode::Immutable && QFile::exists(path + QStringLiteral("-wal")))
            break;
        r = db.open(path, mode);
        if (r.ok())
            r = db.exec("PRAGMA busy_timeout = 5000");
        const auto v = r.ok() ? db.integer("PRAGMA user_version", &r) : std::nullopt;
        if (v && r.ok()) {
            *version = static_cast<int>(*v);
            return db.exec("BEGIN");
        }
        db.close();
        if (r.fault() != Sql::Fault::ReadOnly)
            return r;
    }
    return r;
}

float KeptValue::held() const {
    switch (kind) {
    case Kind::Tenths:
        return static_cast<float>(static_cast<double>(tenths) / 10.0);
    case Kind::Real:
        return static_cast<float>(real / 10.0);
    default:
        return HeldRow::NoValue;
    }
}

namespace {
// A whole number of tenths comes back as the same number whichever way it is read; a real number kept
// where tenths could not be (infinity, beyond 2^53) does not.
void ReadValues(const Sql::Statement& s, int first, std::array<KeptValue, HeldRow::Count>& values) {
    for (int i = 0; i < HeldRow::Count; ++i) {
        KeptValue& v = values[static_cast<std::size_t>(i)];
        if (s.isNull(first + i)) {
            v.kind = KeptValue::Kind::None;
            continue;
        }
        const double real = s.real(first + i);
        const std::int64_t whole = s.integer(first + i);
        if (static_cast<double>(whole) == real) {
            v.kind = KeptValue::Kind::Tenths;
            v.tenths = whole;
        } else {
            v.kind = KeptValue::Kind::Real;
            v.real = real;
        }
    }
}

// A span of readings (0) or records (1) credited to a point of the session.
struct Span {
    std::int64_t rows, from, to, point;
};

// The session's points by their number in the session; and the point of a number, none where the file
// names none (a row of the first version, or a point that is not there).
class Points {
public:
    const MeasurementPoint& of(const Sql::Statement& s, int column) const {
        return s.isNull(column) ? none_ : of(s.integer(column));
    }
    const MeasurementPoint& of(std::int64_t n) const {
        const auto found = points_.find(n);
        return found == points_.end() ? none_ : found->second;
    }
    void add(std::int64_t n, const MeasurementPoint& p) { points_[n] = p; }

private:
    std::map<std::int64_t, MeasurementPoint> points_;
    MeasurementPoint none_;
};
} // namespace

StoreResult JournalRows::Read(std::int64_t session, const std::function<bool(const JournalRow&)>& each) {
    Sql::Connection db;
    int version = 0;
    // The points, spans and rows of one moment of the file. The writer commits beside it into the log;
    // nothing here waits for it, nor it for this.
    Sql::Result r = BeginJournalRead(db, path_, &version);
    if (!r.ok())
        return JournalReader::ResultOf(r);
    Points points;
    if (version >= 2) {
        auto named = db.prepare("SELECT n, number, description, height FROM point WHERE session = ?");
        named.bind(1, session);
        while ((r = named.step()).code == SQLITE_ROW)
            points.add(named.integer(0), {named.text(1), named.text(2), named.text(3)});
    }
    std::vector<Span> spans;
    if (r.ok() && version >= 3) {
        auto given =
            db.prepare("SELECT rows, t_from, t_to, point FROM correction WHERE session = ? ORDER BY n");
        given.bind(1, session);
        while ((r = given.step()).code == SQLITE_ROW)
            spans.push_back(
                {given.integer(0) == 0 ? 0 : 1, given.integer(1), given.integer(2), given.integer(3)});
    }
    JournalRow row;
    // The row's point after the spans, the last one given that covers its time.
    const auto credit = [&](std::int64_t rows, const MeasurementPoint& own) {
        row.point = &own;
        for (auto span = spans.rbegin(); span != spans.rend(); ++span)
            if (span->rows == rows && span->from <= row.at.seconds && row.at.seconds <= span->to) {
                row.point = &points.of(span->point);
                break;
            }
        row.corrected = !(*row.point == own);
    };
    const std::string point = version >= 2 ? "point" : "NULL";
    auto readings = db.prepare(("SELECT n, t, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, " + point +
                                " FROM reading WHERE session = ? ORDER BY n")
                                   .c_str());
    readings.bind(1, session);
    row.kind = JournalRow::Kind::Reading;
    bool goOn = true;
    while (goOn && r.ok() && (r = readings.step()).code == SQLITE_ROW) {
        row.n = readings.integer(0);
        row.at = Moment(readings.integer(1));
        ReadValues(readings, 2, row.values);
        credit(0, points.of(readings, 11));
        goOn = each(row);
    }
    auto records =
        db.prepare(("SELECT n, minute, hour, year, month, day, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, " +
                    point + " FROM record WHERE session = ? ORDER BY n")
                       .c_str());
    records.bind(1, session);
    row.kind = JournalRow::Kind::Record;
    while (goOn && r.ok() && (r = records.step()).code == SQLITE_ROW) {
        row.n = records.integer(0);
        // The stamp's bytes make the record's moment, as when it was downloaded.
        const auto byte = [&](int column) {
            return static_cast<int>(static_cast<std::uint8_t>(records.integer(column)));
        };
        row.at = Moment::FromCivil(2000 + byte(3), byte(4), byte(5), byte(2), byte(1));
        ReadValues(records, 6, row.values);
        credit(1, points.of(records, 15));
        goOn = each(row);
    }
    db.exec("COMMIT"); // ends the read; nothing was written
    if (!goOn)
        return {StoreResult::Kind::Interrupted, QStringLiteral("чтение прервано")};
    return JournalReader::ResultOf(r);
}
