// The journal's file: what goes in comes out through the views and back into the stores as the user saw
// it; sessions that did not end are kept and marked, a session that another program writes is left alone;
// a damaged, foreign, newer or unwritable file is told once and loses nothing already committed; a fault
// that passes loses nothing at all.
#include "session/measurementrun.h"
#include "filesizelimit.h"
#include "journal/journal.h"
#include "journal/journalfile.h"
#include "journal/journalreader.h"
#include "journal/journalschema.h"
#include "journal/journalworkplaces.h"
#include "journal/journalwriter.h"
#include "journal/protocolregister.h"
#include "journal/sessionlock.h"
#include "journal/sqlite.h"
#include "readonlyfolder.h"
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace {
const QDateTime Started(QDate(2026, 12, 13), QTime(9, 14, 5));

QString Cell(const QString& path, const QString& sql) {
    Sql::Connection db;
    db.open(path, Sql::Connection::Mode::ReadWrite);
    return db.text(sql.toUtf8().constData()).value_or(QStringLiteral("(none)"));
}

QByteArray Digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A journal with count readings in one session that ended normally.
void MakeJournal(const QString& path, int count) {
    Journal j(path, Started);
    for (int i = 0; i < count; ++i) {
        Reading r;
        r.at = Moment::FromCivil(2026, 12, 13, 0, 0, i);
        r.held.fill(static_cast<float>(i % 400) / 10.0f);
        j.AddReading(r);
    }
    j.Finish(Started.addSecs(count));
}

// Waits for the writer's reports to reach the journal's thread.
bool Settle(Journal& j) {
    const bool written = j.WaitWritten(10000);
    QCoreApplication::processEvents();
    return written;
}

// A reading that says which it is: its wall time, steady time and values follow its number.
Reading Numbered(int i) {
    Reading r;
    r.at = Moment::FromDateTime(Started).plusSeconds(3 * i);
    r.steadyMs = 3000 * i;
    r.held.fill(static_cast<float>(i));
    return r;
}

// The other program of aSessionThatAnotherProgramWritesIsLeftAlone: this test program run again with
// ZEVADAV_HOLD_SESSION naming a journal. It begins a session there with five readings, says "session N"
// and goes on until its input closes, then ends the session normally.
int HoldSession(const QString& path) {
    Journal j(path, Started);
    for (int i = 0; i < 5; ++i)
        j.AddReading(Numbered(i));
    if (!Settle(j) || !j.Session())
        return 1;
    std::printf("session %lld\n", static_cast<long long>(*j.Session()));
    std::fflush(stdout);
    for (char c; std::fread(&c, 1, 1, stdin) == 1;) {
    }
    return j.Finish(Started.addSecs(60)) ? 0 : 1;
}
} // namespace

class TestJournal : public QObject {
    Q_OBJECT
    std::optional<QTemporaryDir> dir; // each test's own folder
    QString path;                     // and the journal in it

private slots:
    void init() {
        dir.emplace();
        path = dir->filePath("journal.sqlite");
    }
    void cleanup() { dir.reset(); }

    // A session is on the laboratory's server only when it was sent whole and with every reading and record
    // it has now: one sent while it went on, or that gained rows since, still waits.
    void aSessionIsOnTheServerOnlyWhenSentWhole_data() {
        QTest::addColumn<QString>("sent"); // the session_sent row; empty: none
        QTest::addColumn<bool>("onServer");
        QTest::newRow("never sent") << QString() << false;
        QTest::newRow("sent whole") << QStringLiteral("1, 3, 0") << true;
        QTest::newRow("sent while it went on") << QStringLiteral("0, 3, 0") << false;
        QTest::newRow("a reading short") << QStringLiteral("1, 2, 0") << false;
        QTest::newRow("a record more than it has") << QStringLiteral("1, 3, 1") << false;
    }
    void aSessionIsOnTheServerOnlyWhenSentWhole() {
        QFETCH(QString, sent);
        QFETCH(bool, onServer);
        MakeJournal(path, 3);
        if (!sent.isEmpty()) {
            Sql::Connection db;
            QVERIFY(db.open(path, Sql::Connection::Mode::ReadWrite).ok());
            const QStringList v = sent.split(QStringLiteral(", "));
            QVERIFY(db.exec(QStringLiteral("INSERT INTO session_sent (session, whole, readings, records, details, at)"
                                           " VALUES (1, %1, %2, %3, 0, 0)")
                                .arg(v[0], v[1], v[2])
                                .toUtf8()
                                .constData())
                        .ok());
        }
        const std::vector<SessionSummary> sessions = JournalReader(path).Sessions();
        QCOMPARE(sessions.size(), std::size_t{1});
        QCOMPARE(sessions[0].readings, 3);
        QCOMPARE(sessions[0].onServer, std::optional<bool>(onServer));
    }

    // One value in all nine quantities of a reading and of a record: the views give the displayed number
    // (NULL where none), and a session read back shows the same texts as the run did.
    void valuesComeBackAsShown_data() {
        QTest::addColumn<float>("held");
        QTest::newRow("whole") << 25.0f;
        QTest::newRow("single precision tie: 0.85f shows 0.9") << 0.85f;
        QTest::newRow("negative tie to even") << -0.05f;
        QTest::newRow("largest humidity") << 6553.5f;
        QTest::newRow("lowest temperature") << -3276.8f;
        QTest::newRow("no value") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
        QTest::newRow("beyond any tenth of a whole number") << 3.0e30f;
    }
    void valuesComeBackAsShown() {
        QFETCH(float, held);
        Reading r;
        r.at = Moment::FromCivil(2026, 12, 13, 9, 14, 5);
        r.held.fill(held);
        LoggerEntry e;
        e.address = 30000;
        e.download = 1;
        for (std::size_t i = 0; i < e.raw.size(); ++i)
            e.raw[i] = static_cast<std::uint8_t>(0xF0 + i);
        e.SetStamp(5, 9, 17, 4, 7); // the stamp is the record's bytes 9 to 13
        e.held.fill(held);
        {
            Journal j(path, Started);
            j.AddReading(r);
            j.AddRecord(e);
            j.Finish(Started.addSecs(60));
        }
        const QString shown = ValueText(held, QLocale::c());
        Sql::Connection db;
        QVERIFY(db.open(path, Sql::Connection::Mode::ReadWrite).ok());
        auto readings = db.prepare(
            "SELECT taken_at, rh, t_air, t_globe, t_wet, t_dew, t_rad, w, thc, wbgt FROM readings");
        QCOMPARE(readings.step().code, SQLITE_ROW);
        QCOMPARE(readings.text(0), QStringLiteral("2026-12-13T09:14:05"));
        auto records =
            db.prepare("SELECT session, download, address, stamp, hex(raw), rh, t_air, t_globe, t_wet,"
                       " t_dew, t_rad, w, thc, wbgt FROM records");
        QCOMPARE(records.step().code, SQLITE_ROW);
        QCOMPARE(records.text(0) + ' ' + records.text(1) + ' ' + records.text(2) + ' ' + records.text(3),
                 QStringLiteral("1 2 30000 2017-04-07T09:05"));
        QCOMPARE(records.text(4), QStringLiteral("F0F1F2F3F4F5F6F7F8050911040 7FEFF").remove(' '));
        for (int c = 0; c < 9; ++c) {
            QCOMPARE(readings.isNull(1 + c), std::isnan(held));
            QCOMPARE(records.isNull(5 + c), std::isnan(held));
            if (!std::isnan(held)) {
                QCOMPARE(ValueText(readings.real(1 + c), QLocale::c()), shown);
                QCOMPARE(ValueText(records.real(5 + c), QLocale::c()), shown);
            }
        }
        QCOMPARE(db.text("PRAGMA integrity_check").value_or(""), QStringLiteral("ok"));

        MeasurementRun run;
        QVERIFY(JournalReader(path).Load(1, run).ok());
        const ReadingStore& live = run.live();
        const LoggerStore& logger = run.logger();
        QCOMPARE(live.size(), std::size_t{1});
        QCOMPARE(logger.size(), std::size_t{1});
        QCOMPARE(live.at(0).at.seconds, r.at.seconds);
        QCOMPARE(logger.at(0).at.seconds, e.at.seconds);
        QCOMPARE(logger.at(0).download, 1);
        QCOMPARE(logger.at(0).timeText(), e.timeText());
        QVERIFY(logger.at(0).raw == e.raw);
        for (int c = 0; c < Reading::Count; ++c) {
            QCOMPARE(live.at(0).text(Reading::Column(c), QLocale::c()), shown);
            QCOMPARE(logger.at(0).text(Reading::Column(c), QLocale::c()), shown);
        }
    }

    // The session's facts are kept with it and every value with its point and height, in the views and
    // back; a file of the first version takes them on, its values without a point.
    void factsAndPointsGoWithTheSession() {
        {
            Sql::Connection old; // a journal of the first version, with one reading
            QVERIFY(old.open(path, Sql::Connection::Mode::ReadWriteCreate).ok());
            QVERIFY(JournalSchema::Migrate(old, 0, 1).ok());
            QVERIFY(old.exec("INSERT INTO session (id, started, ended, clean) VALUES (1, 0, 60, 1);"
                             "INSERT INTO reading (session, n, t, rh) VALUES (1, 0, 30, 452)")
                        .ok());
            // ... and, kept by an earlier version, records whose globe was below the air (23,1 °С; raw -5,2
            // °С) stored as the air's, beside one that was not.
            QVERIFY(JournalSchema::Migrate(old, 1, 5).ok());
            QVERIFY(old.exec("INSERT INTO record (session, n, download, address, raw, tv, tsh) VALUES"
                             " (1, 0, 1, 10, x'0A0000000000FFCC0000000000000000', 231, 231),"
                             " (1, 1, 1, 20, x'14000000000000FA0000000000000000', 231, 250)")
                        .ok());
        }
        SessionFacts identity;
        identity.organisation = QStringLiteral("ООО «Литейщик»");
        identity.workplace = QStringLiteral("Цех 3");
        identity.workplaceNumber = QStringLiteral("12");
        identity.verifiedTo = QDate(2027, 3, 1);
        identity.category = 2;
        identity.period = Period::Cold;
        identity.outsideTenths = -125;
        identity.outsideOn = QDate(2026, 12, 13);
        identity.data = DataKind::Logger;
        identity.range = TimeOfDayRange{8 * 3600, 17 * 3600 + 59};
        identity.posture = WorkingPosture::Sitting;
        identity.settleMinutes = 5;
        identity.instruments = {{QStringLiteral("Анемометр"), QStringLiteral("7"), QStringLiteral("С-1"),
                                 QStringLiteral("1-01"), QDate(2027, 1, 1), QStringLiteral("±0,05 м/с"),
                                 MeasuredQuantity::AirSpeed}};
        const MeasurementPoint a{QStringLiteral("1"), QStringLiteral("у печи"), QStringLiteral("1,5 м")};
        PointFacts blown;
        blown.point = a;
        blown.share = IrradiatedShare::From25To50;
        blown.source = IrradiationSource::Glowing;
        blown.airSpeed = 70;
        blown.airSpeedBy = 0;
        blown.irradiance = 1405;
        identity.pointFacts = {blown};
        const MeasurementPoint b{QStringLiteral("2"), QString(), QStringLiteral("1,0 м")};
        // The point in force names the point of every value taken from then on.
        const auto at = [](MeasurementRun& run, const MeasurementPoint& p) { run.SetPoint(p); };
        {
            MeasurementRun run;
            run.SetFacts(identity);
            Journal j(path, Started);
            j.Follow(run);
            Reading r;
            r.at = Moment::FromDateTime(Started);
            r.held.fill(20);
            for (const MeasurementPoint& p : {a, b, a}) {
                at(run, p);
                run.AddReading(r);
                r.at = r.at.plusSeconds(1);
            }
            // Records come with no point; a span of them is given one afterwards, by whom and when.
            LoggerEntry e;
            for (int minute : {0, 1, 2}) {
                e.SetStamp(minute, 9, 26, 12, 13);
                e.raw[0] = static_cast<std::uint8_t>(minute);
                run.AddRecord(e);
            }
            const Moment nine = Moment::FromCivil(2026, 12, 13, 9, 0);
            run.Assign({PointAssignment::Rows::Records, nine, nine.plusSeconds(60), run.PointIndex(b),
                        Moment::FromDateTime(Started.addSecs(30)), QStringLiteral("Петрова")});
            j.Finish(Started.addSecs(60));
        }
        QCOMPARE(Cell(path, "PRAGMA user_version"), QString::number(JournalSchema::CurrentVersion()));
        QCOMPARE(Cell(path, "SELECT group_concat(t_globe, '; ') FROM records WHERE session = 1"),
                 QStringLiteral("-5.2; 25.0"));
        QCOMPARE(Cell(path, "SELECT group_concat(coalesce(point, '-') || ' ' || coalesce(height, '-'), '; ')"
                            " FROM readings"),
                 QStringLiteral("- -; 1 1,5 м; 2 1,0 м; 1 1,5 м"));
        QCOMPARE(
            Cell(path, "SELECT point_description || ' ' || height FROM readings WHERE session = 2 LIMIT 1"),
            QStringLiteral("у печи 1,5 м"));
        // The moment of every change of the point in force.
        QCOMPARE(Cell(path, "SELECT group_concat(point || ' ' || height, '; ') FROM point_changes"),
                 QStringLiteral("1 1,5 м; 2 1,0 м; 1 1,5 м"));
        // The records' own points stay none; the span credited to point 2 stands beside them.
        QCOMPARE(Cell(path, "SELECT group_concat(coalesce(nullif(point, ''), '-') || '>' ||"
                            " coalesce(nullif(corrected_point, ''), '-'), '; ') FROM records WHERE session = 2"),
                 QStringLiteral("->2; ->2; ->-"));
        QCOMPARE(Cell(path,
                      "SELECT data || ' ' || from_time || ' ' || to_time || ' ' || point || ' ' || made_by"
                      " FROM corrections"),
                 QStringLiteral("records 2026-12-13T09:00:00 2026-12-13T09:01:00 2 Петрова"));
        QCOMPARE(Cell(path,
                      "SELECT workplace || ', ' || workplace_number || ', ' || verified_to || ', ' || method ||"
                      " ', ' || category || ', ' || period || ', ' || outside_air || ', ' || data || ', ' ||"
                      " time_from || '-' || time_to FROM sessions WHERE id = 2"),
                 QStringLiteral("Цех 3, 12, 2027-03-01, МУК 4.3.2756-10, IIа, холодный, -12.5, records, "
                                "08:00-17:00"));
        JournalReader reader(path);
        QCOMPARE(reader.Sessions().front().workplace, QStringLiteral("Цех 3, РМ 12"));
        QCOMPARE(reader.Facts(2), identity);
        QCOMPARE(reader.Facts(1), SessionFacts()); // kept none
        // An explicit correction of its facts is kept with each fact's value before, who and when.
        SessionFacts corrected = identity;
        corrected.category = 3;
        QVERIFY(reader.CorrectFacts(2, identity, corrected, {Moment::FromDateTime(Started), "Иванов"}).ok());
        QCOMPARE(Cell(path, "SELECT fact || ' ' || before || ' > ' || after || ' ' || made_by FROM fact_corrections"),
                 QStringLiteral("category IIа (175-232 Вт) > IIб (233-290 Вт) Иванов"));
        QCOMPARE(reader.Facts(2), corrected);
        QVERIFY(reader.CorrectFacts(2, corrected, identity, {Moment::FromDateTime(Started), "Иванов"}).ok());

        // The second reading (point 2) was taken at point 1: moved later, the original is kept.
        const Moment second = Moment::FromDateTime(Started).plusSeconds(1);
        const MeasurementPoint c{QStringLiteral("3"), QStringLiteral("у окна"), QStringLiteral("1,5 м")};
        QVERIFY(
            reader.AddCorrection(2, {PointAssignment::Rows::Readings, second, second, 0, second, "Иванов"}, a)
                .ok());
        QVERIFY(reader
                    .AddCorrection(2,
                                   {PointAssignment::Rows::Records, Moment::FromCivil(2026, 12, 13, 9, 2),
                                    Moment::FromCivil(2026, 12, 13, 9, 2), 0, second, "Иванов"},
                                   c)
                    .ok());
        QCOMPARE(Cell(path, "SELECT group_concat(point || '>' || corrected_point, '; ') FROM readings"
                            " WHERE session = 2"),
                 QStringLiteral("1>1; 2>1; 1>1"));
        QCOMPARE(Cell(path, "SELECT count(*) FROM corrections WHERE session = 2"), QStringLiteral("3"));
        MeasurementRun run;
        QVERIFY(reader.Load(2, run).ok());
        QCOMPARE(run.points().at(run.live().at(0).point), a);
        QCOMPARE(run.points().at(run.live().at(1).point), a); // moved
        QCOMPARE(run.points().at(run.live().at(2).point), a);
        QCOMPARE(run.points().at(run.logger().at(0).point), b);
        QCOMPARE(run.points().at(run.logger().at(2).point), c);
        QCOMPARE(run.Assignments().size(), std::size_t(3));
        QCOMPARE(run.Assignments().front().by, QStringLiteral("Петрова"));
        QCOMPARE(run.facts(), identity);
        QCOMPARE(run.sessionId(), std::optional<std::int64_t>(2));
        QCOMPARE(run.meter(), MeterIdentity());
        // Deleting the session takes its changes and corrections with it.
        QVERIFY(reader.Delete(2).ok());
        QCOMPARE(Cell(path, "SELECT (SELECT count(*) FROM point_change) + (SELECT count(*) FROM correction) +"
                            " (SELECT count(*) FROM fact_correction)"),
                 QStringLiteral("0"));
    }

    // A protocol's number is given once: the journal refuses it a second time, to another connection too,
    // and says when and for which workplace it was given; a number taken back is free again; a year's
    // sequence goes on from its largest number. A journal of the version before gets the numbers' table.
    void protocolNumbersAreGivenOnce() {
        {
            Sql::Connection old;
            QVERIFY(old.open(path, Sql::Connection::Mode::ReadWriteCreate).ok());
            QVERIFY(JournalSchema::Migrate(old, 0, JournalSchema::CurrentVersion() - 1).ok());
        }
        MakeJournal(path, 1);
        JournalProtocolNumbers numbers(path), other(path);
        QCOMPARE(numbers.LastSequence(2026, nullptr), std::optional<int>(0));
        const QDateTime at(QDate(2026, 12, 13), QTime(9, 14, 5));
        QString why;
        const auto issue = [](const QString& number, const QDateTime& when, const QString& workplace = {},
                                const QString& file = {}) {
            ProtocolIssue p;
            p.number = number;
            p.issued = when;
            p.workplace = workplace;
            p.file = file;
            return p;
        };
        for (const char* number : {"2026-014", "2026-9", "2025-120", "ЛР-7/М"})
            QCOMPARE(numbers.Record(issue(QString::fromUtf8(number), at, QStringLiteral("Цех 3, РМ 12")), &why),
                     ProtocolNumbers::Claim::Recorded);
        QCOMPARE(other.Record(issue(QStringLiteral("2026-014"), at.addDays(1)), &why),
                 ProtocolNumbers::Claim::GivenBefore);
        QCOMPARE(why, QStringLiteral("Протокол № 2026-014 уже выдан 13.12.2026 в 09:14 (Цех 3, РМ 12)"));
        QCOMPARE(other.LastSequence(2026, nullptr), std::optional<int>(14));
        QCOMPARE(other.LastSequence(2024, nullptr), std::optional<int>(0));
        numbers.Release(QStringLiteral("2026-014"));
        QCOMPARE(other.LastSequence(2026, nullptr), std::optional<int>(9));
        // A protocol keeps what it was issued from and, once written, its document, to be produced again.
        ProtocolIssue full = issue(QStringLiteral("2026-014"), at, {}, QStringLiteral("Оценка ТНС.pdf"));
        full.session = 1;
        full.replaces = QStringLiteral("2026-9");
        full.data = DataKind::Logger;
        full.facts = R"({"workplace":"Цех 3"})";
        full.norms = "название = нормы";
        QCOMPARE(other.Record(full, &why), ProtocolNumbers::Claim::Recorded);
        QVERIFY(other.Complete(full.number, full.file, QByteArray("документ\0с нулём", 22), &why));
        const auto found = numbers.Find(full.number, &why);
        QVERIFY(found);
        QCOMPARE(found->document, QByteArray("документ\0с нулём", 22));
        QCOMPARE(found->session, std::optional<std::int64_t>(1));
        QCOMPARE(found->replaces, full.replaces);
        QCOMPARE(found->data, DataKind::Logger);
        QCOMPARE(found->facts, full.facts);
        QCOMPARE(found->norms, full.norms);
        QCOMPARE(numbers.Issued(&why)->size(), std::size_t{4});
        QVERIFY(!numbers.Find(QStringLiteral("2030-001"), &why));
        QCOMPARE(why, QStringLiteral("протокола № 2030-001 в журнале нет"));
        QCOMPARE(Cell(path, "SELECT group_concat(number || ' ' || issued_at, '; ') FROM protocols"),
                 QStringLiteral("2025-120 2026-12-13T09:14:05; 2026-014 2026-12-13T09:14:05; "
                                "2026-9 2026-12-13T09:14:05; ЛР-7/М 2026-12-13T09:14:05"));

        JournalProtocolNumbers none(dir->filePath("none.sqlite")); // no journal: nothing recorded, and why
        QCOMPARE(none.LastSequence(2026, &why), std::nullopt);
        QCOMPARE(none.Record(issue(QStringLiteral("2026-001"), at), &why),
                 ProtocolNumbers::Claim::NotRecorded);
        QVERIFY2(why.contains(QStringLiteral("не сверен")), qPrintable(why));
        QVERIFY(!QFile::exists(dir->filePath("none.sqlite")));
    }

    // The register of workplaces: a workplace is found again by its customer's name, its name and its number,
    // so recording it again adds nothing; another number or customer is another workplace, of its own UUID.
    void workplacesAreFoundByCustomerNameAndNumber_data() {
        QTest::addColumn<QStringList>("recorded"); // "customer|workplace|number", recorded in turn
        QTest::addColumn<QList<int>>("same");      // which earlier one each is (-1: a new workplace)
        QTest::addColumn<int>("customers");
        QTest::newRow("recorded twice")
            << QStringList{"АО «Завод»|Цех 3|12", "АО «Завод»|Цех 3|12"} << QList<int>{-1, 0} << 1;
        QTest::newRow("another number")
            << QStringList{"АО «Завод»|Цех 3|12", "АО «Завод»|Цех 3|13", "АО «Завод»|Цех 3|12"}
            << QList<int>{-1, -1, 0} << 1;
        QTest::newRow("another customer")
            << QStringList{"АО «Завод»|Цех 3|12", "ООО «Литейщик»|Цех 3|12"} << QList<int>{-1, -1} << 2;
        QTest::newRow("no number") << QStringList{"АО «Завод»|Склад|", "АО «Завод»|Склад|1",
                                                  "АО «Завод»|Склад|"}
                                   << QList<int>{-1, -1, 0} << 1;
    }
    void workplacesAreFoundByCustomerNameAndNumber() {
        QFETCH(QStringList, recorded);
        QFETCH(QList<int>, same);
        QFETCH(int, customers);
        MakeJournal(path, 1);
        JournalWorkplaces workplaces(path);
        QStringList ids;
        QString why;
        for (const QString& line : recorded) {
            const QStringList f = line.split('|');
            RegisteredWorkplace w;
            w.customer = f[0], w.name = f[1], w.number = f[2];
            const std::optional<QString> id = workplaces.Record(w, &why);
            QVERIFY2(id, qPrintable(why));
            ids << *id;
        }
        for (int k = 0; k < ids.size(); ++k)
            QCOMPARE(ids.indexOf(ids[k]), same[k] < 0 ? k : same[k]);
        QCOMPARE(workplaces.Workplaces(&why)->size(), std::size_t(same.count(-1)));
        QCOMPARE(workplaces.Customers(&why)->size(), std::size_t(customers));
    }

    // What the register keeps of a workplace comes back as recorded, brought up to date by the next record
    // (an empty address keeps the one kept, no points keep the points); its last protocol is the last one
    // issued for it, with the class it gave.
    void aWorkplaceComesBackWithItsPointsAndLastProtocol() {
        MakeJournal(path, 1);
        JournalWorkplaces workplaces(path);
        JournalProtocolNumbers numbers(path);
        RegisteredWorkplace w;
        w.customer = QStringLiteral("АО «Завод»"), w.address = QStringLiteral("г. Тула, ул. Литейная, 1");
        w.name = QStringLiteral("Цех 3"), w.number = QStringLiteral("12"),
        w.profession = QStringLiteral("Сталевар");
        w.category = 3, w.posture = WorkingPosture::Sitting;
        w.points = {{"1", "у печи", "0,1 м"}, {"1", "у печи", "1,0 м"}, {"2", "у пульта", "1,0 м"}};
        QString why;
        const std::optional<QString> id = workplaces.Record(w, &why);
        QVERIFY2(id, qPrintable(why));
        const QDateTime at(QDate(2025, 12, 14), QTime(10, 5));
        for (const auto& [number, days, klass] :
             {std::tuple{"2025-009", 0, "3.1"}, std::tuple{"2026-003", 365, "3.2"},
              std::tuple{"2026-004", 366, "2"}}) {
            ProtocolIssue p;
            p.number = QString::fromLatin1(number), p.issued = at.addDays(days);
            p.workplaceId = p.number == "2026-004" ? QStringLiteral("another") : *id;
            p.workClass = QString::fromLatin1(klass);
            QCOMPARE(numbers.Record(p, &why), ProtocolNumbers::Claim::Recorded);
        }
        RegisteredWorkplace again = w;
        again.address.clear(), again.points.clear(), again.profession = QStringLiteral("Подручный сталевара");
        QCOMPARE(workplaces.Record(again, &why), id);
        const auto found = workplaces.Find(QStringLiteral("АО «Завод»"), QStringLiteral("Цех 3"),
                                           QStringLiteral("12"), &why);
        QVERIFY2(found, qPrintable(why));
        QCOMPARE(found->id, *id);
        QCOMPARE(found->address + '|' + found->profession, w.address + '|' + again.profession);
        QCOMPARE(found->category, std::size_t{3});
        QCOMPARE(found->posture, WorkingPosture::Sitting);
        QCOMPARE(found->points, w.points);
        QCOMPARE(found->lastProtocol + ' ' + found->lastClass, QStringLiteral("2026-003 3.2"));
        QCOMPARE(found->lastIssued, at.addDays(365));
        QVERIFY(!workplaces.Find(QStringLiteral("АО «Завод»"), QStringLiteral("Цех 3"), QStringLiteral("13"),
                                 &why));
    }

    // A file that cannot be the journal: damaged ones are set aside under a new name and a new journal
    // begins; others are left as they are, and the run goes on without a journal (a folder that cannot be
    // made is waited for, as it may be made yet). Either way it is told once.
    void aFileThatCannotBeTheJournal_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("told"); // empty: set aside, and a new journal begun
        QTest::newRow("not a database") << "garbage"
                                        << "";
        QTest::newRow("a damaged page") << "damaged page"
                                        << "";
        QTest::newRow("a newer version") << "newer"
                                         << "более новой версией";
        QTest::newRow("another program's database") << "foreign"
                                                    << "не журнал замеров";
        QTest::newRow("a folder that cannot be made") << "no folder"
                                                      << "Не удалось создать папку";
    }
    void aFileThatCannotBeTheJournal() {
        QFETCH(QString, file);
        QFETCH(QString, told);
        if (file == "garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        } else if (file == "damaged page") {
            MakeJournal(path, 3000);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(4 * 4096); // a leaf of the readings, well inside the file
            f.write(QByteArray(4096, '\x5A'));
        } else if (file == "newer" || file == "foreign") {
            Sql::Connection db;
            QVERIFY(db.open(path, Sql::Connection::Mode::ReadWriteCreate).ok());
            QVERIFY(db.exec(file == "newer" ? "CREATE TABLE session (id); PRAGMA user_version = 99"
                                            : "CREATE TABLE orders (id)")
                        .ok());
        } else {
            QFile f(dir->filePath("plain file"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            path = dir->filePath("plain file/journal.sqlite");
        }
        const QByteArray before = Digest(path);
        Journal j(path, Started);
        QSignalSpy opened(&j, &Journal::Opened), failed(&j, &Journal::Failed), held(&j, &Journal::Held);
        Reading r;
        j.AddReading(r);
        Settle(j);
        j.AddReading(r);
        Settle(j);
        QCOMPARE(failed.size() + held.size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) {
            const QString text = (failed.isEmpty() ? held : failed).first().first().toString();
            QVERIFY2(text.contains(told), qPrintable(text));
            QCOMPARE(held.size(), file == "no folder" ? 1 : 0);
            QVERIFY(!j.Working());
            QCOMPARE(Digest(path), before); // untouched
            return;
        }
        QCOMPARE(opened.size(), 1);
        const QString aside = opened.first().at(1).toString();
        QCOMPARE(aside, path + ".damaged-" + Started.toString("yyyy-MM-ddTHH-mm-ss"));
        QCOMPARE(Digest(aside), before); // kept as it was, beside the new journal
        QVERIFY(j.Finish(Started));
        QCOMPARE(Cell(path, "SELECT count(*) FROM readings"), QStringLiteral("2"));
        QCOMPARE(Cell(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    // The journal's promise under a download that outruns the disk: its records are committed while they
    // keep coming (once a batch's time, not only when the queue runs empty), nothing is lost, and what was
    // committed reaches the file itself, which a power cut leaves, within the checkpoint's time of the
    // commit whether more come or not.
    void writerCommitsWhileRecordsComeAndSyncsWithinItsCheckpoint() {
        JournalWriter::Timing timing;
        timing.batchMs = 100;
        timing.checkpointMs = 3000;
        JournalWriter writer(
            path, Moment::FromDateTime(Started), [](const JournalWriter::Event&) {}, timing);
        QVERIFY(writer.WaitWritten(10000));
        const auto committed = [&] { return Cell(path, "SELECT count(*) FROM record").toInt(); };

        std::atomic<bool> stop{false};
        std::atomic<int> posted{0};
        std::thread poster([&] { // faster than the disk takes them: the queue does not run empty
            LoggerEntry e;
            for (int n = 0; !stop;) {
                for (int k = 0; k < 200; ++k, ++n) {
                    e.address = 10 * (n % 3000 + 1);
                    e.raw[0] = static_cast<std::uint8_t>(n), e.raw[1] = static_cast<std::uint8_t>(n >> 8);
                    writer.Post(e);
                }
                posted = n;
                QThread::msleep(1);
            }
        });
        QList<int> seen; // the committed count, whenever it grew while records still came
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && seen.size() < 3) {
            QThread::msleep(20);
            if (const int n = committed(); n > 0 && (seen.isEmpty() || n > seen.back()))
                seen << n;
        }
        stop = true;
        poster.join();
        QVERIFY2(seen.size() >= 2,
                 qPrintable(QString("commits seen while records came: %1").arg(seen.size())));
        QVERIFY(writer.WaitWritten(60000));
        QCOMPARE(committed(), int(posted)); // none lost

        // The file alone, without its log: what a power cut leaves.
        const auto inFileAlone = [&](const char* table) {
            const QString copy = dir->filePath("copy.sqlite");
            QFile::remove(copy);
            QFile::remove(copy + "-wal");
            QFile::copy(path, copy);
            return Cell(copy, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(inFileAlone("record"), int(posted), 10000);
        // SQLite's own checkpoint (every thousand pages of log) may have put the last records into the file
        // before the writer's is due: that one comes within its time of their commit, and is waited for, so
        // that the next is timed from the reading's commit alone.
        QTest::qWait(timing.checkpointMs + 100);
        const int before = inFileAlone("reading");
        Reading r;
        r.at = Moment::FromDateTime(Started);
        writer.Post(r);
        QVERIFY(writer.WaitWritten(10000));
        clock.restart();
        QCOMPARE(inFileAlone("reading"), before); // committed, in the log only
        QTRY_VERIFY_WITH_TIMEOUT(inFileAlone("reading") == before + 1, 10000);
        QVERIFY2(clock.elapsed() >= timing.checkpointMs - 200, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(writer.Stop(10000));
    }

    // A fault that passes: the journal holds what it is given (as much as it keeps; the run's store the
    // rest), tries again and, once the fault has passed, writes every reading once and in the order taken;
    // the user is told once that it stopped and once that it writes again, and only when everything that
    // waited is in the file, with how much that was. The session then ends normally.
    void aPassingFaultLosesNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told");
        QTest::newRow("a file-size limit that lifts, as a disk that fills and frees") << "size"
                                                                                      << "Ошибка записи";
        QTest::newRow("another program's write lock, let go") << "busy"
                                                              << "занят другой программой";
    }
    void aPassingFaultLosesNothing() {
#ifndef Q_OS_LINUX
        QSKIP("a file-size limit is made with Linux's own calls");
#else
        QFETCH(QString, fault);
        QFETCH(QString, told);
        JournalTiming timing;
        timing.retryMs = 50;
        timing.retryMaxMs = 400;
        timing.heldItems = 25; // fewer than the readings taken meanwhile: the rest come from the store
        FileSizeLimit limit;
        Sql::Connection other; // holds the write lock
        MeasurementRun run;
        Journal j(path, Started, nullptr, timing);
        j.Follow(run);
        QSignalSpy held(&j, &Journal::Held), resumed(&j, &Journal::Resumed), failed(&j, &Journal::Failed);
        QString inFileWhenResumed;
        connect(&j, &Journal::Resumed, &j,
                [&] { inFileWhenResumed = Cell(path, "SELECT count(*) FROM reading"); });
        int taken = 0;
        const auto take = [&](int upTo) {
            for (; taken < upTo; ++taken)
                run.AddReading(Numbered(taken));
        };
        take(10);
        QVERIFY(Settle(j));
        if (fault == "size") {
            const qint64 grown = std::max(QFileInfo(path).size(), QFileInfo(path + "-wal").size());
            QVERIFY(limit.Set(grown)); // the next commit cannot grow the log
        } else {
            QVERIFY(other.open(path, Sql::Connection::Mode::ReadWrite).ok());
            QVERIFY(other.exec("BEGIN IMMEDIATE").ok());
        }
        take(taken + 1);
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, 15000);
        QVERIFY2(held.first().first().toString().contains(told), qPrintable(held.first().first().toString()));
        QVERIFY(!j.Working());
        take(100);
        QTest::qWait(fault == "busy" ? 6000 : 500); // tries that fail meanwhile (a lock is waited for 5 s)
        QCOMPARE(held.size(), 1);
        QCOMPARE(resumed.size(), 0);
        QCOMPARE(Cell(path, "SELECT count(*) FROM reading"), QStringLiteral("10"));

        limit.Lift();
        if (other.isOpen())
            QVERIFY(other.exec("ROLLBACK").ok());
        QTRY_COMPARE_WITH_TIMEOUT(resumed.size(), 1, 15000);
        // Told once everything that waited is in the file: 90 readings, 65 of them from the store.
        QCOMPARE(inFileWhenResumed, QStringLiteral("100"));
        QCOMPARE(resumed.first().at(0).toLongLong(), 90);
        QCOMPARE(resumed.first().at(1).toLongLong(), 0);
        QVERIFY(j.Working());
        take(110);
        QVERIFY(j.Finish(Started.addSecs(600)));
        QCOMPARE(held.size(), 1);
        QCOMPARE(resumed.size(), 1);
        QCOMPARE(failed.size(), 0);
        // Reading n holds the values of the n-th taken: none missing, none twice, none out of order.
        QCOMPARE(Cell(path, "SELECT count(*) || ' ' || sum(rh = n * 10) || ' ' || sum(since = n * 3000)"
                            " FROM reading"),
                 QStringLiteral("110 110 110"));
        QCOMPARE(Cell(path, "SELECT clean FROM sessions"), QStringLiteral("1"));
        QCOMPARE(Cell(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
#endif
    }

    // A journal that cannot be written, whatever the user does meanwhile: said once to be read-only, naming
    // the file, and not tried again as a fault that passes (made writable later, it still is not written
    // by this run); what the run is given is let go at once, so nothing waits for it, and the file is left
    // as it was.
    void aReadOnlyJournalIsNotWaitedFor_data() {
        QTest::addColumn<QString>("what");  // what cannot be written
        QTest::addColumn<bool>("existing"); // a journal is there already
        QTest::newRow("a new journal in a read-only folder") << "folder" << false;
        QTest::newRow("a journal in a read-only folder") << "folder" << true;
        QTest::newRow("a read-only journal file") << "file" << true;
        QTest::newRow("a folder to be made in a read-only one") << "parent" << false;
    }
    void aReadOnlyJournalIsNotWaitedFor() {
        QFETCH(QString, what);
        QFETCH(bool, existing);
        const QString folder = dir->filePath("journal");
        QVERIFY(QDir().mkpath(folder));
        path = folder + (what == "parent" ? "/sub/journal.sqlite" : "/journal.sqlite");
        if (existing)
            MakeJournal(path, 3);
        const QByteArray before = Digest(path);
        std::optional<ReadOnlyFolder> readOnly;
        readOnly.emplace(what == "file" ? path : folder);
        if (!readOnly->ok())
            QSKIP(ReadOnlyFolder::Unavailable);
        JournalTiming timing;
        timing.retryMs = 50;
        timing.retryMaxMs = 100;
        Journal j(path, Started, nullptr, timing);
        QSignalSpy opened(&j, &Journal::Opened), held(&j, &Journal::Held), failed(&j, &Journal::Failed),
            resumed(&j, &Journal::Resumed);
        for (int i = 0; i < 5; ++i)
            j.AddReading(Numbered(i));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(Settle(j)); // let go, not kept waiting
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(held.size(), 0);
        const QString text = failed.first().first().toString();
        QVERIFY2(text.contains("только для чтения") && text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(text));
        QCOMPARE(j.Failure(), text);
        QVERIFY(!j.Working());

        readOnly->Lift(); // rights given back: this run does not take them up
        j.AddReading(Numbered(5));
        QTest::qWait(500);
        QVERIFY(Settle(j));
        QCOMPARE(opened.size(), 0);
        QCOMPARE(resumed.size(), 0);
        QCOMPARE(failed.size(), 1);
        QVERIFY(j.Finish(Started.addSecs(60), 5000));
        QCOMPARE(Digest(path), before);
        if (existing)
            QCOMPARE(Cell(path, "SELECT count(*) || ' ' || max(session) FROM reading"),
                     QStringLiteral("3 1"));
    }

    // Another program writes a session of the same journal (a user who started the program twice, or two
    // meters at two workplaces): a program that starts meanwhile does not take it for cut short, the list
    // shows it as written now, and it cannot be deleted. Once its program is gone, killed or ended, it is
    // what it is: cut short (marked so, and told once, by the next start) or ended normally, and it can be
    // deleted.
    void aSessionThatAnotherProgramWritesIsLeftAlone_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("its program is killed") << true;
        QTest::newRow("its program ends normally") << false;
    }
    void aSessionThatAnotherProgramWritesIsLeftAlone() {
        QFETCH(bool, killed);
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZEVADAV_HOLD_SESSION", path);
        other.setProcessEnvironment(env);
        other.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(other.waitForReadyRead(30000));
        QCOMPARE(QString::fromLatin1(other.readLine()).trimmed(), QStringLiteral("session 1"));
        {
            Journal second(path, Started.addSecs(10));
            QSignalSpy opened(&second, &Journal::Opened);
            QVERIFY(Settle(second));
            QCOMPARE(opened.first().at(0).toInt(), 0); // nothing taken for cut short
            JournalReader reader(path);
            auto sessions = reader.Sessions(); // newest first: this one, then the other program's
            QCOMPARE(sessions.size(), std::size_t{2});
            QVERIFY(sessions[1].live && !sessions[1].clean.has_value());
            QVERIFY(sessions[0].live); // this program's own
            const StoreResult refused = reader.Delete(1);
            QCOMPARE(refused.kind, StoreResult::Kind::Busy);
            QCOMPARE(reader.Sessions()[1].readings, 5);
            QVERIFY(second.Finish(Started.addSecs(20)));
        }
        if (killed)
            other.kill();
        else
            other.closeWriteChannel();
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);
        JournalReader reader(path);
        QVERIFY(!reader.Sessions()[1].live);
        {
            Journal third(path, Started.addSecs(30));
            QSignalSpy opened(&third, &Journal::Opened);
            QVERIFY(Settle(third));
            QCOMPARE(opened.first().at(0).toInt(), killed ? 1 : 0);
        }
        QCOMPARE(Cell(path, "SELECT clean || ' ' || (SELECT count(*) FROM reading WHERE session = 1)"
                            " FROM session WHERE id = 1"),
                 QStringLiteral("%1 5").arg(killed ? 0 : 1));
        QVERIFY(!QFile::exists(SessionLockPath(path, 1)));
        QVERIFY(reader.Delete(1).ok());
    }

    // A clock set back an hour during a session: every reading keeps the wall time it was taken at, the
    // steady times between them come back as they passed, and the session's length is not negative.
    void theClockSetBackMovesNoDuration() {
        {
            Journal j(path, Started);
            for (int i = 0; i < 5; ++i) {
                Reading r = Numbered(i);
                if (i >= 3)
                    r.at = r.at.plusSeconds(-3600);
                j.AddReading(r);
            }
            j.Finish(Started.addSecs(15 - 3600));
        }
        QCOMPARE(Cell(path, "SELECT group_concat(substr(taken_at, 12), ' ') FROM readings"),
                 QStringLiteral("09:14:05 09:14:08 09:14:11 08:14:14 08:14:17"));
        QCOMPARE(Cell(path, "SELECT ended_at || ' ' || (duration BETWEEN 0 AND 60) FROM sessions"),
                 QStringLiteral("2026-12-13T08:14:20 1"));
        MeasurementRun run;
        QVERIFY(JournalReader(path).Load(1, run).ok());
        QCOMPARE(run.live().size(), std::size_t{5});
        for (std::size_t i = 0; i < 5; ++i)
            QCOMPARE(run.live().at(i).steadyMs, std::int64_t(3000 * i));
        QCOMPARE(run.live().at(3).at, Numbered(3).at.plusSeconds(-3600));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const QString path = qEnvironmentVariable("ZEVADAV_HOLD_SESSION"); !path.isEmpty())
        return HoldSession(path);
    TestJournal test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_journal.moc"
