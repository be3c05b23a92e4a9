// The built zevadav-journal as a script runs it: its exit codes, standard output and error; and beside a
// program that keeps writing the same journal, which it must never hold: readings read while the writer
// commits, protocols numbered by the same register when two are issued at once, without a display.
#include "clijournals.h"
#include "documents/protocoldetails.h"
#include "journal/protocolregister.h"
#include "readback.h"
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace {
const QString Program = QStringLiteral(ZEVADAV_JOURNAL_PATH);

struct Ran {
    int code = -1;
    QByteArray out;
    QString err;
};

// Where the program's settings are: the test's own folder, never the user's.
QString ConfigHome;

// The program started without a platform or a display of its own: it must find its way to the fonts.
QProcessEnvironment Bare() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome);
    return env;
}

// Runs the program to its end; meanwhile, tick() is called every few milliseconds.
Ran RunWhile(const QStringList& arguments, const std::function<void()>& tick = {}) {
    QProcess p;
    p.setProcessEnvironment(Bare());
    p.start(Program, arguments);
    QElapsedTimer clock;
    clock.start();
    while (!p.waitForFinished(tick ? 3 : 1000) && clock.elapsed() < 120000)
        if (tick)
            tick();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

QString Cell(const QString& path, const char* sql) {
    Sql::Connection db;
    db.open(path, Sql::Connection::Mode::ReadOnly);
    return db.text(sql).value_or(QString());
}
} // namespace

class TestCliE2e : public QObject {
    Q_OBJECT
    std::optional<QTemporaryDir> dir;
    QString path;

private slots:
    void init() {
        dir.emplace();
        path = dir->filePath("journal.sqlite");
        ConfigHome = dir->filePath("config");
    }

    void exitCodesOfTheProgram_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<int>("code");
        QTest::newRow("help") << QStringList{"--help"} << false << 0;
        QTest::newRow("usage") << QStringList{"readings"} << true << 2;
        QTest::newRow("no journal") << QStringList{"sessions"} << false << 3;
        QTest::newRow("no such session") << QStringList{"readings", "5", "--csv"} << true << 4;
        QTest::newRow("a protocol's folder that is not there")
            << QStringList{"report", "1", "-o", "x/p.pdf", "--force"} << true << 6;
    }
    void exitCodesOfTheProgram() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, journal);
        QFETCH(int, code);
        if (journal) {
            SessionFacts facts; // no customer: a check finds it
            facts.settleMinutes = 0;
            WriteCliSession(path, facts, 2, 0);
        }
        for (QString& a : arguments)
            if (a.endsWith(".pdf"))
                a = dir->filePath(a);
        const Ran r = RunWhile(QStringList{"--journal", path} + arguments);
        QCOMPARE(r.code, code);
        if (code == 0) {
            QVERIFY(r.out.contains("Коды завершения"));
            return;
        }
        QVERIFY2(r.out.isEmpty(), r.out.constData());
        // Its own words (Qt may say something of the system before them).
        QVERIFY2(r.err.startsWith("zevadav-journal: ") || r.err.contains("\nzevadav-journal: "),
                 qPrintable(r.err));
    }

    // Beside the program that measures, which commits a reading every few milliseconds into the same journal:
    // the sessions listed, a long session and the growing one read (each one moment of the file, without a
    // gap, the writer's commits going on meanwhile), two protocols of the growing session issued at once (two
    // numbers, both in the register) and each written again word for word; no display was needed, and the
    // writer was never held (it would say so) nor lost a reading.
    void besideTheProgramThatWrites() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("no pdftotext to read the protocols back (poppler-utils)");
        WriteCliSession(path, CompleteFacts(), 2, 100);
        QVERIFY(AppendReadings(path, 1, 120000 - 6)); // 120 100 rows to read
        { // the meter's errors, as the windows keep them for its serial number
            QSettings settings(ConfigHome + "/zevadav/zevadav.conf", QSettings::IniFormat);
            InstrumentSpec meter;
            meter.channels = {{{"10–98 %", "±3 %"}, {"−20–60 °С", "±0,2 °С"}, {"10–60 °С", "±0,5 °С"}}};
            meter.save(settings, CompleteFacts().serialNumber);
        }
        MeasurementRun run;
        run.SetFacts(CompleteFacts());
        Journal writer(path, CliStarted.addDays(1));
        QSignalSpy held(&writer, &Journal::Held), failed(&writer, &Journal::Failed);
        writer.Follow(run);
        run.SetPoint(PointA);
        int added = 0;
        const auto addReading = [&] { run.AddReading(CliReading(added++, true)); };
        for (int i = 0; i < 50; ++i)
            addReading();
        QVERIFY(writer.WaitWritten(10000));
        const auto committed = [&] {
            return Cell(path, "SELECT count(*) FROM reading WHERE session = 2").toInt();
        };

        const Ran sessions = RunWhile({"--journal", path, "sessions"}, addReading);
        QCOMPARE(sessions.code, 0);
        QVERIFY2(sessions.out.contains("\n2\t2026-12-14T09:00:00\tидёт\t"), sessions.out.constData());
        const int before = committed();
        const Ran long_ = RunWhile({"--journal", path, "readings", "1", "--csv"}, addReading);
        QCOMPARE(long_.code, 0);
        QCOMPARE(long_.out.count('\n'), 1 + 120000 + 100);
        QVERIFY2(committed() > before, "no reading was committed while the long session was read");
        const Ran growing = RunWhile({"--journal", path, "readings", "2"}, addReading);
        QCOMPARE(growing.code, 0);
        const QList<QByteArray> lines = growing.out.trimmed().split('\n');
        QVERIFY(lines.size() > 50);
        for (qsizetype i = 1; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith("reading," + QByteArray::number(i) + ","), lines[i].constData());

        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessEnvironment(Bare());
            p->start(Program,
                     {"--journal", path, "report", "2", "-o", dir->filePath(p == &a ? "a.pdf" : "b.pdf")});
        }
        QElapsedTimer clock;
        clock.start();
        while ((a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) &&
               clock.elapsed() < 120000) {
            a.waitForFinished(3); // each its own: a process is seen to end only when it is waited for
            b.waitForFinished(1);
            addReading();
        }
        QStringList numbers;
        std::map<QString, QString> files; // each number's protocol
        for (QProcess* p : {&a, &b}) {
            QCOMPARE(p->exitCode(), 0);
            const QStringList out = QString::fromUtf8(p->readAllStandardOutput()).split('\n');
            QVERIFY2(out.first().startsWith("Протокол\t") && out.size() > 2, qPrintable(out.join('|')));
            numbers << out.first().mid(9);
            files[numbers.last()] = dir->filePath(p == &a ? "a.pdf" : "b.pdf");
        }
        QStringList registered;
        for (const ProtocolIssue& p :
             JournalProtocolNumbers(path).Issued(nullptr).value_or(std::vector<ProtocolIssue>{}))
            registered << p.number;
        std::sort(numbers.begin(), numbers.end());
        std::sort(registered.begin(), registered.end());
        QCOMPARE(registered, numbers);
        QVERIFY2(numbers[0] != numbers[1], qPrintable(numbers.join(' ')));
        for (const QString& number : numbers) {
            const QString copy = dir->filePath("copy " + number + ".pdf");
            QCOMPARE(RunWhile({"--journal", path, "reprint", number, "-o", copy}, addReading).code, 0);
            QCOMPARE(PdfText(copy), PdfText(files[number]));
        }
        QVERIFY(writer.WaitWritten(10000));
        QCoreApplication::processEvents();
        QCOMPARE(committed(), added);
        QCOMPARE(held.size() + failed.size(), 0);
        QVERIFY(writer.Finish(CliStarted.addDays(1).addSecs(600)));
    }
};

QTEST_MAIN(TestCliE2e)
#include "tst_cli_e2e.moc"
