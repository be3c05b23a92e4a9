#pragma once
// The laboratory's register on a test's own PostgreSQL server: set up by the program's script, with one
// engineer's login, and the program's settings pointed at it.
#include "pgtestserver.h"
#include "server/serverlink.h"
#include <QProcess>
#include <QSettings>

inline const QString RegisterEngineer = QStringLiteral("ivanov");
inline const QString RegisterPassword = QStringLiteral("пароль инженера");

// Starts the server and applies the register (the script at setupScript) with the engineer's login.
inline bool StartRegister(PgTestServer& server, const QString& setupScript, QString* why) {
    if (!server.Start(why))
        return false;
    QProcess setup;
    setup.setProcessEnvironment(server.SuperEnvironment());
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(setupScript, {QStringLiteral("--engineer"), RegisterEngineer});
    setup.write(RegisterPassword.toUtf8() + '\n');
    setup.closeWriteChannel();
    if (!setup.waitForFinished(60000) || setup.exitCode() != 0) {
        *why = QString::fromUtf8(setup.readAll());
        return false;
    }
    return true;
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
