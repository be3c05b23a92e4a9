/*
 * Checks the helper that runs a throwaway PostgreSQL server for tests. One TLS server, kept in
 * server_, is started for the whole suite and reached with psql under connection strings each test
 * chooses: verified certificates, refused plain sessions and wrong passwords. The same server runs
 * statements through its Psql, and is stopped and restarted mid-suite. Other tests make their own
 * servers: a plain one, one destroyed mid-test, and one left behind by a crash. For the crash,
 * this executable runs itself again with an environment variable set, so main goes to Abandon
 * instead of QtTest.
 */
#include "pgtestserver.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtTest>
#include <arpa/inet.h>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Set in the environment of this program run again as a test that crashes with a server started.
const char* const AbandonVariable = "PGTESTSERVER_ABANDON";

// ok is true only when psql finished within the limit, exited normally and returned 0; out is
// stdout trimmed, err is stderr as written.
struct Result {
    bool ok = false;
    QString out, err;
};

// psql by a connection string of the test's choosing, as a client of the register would connect.
Result Connect(const PgTestServer& server, const QString& conninfo, const QString& password,
               const QString& sql = QStringLiteral("select 1")) {
    // Starts from the server's superuser environment and overrides only PGPASSWORD, so the
    // password under test is the one passed in.
    QProcessEnvironment env = server.SuperEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), password);
    QProcess p;
    p.setProcessEnvironment(env);
    // -X skips any psqlrc, and -At prints tuples only, unaligned, so a one-value select reads back
    // as a bare "t" or "1".
    p.start(server.BinDir() + QStringLiteral("/psql"),
            {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-d"), conninfo,
             QStringLiteral("-c"), sql});
    // After 30 s the process is killed; the second wait reaps it so that whatever it wrote can
    // still be read.
    const bool finished = p.waitForFinished(30000);
    if (!finished)
        p.kill();
    p.waitForFinished(3000);
    return {finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(p.readAllStandardError())};
}

// The tail appends test-specific options, e.g. "host=localhost port=<port> user=<superuser>
// dbname=postgres connect_timeout=10 sslmode=disable".
QString Conninfo(const PgTestServer& server, const QString& host, const QString& tail) {
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=postgres connect_timeout=10 %4")
        .arg(host)
        .arg(server.Port())
        .arg(server.SuperUser(), tail);
}

// Something accepts TCP connections on the loopback port.
bool Listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// A process that exists and has not ended (a zombie that nobody reaps has ended).
bool Alive(qint64 pid) {
    // The process's stat file under /proc; when it cannot be opened the process is taken as gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name sits in parentheses and may itself hold ')' or spaces, so the state letter
    // is found two characters past the last ')': in "1234 (postgres) S …", close is 14 and
    // line[16] is 'S'.
    const qsizetype close = line.lastIndexOf(')');
    // 'Z' is the zombie state, which counts as ended.
    return close > 0 && line.size() > close + 2 && line[close + 2] != 'Z';
}

// The server's folder (the parent of its certificates' folder) and its postmaster's process.
QString FolderOf(const PgTestServer& server) {
    // CaFile lies in a folder inside the server's folder; section(…, 0, -2) drops the last path
    // component, so ".../srv/certs/ca.crt" gives ".../srv/certs" and then ".../srv".
    return QFileInfo(server.CaFile()).dir().absolutePath().section(QLatin1Char('/'), 0, -2);
}
// The first line of postmaster.pid is the postmaster's pid. 0 comes back when the file cannot be
// opened or the line is not a number.
qint64 PostmasterOf(const QString& folder) {
    QFile pid(folder + QStringLiteral("/data/postmaster.pid"));
    return pid.open(QIODevice::ReadOnly) ? pid.readLine().trimmed().toLongLong() : 0;
}

// Polls every 100 ms. It returns true as soon as the condition holds, or false once more than
// timeoutMs has passed with it still false.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The crashing test: starts a server, says where it is, and ends without any destructor running.
int Abandon(int argc, char** argv) {
    // The child run skips QtTest's setup, so it makes its own application object.
    QCoreApplication app(argc, argv);
    auto* server = new PgTestServer(true); // never deleted: the crash
    QString why;
    if (!server->Start(&why)) {
        // The reason goes to stderr; the parent prints it when fewer than three lines come back.
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    const QString folder = FolderOf(*server);
    // Three lines, in the order crashLeavesNothing reads them: folder, port, postmaster pid.
    std::printf("%s\n%d\n%lld\n", qPrintable(folder), server->Port(), PostmasterOf(folder));
    // _Exit does not flush stdio, and stdout to a pipe is fully buffered, so without this flush
    // the parent would read nothing.
    std::fflush(stdout);
    // _Exit runs no destructors and no atexit handlers, so the server object is never torn down by
    // this process. The parent then checks that the postmaster and the folder still go away.
    std::_Exit(0);
}
} // namespace

class TestPgTestServer : public QObject {
    Q_OBJECT
private slots:
    // One TLS server serves every slot. Slots run in declaration order, so tables made by earlier
    // slots are still there in later ones.
    void initTestCase() {
        server_ = std::make_unique<PgTestServer>(true);
        QElapsedTimer t;
        t.start();
        QString why;
        QVERIFY2(server_->Start(&why), qPrintable(why));
        qInfo("the TLS server made and started in %lld ms", t.elapsed());
    }
    // Destroying the server stops it and removes its folder, as destructionLeavesNothing shows for
    // a server of its own.
    void cleanupTestCase() { server_.reset(); }

    // The certificate verifies with the test authority for both names it carries, and the session is
    // encrypted.
    void verifiedByItsAuthority_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("by address") << QStringLiteral("127.0.0.1");
        QTest::newRow("by name") << QStringLiteral("localhost");
    }
    void verifiedByItsAuthority() {
        QFETCH(QString, host);
        // pg_stat_ssl's ssl column for this session's own backend; "t" means the session is
        // encrypted.
        const Result r = Connect(
            *server_,
            Conninfo(*server_, host, QStringLiteral("sslmode=verify-full sslrootcert=") + server_->CaFile()),
            server_->SuperPassword(),
            QStringLiteral("select ssl from pg_stat_ssl where pid = pg_backend_pid()"));
        QVERIFY2(r.ok, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("t"));
    }

    // A different authority as the root, under verify-full: the server's certificate must fail
    // verification.
    void refusedByAnotherAuthority() {
        const Result r =
            Connect(*server_,
                    Conninfo(*server_, server_->Host(),
                             QStringLiteral("sslmode=verify-full sslrootcert=") + server_->OtherCaFile()),
                    server_->SuperPassword());
        QVERIFY(!r.ok);
        QVERIFY2(r.err.contains(QLatin1String("certificate verify failed")), qPrintable(r.err));
    }

    // The server refuses a session that asks for no encryption; libpq's message then names "no
    // encryption".
    void unencryptedRefused() {
        const Result r =
            Connect(*server_, Conninfo(*server_, server_->Host(), QStringLiteral("sslmode=disable")),
                    server_->SuperPassword());
        QVERIFY(!r.ok);
        QVERIFY2(r.err.contains(QLatin1String("no encryption")), qPrintable(r.err));
    }

    // One extra character makes the password wrong while everything else stays valid.
    void wrongPasswordRefused() {
        const Result r =
            Connect(*server_, Conninfo(*server_, server_->Host(), QStringLiteral("sslmode=require")),
                    server_->SuperPassword() + QStringLiteral("x"));
        QVERIFY(!r.ok);
        QVERIFY2(r.err.contains(QLatin1String("password authentication failed")), qPrintable(r.err));
    }

    // Several statements in order, Cyrillic both ways, and the first error stops the rest.
    void psqlRunsStatementsInOrder() {
        QString out, why;
        // out must hold exactly the select's value, so the create and insert add nothing to it.
        QVERIFY2(server_->Psql(QStringLiteral("postgres"),
                               QStringLiteral("create table t(name text);\n"
                                              "insert into t values ('Иванов');\n"
                                              "select upper(name) from t;"),
                               &out, &why),
                 qPrintable(why));
        QCOMPARE(out, QStringLiteral("ИВАНОВ"));
        // The second script fails at "select nonsense"; the reason must name the offending word.
        QVERIFY(!server_->Psql(
            QStringLiteral("postgres"),
            QStringLiteral("insert into t values ('a');\nselect nonsense;\ninsert into t values ('b');"),
            &out, &why));
        QVERIFY2(why.contains(QLatin1String("nonsense")), qPrintable(why));
        QVERIFY2(
            server_->Psql(QStringLiteral("postgres"), QStringLiteral("select count(*) from t"), &out, &why),
            qPrintable(why));
        // A count of 2 shows that psql stopped at the error and that the insert before it was
        // kept, not rolled back.
        QCOMPARE(out, QStringLiteral("2")); // Иванов and a; b never ran
    }

    // A server that stops in the middle comes back on the same port with the same data.
    void comesBackWithItsData() {
        QString out, why;
        QVERIFY2(server_->Psql(QStringLiteral("postgres"),
                               QStringLiteral("create table kept(n int); insert into kept values (7);"), &out,
                               &why),
                 qPrintable(why));
        // Kept so that the restart can be checked to reuse the same port.
        const int port = server_->Port();
        server_->Stop();
        // Once stopped, nothing accepts on the port and Psql fails.
        QVERIFY(!Listening(port));
        QVERIFY(!server_->Psql(QStringLiteral("postgres"), QStringLiteral("select 1"), &out, &why));
        // The same object restarts on the old port over the old data folder; the kept table proves
        // the data survived.
        QVERIFY2(server_->Start(&why), qPrintable(why));
        QCOMPARE(server_->Port(), port);
        QVERIFY2(server_->Psql(QStringLiteral("postgres"), QStringLiteral("select n from kept"), &out, &why),
                 qPrintable(why));
        QCOMPARE(out, QStringLiteral("7"));
    }

    void plainServerWithoutTls() {
        // A second server alongside the suite's server: it must take another port, and it is
        // destroyed at the end of this slot.
        PgTestServer plain(false);
        QString why;
        QVERIFY2(plain.Start(&why), qPrintable(why));
        QVERIFY(plain.Port() != server_->Port());
        const Result r = Connect(plain, Conninfo(plain, plain.Host(), QStringLiteral("sslmode=disable")),
                                 plain.SuperPassword());
        QVERIFY2(r.ok, qPrintable(r.err));
        const Result tls = Connect(plain, Conninfo(plain, plain.Host(), QStringLiteral("sslmode=require")),
                                   plain.SuperPassword());
        QVERIFY(!tls.ok);
        // A server without SSL refuses sslmode=require.
        QVERIFY2(tls.err.contains(QLatin1String("does not support SSL")), qPrintable(tls.err));
    }

    void destructionLeavesNothing() {
        // A server of its own, so it can be destroyed mid-test without touching server_.
        auto server = std::make_unique<PgTestServer>(true);
        QString why;
        QVERIFY2(server->Start(&why), qPrintable(why));
        const QString folder = FolderOf(*server);
        // The pid and folder are read before destruction, because the folder, pid file included,
        // is gone afterwards.
        const qint64 postmaster = PostmasterOf(folder);
        const int port = server->Port();
        QVERIFY(postmaster > 0);
        QVERIFY(Alive(postmaster));
        QVERIFY(Listening(port));
        // Running the destructor must stop the postmaster, free the port and delete the folder.
        server.reset();
        QVERIFY(!Alive(postmaster));
        QVERIFY(!Listening(port));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A test that crashes with its server running leaves it behind only for a moment.
    void crashLeavesNothing() {
        // Runs this same executable with AbandonVariable set; main sends it to Abandon.
        QProcess crashing;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(AbandonVariable), QStringLiteral("1"));
        crashing.setProcessEnvironment(env);
        crashing.start(QCoreApplication::applicationFilePath(), {});
        // 90 s leaves room for the child to create and start its server.
        QVERIFY(crashing.waitForFinished(90000));
        // Abandon returns 1 when Start fails, and ends with 0 only after it has printed the three
        // lines.
        QCOMPARE(crashing.exitCode(), 0);
        const QStringList said =
            QString::fromLocal8Bit(crashing.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Fewer than three lines means the child failed; its stderr holds the reason.
        QVERIFY2(said.size() >= 3, qPrintable(crashing.readAllStandardError()));
        const QString folder = said[0];
        const int port = said[1].toInt();
        const qint64 postmaster = said[2].toLongLong();
        QVERIFY(postmaster > 0);
        // After the child has ended, the postmaster must exit within 30 s, and the folder must
        // then vanish within 10 s.
        QVERIFY(WaitFor([&] { return !Alive(postmaster); }, 30000));
        QVERIFY(WaitFor([&] { return !QFileInfo::exists(folder); }, 10000));
        QVERIFY(!Listening(port));
    }

private:
    // The suite's TLS server, made in initTestCase and destroyed in cleanupTestCase;
    // comesBackWithItsData stops and restarts it in between.
    std::unique_ptr<PgTestServer> server_;
};

// The environment is checked before QtTest starts, so the crashing child never runs the tests.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(AbandonVariable))
        return Abandon(argc, argv);
    QCoreApplication app(argc, argv);
    TestPgTestServer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pgtestserver.moc"
