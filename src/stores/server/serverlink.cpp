/*
 * Stores the server's address in the "server" group of QSettings and opens libpq connections to
 * it. ConnectServer turns the settings into libpq keywords and picks the TLS mode from whether a
 * CA file is given. It sorts a failed connection into a Fault kind with a message for the user. On
 * success it sets statement and lock timeouts and checks the register's schema version against
 * RegisterVersion. Every refusal goes through Refused, which clears the connection, so a
 * ServerConnection with a fault never holds an open one.
 */
#include "server/serverlink.h"
#include <QFileInfo>
#include <QSettings>

QString ServerSettings::Name() const {
    // For example, user lab, host server, port 5432 and database reg give lab@server:5432/reg.
    return QStringLiteral("%1@%2:%3/%4")
        .arg(user.trimmed(), host.trimmed())
        .arg(port)
        .arg(database.trimmed());
}

// The password is not among the saved keys.
void ServerSettings::save(QSettings& settings) const {
    settings.beginGroup(QStringLiteral("server"));
    settings.setValue(QStringLiteral("host"), host);
    settings.setValue(QStringLiteral("port"), port);
    settings.setValue(QStringLiteral("database"), database);
    settings.setValue(QStringLiteral("user"), user);
    settings.setValue(QStringLiteral("ca"), caFile);
    settings.endGroup();
}

ServerSettings ServerSettings::restore(QSettings& settings) {
    ServerSettings s;
    settings.beginGroup(QStringLiteral("server"));
    s.host = settings.value(QStringLiteral("host")).toString();
    // 5432 is PostgreSQL's default port, and it also replaces any saved port outside 1 to 65535.
    s.port = settings.value(QStringLiteral("port"), 5432).toInt();
    if (s.port <= 0 || s.port > 65535)
        s.port = 5432;
    // A missing database key keeps the ServerSettings default.
    s.database = settings.value(QStringLiteral("database"), s.database).toString();
    s.user = settings.value(QStringLiteral("user")).toString();
    s.caFile = settings.value(QStringLiteral("ca")).toString();
    settings.endGroup();
    return s;
}

namespace {
// Why a server could not be reached, in the user's words where libpq's are known; else libpq's own, on one
// line.
QString Unreachable(const QString& error) {
    const std::pair<const char*, const char*> known[] = {
        {"Connection refused", "соединение отвергнуто: сервер не запущен или порт закрыт"},
        {"timeout expired", "нет ответа в отведённое время"},
        {"could not translate host name", "имя сервера не найдено"},
        {"No route to host", "нет пути к серверу в сети"},
        {"Network is unreachable", "сеть недоступна"},
        {"server closed the connection", "сервер прервал соединение"}};
    // The first matching fragment wins, so the order of the table decides which message is shown.
    for (const auto& [english, russian] : known)
        if (error.contains(QLatin1String(english)))
            return QString::fromUtf8(russian);
    return error.simplified();
}

ServerConnection Refused(ServerConnection c, ServerConnection::Fault fault, const QString& why) {
    c.fault = fault;
    c.why = why;
    // Clearing db closes the half-opened connection once the last shared copy goes.
    c.db = {};
    return c;
}
} // namespace

ServerConnection ConnectServer(const ServerSettings& s, const QString& password, int timeoutSeconds) {
    ServerConnection c;
    const QString where = QStringLiteral("%1:%2").arg(s.host.trimmed()).arg(s.port);
    if (!s.Configured())
        return Refused(c, ServerConnection::Fault::Other, QStringLiteral("Сервер лаборатории не задан"));
    // connect_timeout is at least 2 s, and tcp_user_timeout is in milliseconds and at least 5000.
    // For example, timeoutSeconds 10 gives 10 s and 20000 ms.
    std::vector<std::pair<QByteArray, QByteArray>> keys{
        {"host", s.host.trimmed().toUtf8()},
        {"port", QByteArray::number(s.port)},
        {"dbname", s.database.trimmed().toUtf8()},
        {"user", s.user.trimmed().toUtf8()},
        {"connect_timeout", QByteArray::number(std::max(2, timeoutSeconds))},
        {"application_name", "zevadav"},
        {"client_encoding", "UTF8"},
        {"options", "-c client_min_messages=warning"}, // "already exists, skipping" is no news for the user
        // A connection that goes quiet is noticed by the system, not waited on for ever.
        {"keepalives_idle", "10"},
        {"keepalives_interval", "5"},
        {"keepalives_count", "3"},
        {"tcp_user_timeout", QByteArray::number(1000 * std::max(5, timeoutSeconds * 2))}};
    // An empty password is left out rather than sent as an empty value.
    if (!password.isEmpty())
        keys.emplace_back("password", password.toUtf8());
    // Without a CA file, "prefer" uses TLS when the server offers it, without verifying the
    // server. With a CA file, verify-full checks both the certificate chain and the host name.
    if (s.caFile.trimmed().isEmpty()) {
        keys.emplace_back("sslmode", "prefer");
    } else {
        // An unreadable CA file is refused before any connection is tried.
        if (!QFileInfo(s.caFile.trimmed()).isReadable())
            return Refused(c, ServerConnection::Fault::Certificate,
                           QStringLiteral("Нет файла сертификата лаборатории %1: соединение с сервером не "
                                          "установлено")
                               .arg(s.caFile.trimmed()));
        keys.emplace_back("sslmode", "verify-full");
        keys.emplace_back("sslrootcert", s.caFile.trimmed().toUtf8());
    }
    c.db = Pq::Connection::Open(keys);
    if (!c.db.Ok()) {
        const QString error = c.db.Error();
        // Checks run in order: password, then certificate or SSL, then a missing database or user.
        // Only the remaining errors count as Unreachable, the one fault on which Draw calls its
        // callback.
        if (error.contains(QLatin1String("password authentication failed")) ||
            error.contains(QLatin1String("no password supplied")) ||
            error.contains(QLatin1String("password")))
            return Refused(c, ServerConnection::Fault::Password,
                           QStringLiteral("Сервер лаборатории %1 не принял пользователя %2 с этим паролем")
                               .arg(where, s.user.trimmed()));
        if (error.contains(QLatin1String("certificate")) || error.contains(QLatin1String("SSL")))
            return Refused(c, ServerConnection::Fault::Certificate,
                           QStringLiteral("Сертификат сервера лаборатории %1 не подтверждён сертификатом "
                                          "лаборатории %2: соединение не установлено (%3)")
                               .arg(where, s.caFile.trimmed(), error));
        if (error.contains(QLatin1String("does not exist")))
            return Refused(c, ServerConnection::Fault::NoRegister,
                           QStringLiteral("На сервере лаборатории %1 нет базы %2 или пользователя %3")
                               .arg(where, s.database.trimmed(), s.user.trimmed()));
        return Refused(c, ServerConnection::Fault::Unreachable,
                       QStringLiteral("Сервер лаборатории %1 недоступен: %2").arg(where, Unreachable(error)));
    }
    // Every statement of a laptop ends within bounds: nothing waits on the server for ever.
    c.db.Exec("SET statement_timeout = '60s'");
    c.db.Exec("SET lock_timeout = '10s'");
    const Pq::Result v = c.db.Exec("SELECT max(version) FROM zevadav.schema_version");
    // A missing schema_version table, an empty result or a NULL version means the database has no
    // register.
    if (!v.Ok() || v.Rows() != 1 || v.IsNull(0, 0))
        return Refused(
            c, ServerConnection::Fault::NoRegister,
            QStringLiteral("В базе %1 на сервере лаборатории %2 нет реестра Zevadav (%3): его "
                           "заводит zevadav-server-setup")
                .arg(s.database.trimmed(), where, v.Ok() ? QStringLiteral("нет версии") : v.Error()));
    const qint64 version = v.Int(0, 0);
    // Any mismatch is refused. The message advises updating the program when the register is
    // newer, and updating the register when it is older.
    if (version != RegisterVersion)
        return Refused(
            c, ServerConnection::Fault::Version,
            QStringLiteral("Реестр на сервере лаборатории %1 версии %2, а эта программа работает с "
                           "версией %3: %4. Ничего не отправлено, на этом компьютере ничего не "
                           "изменено.")
                .arg(where)
                .arg(version)
                .arg(RegisterVersion)
                .arg(version > RegisterVersion ? QStringLiteral("обновите программу")
                                               : QStringLiteral("обновите реестр (zevadav-server-setup)")));
    // The connection is returned open, with its timeouts set and the version checked.
    return c;
}
