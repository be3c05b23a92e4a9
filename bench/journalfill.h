#pragma once
// Journals of some size for the benchmarks: readings put straight into the file, as a long run leaves them.
#include "journal/journal.h"
#include "journal/sqlite.h"
#include <QString>
#include <cmath>

// A room drifting slowly, as the meter emulator's: every value differs from the one before.
inline Reading MakeReading(int i) {
    Reading r;
    r.at = Moment::FromCivil(2026, 12, 13, 0, 0, i * 3);
    const float wave = static_cast<float>(std::sin(i / 50.0));
    r.held = {19.2f + wave, 18.9f + wave, 44.9f + 2 * wave, 23.2f + wave, 26.1f + wave,
              16.2f + wave, 10.6f + wave, 27.8f + wave,     27.7f + wave};
    return r;
}

// Readings put straight into the file, in one transaction, as earlier sessions would have left them.
inline bool Prefill(const QString& path, int count) {
    {
        Journal journal(path, QDateTime::currentDateTime());
        journal.Finish(QDateTime::currentDateTime());
    }
    Sql::Connection db;
    if (!db.open(path, Sql::Connection::Mode::ReadWrite).ok() || !db.exec("BEGIN").ok())
        return false;
    auto insert = db.prepare("INSERT INTO reading (session, n, t, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt)"
                             " VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < count; ++i) {
        const Reading r = MakeReading(i);
        insert.bind(1, i).bind(2, r.at.seconds);
        // In the journal's order of columns, which is not the order the quantities are held in.
        int column = 3;
        for (const int c : {Reading::RH, Reading::Tv, Reading::Tsh, Reading::Tvt, Reading::Ttr, Reading::Trad,
                             Reading::W, Reading::THC, Reading::WBGT})
            insert.bindTenths(column++, r.held[std::size_t(c)]);
        if (!insert.step().ok())
            return false;
        insert.reset();
    }
    return db.exec("COMMIT").ok();
}
