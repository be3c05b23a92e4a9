#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A PostgreSQL server of the test's own, made from nothing in a temporary folder with the server's own
// programs (initdb, pg_ctl, psql) and thrown away with the object. It listens on the loopback only, on a
// free port, with a superuser that signs in by password (scram-sha-256) over TCP: no trusted local
// sign-in, so that the tests go the way the program goes. With TLS it accepts encrypted connections only,
// with a certificate for localhost and 127.0.0.1 signed by a test authority of its own; a second authority
// that signed nothing lets a test see a server's certificate refused.
// As root the server runs as the system user postgres (the server refuses root).
// Linux only.
class PgTestServer {
public:
    explicit PgTestServer(bool tls = true);
    ~PgTestServer();
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    // The first call makes the cluster and starts it; after Stop, starts it again on the same port and
    // data. False with the reason (and the end of the server's log) in why.
    bool Start(QString* why);
    // A fast shut-down, an immediate one if that does not end it. The data stays for Start.
    void Stop();
    bool Running() const { return running_; }

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return port_; }
    QString CaFile() const;      // the authority that signed the server's certificate
    QString OtherCaFile() const; // an authority that signed nothing of this server
    QString SuperUser() const { return QStringLiteral("zevadav_admin"); }
    QString SuperPassword() const { return password_; }
    QString BinDir() const { return binDir_; }
    QString LogText() const;

    // Runs the SQL with psql as the superuser over TCP, stopping at the first error; output is psql's
    // standard output, unaligned and without headers (-At).
    bool Psql(const QString& database, const QString& sql, QString* output, QString* why) const;
    // The environment in which libpq's programs (psql, our set-up script) reach this server as the
    // superuser: PGHOST, PGPORT, PGUSER, PGPASSWORD, PGSSLMODE; no other PG variable of the caller's.
    QProcessEnvironment SuperEnvironment() const;

private:
    bool Prepare(QString* why);
    void Discard();
    bool MakeCertificates(QString* why);
    bool Configure(QString* why);
    bool StartGuard(QString* why);
    bool RunAsServer(const QString& program, const QStringList& args, int timeoutMs, QString* why,
                     QString* output = nullptr) const;
    bool StopWith(const QString& mode);
    QString Folder(const QString& name) const;
    QString WithLog(const QString& what) const;

    bool tls_;
    bool running_ = false;
    bool asRoot_ = false;
    int port_ = 0;
    QString password_, binDir_;
    std::unique_ptr<QTemporaryDir> dir_;
    // Stops the server and removes its folder should this process die without its destructor.
    QProcess guard_;
};
