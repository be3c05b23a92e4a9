#pragma once
// The journal's file as the user's tools read it: the rows of a query, each cell as SQLite writes it.
#include "journal/sqlite.h"
#include <QStringList>
#include <sqlite3.h>

// NULL is an empty text; no file or a failed query gives no rows.
inline QList<QStringList> Query(const QString& path, const char* sql) {
    Sql::Connection db;
    QList<QStringList> rows;
    if (!db.open(path, Sql::Connection::Mode::ReadWrite).ok())
        return rows;
    db.exec("PRAGMA busy_timeout = 5000");
    auto s = db.prepare(sql);
    while (s.step().code == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < s.columns(); ++c)
            cells << s.text(c);
        rows << cells;
    }
    return rows;
}

inline QList<QStringList> Query(const QString& path, const QString& sql) {
    return Query(path, sql.toUtf8().constData());
}

// The first row's cells joined by "|", or "(no row)".
inline QString One(const QString& path, const char* sql) {
    const auto rows = Query(path, sql);
    return rows.isEmpty() ? QStringLiteral("(no row)") : rows.first().join(QLatin1Char('|'));
}
