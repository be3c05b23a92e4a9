// The command line on the laboratory's register (--server), in-process, against a PostgreSQL server of the
// test's own: the protocols another computer sent listed with who sent them, one written again word for
// word from the register's copy of its document, and every connection refused with its words and code 8.
#include "cli/commands.h"
#include "clijournals.h"
#include "clirun.h"
#include "journal/protocolregister.h"
#include "journalquery.h"
#include "labregister.h"
#include "readback.h"
#include "server/serversync.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// One PostgreSQL server is started per test case. journal_, original_ and number_ are set once in
// initTestCase and read by every test function after it.
class TestCliServer : public QObject {
    Q_OBJECT
    PgTestServer server_;
    QTemporaryDir dir_;
    QString journal_, original_, number_;

    QString file(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("no pdftotext to read the protocols back (poppler-utils)");
        QString why;
        // Starts the register with the build's SERVER_SETUP definition and stops the test case
        // with the reason if the start fails.
        QVERIFY2(StartRegister(server_, QStringLiteral(SERVER_SETUP), &why), qPrintable(why));
        SaveProgramServer(RegisterSettings(server_));
        // Called by hand because Qt runs init only before each test function, not before
        // initTestCase, and the Cli run below needs the password in the environment.
        init();
        // A protocol issued on the measuring computer (its number drawn from the server) and sent with its
        // session.
        journal_ = file("measured.sqlite");
        original_ = file("Протокол.pdf");
        WriteCliSession(journal_, CompleteFacts(), 5, 4);
        const Ran issued = Cli({"--journal", journal_, "report", "1", "-o", original_, "--force"});
        QCOMPARE(issued.code, int(Exit::Ok));
        // The issued number is the second tab-separated field of the first output line.
        number_ = issued.lines().first().section('\t', 1);
        QString drawn; // from the server, not the next after the journal's last
        // Reads the number the server recorded as taken with no block, formatted as year, a hyphen
        // and the sequence padded to three digits. It must equal the issued number, which shows
        // the number was drawn from the server.
        QVERIFY(server_.Psql(QStringLiteral("zevadav"),
                             QStringLiteral("SELECT year || '-' || lpad(sequence::text, 3, '0') FROM"
                                            " zevadav.number_taken WHERE block IS NULL"),
                             &drawn, &why));
        QCOMPARE(drawn, number_);
        ServerConnection c = ConnectServer(RegisterSettings(server_), RegisterPassword);
        QVERIFY2(c.ok(), qPrintable(c.why));
        // A single sync pass over the journal must report no problem and exactly one protocol
        // sent.
        const SyncReport sent = ServerSync(journal_).Pass(c.db);
        QVERIFY2(sent.problem.isEmpty(), qPrintable(sent.problem));
        QCOMPARE(sent.protocolsSent, 1);
    }
    // Every test function starts with the register's password in the program's own variable and
    // PGPASSWORD unset, undoing what refused and passwordAndOverrides change.
    void init() {
        qputenv("ZEVADAV_SERVER_PASSWORD", RegisterPassword.toUtf8());
        qunsetenv("PGPASSWORD");
    }

    // The laboratory's protocols: number, date, workplace, class, engineer and computer.
    void protocols_data() {
        QTest::addColumn<bool>("json");
        QTest::newRow("text") << false;
        QTest::newRow("json") << true;
    }
    void protocols() {
        QFETCH(bool, json);
        const Ran r =
            Cli(json ? QStringList{"--server", "protocols", "--json"} : QStringList{"--server", "protocols"});
        QVERIFY2(r.code == int(Exit::Ok), qPrintable(r.err));
        const auto issued = JournalProtocolNumbers(journal_).Find(number_, nullptr);
        QVERIFY(issued && !issued->workClass.isEmpty());
        // Expected from the journal's own record of the protocol; the computer is this host's
        // name, because the protocol was issued and sent from here.
        const QStringList expected{number_,           IsoText(issued->issued), issued->workplace,
                                   issued->workClass, RegisterEngineer,        QSysInfo::machineHostName()};
        if (!json) {
            QCOMPARE(r.lines(), (QStringList{"Номер\tВыдан\tМесто измерений\tКласс\tИнженер\tКомпьютер",
                                             expected.join('\t')}));
            return;
        }
        const QJsonArray all = QJsonDocument::fromJson(r.out).array();
        QCOMPARE(all.size(), 1);
        const QJsonObject o = all.first().toObject();
        QStringList got;
        // The keys are read in the order of the text columns, so one expected list serves both
        // formats.
        for (const char* key : {"number", "issued_at", "workplace", "class", "engineer", "laptop"})
            got << o.value(QLatin1String(key)).toString();
        QCOMPARE(got, expected);
        QCOMPARE(o.value("session").toString(), One(journal_, "SELECT uuid FROM session"));
    }

    // The register's copy of the document is the journal's, byte for byte, and reprints as the original.
    void reprintFromServer() {
        QString hex, why;
        // PostgreSQL's encode gives lowercase hex while SQLite's hex gives uppercase, hence
        // lower() on the journal's side; trimmed() drops the line break psql leaves.
        QVERIFY(server_.Psql(QStringLiteral("zevadav"),
                             "SELECT encode(document, 'hex') FROM zevadav.protocol", &hex, &why));
        QCOMPARE(hex.trimmed(), One(journal_, "SELECT lower(hex(document)) FROM protocol"));
        const QString copy = file("с сервера.pdf");
        const Ran r = Cli({"--server", "reprint", number_, "-o", copy});
        QVERIFY2(r.code == int(Exit::Ok), qPrintable(r.err));
        QCOMPARE(r.lines().first(), "Протокол\t" + number_);
        QCOMPARE(PdfText(copy), PdfText(original_));
        // The reprint writes its editable copy beside the output PDF, under the same name with
        // .odt.
        QCOMPARE(OdtText(file("с сервера.odt")), OdtText(file("Протокол.odt")));
    }

    // Every way the register is not reached or has nothing: the reason on standard error and the code.
    void refused_data() {
        QTest::addColumn<QStringList>("arguments");
        // "-" unsets the variable, an empty value keeps init's correct password, and any other
        // value replaces it.
        QTest::addColumn<QString>("password"); // "-": none in the environment (nor in ~/.pgpass)
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");
        // Used only by the last row, where an "x" prefix turns the server's real port into
        // something that is not a number.
        const QString port = QString::number(server_.Port());
        QTest::newRow("wrong password") << QStringList{"--server", "protocols"} << "не тот"
                                        << int(Exit::NoServer) << "не принял пользователя ivanov";
        QTest::newRow("no password") << QStringList{"--server", "protocols"} << "-" << int(Exit::NoServer)
                                     << "не принял пользователя ivanov";
        QTest::newRow("nobody listens") << QStringList{"--server", "--port", "1", "protocols"} << QString()
                                        << int(Exit::NoServer) << "127.0.0.1:1 недоступен";
        QTest::newRow("another authority")
            << QStringList{"--server", "--ca", server_.OtherCaFile(), "protocols"} << QString()
            << int(Exit::NoServer) << "не подтверждён";
        QTest::newRow("no such database")
            << QStringList{"--server", "--database", "other", "reprint", "1", "-o", "x.pdf"} << QString()
            << int(Exit::NoServer) << "нет базы other";
        QTest::newRow("no such protocol")
            << QStringList{"--server", "reprint", "1999-999", "-o", "x.pdf"} << QString()
            << int(Exit::NotFound) << "протокола № 1999-999 в реестре лаборатории нет";
        QTest::newRow("host without --server") << QStringList{"--host", "h", "protocols"} << QString()
                                               << int(Exit::Usage) << "только вместе с --server";
        QTest::newRow("--server of the journal's command")
            << QStringList{"--server", "sessions"} << QString() << int(Exit::Usage)
            << "не принимает параметр --server";
        QTest::newRow("port no number") << QStringList{"--server", "--port", "x" + port, "protocols"}
                                        << QString() << int(Exit::Usage) << "порт сервера";
    }
    void refused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, password);
        QFETCH(int, code);
        QFETCH(QString, told);
        if (password == QLatin1String("-"))
            qunsetenv("ZEVADAV_SERVER_PASSWORD");
        else if (!password.isEmpty())
            qputenv("ZEVADAV_SERVER_PASSWORD", password.toUtf8());
        // Points PGPASSFILE at a file that is never created, so no password file supplies one in
        // the "-" row; it is unset right after the run.
        qputenv("PGPASSFILE", file("no-pgpass").toUtf8());
        const Ran r = Cli(arguments);
        qunsetenv("PGPASSFILE");
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(told), qPrintable(r.err));
        // No refusal prints anything on standard output.
        QVERIFY(r.out.isEmpty());
    }

    // The password from PGPASSWORD where the program's own variable is not set, and the settings' port
    // overridden for one run.
    void passwordAndOverrides_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("wrongPortSet");
        QTest::newRow("ZEVADAV_SERVER_PASSWORD") << "ZEVADAV_SERVER_PASSWORD" << false;
        QTest::newRow("PGPASSWORD") << "PGPASSWORD" << false;
        QTest::newRow("--port over the settings") << "ZEVADAV_SERVER_PASSWORD" << true;
    }
    void passwordAndOverrides() {
        QFETCH(QString, variable);
        QFETCH(bool, wrongPortSet);
        // Unsetting the program's variable first leaves the row's variable as the only place the
        // password can come from.
        qunsetenv("ZEVADAV_SERVER_PASSWORD");
        qputenv(variable.toLatin1().constData(), RegisterPassword.toUtf8());
        ServerSettings s = RegisterSettings(server_);
        // With port 1 saved in the settings, the run can succeed only if --port overrides it.
        if (wrongPortSet)
            s.port = 1;
        SaveProgramServer(s);
        const Ran r =
            Cli(wrongPortSet ? QStringList{"--server", "--port", QString::number(server_.Port()), "protocols"}
                             : QStringList{"--server", "protocols"});
        // The settings are restored before the checks, so a failing check does not leave port 1 in
        // place for later tests.
        SaveProgramServer(RegisterSettings(server_));
        QVERIFY2(r.code == int(Exit::Ok), qPrintable(r.err));
        // The header line and the one protocol sent in initTestCase.
        QCOMPARE(r.lines().size(), 2);
        QVERIFY(r.lines().at(1).startsWith(number_ + '\t'));
    }
};

QTEST_MAIN(TestCliServer)
#include "tst_cliserver.moc"
