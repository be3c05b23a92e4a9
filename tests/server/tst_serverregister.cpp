// The laboratory's register on a real PostgreSQL server started by the test: the set-up script, the
// connection refused for each reason with nothing changed here, numbers never given twice by two programs
// at once, a session sent whole after the server went away midway, a laptop offline issuing from its block,
// and what each role may do.
#include "journal/journalfile.h"
#include "journal/journalworkplaces.h"
#include "journal/protocolregister.h"
#include "journalquery.h"
#include "labregister.h"
#include "pgtestserver.h"
#include "server/labnumbers.h"
#include "server/serversync.h"
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {
// References to the engineer account and password from labregister.h. initTestCase creates that
// account with Setup.
const QString& Engineer = RegisterEngineer;
const QString& EngineerPassword = RegisterPassword;
// The head account, created by Setup in initTestCase with HeadPassword; roles connects as it.
const QString Head = QStringLiteral("petrova");
const QString HeadPassword = QStringLiteral("head-pw");
// Set in the environment of this program run again as a second program drawing numbers.
const char* const DrawVariable = "ZEVADAV_TEST_DRAW";

// A journal of the program's current version with one ended session of this many readings and records,
// the values a function of the row's number.
std::int64_t MakeJournal(const QString& path, int readings, int records = 0) {
    // Returns 0 when the journal cannot be opened; otherwise it returns the new session's rowid.
    // Everything goes in one transaction: the session, a point with n = 0, then the rows from
    // AddSessionRows.
    Sql::Connection db;
    if (!OpenJournalFile(db, path, QDateTime::currentDateTime()).ready)
        return 0;
    db.exec("BEGIN");
    db.exec("INSERT INTO session (started, ended, clean, model, organisation, workplace)"
            " VALUES (1765000000, 1765090000, 1, 'ЛРГ/24', 'ООО «Заказчик»', 'Цех 3')");
    // Used as the session of the point and of the rows, and returned so callers can check it is
    // above 0.
    const std::int64_t id = db.lastInsertRowid();
    auto p = db.prepare(
        "INSERT INTO point (session, n, number, description, height) VALUES (?, 0, '1', 'у станка',"
        " '1,5 м')");
    p.bind(1, id).step();
    AddSessionRows(db, id, readings, records);
    db.exec("COMMIT");
    return id;
}

// Builds an issued protocol: the given number, the current time, a fixed workplace, a file named
// after the number, and the document bytes. Tests pass it to JournalProtocolNumbers::Record and
// then Complete.
ProtocolIssue Issue(const QString& number, const QByteArray& document) {
    ProtocolIssue p;
    p.number = number;
    p.issued = QDateTime::currentDateTime();
    p.workplace = QStringLiteral("Цех 3, РМ 12");
    p.file = number + QStringLiteral(".pdf");
    p.document = document;
    return p;
}

// The other program: draws count numbers for its own journal and prints them, one a line.
int DrawNumbers(const QString& spec) {
    // Fields in the order numbersNeverGivenTwice joins them: host|port|CA file|journal|count.
    // value() yields an empty string for a missing field, so a missing count means no draws.
    const QStringList parts = spec.split(QLatin1Char('|'));
    ServerAccess access;
    access.settings.host = parts.value(0);
    access.settings.port = parts.value(1).toInt();
    access.settings.user = Engineer;
    access.settings.caFile = parts.value(2);
    access.password = EngineerPassword;
    const QString journal = parts.value(3);
    // Each child draws into a fresh journal of its own, with no readings.
    MakeJournal(journal, 0);
    JournalProtocolNumbers local(journal);
    // The lambda captures access by value, so every call hands LaboratoryNumbers the same
    // settings.
    LaboratoryNumbers numbers(local, journal, [access] { return access; });
    QTextStream out(stdout);
    for (int k = 0; k < parts.value(4).toInt(); ++k) {
        QString why;
        // The year is fixed at 2026, the year numbersNeverGivenTwice counts in number_taken.
        const auto n = numbers.Draw(2026, &why);
        // A refusal is printed as a line too; in the parent it fails YearAndSequence and names the
        // reason.
        out << (n ? *n : QStringLiteral("refused: ") + why) << '\n';
    }
    return 0;
}
} // namespace

// One server is set up once in initTestCase and shared by all slots, which run in declaration
// order. Each slot's journals live in dir_, and the register's rows pile up from slot to slot.
class TestServerRegister : public QObject {
    Q_OBJECT
    PgTestServer server_;
    QTemporaryDir dir_;

    // Connection settings for the register on server_; tests copy them and change single fields.
    ServerSettings Settings() const { return RegisterSettings(server_); }
    ServerConnection Connect() const { return ConnectServer(Settings(), EngineerPassword); }
    // Runs SQL on the zevadav database through server_.Psql and returns the output trimmed. On
    // failure it returns "failed: " plus the reason, so a comparison shows why, and a statement
    // with no output gives an empty string.
    QString Super(const QString& sql) const {
        QString out, why;
        if (!server_.Psql(QStringLiteral("zevadav"), sql, &out, &why))
            return QStringLiteral("failed: ") + why;
        return out.trimmed();
    }
    // Runs the set-up script named by SERVER_SETUP with the given arguments; input is fed to it as
    // stdin, e.g. a password line.
    bool Setup(const QStringList& args, const QByteArray& input, QString* output) const {
        return RunSetup(server_, QStringLiteral(SERVER_SETUP), args, input, output);
    }

private slots:
    // Runs after every test function and data row. It removes the version 2 row that the "newer"
    // case inserts, so later connections are not refused as too new.
    void cleanup() { Super("DELETE FROM zevadav.schema_version WHERE version = 2"); }

    void initTestCase() {
        QString why;
        QVERIFY2(server_.Start(&why), qPrintable(why));
        QString out;
        // The password is written to the script's stdin, followed by a newline.
        QVERIFY2(Setup({"--engineer", Engineer}, EngineerPassword.toUtf8() + '\n', &out), qPrintable(out));
        QVERIFY2(Setup({"--head", Head}, HeadPassword.toUtf8() + '\n', &out), qPrintable(out));
        // Run again, it changes nothing and keeps the passwords.
        QVERIFY2(Setup({"--engineer", Engineer}, "", &out), qPrintable(out));
        // Run again with empty input, the script still reports version 1 and keeps the passwords:
        // the next line connects with the original password.
        QVERIFY2(out.contains(QStringLiteral("version 1")), qPrintable(out));
        // Connect() is called a second time only to get the reason if the first attempt failed.
        QVERIFY2(Connect().ok(), qPrintable(Connect().why));
        QVERIFY(Connect().db.Encrypted());
    }

    // Each refusal is told in the user's words, and nothing is sent or changed in the journal.
    void refusedConnections_data() {
        // what selects the single change made below, fault is the expected
        // ServerConnection::Fault, and told is a fragment the message must contain.
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("told");
        QTest::newRow("wrong password")
            << "password" << int(ServerConnection::Fault::Password) << "не принял пользователя ivanov";
        QTest::newRow("certificate of another authority")
            << "certificate" << int(ServerConnection::Fault::Certificate) << "не подтверждён";
        QTest::newRow("newer register")
            << "newer" << int(ServerConnection::Fault::Version) << "обновите программу";
        QTest::newRow("no register in the database")
            << "database" << int(ServerConnection::Fault::NoRegister) << "нет базы";
        QTest::newRow("nobody listens")
            << "port" << int(ServerConnection::Fault::Unreachable) << "недоступен";
    }
    void refusedConnections() {
        QFETCH(QString, what);
        QFETCH(int, fault);
        QFETCH(QString, told);
        ServerSettings s = Settings();
        QString password = EngineerPassword;
        if (what == QLatin1String("password"))
            password = QStringLiteral("не тот");
        if (what == QLatin1String("certificate"))
            s.caFile = server_.OtherCaFile();
        if (what == QLatin1String("newer"))
            QCOMPARE(Super("INSERT INTO zevadav.schema_version VALUES (2); SELECT max(version) FROM"
                           " zevadav.schema_version"),
                     QStringLiteral("2"));
        if (what == QLatin1String("database"))
            s.database = QStringLiteral("other");
        if (what == QLatin1String("port"))
            s.port = 1; // nothing listens there
        // A journal per data row, named after what, so the rows do not share files.
        const QString journal = dir_.filePath(what + QStringLiteral(".sqlite"));
        MakeJournal(journal, 10);
        // Counts of readings and of sent sessions before the attempt; a refused connection must
        // leave both unchanged.
        const QString before =
            One(journal, "SELECT count(*), (SELECT count(*) FROM session_sent) FROM reading");
        ServerConnection c = ConnectServer(s, password, 3);
        QCOMPARE(int(c.fault), fault);
        QVERIFY2(c.why.contains(told), qPrintable(c.why));
        QVERIFY(!c.db.Ok());
        QCOMPARE(One(journal, "SELECT count(*), (SELECT count(*) FROM session_sent) FROM reading"), before);
        // This slot runs before any sync, so the register still holding no session shows nothing
        // was sent.
        QCOMPARE(Super("SELECT count(*) FROM zevadav.session"), QStringLiteral("0"));
    }

    // Two programs drawing 1 000 numbers each at the same time never get the same one.
    void numbersNeverGivenTwice() {
        // Baseline, so the final check counts only the numbers these two children take.
        const QString taken = Super("SELECT count(*) FROM zevadav.number_taken WHERE year = 2026");
        QList<QProcess*> programs;
        for (int k = 0; k < 2; ++k) {
            // Parented to the test object, which deletes the processes along with it.
            auto* p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Fields joined in the order DrawNumbers splits them, each child with its own journal
            // and 1000 draws.
            env.insert(QString::fromLatin1(DrawVariable),
                       QStringList{server_.Host(), QString::number(server_.Port()), server_.CaFile(),
                                   dir_.filePath(QStringLiteral("drawing-%1.sqlite").arg(k)),
                                   QStringLiteral("1000")}
                           .join(QLatin1Char('|')));
            p->setProcessEnvironment(env);
            // This same executable; main sees DrawVariable and draws instead of testing.
            p->start(QCoreApplication::applicationFilePath(), {});
            programs << p;
        }
        QSet<QString> all;
        for (QProcess* p : programs) {
            // Both children run at the same time; each gets up to 150 s.
            QVERIFY(p->waitForFinished(150000));
            const QStringList lines =
                QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 1000);
            for (const QString& n : lines) {
                // Every line must parse as a number, so a "refused: …" line fails here.
                QVERIFY2(YearAndSequence(n).has_value(), qPrintable(n));
                all.insert(n);
            }
        }
        // 2000 distinct values out of 2000 lines: no number was repeated, within a child or
        // between the two.
        QCOMPARE(all.size(), 2000);
        // The register recorded exactly the 2000 numbers handed out, no more.
        QCOMPARE(Super("SELECT count(*) FROM zevadav.number_taken WHERE year = 2026").toInt(),
                 taken.toInt() + 2000);
    }

    // The server stops in the middle of a 100 000-reading session; when it is back the next pass goes on
    // and the server holds every row once, with the journal's values.
    void sessionWholeAfterServerWentAway() {
        const QString journal = dir_.filePath(QStringLiteral("long.sqlite"));
        // 100 000 readings plus 300 records, 100 300 rows in all.
        const std::int64_t id = MakeJournal(journal, 100000, 300);
        QVERIFY(id > 0);
        ServerSync sync(journal);
        ServerConnection c = Connect();
        QVERIFY(c.ok());
        bool stopped = false;
        // The progress callback gets the rows sent so far. The first time it reports at least 40
        // 000, the server is stopped mid-pass; stopped keeps Stop from being called again.
        const SyncReport cut = sync.Pass(c.db, nullptr, [&](std::int64_t rows) {
            if (rows >= 40000 && !stopped) {
                stopped = true;
                server_.Stop();
            }
        });
        QVERIFY(stopped);
        QVERIFY(!cut.problem.isEmpty());
        // The cut pass sent at least 40 000 rows but fewer than all 100 300.
        QVERIFY(cut.rows >= 40000 && cut.rows < 100300);
        // A session cut short must not be marked whole in the journal.
        QCOMPARE(One(journal, "SELECT count(*) FROM session_sent WHERE whole = 1"), QStringLiteral("0"));
        QString why;
        QVERIFY2(server_.Start(&why), qPrintable(why));
        // The old connection died with the server, so a new one is made.
        c = Connect();
        QVERIFY2(c.ok(), qPrintable(c.why));
        const SyncReport rest = sync.Pass(c.db);
        QVERIFY2(rest.problem.isEmpty(), qPrintable(rest.problem));
        // The two passes together report exactly the total, so nothing was counted twice.
        QCOMPARE(cut.rows + rest.rows, std::int64_t{100300});
        const QString uuid = One(journal, "SELECT uuid FROM session");
        // The server's count, distinct n, maximum and sums must equal the journal's. The last
        // column compares the server's wbgt of reading 7 with the literal Infinity on the journal
        // side.
        QCOMPARE(
            Super(QStringLiteral("SELECT count(*), count(DISTINCT n), max(n), sum(tv), sum(rh), sum(tsh),"
                                 " (SELECT wbgt FROM zevadav.reading WHERE session = '%1' AND n = 7)"
                                 " FROM zevadav.reading WHERE session = '%1'")
                      .arg(uuid)),
            One(journal, "SELECT count(*), count(DISTINCT n), max(n), sum(tv), sum(rh), sum(tsh), 'Infinity'"
                         " FROM reading"));
        // SQLite's hex() gives upper case, hence lower(). The subquery orders by n so that
        // group_concat joins raw bytes in the order string_agg uses on the server.
        QCOMPARE(Super(QStringLiteral(
                           "SELECT count(*), sum(address), string_agg(encode(raw, 'hex'), '' ORDER BY n)"
                           " FROM zevadav.record WHERE session = '%1'")
                           .arg(uuid)),
                 One(journal, "SELECT count(*), sum(address), group_concat(lower(hex(raw)), '') FROM"
                              " (SELECT * FROM record ORDER BY n)"));
        // Output columns come back joined by '|'; the session's counts must be the full 100 000
        // and 300.
        QCOMPARE(Super(QStringLiteral("SELECT organisation, workplace, readings, records FROM zevadav.session"
                                      " WHERE uuid = '%1'")
                           .arg(uuid)),
                 QStringLiteral("ООО «Заказчик»|Цех 3|100000|300"));
        // Only after the full pass is the session marked whole.
        QCOMPARE(One(journal, "SELECT whole FROM session_sent"), QStringLiteral("1"));
        // A fact corrected later reaches the server; nothing is sent twice.
        Query(journal,
              "INSERT INTO fact_correction (session, n, fact, before, after, made) VALUES (1, 0, 'workplace',"
              " 'Цех 3', 'Цех 4', 1765100000)");
        // The session's workplace is changed to match the correction just recorded.
        Query(journal, "UPDATE session SET workplace = 'Цех 4'");
        const SyncReport again = sync.Pass(c.db);
        // No reading or record is sent again, yet the correction reaches the register and the
        // server's workplace follows it.
        QCOMPARE(again.rows, std::int64_t{0});
        QCOMPARE(Super(QStringLiteral("SELECT workplace, (SELECT count(*) FROM zevadav.fact_correction) FROM"
                                      " zevadav.session WHERE uuid = '%1'")
                           .arg(uuid)),
                 QStringLiteral("Цех 4|1"));
    }

    // Offline, a laptop issues from the block the server gave it; back online, the register is whole and
    // the block's use is reported. With the block used up it is told before the measurement.
    void offlineFromBlock() {
        // The first pass, while online, also hands the journal a block of numbers, stored in
        // number_block.
        const QString journal = dir_.filePath(QStringLiteral("offline.sqlite"));
        MakeJournal(journal, 5);
        ServerSync sync(journal);
        {
            ServerConnection c = Connect();
            QVERIFY(c.ok());
            QVERIFY(sync.Pass(c.db).problem.isEmpty());
        }
        // The block is looked up for the current year.
        const int year = QDate::currentDate().year();
        const auto block = Query(
            journal, QStringLiteral("SELECT id, first, last FROM number_block WHERE year = %1").arg(year));
        QCOMPARE(block.size(), 1);
        const int first = block[0][1].toInt(), last = block[0][2].toInt();
        // A block spans first..last inclusive, so it holds last − first + 1 numbers.
        QCOMPARE(last - first + 1, ServerSync::BlockSize);

        // From here on draws cannot reach the server and must come from the block.
        server_.Stop();
        ServerAccess access;
        access.settings = Settings();
        access.password = EngineerPassword;
        JournalProtocolNumbers local(journal);
        // The first number drawn finds the server gone and says so: the rest come from the block at once.
        LaboratoryNumbers numbers(
            local, journal, [&access] { return access; }, [&access] { access.knownDown = true; });
        QStringList issued;
        for (int k = 0; k < 3; ++k) {
            QString why;
            const auto n = numbers.Draw(year, &why);
            QVERIFY2(n, qPrintable(why));
            const auto ys = YearAndSequence(*n);
            // Each number drawn offline must fall inside the block.
            QVERIFY(ys && ys->second >= first && ys->second <= last);
            // Record then Complete, as the program issues a protocol; the sync later sends these
            // three.
            QCOMPARE(local.Record(Issue(*n, "документ " + n->toUtf8()), &why),
                     ProtocolNumbers::Claim::Recorded);
            QVERIFY(local.Complete(*n, *n + QStringLiteral(".pdf"), "документ " + n->toUtf8(), &why));
            issued << *n;
        }
        // The three numbers drawn are distinct.
        QCOMPARE(QSet<QString>(issued.begin(), issued.end()).size(), 3);
        // The down-callback ran, so LaboratoryNumbers noticed the server was gone.
        QVERIFY(access.knownDown);
        // Numbers are still left in the block, so no shortage is reported.
        QVERIFY(numbers.Shortage(QDate::currentDate()).isEmpty());
        // next just past last leaves no number in the block.
        Query(journal, "UPDATE number_block SET next = last + 1");
        QString why;
        // With the block used up, a draw is refused and the reason says so; Shortage reports the
        // same, before any measurement.
        QVERIFY(!numbers.Draw(year, &why));
        QVERIFY2(why.contains(QStringLiteral("исчерпан")), qPrintable(why));
        QVERIFY(numbers.Shortage(QDate::currentDate()).contains(QStringLiteral("исчерпан")));

        QVERIFY2(server_.Start(&why), qPrintable(why));
        ServerConnection c = Connect();
        QVERIFY(c.ok());
        // Back online, the pass sends the three protocols issued offline.
        const SyncReport back = sync.Pass(c.db);
        QVERIFY2(back.problem.isEmpty(), qPrintable(back.problem));
        QCOMPARE(back.protocolsSent, 3);
        // Each protocol arrives with its document and the engineer who connected.
        for (const QString& n : issued)
            QCOMPARE(
                Super(QStringLiteral("SELECT convert_from(document, 'UTF8'), engineer FROM zevadav.protocol"
                                     " WHERE number = '%1'")
                          .arg(n)),
                QStringLiteral("документ %1|ivanov").arg(n));
        // The server records that three numbers of this block were used.
        QCOMPARE(Super(QStringLiteral("SELECT array_length(used, 1) FROM zevadav.number_block WHERE id = %1")
                           .arg(block[0][0])),
                 QStringLiteral("3"));
        // Its numbers were taken for it alone, and a new block was given now that it was used up.
        QCOMPARE(Super(QStringLiteral("SELECT count(*) FROM zevadav.number_taken WHERE block = %1")
                           .arg(block[0][0])),
                 QString::number(ServerSync::BlockSize));
        // Once the block is used up, a new one brings the numbers in hand up to at least
        // KeepNumbers.
        QVERIFY(numbers.InHand(year) >= ServerSync::KeepNumbers);
    }

    // A workplace measured on one computer is in the register of another after its next pass, with its
    // points and its last protocol, under the customer the other computer knows by that name.
    void workplaceMeasuredElsewhere() {
        // Two journals stand for two computers.
        const QString first = dir_.filePath(QStringLiteral("measured-here.sqlite")),
                      second = dir_.filePath(QStringLiteral("measured-there.sqlite"));
        MakeJournal(first, 3);
        MakeJournal(second, 3);
        // The same workplace id is later expected on the second computer.
        const QString place = QStringLiteral("6f1c0c7e-3b8e-4a51-9a0e-0d2c4e5f6a71");
        // The first computer's customer, whose id the workplace below points to.
        Query(first, "INSERT INTO customer (id, name) VALUES ('0b1c0c7e-3b8e-4a51-9a0e-0d2c4e5f6a71', 'АО "
                     "«Литейный»')");
        Query(first,
              QStringLiteral("INSERT INTO workplace (id, customer, name, number, category) VALUES ('%1',"
                             " '0b1c0c7e-3b8e-4a51-9a0e-0d2c4e5f6a71', 'Участок плавки', '7', 'IIб')")
                  .arg(place));
        Query(first,
              QStringLiteral("INSERT INTO workplace_point (workplace, n, number, description, height) VALUES"
                             " ('%1', 0, '1', 'у печи', '1,5 м'), ('%1', 1, '2', 'у окна', '1,0 м')")
                  .arg(place));
        QString why;
        // A protocol issued on the first computer for that workplace, with its class, becomes the
        // workplace's last protocol.
        JournalProtocolNumbers issuedHere(first);
        ProtocolIssue p = Issue(QStringLiteral("2026-501"), "документ");
        p.workplaceId = place;
        p.workClass = QStringLiteral("3.1");
        QCOMPARE(issuedHere.Record(p, &why), ProtocolNumbers::Claim::Recorded);
        QVERIFY(issuedHere.Complete(p.number, p.file, p.document, &why));
        // The other computer has a customer of that name of its own.
        Query(second, "INSERT INTO customer (id, name) VALUES ('9a1c0c7e-3b8e-4a51-9a0e-0d2c4e5f6a71', 'АО "
                      "«Литейный»')");
        ServerConnection c = Connect();
        QVERIFY(c.ok());
        // The first pass sends the workplace, its points and the protocol; the second computer's
        // pass then receives them.
        QVERIFY(ServerSync(first).Pass(c.db).problem.isEmpty());
        QVERIFY(ServerSync(second).Pass(c.db).problem.isEmpty());

        const auto listed = JournalWorkplaces(second).Workplaces(&why);
        QVERIFY2(listed && listed->size() == 1, qPrintable(why));
        const RegisteredWorkplace& w = listed->front();
        QCOMPARE(w.id, place);
        // The workplace is filed under the second computer's own customer of the same name, not
        // under the first computer's customer id.
        QCOMPARE(w.customerId, QStringLiteral("9a1c0c7e-3b8e-4a51-9a0e-0d2c4e5f6a71"));
        QCOMPARE(w.name + '|' + w.number + '|' + w.lastProtocol + '|' + w.lastClass,
                 QStringLiteral("Участок плавки|7|2026-501|3.1"));
        QCOMPARE(w.points.size(), std::size_t{2});
        QCOMPARE(w.points[1].description, QStringLiteral("у окна"));
        ServerAccess access;
        JournalProtocolNumbers local(second);
        // The second journal's list of issued protocols ends with the one issued on the first
        // computer.
        const auto all = LaboratoryNumbers(local, second, [access] { return access; }).Issued(&why);
        QVERIFY(all && !all->empty());
        QCOMPARE(all->back().number + '|' + all->back().workplaceId + '|' + all->back().engineer,
                 QStringLiteral("2026-501|%1|ivanov").arg(place));
        // Nothing of it goes back: the second pass of the second computer sends no register rows.
        QCOMPARE(One(second, "SELECT count(*) FROM workplace WHERE sent IS NULL"), QStringLiteral("0"));
    }

    // A session the server refuses (here: records no longer accepted) waits, told; the sessions after it and
    // the protocols go all the same.
    void refusedSessionHoldsNoOther() {
        const QString journal = dir_.filePath(QStringLiteral("refused.sqlite"));
        // Session 1 has 2 readings and 3 records.
        MakeJournal(journal, 2, 3); // session 1: with records
        // Session 2 has no records and one reading.
        Query(journal, "INSERT INTO session (started, ended, clean) VALUES (1765000000, 1765000100, 1)");
        Query(journal, "INSERT INTO reading (session, n, t, tv) VALUES (2, 0, 1765000000, 215)");
        QString why;
        JournalProtocolNumbers local(journal);
        // A completed protocol, waiting to be sent.
        QCOMPARE(local.Record(Issue(QStringLiteral("2026-777"), "текст"), &why),
                 ProtocolNumbers::Claim::Recorded);
        QVERIFY(local.Complete(QStringLiteral("2026-777"), QStringLiteral("p.pdf"), "текст", &why));
        // Without INSERT on record, session 1's records are refused. Super returns an empty string
        // when the statement succeeds and prints nothing.
        QVERIFY(Super("REVOKE INSERT ON zevadav.record FROM zevadav_engineer").isEmpty());
        ServerConnection c = Connect();
        const SyncReport r = ServerSync(journal).Pass(c.db);
        // The grant is restored at once, before any check can fail, so later slots are not left
        // without the privilege.
        QVERIFY(Super("GRANT INSERT ON zevadav.record TO zevadav_engineer").isEmpty());
        // The reported problem names the record table.
        QVERIFY2(r.problem.contains(QStringLiteral("record")), qPrintable(r.problem));
        QCOMPARE(r.protocolsSent, 1);
        // Only session 2 is marked as sent, and whole; session 1 waits.
        QCOMPARE(One(journal, "SELECT group_concat(session || ':' || whole) FROM session_sent"),
                 QStringLiteral("2:1"));
        QCOMPARE(ServerSync(journal).Pass(c.db).rows, std::int64_t{3}); // allowed again: the records go
    }

    // An engineer only adds and reads; the head also corrects the register; nobody deletes a session.
    void roles_data() {
        // role picks the account to connect as, statement is run as it, and allowed is whether it
        // must succeed.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("engineer deletes readings") << "engineer"
                                                   << "DELETE FROM zevadav.reading" << false;
        QTest::newRow("engineer deletes a session") << "engineer"
                                                    << "DELETE FROM zevadav.session" << false;
        QTest::newRow("engineer changes a document")
            << "engineer"
            << "UPDATE zevadav.protocol SET document = NULL" << false;
        QTest::newRow("engineer moves the counter") << "engineer"
                                                    << "UPDATE zevadav.number_counter SET last = 0" << false;
        QTest::newRow("engineer renames a customer") << "engineer"
                                                     << "UPDATE zevadav.customer SET name = 'x'" << false;
        // "SET name = name" changes nothing but still needs UPDATE privilege on the table.
        QTest::newRow("head renames a customer") << "head"
                                                 << "UPDATE zevadav.customer SET name = name" << true;
        QTest::newRow("head deletes readings") << "head"
                                               << "DELETE FROM zevadav.reading" << false;
        QTest::newRow("engineer reads protocols") << "engineer"
                                                  << "SELECT count(*) FROM zevadav.protocol" << true;
    }
    void roles() {
        QFETCH(QString, role);
        QFETCH(QString, statement);
        QFETCH(bool, allowed);
        ServerSettings s = Settings();
        // Each role connects with its own account and password.
        s.user = role == QLatin1String("head") ? Head : Engineer;
        ServerConnection c =
            ConnectServer(s, role == QLatin1String("head") ? HeadPassword : EngineerPassword);
        QVERIFY2(c.ok(), qPrintable(c.why));
        // A refused statement must fail for lack of privilege, not for any other error.
        const Pq::Result r = c.db.Exec(statement.toUtf8().constData());
        QCOMPARE(r.Ok(), allowed);
        if (!allowed)
            QCOMPARE(r.State(), QByteArray("42501")); // insufficient privilege
    }
};

// Unlike the other main, the application object is made first; with DrawVariable set, the program
// only draws numbers and prints them.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const QByteArray spec = qgetenv(DrawVariable); !spec.isEmpty())
        return DrawNumbers(QString::fromUtf8(spec));
    TestServerRegister test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_serverregister.moc"
