#pragma once
// The laboratory's register on a test's own PostgreSQL server: set up by the program's script, with one
// engineer's login, and the program's settings pointed at it.
#include "pgtestserver.h"
#include "server/serverlink.h"
#include <QProcess>
#include <QSettings>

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
