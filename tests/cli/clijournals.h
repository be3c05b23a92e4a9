#pragma once
// Journals for the command line's tests, written by the program's own journal writer as runs of the
// program leave them: a session of readings at several points and records credited by spans afterwards.
#include "journal/journal.h"
#include "journal/journalreader.h"
#include "journal/journalschema.h"
#include "journal/sqlite.h"
#include "session/measurementrun.h"
#include <QStringList>
#include <cmath>
#include <limits>

inline const QDateTime CliStarted(QDate(2026, 12, 13), QTime(9, 0, 0));
inline const MeasurementPoint PointA{QStringLiteral("1"), QStringLiteral("у печи, слева"),
                                     QStringLiteral("1,5 м")};
inline const MeasurementPoint PointB{QStringLiteral("2"), QStringLiteral("у \"окна\""),
                                     QStringLiteral("1,0 м")};
inline const MeasurementPoint PointC{QStringLiteral("3"), QString(), QStringLiteral("0,1 м")};

// Facts that every check before a protocol passes.
inline SessionFacts CompleteFacts() {
    SessionFacts f;
    f.organisation = QStringLiteral("АО «Завод»");
    f.workplace = QStringLiteral("Цех 3");
    f.workplaceNumber = QStringLiteral("12");
    f.measuredBy = QStringLiteral("Иванов И. И.");
    f.serialNumber = QStringLiteral("1234");
    f.verifiedTo = QDate(2030, 1, 1);
    f.category = 2;
    f.settleMinutes = 0; // the readings are seconds apart
    return f;
}

// A hot point and a mild one: every verdict has something to say. Each reading's values differ.
inline Reading CliReading(int i, bool hot) {
    Reading r;
    r.at = Moment::FromDateTime(CliStarted).plusSeconds(3 * i);
    r.steadyMs = 3000 * i;
    const float wave = static_cast<float>(i % 7) / 10.0f;
    r.held.fill(0);
    r.held[HeldRow::Tv] = (hot ? 31.0f : 21.0f) + wave;
    r.held[HeldRow::RH] = (hot ? 62.0f : 45.0f) - wave;
    r.held[HeldRow::Tsh] = (hot ? 36.0f : 22.0f) + wave;
    r.held[HeldRow::THC] = (hot ? 28.4f : 20.1f) + wave;
    r.held[HeldRow::WBGT] = 25.0f + wave;
    r.held[HeldRow::W] = 150.0f;
    r.held[HeldRow::Tvt] = HeldRow::NoValue; // a value the meter gave none of
    return r;
}

// A record of minute m of 10:00 on the session's day.
inline LoggerEntry CliRecord(int m) {
    LoggerEntry e;
    e.address = 16 * (m + 1);
    e.SetStamp(m, 10, 26, 12, 13);
    e.raw[0] = static_cast<std::uint8_t>(m);
    e.held.fill(0);
    e.held[HeldRow::Tv] = 29.0f + static_cast<float>(m) / 10.0f;
    e.held[HeldRow::RH] = 50.0f;
    e.held[HeldRow::Tsh] = 33.0f;
    e.held[HeldRow::THC] = 27.0f + static_cast<float>(m) / 20.0f;
    e.held[HeldRow::Ttr] = -0.05f; // a negative tie: shown as -0.0 would be wrong
    e.held[HeldRow::Trad] = std::numeric_limits<float>::infinity();
    e.held[HeldRow::W] = 0.85f; // single precision: shows 0.9
    return e;
}

// One session: readings at A, B, A (count each), then records with no point, the first half credited to
// C and, by a later span that overlaps it, the first quarter to B; one reading moved from B to A. The
// session ends normally unless cutShort (its program gone without "Выход").
inline void WriteCliSession(const QString& path, const SessionFacts& facts, int count, int records,
                            bool cutShort = false) {
    MeasurementRun run;
    run.SetFacts(facts);
    Journal j(path, CliStarted);
    j.Follow(run);
    int i = 0;
    for (const MeasurementPoint& p : {PointA, PointB, PointA}) {
        run.SetPoint(p);
        for (int k = 0; k < count; ++k, ++i)
            run.AddReading(CliReading(i, p == PointA));
    }
    run.BeginDownload();
    for (int m = 0; m < records; ++m)
        run.AddRecord(CliRecord(m));
    const Moment ten = Moment::FromCivil(2026, 12, 13, 10, 0);
    const Moment made = Moment::FromDateTime(CliStarted.addSecs(3600));
    run.Assign({PointAssignment::Rows::Records, ten, ten.plusSeconds(60 * (records / 2)),
                run.PointIndex(PointC), made, QStringLiteral("Петрова")});
    run.Assign({PointAssignment::Rows::Records, ten, ten.plusSeconds(60 * (records / 4)),
                run.PointIndex(PointB), made, QStringLiteral("Сидоров")});
    const Moment moved = Moment::FromDateTime(CliStarted).plusSeconds(3 * (count + 1));
    run.Assign({PointAssignment::Rows::Readings, moved, moved, run.PointIndex(PointA), made,
                QStringLiteral("Петрова")});
    if (cutShort)
        j.WaitWritten(10000);
    else
        j.Finish(CliStarted.addSecs(7200));
}

// Readings put straight into the file after a session's last one, in one transaction: a long run as it
// leaves the journal, without the writer's commit of each.
inline bool AppendReadings(const QString& path, std::int64_t session, int count) {
    Sql::Connection db;
    if (!db.open(path, Sql::Connection::Mode::ReadWrite).ok() || !db.exec("BEGIN").ok())
        return false;
    auto next = db.prepare("SELECT coalesce(max(n) + 1, 0) FROM reading WHERE session = ?");
    next.bind(1, session).step();
    const std::int64_t first = next.integer(0);
    auto insert = db.prepare("INSERT INTO reading (session, n, t, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < count; ++i) {
        const Reading r = CliReading(static_cast<int>(first) + i, i % 2 == 0);
        insert.bind(1, session).bind(2, first + i).bind(3, r.at.seconds);
        for (int c = 0; c < HeldRow::Count; ++c)
            insert.bindTenths(4 + c, r.held[JournalSchema::ValueOrder[c]]);
        if (!insert.step().ok())
            return false;
        insert.reset();
    }
    return db.exec("COMMIT").ok();
}

// The fields of a CSV line (RFC 4180 quoting).
inline QStringList CsvSplit(const QString& line) {
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
            fields.last() += c, ++i;
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            fields << QString();
        else
            fields.last() += c;
    }
    return fields;
}
