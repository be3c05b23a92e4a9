// The command line's commands run in-process on journals the program's own writer made: the exit codes a
// script relies on, every reading and record as the journal window reads them back, the assessment as the
// window gives it, the sessions and one session's details, the journal's check, and an output that fails.
#include "cli/commands.h"
#include "clijournals.h"
#include "clirun.h"
#include "journal/journalschema.h"
#include "journal/protocolregister.h"
#include "journal/sqlite.h"
#include "judgement/assessment.h"
#include "norms/norms.h"
#include "norms/verdicttext.h"
#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {
QJsonValue Json(const Ran& r) {
    const QJsonDocument d = QJsonDocument::fromJson(r.out);
    return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
}
QString Exec(const QString& path, const char* sql) {
    Sql::Connection db;
    if (!db.open(path, Sql::Connection::Mode::ReadWrite).ok())
        return QStringLiteral("(not opened)");
    const Sql::Result r = db.exec(sql);
    return r.ok() ? QString() : r.message;
}
} // namespace

class TestCli : public QObject {
    Q_OBJECT
    std::optional<QTemporaryDir> dir;
    QString path;

private slots:
    void init() {
        dir.emplace();
        path = dir->filePath("journal.sqlite");
    }

    // What a script can rely on: the exit code, a message on standard error, and nothing on standard output.
    void exitCodes_data() {
        QTest::addColumn<QString>("journal"); // none, made, garbage
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");
        const auto row = [](const char* name, const char* journal, QStringList a, int code,
                            const char* told) {
            QTest::newRow(name) << journal << a << code << QString::fromUtf8(told);
        };
        row("no command", "made", {}, Exit::Usage, "не указана команда");
        row("unknown command", "made", {"list"}, Exit::Usage, "неизвестная команда: list");
        row("session not a number", "made", {"show", "x"}, Exit::Usage, "«x»");
        row("a word too many", "made", {"sessions", "5"}, Exit::Usage, "лишний аргумент: 5");
        row("unknown option", "made", {"sessions", "--xml"}, Exit::Usage, "неизвестный параметр: --xml");
        row("an option the command does not take", "made", {"readings", "1", "--json"}, Exit::Usage,
            "--json");
        row("report without its file", "made", {"report", "1"}, Exit::Usage, "-o ФАЙЛ.pdf");
        row("a protocol file that is no PDF", "made", {"report", "1", "-o", "p.odt"}, Exit::Usage, ".pdf");
        row("no journal: sessions", "none", {"sessions"}, Exit::NoJournal, "журнала нет");
        row("no journal: readings", "none", {"readings", "1"}, Exit::NoJournal, "журнала нет");
        row("not a journal", "garbage", {"sessions"}, Exit::NoJournal, "не прочитан");
        row("no such session: show", "made", {"show", "9"}, Exit::NotFound, "сеанса 9 в журнале нет");
        row("no such session: readings", "made", {"readings", "9", "--csv"}, Exit::NotFound, "сеанса 9");
        row("no such session: report", "made", {"report", "9", "-o", "p.pdf"}, Exit::NotFound, "сеанса 9");
        row("no such protocol", "made", {"reprint", "2026-999", "-o", "p.pdf"}, Exit::NotFound, "№ 2026-999");
    }
    void exitCodes() {
        QFETCH(QString, journal);
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, told);
        if (journal == "made")
            WriteCliSession(path, CompleteFacts(), 2, 2);
        if (journal == "garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        for (QString& a : arguments)
            if (a.endsWith(".pdf") || a.endsWith(".odt"))
                a = dir->filePath(a);
        const Ran r = Cli(QStringList{"--journal", path} + arguments);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(told), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), r.out.constData());
        QVERIFY(!QFile::exists(dir->filePath("p.pdf")));
    }

    // Every reading and record in the order the journal window reads them back (JournalReader::Load): the
    // same time, the point as credited after the spans (the last one given wins), whether a span moved it
    // from its own point (the journal's view says where it was taken), and the same values.
    void readingsAreTheRowsTheWindowReads_data() {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<int>("count"); // readings a point
        QTest::addColumn<int>("records");
        QTest::newRow("readings at three points, records credited by overlapping spans")
            << "spans" << 40 << 12;
        QTest::newRow("readings only") << "spans" << 3 << 0;
        QTest::newRow("a session cut short") << "cut short" << 5 << 4;
        QTest::newRow("a journal of the first version: no points") << "version 1" << 0 << 0;
    }
    void readingsAreTheRowsTheWindowReads() {
        QFETCH(QString, journal);
        QFETCH(int, count);
        QFETCH(int, records);
        if (journal == "version 1") {
            Sql::Connection old;
            QVERIFY(old.open(path, Sql::Connection::Mode::ReadWriteCreate).ok());
            QVERIFY(JournalSchema::Migrate(old, 0, 1).ok());
            QVERIFY(old.exec("INSERT INTO session (id, started, ended, clean) VALUES (1, 0, 60, 1);"
                             "INSERT INTO reading (session, n, t, rh, tv) VALUES (1, 0, 30, 452, -5), (1, 1, "
                             "33, NULL, 1e400);"
                             "INSERT INTO record (session, n, download, address, minute, hour, year, month, "
                             "day, raw, thc)"
                             " VALUES (1, 0, 0, 16, 5, 9, 17, 4, 7, x'00', 253)")
                        .ok());
        } else {
            WriteCliSession(path, CompleteFacts(), count, records, journal == "cut short");
        }
        MeasurementRun run;
        QVERIFY(JournalReader(path).Load(1, run).ok());
        const Ran r = Cli({"--journal", path, "readings", "1", "--csv"});
        QCOMPARE(r.code, int(Exit::Ok));
        QStringList lines = QString::fromUtf8(r.out).split('\n');
        QCOMPARE(lines.takeLast(), QString()); // every line ends
        QCOMPARE(lines.takeFirst(),
                 QStringLiteral("kind,number,taken_at,point,point_description,height,corrected,"
                                "rh,t_air,t_globe,t_wet,t_dew,t_rad,w,thc,wbgt"));
        const std::size_t live = run.live().size();
        QCOMPARE(std::size_t(lines.size()), live + run.logger().size());
        QVERIFY(lines.size() >= 3);
        // Where each was taken, as the journal's views say (none in a file of the first version).
        QStringList taken;
        Sql::Connection db;
        QVERIFY(db.open(path, Sql::Connection::Mode::ReadOnly).ok());
        if (journal != "version 1")
            for (const char* view : {"readings", "records"}) {
                auto s = db.prepare(
                    QStringLiteral("SELECT coalesce(point, '') || '|' || coalesce(point_description, '')"
                                   " || '|' || coalesce(height, '') FROM %1 WHERE session = 1")
                        .arg(view)
                        .toUtf8()
                        .constData());
                while (s.step().code == 100)
                    taken << s.text(0);
            }
        int moved = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const bool reading = std::size_t(i) < live;
            const HeldRow& row = reading ? run.live().row(i) : run.logger().row(std::size_t(i) - live);
            const QStringList f = CsvSplit(lines[i]);
            QCOMPARE(f.size(), 16);
            QCOMPARE(f[0], reading ? QStringLiteral("reading") : QStringLiteral("record"));
            QCOMPARE(f[1].toLongLong(), (reading ? i : i - qsizetype(live)) + 1);
            QCOMPARE(f[2], row.at.toDateTime().toString(Qt::ISODate));
            const MeasurementPoint& p = run.points().at(row.point);
            QCOMPARE(f.mid(3, 3), (QStringList{p.number, p.description, p.height}));
            const QString own = taken.isEmpty() ? "||" : taken[i];
            QCOMPARE(f[6], own == p.number + '|' + p.description + '|' + p.height ? QStringLiteral("0")
                                                                                  : QStringLiteral("1"));
            moved += f[6] == "1";
            for (int c = 0; c < HeldRow::Count; ++c) {
                const float held = row.held[JournalSchema::ValueOrder[c]];
                const QString& v = f[7 + c];
                if (std::isnan(held)) {
                    QVERIFY2(v.isEmpty(), qPrintable(lines[i]));
                    continue;
                }
                bool number = false;
                QCOMPARE(static_cast<float>(v.toDouble(&number)), held);
                QVERIFY2(number && (std::isinf(held) || v.contains('.')), qPrintable(lines[i]));
            }
        }
        // The spans moved one reading from B to A and every record of the first half (to C, a quarter on to
        // B).
        QCOMPARE(moved, journal == "version 1" ? 0 : 1 + (records > 0 ? records / 2 + 1 : 0));
    }

    // The assessment of a session by its own facts, as Assess gives the window it: every point's figures and
    // verdicts, the class and the time of stay, and the workplace's, whichever facts the session has.
    void assessIsTheWindowsVerdict_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("cold");
        QTest::addColumn<bool>("records");
        QTest::addColumn<int>("rangeTo"); // seconds of the day; 0: every value
        QTest::newRow("readings, IIа, warm period") << 2 << false << false << 0;
        QTest::newRow("readings, Iа, cold period") << 0 << true << false << 0;
        QTest::newRow("records, III") << 4 << false << true << 0;
        QTest::newRow("readings of the first half minute") << 1 << false << false << 9 * 3600 + 30;
        QTest::newRow("a part of the day without values") << 1 << false << false << 3600;
    }
    void assessIsTheWindowsVerdict() {
        QFETCH(int, category);
        QFETCH(bool, cold);
        QFETCH(bool, records);
        QFETCH(int, rangeTo);
        SessionFacts facts = CompleteFacts();
        facts.category = std::size_t(category);
        facts.period = cold ? Period::Cold : Period::Warm;
        facts.data = records ? DataKind::Logger : DataKind::Live;
        if (rangeTo)
            facts.range = TimeOfDayRange{0, rangeTo};
        WriteCliSession(path, facts, 20, 8);
        MeasurementRun run;
        QVERIFY(JournalReader(path).Load(1, run).ok());
        const Assessment a = Assess(run, LoadNorms(), LaboratoryMethod(run.facts()));
        const Ran r = Cli({"--journal", path, "assess", "1", "--json"});
        QCOMPARE(r.code, int(Exit::Ok));
        const QJsonObject j = Json(r).toObject();
        QCOMPARE(j["category"].toString(), CategoryKeys()[std::size_t(category)]);
        QCOMPARE(j["counted"].toInteger(), qint64(a.figures.counted()));
        QCOMPARE(j["excluded"].toInteger(), qint64(a.figures.excluded));
        const QJsonArray points = j["points"].toArray();
        QCOMPARE(std::size_t(points.size()), a.points.size());
        QCOMPARE(points.isEmpty(), rangeTo == 3600);
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QJsonObject p = points[i].toObject();
            const PointAssessment& pa = a.points[std::size_t(i)];
            const ThcPointFigures& pf = a.figures.points[std::size_t(i)];
            QCOMPARE(p["point"]["text"].toString(), run.points().at(pf.point).text());
            QCOMPARE(p["count"].toInteger(), qint64(pf.count));
            QCOMPARE(p["thc"]["mean"].toDouble(), pf.meanTenths / 10.0);
            QCOMPARE(p["class"].toString(),
                     pa.workClass == WorkClass::None ? QString() : WorkClassText(pa.workClass));
            QCOMPARE(p["stay"].toString(), pa.stay ? StayText(*pa.stay) : QString());
            const QJsonArray verdicts = p["parameters"].toArray();
            QCOMPARE(std::size_t(verdicts.size()), pa.verdicts.size());
            for (qsizetype k = 0; k < verdicts.size(); ++k) {
                const ParameterVerdict& v = pa.verdicts[std::size_t(k)];
                QCOMPARE(verdicts[k]["text"].toString(), VerdictText(v));
                QCOMPARE(verdicts[k]["value"].isNull(), !v.value);
                if (v.value)
                    QCOMPARE(verdicts[k]["value"].toDouble(),
                             *v.value / (v.parameter == Parameter::AirSpeed ? 100.0 : 10.0));
            }
        }
        const QJsonObject w = j["workplace"].toObject();
        QCOMPARE(w["class"].toString(),
                 a.workplace.workClass == WorkClass::None ? QString() : WorkClassText(a.workplace.workClass));
        if (a.workplace.workClass != WorkClass::None)
            QCOMPARE(w["class_point"]["text"].toString(), run.points().at(a.workplace.classPoint).text());
        // The text says the same verdicts.
        const Ran text = Cli({"--journal", path, "assess", "1"});
        QCOMPARE(text.code, int(Exit::Ok));
        if (a.workplace.workClass != WorkClass::None)
            QVERIFY(QString::fromUtf8(text.out).contains(": " + WorkClassText(a.workplace.workClass)));
    }

    // The sessions newest first, each with how it ended (at a time, cut short, still being written); and one
    // of them with all the journal keeps beside its values: its facts as corrected, its points, the spans
    // and the fact corrections with who made them, and the protocols issued from it.
    void sessionsAndWhatTheJournalKeeps() {
        const SessionFacts facts = CompleteFacts();
        WriteCliSession(path, facts, 2, 4);                // 1: ended normally
        WriteCliSession(path, SessionFacts(), 3, 0, true); // 2: its program gone without "Выход"
        Journal live(path, CliStarted.addDays(1));         // 3: written now
        live.AddReading(CliReading(0, true));
        QVERIFY(live.WaitWritten(10000));
        SessionFacts corrected = facts;
        corrected.category = 3;
        QVERIFY(JournalReader(path)
                    .CorrectFacts(1, facts, corrected, {Moment::FromDateTime(CliStarted), "Кузнецов"})
                    .ok());
        ProtocolIssue issue;
        issue.number = QStringLiteral("2026-007");
        issue.session = 1;
        QCOMPARE(JournalProtocolNumbers(path).Record(issue, nullptr), ProtocolNumbers::Claim::Recorded);

        QCOMPARE(QString::fromUtf8(Cli({"--journal", path, "sessions"}).out).split('\n').mid(1),
                 (QStringList{"3\t2026-12-14T09:00:00\tидёт\t1\t0\t",
                              "2\t2026-12-13T09:00:00\t2026-12-13T09:00:24 (прерван)\t9\t0\t",
                              "1\t2026-12-13T09:00:00\t2026-12-13T11:00:00\t6\t4\tЦех 3, РМ 12", ""}));
        const auto texts = [](const QJsonValue& array, const std::function<QString(const QJsonValue&)>& of) {
            QStringList all;
            for (const QJsonValue& v : array.toArray())
                all << of(v);
            return all;
        };
        QCOMPARE(texts(Json(Cli({"--journal", path, "sessions", "--json"})),
                       [](auto& s) { return s["state"].toString(); }),
                 (QStringList{"live", "interrupted", "ended"}));
        // Cut short: it ends, and its length is counted, at its last reading kept (the ninth, 24 s in).
        const QJsonValue cut = Json(Cli({"--journal", path, "sessions", "--json"}))[1];
        QCOMPARE(cut["ended"].toString() + " " + QString::number(cut["length_seconds"].toInt(-1)),
                 QStringLiteral("2026-12-13T09:00:24 24"));
        QVERIFY(Json(Cli({"--journal", path, "sessions", "--json"}))[0]["length_seconds"].isNull()); // live
        const QString shown = QString::fromUtf8(Cli({"--journal", path, "show", "2"}).out);
        QVERIFY2(shown.contains("Конец\t2026-12-13T09:00:24 (прерван)\nДлительность, с\t24\n"),
                 qPrintable(shown));
        const QJsonValue j = Json(Cli({"--journal", path, "show", "1", "--json"}));
        QStringList expected;
        for (const SessionFacts::Fact& f : corrected.list())
            expected << f.caption + ": " + f.value;
        QCOMPARE(
            texts(j["facts"], [](auto& f) { return f["caption"].toString() + ": " + f["value"].toString(); }),
            expected);
        QCOMPARE(texts(j["points"], [](auto& p) { return p["text"].toString(); }),
                 (QStringList{PointA.text(), PointB.text(), PointC.text()}));
        QCOMPARE(texts(j["spans"],
                       [](auto& s) {
                           return s["data"].toString() + " " + s["point"]["number"].toString() + " " +
                                  s["made_by"].toString();
                       }),
                 (QStringList{"records 3 Петрова", "records 2 Сидоров", "readings 1 Петрова"}));
        QCOMPARE(j["fact_corrections"][0]["made_by"].toString(), QStringLiteral("Кузнецов"));
        QCOMPARE(j["protocols"][0]["number"].toString(), QStringLiteral("2026-007"));
        const QString text = QString::fromUtf8(Cli({"--journal", path, "show", "1"}).out);
        QVERIFY2(text.contains("Категория работ\t" + CategoryNames()[3]) && text.contains("2026-007\t"),
                 qPrintable(text));
        live.Finish(CliStarted.addDays(1).addSecs(60));
    }

    // The journal's check: sound, or what names what is not there, or a damaged page.
    void checkFindsWhatIsWrong_data() {
        QTest::addColumn<QString>("harm"); // SQL run on the file, or "page"
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");
        QTest::newRow("sound") << "" << int(Exit::Ok) << "нарушений нет";
        QTest::newRow("readings of a session that is gone")
            << "DELETE FROM session WHERE id = 1" << int(Exit::Unsound)
            << "Показания сеанса, которого нет в журнале\t";
        QTest::newRow("a record's point its session lacks")
            << "UPDATE record SET point = 77 WHERE n = 0" << int(Exit::Unsound)
            << "Записи логгера с точкой, которой нет у их сеанса\t1 (сеансы 1)";
        QTest::newRow("a span to a point that is gone")
            << "DELETE FROM point WHERE number = '3'" << int(Exit::Unsound)
            << "Отнесения к точке, которой нет у сеанса";
        QTest::newRow("a damaged page") << "page" << int(Exit::Unsound) << "Страницы и индексы файла\t";
    }
    void checkFindsWhatIsWrong() {
        QFETCH(QString, harm);
        QFETCH(int, code);
        QFETCH(QString, told);
        WriteCliSession(path, CompleteFacts(), harm == "page" ? 3000 : 3, 4);
        if (harm == "page") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(6 * 4096);
            f.write(QByteArray(4096, '\x5A'));
        } else if (!harm.isEmpty()) {
            QCOMPARE(Exec(path, harm.toUtf8().constData()), QString());
        }
        const Ran r = Cli({"--journal", path, "check"});
        QCOMPARE(r.code, code);
        QVERIFY2(QString::fromUtf8(r.out).contains(told), r.out.constData());
        QCOMPARE(Json(Cli({"--journal", path, "check", "--json"}))["sound"].toBool(), code == Exit::Ok);
    }

    // Standard output that takes nothing (a full disk, a closed pipe) is exit code 6, never success.
    void anOutputThatFailsIsSaid_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("sessions") << QStringList{"sessions"};
        QTest::newRow("readings") << QStringList{"readings", "1"};
        QTest::newRow("assess as JSON") << QStringList{"assess", "1", "--json"};
    }
    void anOutputThatFailsIsSaid() {
        QFETCH(QStringList, arguments);
        WriteCliSession(path, CompleteFacts(), 3, 2);
        QBuffer out, err;
        out.open(QIODevice::ReadOnly); // every write fails
        err.open(QIODevice::WriteOnly);
        Console console(out, err);
        QCOMPARE(RunCommandLine(QStringList{"zevadav-journal", "--journal", path} + arguments, console),
                 int(Exit::NotWritten));
        QVERIFY(err.data().contains("стандартный вывод"));
    }
};

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
