#pragma once
#include "server/pq.h"
#include <QString>

class QSettings;

// Where the laboratory's server is. The password is never kept here: the system's secret store keeps it
// (the front ends read it and hand it over).
struct ServerSettings {
    QString host;
    int port = 5432;
    QString database = QStringLiteral("zevadav");
    QString user;
    QString caFile; // the laboratory's CA certificate; empty: TLS when the server offers it, unverified

    bool Configured() const { return !host.trimmed().isEmpty() && !user.trimmed().isEmpty(); }
    // "ivanov@lab-server:5432/zevadav": what the user is told, and the secret store's key.
    QString Name() const;
    void save(QSettings& settings) const;
    static ServerSettings restore(QSettings& settings);
    bool operator==(const ServerSettings&) const = default;
};

// The version of the register's schema this program works with (laboratory.sql).
inline constexpr int RegisterVersion = 1;

// A connection to the register, checked: the server reached (within timeoutSeconds), the password taken,
// the certificate verified against the laboratory's CA when one is given, and the register of this version.
struct ServerConnection {
    enum class Fault { None, Unreachable, Password, Certificate, NoRegister, Version, Other };
    Pq::Connection db;
    Fault fault = Fault::None;
    QString why; // for the user, in their words; empty when connected
    bool ok() const { return fault == Fault::None; }
};
ServerConnection ConnectServer(const ServerSettings& settings, const QString& password,
                               int timeoutSeconds = 5);
