#include "journal/journalreader.h"
#include "data/loggerstore.h"
#include "data/readingstore.h"
#include "journal/journalschema.h"
#include <QFile>
#include <sqlite3.h>

namespace {
constexpr Reading::Column ViewOrder[] = {Reading::RH,   Reading::Tv, Reading::Tsh, Reading::Tvt, Reading::Ttr,
                                         Reading::Trad, Reading::W,  Reading::THC, Reading::WBGT};

// A value kept in tenths back as the program holds it (single precision); NULL is no value.
void ReadValues(const Sql::Statement& s, int first, std::array<float, Reading::Count>& held) {
    for (int i = 0; i < Reading::Count; ++i)
        held[ViewOrder[i]] =
            s.isNull(first + i) ? Reading::NoValue : static_cast<float>(s.real(first + i) / 10.0);
}
} // namespace

Sql::Result JournalReader::open() {
    if (db_.isOpen())
        return {};
    if (!QFile::exists(path_))
        return {SQLITE_CANTOPEN, QStringLiteral("файла журнала нет")};
    Sql::Result r = db_.open(path_, Sql::Connection::Mode::ReadWrite);
    if (r.ok())
        r = db_.exec("PRAGMA busy_timeout = 5000");
    if (!r.ok())
        db_.close();
    return r;
}

std::vector<SessionSummary> JournalReader::Sessions(Sql::Result* error) {
    std::vector<SessionSummary> out;
    Sql::Result r = open();
    if (r.ok()) {
        // The count of a session's rows is its largest number plus one: found in the key, not counted.
        auto s = db_.prepare("SELECT id, started, ended, clean, model, config, port,"
                             " coalesce((SELECT max(n) + 1 FROM reading WHERE session = id), 0),"
                             " coalesce((SELECT max(n) + 1 FROM record WHERE session = id), 0),"
                             " workplace, workplace_number"
                             " FROM session ORDER BY id DESC");
        while ((r = s.step()).code == SQLITE_ROW) {
            SessionSummary x;
            x.id = s.integer(0);
            x.started = JournalSchema::FromLocalSeconds(s.integer(1));
            if (!s.isNull(2))
                x.ended = JournalSchema::FromLocalSeconds(s.integer(2));
            if (!s.isNull(3))
                x.clean = s.integer(3) != 0;
            x.model = s.text(4);
            x.config = s.text(5);
            x.port = s.text(6);
            x.readings = s.integer(7);
            x.records = s.integer(8);
            x.workplace = s.text(9).trimmed();
            if (const QString number = s.text(10).trimmed(); !number.isEmpty())
                x.workplace += (x.workplace.isEmpty() ? QString() : QStringLiteral(", ")) +
                               QStringLiteral("РМ ") + number;
            out.push_back(x);
        }
    }
    if (error)
        *error = r;
    return out;
}

Sql::Result JournalReader::Load(std::int64_t session, ReadingStore& live, LoggerStore& logger) {
    Sql::Result r = open();
    if (!r.ok())
        return r;
    // One read transaction: the readings and the records of the same moment of the file.
    if (r = db_.exec("BEGIN"); !r.ok())
        return r;
    auto readings =
        db_.prepare("SELECT t, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, p.number, p.description,"
                    " p.height FROM reading r LEFT JOIN point p ON p.session = r.session AND p.n = r.point"
                    " WHERE r.session = ? ORDER BY r.n");
    readings.bind(1, session);
    while ((r = readings.step()).code == SQLITE_ROW) {
        Reading x;
        x.julianDay = JournalSchema::JulianDayOf(readings.integer(0));
        x.secondOfDay = JournalSchema::SecondOfDayOf(readings.integer(0));
        ReadValues(readings, 1, x.held);
        live.SetPoint({readings.text(10), readings.text(11), readings.text(12)});
        live.append(x);
    }
    auto records = db_.prepare("SELECT download, address, minute, hour, year, month, day, raw,"
                               " rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, p.number, p.description, p.height"
                               " FROM record r LEFT JOIN point p ON p.session = r.session AND p.n = r.point"
                               " WHERE r.session = ? ORDER BY r.n");
    records.bind(1, session);
    std::int64_t download = 0;
    while (r.ok() && (r = records.step()).code == SQLITE_ROW) {
        for (; download < records.integer(0); ++download)
            logger.BeginDownload();
        LoggerEntry e;
        e.address = static_cast<int>(records.integer(1));
        e.minute = static_cast<std::uint8_t>(records.integer(2));
        e.hour = static_cast<std::uint8_t>(records.integer(3));
        e.year = static_cast<std::uint8_t>(records.integer(4));
        e.month = static_cast<std::uint8_t>(records.integer(5));
        e.day = static_cast<std::uint8_t>(records.integer(6));
        const QByteArray raw = records.blob(7);
        std::copy_n(raw.constData(), std::min<qsizetype>(raw.size(), 16), e.raw.begin());
        ReadValues(records, 8, e.held);
        logger.SetPoint({records.text(17), records.text(18), records.text(19)});
        logger.append(e);
    }
    db_.exec("COMMIT"); // ends the read; nothing was written
    return r;
}

MeasurementIdentity JournalReader::Identity(std::int64_t session) {
    MeasurementIdentity i;
    if (!open().ok())
        return i;
    auto s =
        db_.prepare("SELECT organisation, address, workplace, workplace_number, profession, period,"
                    " outside_temperature, position, measured_by, serial_number, certificate, verified_to,"
                    " method FROM session WHERE id = ?");
    s.bind(1, session);
    if (s.step().code != SQLITE_ROW || s.isNull(12))
        return i; // a session of an earlier version kept none
    QString* fields[] = {&i.organisation, &i.address,      &i.workplace,          &i.workplaceNumber,
                         &i.profession,   &i.period,       &i.outsideTemperature, &i.position,
                         &i.measuredBy,   &i.serialNumber, &i.certificate};
    for (int c = 0; c < 11; ++c)
        *fields[c] = s.text(c);
    i.verifiedTo = QDate::fromString(s.text(11), Qt::ISODate);
    i.method = s.text(12);
    return i;
}

Sql::Result JournalReader::Delete(std::int64_t session) {
    Sql::Result r = open();
    if (r.ok())
        r = db_.exec("BEGIN IMMEDIATE");
    for (const char* sql : {"DELETE FROM reading WHERE session = ?", "DELETE FROM record WHERE session = ?",
                            "DELETE FROM point WHERE session = ?", "DELETE FROM session WHERE id = ?"}) {
        if (!r.ok())
            break;
        auto s = db_.prepare(sql);
        s.bind(1, session);
        r = s.step();
    }
    if (r.ok())
        r = db_.exec("COMMIT");
    if (!r.ok())
        db_.exec("ROLLBACK");
    return r;
}
