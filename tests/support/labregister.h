#pragma once
// The laboratory's register on a test's own PostgreSQL server: set up by the program's script, with one
// engineer's login, and the program's settings pointed at it.
#include "journal/sqlite.h"
#include "pgtestserver.h"
#include "server/serverlink.h"
#include <QProcess>
#include <QSettings>
#include <limits>

inline const QString RegisterEngineer = QStringLiteral("ivanov");
inline const QString RegisterPassword = QStringLiteral("пароль инженера");

// Runs the register's set-up script against the server as its superuser, with these arguments and this
// standard input (a new login's password, a line each); what it printed in output.
inline bool RunSetup(const PgTestServer& server, const QString& setupScript, const QStringList& arguments,
                     const QByteArray& input, QString* output) {
    QProcess setup;
    setup.setProcessEnvironment(server.SuperEnvironment());
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(setupScript, arguments);
    setup.write(input);
    setup.closeWriteChannel();
    const bool done = setup.waitForFinished(60000);
    *output = QString::fromUtf8(setup.readAll());
    return done && setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0;
}

// Starts the server and applies the register (the script at setupScript) with the engineer's login.
inline bool StartRegister(PgTestServer& server, const QString& setupScript, QString* why) {
    return server.Start(why) &&
           RunSetup(server, setupScript, {QStringLiteral("--engineer"), RegisterEngineer},
                    RegisterPassword.toUtf8() + '\n', why);
}

inline ServerSettings RegisterSettings(const PgTestServer& server) {
    ServerSettings s;
    s.host = server.Host();
    s.port = server.Port();
    s.user = RegisterEngineer;
    s.caFile = server.CaFile();
    return s;
}

// The program's own settings (the test's config folder) naming the server.
inline void SaveProgramServer(const ServerSettings& s) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zevadav"),
                       QStringLiteral("zevadav"));
    s.save(settings);
    settings.sync();
}

// A session's readings and records as a long run leaves them, the values a function of the row's number:
// two points, a value that is no whole number (reading 7's WBGT) and record bytes that COPY must escape
// (tabs, a backslash). Inside the caller's transaction.
inline void AddSessionRows(Sql::Connection& db, std::int64_t session, int readings, int records) {
    auto r = db.prepare(
        "INSERT INTO reading (session, n, t, since, point, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, 2, 3, 4, 5, ?)");
    for (int n = 0; n < readings; ++n) {
        r.reset();
        r.bind(1, session).bind(2, n).bind(3, 1765000000 + n).bind(4, n * 1000).bind(5, n < 500 ? 0 : 1);
        r.bind(6, 400 + n % 300).bind(7, 200 + n % 97).bind(8, -(n % 50));
        if (n == 7)
            r.bindTenths(9, std::numeric_limits<double>::infinity());
        else
            r.bind(9, n % 13);
        r.step();
    }
    auto c = db.prepare(
        "INSERT INTO record (session, n, download, address, minute, hour, year, month, day, raw, rh,"
        " tv, t) VALUES (?, ?, 0, ?, ?, 10, 26, 12, 14, ?, 450, 215, ?)");
    for (int n = 0; n < records; ++n) {
        const QByteArray raw = QByteArray::number(n).leftJustified(15, '\t') + '\\';
        c.reset();
        c.bind(1, session)
            .bind(2, n)
            .bind(3, n * 16)
            .bind(4, n % 60)
            .bindBlob(5, raw.constData(), int(raw.size()));
        c.bind(6, 1765000000 + 60 * n).step();
    }
}
