#include "pgtestserver.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The system user that Debian's postgresql package makes; the server runs as it when the tests run as root.
const char* const ServerUser = "postgres";

bool HasServerPrograms(const QString& dir) {
    for (const char* name : {"initdb", "pg_ctl", "postgres", "psql"})
        if (!QFileInfo(dir + QLatin1Char('/') + QLatin1String(name)).isExecutable())
            return false;
    return !dir.isEmpty();
}

// pg_config's if it has the server's programs (on Debian it comes with libpq-dev, whether or not a server
// is installed), else the newest version's under /usr/lib/postgresql.
QString FindBinDir() {
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    if (config.waitForFinished(10000) && config.exitStatus() == QProcess::NormalExit &&
        config.exitCode() == 0) {
        const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (HasServerPrograms(dir))
            return dir;
    }
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    for (const QString& v : versions) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        if (HasServerPrograms(dir))
            return dir;
    }
    return {};
}

// A port free on the loopback now: the kernel's choice for a socket bound to port 0.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QString RandomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// The locale of the cluster and of the programs' messages: UTF-8 character classes (upper() and ILIKE on
// Cyrillic), English messages that the tests can read.
QString Locale() {
    return QDir(QStringLiteral("/usr/lib/locale/C.utf8")).exists() ? QStringLiteral("C.UTF-8")
                                                                   : QStringLiteral("C");
}

// The caller's environment without its PG variables (a PGPORT, PGDATA or PGSERVICE of the developer's must
// not steer the test's server or client), in the locale above.
QProcessEnvironment CleanEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("PG")))
            env.remove(name);
    env.insert(QStringLiteral("LC_ALL"), Locale());
    return env;
}

// Every folder above path can be passed through by others: the server's user must reach its folder.
bool OpenToOthers(const QString& path) {
    for (QDir dir(path); !dir.isRoot(); dir.cdUp()) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir.absolutePath()).constData(), &st) != 0 ||
            (st.st_mode & S_IXOTH) == 0)
            return false;
    }
    return true;
}

QString Quoted(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString LastLines(const QString& text, int count) {
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n'));
}

const char* const OpensslConfig = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = unused
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";
} // namespace

PgTestServer::PgTestServer(bool tls) : tls_(tls) {}

PgTestServer::~PgTestServer() {
    Discard();
}

void PgTestServer::Discard() {
    // The guard first: it would otherwise race this stop and the folder's removal.
    if (guard_.state() != QProcess::NotRunning) {
        ::kill(-static_cast<pid_t>(guard_.processId()), SIGKILL);
        guard_.waitForFinished(3000);
    }
    if (dir_)
        StopWith(QStringLiteral("immediate"));
    dir_.reset(); // removes the cluster, the certificates and the log
    running_ = false;
}

QString PgTestServer::Folder(const QString& name) const {
    return dir_->path() + QLatin1Char('/') + name;
}
QString PgTestServer::CaFile() const {
    return dir_ ? Folder(QStringLiteral("tls/ca.crt")) : QString();
}
QString PgTestServer::OtherCaFile() const {
    return dir_ ? Folder(QStringLiteral("tls/other-ca.crt")) : QString();
}

QString PgTestServer::LogText() const {
    if (!dir_)
        return {};
    QFile log(Folder(QStringLiteral("server.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString PgTestServer::WithLog(const QString& what) const {
    const QString log = LastLines(LogText(), 30);
    return log.isEmpty() ? what : what + QStringLiteral("\n--- the server's log, last lines ---\n") + log;
}

bool PgTestServer::RunAsServer(const QString& program, const QStringList& args, int timeoutMs, QString* why,
                               QString* output) const {
    QProcess p;
    p.setProcessEnvironment(CleanEnvironment());
    p.setWorkingDirectory(dir_->path()); // the test's own folder may be closed to the server's user
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = binDir_.isEmpty() || program == QLatin1String("openssl")
                             ? program
                             : binDir_ + QLatin1Char('/') + program;
    if (asRoot_)
        p.start(QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=postgres"), QStringLiteral("--regid=postgres"),
                            QStringLiteral("--init-groups"), QStringLiteral("--"), path} +
                    args);
    else
        p.start(path, args);
    const bool finished = p.waitForFinished(timeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(3000);
    }
    const QString out = QString::fromLocal8Bit(p.readAll());
    if (output)
        *output = out;
    if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    if (why) {
        const QString how = p.error() == QProcess::FailedToStart ? QStringLiteral("could not be started")
                            : !finished ? QStringLiteral("took longer than %1 s").arg(timeoutMs / 1000)
                                        : QStringLiteral("failed (exit code %1)").arg(p.exitCode());
        *why = QStringLiteral("%1 %2 %3:\n%4").arg(program, args.join(QLatin1Char(' ')), how, out.trimmed());
    }
    return false;
}

bool PgTestServer::Prepare(QString* why) {
    binDir_ = FindBinDir();
    if (binDir_.isEmpty()) {
        *why = QStringLiteral(
            "no PostgreSQL server programs (initdb, pg_ctl, postgres, psql): neither pg_config "
            "--bindir nor /usr/lib/postgresql/<version>/bin has them; install postgresql");
        return false;
    }
    asRoot_ = ::geteuid() == 0;
    const passwd* user = asRoot_ ? ::getpwnam(ServerUser) : nullptr;
    if (asRoot_ && !user) {
        *why =
            QStringLiteral("running as root, and there is no user postgres to run the server as (the server "
                           "refuses root; Debian's postgresql package makes that user)");
        return false;
    }
    const QString base =
        asRoot_ && !OpenToOthers(QDir::tempPath()) ? QStringLiteral("/tmp") : QDir::tempPath();
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/zevadav-pg-XXXXXX"));
    if (!dir_->isValid()) {
        *why = QStringLiteral("cannot make a temporary folder in %1: %2").arg(base, dir_->errorString());
        dir_.reset();
        return false;
    }
    if (asRoot_ && ::chown(QFile::encodeName(dir_->path()).constData(), user->pw_uid, user->pw_gid) != 0) {
        *why = QStringLiteral("cannot hand %1 to the user postgres").arg(dir_->path());
        return false;
    }
    if (!StartGuard(why))
        return false;

    password_ = RandomHex(16);
    const QString pwfile = Folder(QStringLiteral("superpassword"));
    {
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly) || f.write(password_.toLatin1() + '\n') < 0) {
            *why = QStringLiteral("cannot write %1").arg(pwfile);
            return false;
        }
    }
    QFile::setPermissions(pwfile, QFile::ReadOwner | QFile::WriteOwner);
    if (asRoot_)
        (void)::chown(QFile::encodeName(pwfile).constData(), user->pw_uid, user->pw_gid);
    // No fsync while making it: a test's cluster need not survive the machine's crash.
    const bool made = RunAsServer(
        QStringLiteral("initdb"),
        {QStringLiteral("-D"), Folder(QStringLiteral("data")), QStringLiteral("-U"), SuperUser(),
         QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"),
         QStringLiteral("UTF8"), QStringLiteral("--locale=") + Locale(), QStringLiteral("--no-sync")},
        120000, why);
    QFile::remove(pwfile);
    if (!made)
        return false;
    if (tls_ && !MakeCertificates(why))
        return false;
    return Configure(why);
}

// The guard: a shell in a session of its own that waits for this process to end and then stops the server
// and removes its folder. The destructor kills it first; it acts only when the test process died without
// its destructors (a crash, a sanitizer's abort, the test runner's time-out).
bool PgTestServer::StartGuard(QString* why) {
    const QString prefix =
        asRoot_ ? QStringLiteral("setpriv --reuid=postgres --regid=postgres --init-groups -- ") : QString();
    const QString script =
        QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done\n"
                       "%2%3 stop -D %4 -m immediate -w -t 10 >/dev/null 2>&1\n"
                       "rm -rf -- %5\n")
            .arg(QString::number(::getpid()), prefix, Quoted(binDir_ + QStringLiteral("/pg_ctl")),
                 Quoted(Folder(QStringLiteral("data"))), Quoted(dir_->path()));
    guard_.setProcessEnvironment(CleanEnvironment());
    guard_.setStandardInputFile(QProcess::nullDevice());
    guard_.setStandardOutputFile(QProcess::nullDevice());
    guard_.setStandardErrorFile(QProcess::nullDevice());
    guard_.setChildProcessModifier([] { ::setsid(); }); // its own group, killed whole with its sleep
    guard_.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    if (!guard_.waitForStarted(10000)) {
        *why = QStringLiteral("cannot start the shell that cleans up after a crash: ") + guard_.errorString();
        return false;
    }
    return true;
}

bool PgTestServer::MakeCertificates(QString* why) {
    const QString tls = Folder(QStringLiteral("tls"));
    if (!QDir().mkpath(tls)) {
        *why = QStringLiteral("cannot make ") + tls;
        return false;
    }
    if (asRoot_) {
        const passwd* user = ::getpwnam(ServerUser);
        (void)::chown(QFile::encodeName(tls).constData(), user->pw_uid, user->pw_gid);
    }
    const QString config = tls + QStringLiteral("/openssl.cnf");
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly) || f.write(OpensslConfig) < 0) {
            *why = QStringLiteral("cannot write ") + config;
            return false;
        }
    }
    const auto file = [&](const char* name) { return tls + QLatin1Char('/') + QLatin1String(name); };
    // EC keys: made at once, where RSA would cost a noticeable part of a second each.
    const QStringList newKey{QStringLiteral("-newkey"),
                             QStringLiteral("ec"),
                             QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"),
                             QStringLiteral("-nodes"),
                             QStringLiteral("-config"),
                             config};
    const auto authority = [&](const char* key, const char* cert, const QString& name) {
        return RunAsServer(QStringLiteral("openssl"),
                           QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey +
                               QStringList{QStringLiteral("-extensions"), QStringLiteral("authority"),
                                           QStringLiteral("-days"), QStringLiteral("3650"),
                                           QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                                           QStringLiteral("-keyout"), file(key), QStringLiteral("-out"),
                                           file(cert)},
                           30000, why);
    };
    if (!authority("ca.key", "ca.crt", QStringLiteral("Zevadav test CA")) ||
        !authority("other-ca.key", "other-ca.crt", QStringLiteral("Zevadav unrelated test CA")))
        return false;
    if (!RunAsServer(QStringLiteral("openssl"),
                     QStringList{QStringLiteral("req"), QStringLiteral("-new")} + newKey +
                         QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                                     QStringLiteral("-keyout"), file("server.key"), QStringLiteral("-out"),
                                     file("server.csr")},
                     30000, why) ||
        !RunAsServer(QStringLiteral("openssl"),
                     {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                      file("server.csr"), QStringLiteral("-CA"), file("ca.crt"), QStringLiteral("-CAkey"),
                      file("ca.key"), QStringLiteral("-set_serial"), QStringLiteral("0x") + RandomHex(8),
                      QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-extfile"), config,
                      QStringLiteral("-extensions"), QStringLiteral("server"), QStringLiteral("-out"),
                      file("server.crt")},
                     30000, why))
        return false;
    // The server refuses a key that others may read; it is the server's user's already.
    if (!QFile::setPermissions(file("server.key"), QFile::ReadOwner | QFile::WriteOwner)) {
        *why = QStringLiteral("cannot make the server's key private");
        return false;
    }
    return true;
}

bool PgTestServer::Configure(QString* why) {
    const QString data = Folder(QStringLiteral("data"));
    QString settings =
        QStringLiteral("\n# The test's server: the loopback only, its socket in its own folder, no "
                       "durability (nothing outlives the test).\n"
                       "listen_addresses = '127.0.0.1'\n"
                       "unix_socket_directories = '%1'\n"
                       "max_connections = 50\n"
                       "shared_buffers = '32MB'\n"
                       "fsync = off\n"
                       "synchronous_commit = off\n"
                       "full_page_writes = off\n"
                       "password_encryption = 'scram-sha-256'\n")
            .arg(dir_->path());
    if (tls_)
        settings +=
            QStringLiteral("ssl = on\nssl_cert_file = '%1'\nssl_key_file = '%2'\n")
                .arg(Folder(QStringLiteral("tls/server.crt")), Folder(QStringLiteral("tls/server.key")));
    else
        settings += QStringLiteral("ssl = off\n");
    // Sign-in by password over TCP only; with TLS, never unencrypted. No line for the socket: nobody
    // gets in without a password.
    const QString hba = tls_ ? QStringLiteral("hostssl all all 127.0.0.1/32 scram-sha-256\n"
                                              "hostnossl all all 127.0.0.1/32 reject\n")
                             : QStringLiteral("host all all 127.0.0.1/32 scram-sha-256\n");
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    QFile hbaFile(data + QStringLiteral("/pg_hba.conf"));
    // Both exist and are the server's user's; writing into them keeps it so.
    if (!conf.open(QIODevice::Append) || conf.write(settings.toUtf8()) < 0 ||
        !hbaFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || hbaFile.write(hba.toUtf8()) < 0) {
        *why = QStringLiteral("cannot write the server's configuration in ") + data;
        return false;
    }
    return true;
}

bool PgTestServer::Start(QString* why) {
    QString ignored;
    if (!why)
        why = &ignored;
    if (running_)
        return true;
    const bool first = !dir_;
    if (first && !Prepare(why)) {
        Discard();
        return false;
    }
    // A first start whose port someone took since it was found free tries another; a later one keeps its
    // port, as a server that comes back does.
    for (int attempt = 0; attempt < (first ? 3 : 1); ++attempt) {
        if (first)
            port_ = FreePort();
        QString output;
        if (RunAsServer(QStringLiteral("pg_ctl"),
                        {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"),
                         QStringLiteral("30"), QStringLiteral("-D"), Folder(QStringLiteral("data")),
                         QStringLiteral("-l"), Folder(QStringLiteral("server.log")), QStringLiteral("-o"),
                         QStringLiteral("-p %1").arg(port_)},
                        45000, why, &output)) {
            running_ = true;
            return true;
        }
        StopWith(QStringLiteral("immediate")); // in case it came up after all
        if (!LogText().contains(QLatin1String("could not bind")))
            break;
    }
    *why = WithLog(*why);
    return false;
}

void PgTestServer::Stop() {
    if (dir_ && !StopWith(QStringLiteral("fast")))
        StopWith(QStringLiteral("immediate"));
    running_ = false;
}

bool PgTestServer::StopWith(const QString& mode) {
    const QString data = Folder(QStringLiteral("data"));
    const QString pidFile = data + QStringLiteral("/postmaster.pid");
    if (!QFile::exists(pidFile))
        return true;
    QString why;
    if (RunAsServer(QStringLiteral("pg_ctl"),
                    {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("15"),
                     QStringLiteral("-D"), data, QStringLiteral("-m"), mode},
                    25000, &why))
        return true;
    if (mode != QLatin1String("immediate"))
        return false;
    // pg_ctl could not: the postmaster by its number (its children end when they see it gone).
    QFile f(pidFile);
    if (f.open(QIODevice::ReadOnly)) {
        const pid_t pid = QString::fromLatin1(f.readLine()).trimmed().toInt();
        if (pid > 1)
            ::kill(pid, SIGKILL);
    }
    return false;
}

QProcessEnvironment PgTestServer::SuperEnvironment() const {
    QProcessEnvironment env = CleanEnvironment();
    env.insert(QStringLiteral("PGHOST"), Host());
    env.insert(QStringLiteral("PGPORT"), QString::number(port_));
    env.insert(QStringLiteral("PGUSER"), SuperUser());
    env.insert(QStringLiteral("PGPASSWORD"), password_);
    env.insert(QStringLiteral("PGSSLMODE"), tls_ ? QStringLiteral("require") : QStringLiteral("disable"));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    return env;
}

bool PgTestServer::Psql(const QString& database, const QString& sql, QString* output, QString* why) const {
    QProcess p;
    p.setProcessEnvironment(SuperEnvironment());
    // -q: the rows only, without the commands' status lines; the SQL on standard input so that several
    // statements and psql's own commands run in order, the first error ending it.
    p.start(binDir_ + QStringLiteral("/psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
             QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-At"), QStringLiteral("-d"), database,
             QStringLiteral("-f"), QStringLiteral("-")});
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    const bool finished = p.waitForFinished(60000);
    if (!finished) {
        p.kill();
        p.waitForFinished(3000);
    }
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    if (output)
        *output = out;
    if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    if (why) {
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        *why = !finished ? QStringLiteral("psql took longer than 60 s")
                         : QStringLiteral("psql (exit code %1): %2").arg(p.exitCode()).arg(err);
        if (!finished || p.exitCode() == 2) // no connection: the server's side of it
            *why = WithLog(*why);
    }
    return false;
}
