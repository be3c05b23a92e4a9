// A session measured on one computer, sent to the register and fetched back on another into a journal
// file of its own: every table's rows as they were (values that are no whole number, bytes a COPY must
// escape, rows past a chunk's end), and the journal's reader reading the same run from it.
#include "journal/journalfile.h"
#include "journal/journalreader.h"
#include "journalquery.h"
#include "labregister.h"
#include "server/serverfetch.h"
#include "server/serversync.h"
#include "session/measurementrun.h"
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

namespace {
// More readings than two chunks hold, so that the last chunk is a part one.
constexpr int Readings = 2 * FetchChunkRows + 1234;
constexpr int Records = 300;

// A session of the journal's current version as a program leaves it: readings and records, two points,
// a change of point, a span credited to a point and a corrected fact.
bool MakeSession(const QString& path) {
    Sql::Connection db;
    if (!OpenJournalFile(db, path, QDateTime::currentDateTime()).ready)
        return false;
    db.exec("BEGIN");
    db.exec("INSERT INTO session (started, ended, clean, model, config, organisation, workplace, category,"
            " outside_tenths, data, range_from, range_to, length) VALUES (1765000000, 1765090000, 1, "
            "'ЛРГ/24', 'Т',"
            " 'ООО «Заказчик»', 'Цех 3', '2а', -153, 'readings', 3600, 7200, 90000)");
    db.exec(
        "INSERT INTO point (session, n, number, description, height) VALUES (1, 0, '1', 'у станка', '1,5 м'),"
        " (1, 1, '2', 'у окна\tс табуляцией', '0,1 м')");
    db.exec("INSERT INTO point_change (session, n, t, point) VALUES (1, 0, 1765000500, 1)");
    db.exec("INSERT INTO correction (session, n, rows, t_from, t_to, point, made, made_by) VALUES"
            " (1, 0, 1, 1765000000, 1765000100, 1, 1765100000, 'Кузнецов')");
    db.exec("INSERT INTO fact_correction (session, n, fact, caption, before, after, made, made_by) VALUES"
            " (1, 0, 'workplace', 'Рабочее место', 'Цех 2', 'Цех 3', 1765100000, 'Кузнецов')");
    AddSessionRows(db, 1, Readings, Records);
    return db.exec("COMMIT").ok();
}
} // namespace

class TestServerFetch : public QObject {
    Q_OBJECT
    PgTestServer server_;
    QTemporaryDir dir_;
    QString measured_, uuid_;

    ServerConnection Connect() const { return ConnectServer(RegisterSettings(server_), RegisterPassword); }
    QString Fetched(const QString& name) const { return dir_.filePath(name + QStringLiteral(".sqlite")); }

private slots:
    void initTestCase() {
        QString why;
        QVERIFY2(StartRegister(server_, QStringLiteral(SERVER_SETUP), &why), qPrintable(why));
        measured_ = dir_.filePath(QStringLiteral("measured.sqlite"));
        QVERIFY(MakeSession(measured_));
        ServerConnection c = Connect();
        QVERIFY2(c.ok(), qPrintable(c.why));
        const SyncReport sent = ServerSync(measured_).Pass(c.db);
        QVERIFY2(sent.problem.isEmpty(), qPrintable(sent.problem));
        QCOMPARE(sent.rows, std::int64_t{Readings + Records});
        uuid_ = One(measured_, "SELECT uuid FROM session");
        QVERIFY(FetchSession(c.db, uuid_, Fetched(QStringLiteral("copy")), &why));
    }

    // Every table, row for row, as the measuring computer's journal has it (the session's own id aside).
    void tablesCopied_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("rows");
        QTest::newRow("session")
            << "SELECT id, uuid, started, ended, clean, model, config, organisation, workplace,"
               " category, outside_tenths, data, range_from, range_to, length FROM session"
            << 1;
        QTest::newRow("readings")
            << "SELECT session, n, t, since, point, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt,"
               " typeof(tv), typeof(wbgt) FROM reading ORDER BY n"
            << Readings;
        QTest::newRow("records")
            << "SELECT session, n, download, address, minute, hour, year, month, day, hex(raw),"
               " rh, tv, tsh, point, t FROM record ORDER BY n"
            << Records;
        QTest::newRow("points") << "SELECT * FROM point ORDER BY n" << 2;
        QTest::newRow("changes of point") << "SELECT * FROM point_change ORDER BY n" << 1;
        QTest::newRow("spans credited") << "SELECT * FROM correction ORDER BY n" << 1;
        QTest::newRow("corrected facts") << "SELECT * FROM fact_correction ORDER BY n" << 1;
    }
    void tablesCopied() {
        QFETCH(QString, select);
        QFETCH(int, rows);
        const auto original = Query(measured_, select);
        const auto copy = Query(Fetched(QStringLiteral("copy")), select);
        QCOMPARE(original.size(), rows);
        QCOMPARE(copy.size(), rows);
        for (int k = 0; k < rows; ++k)
            if (copy[k] != original[k])
                QFAIL(qPrintable(QStringLiteral("row %1: %2 instead of %3")
                                     .arg(k)
                                     .arg(copy[k].join('|'), original[k].join('|'))));
    }

    // The journal's reader reads the same run from the copy: its summary, facts, points and values.
    void readerReadsTheSameRun() {
        JournalReader original(measured_), copy(Fetched(QStringLiteral("copy")));
        StoreResult listed;
        const auto sessions = copy.Sessions(&listed);
        QVERIFY2(listed.ok(), qPrintable(listed.message));
        QCOMPARE(sessions.size(), std::size_t{1});
        QCOMPARE(sessions[0].id, std::int64_t{1});
        QCOMPARE(sessions[0].readings, std::int64_t{Readings});
        QCOMPARE(sessions[0].records, std::int64_t{Records});
        QCOMPARE(sessions[0].workplace, original.Sessions()[0].workplace);
        QVERIFY(!sessions[0].live);
        MeasurementRun a, b;
        QVERIFY(original.Load(1, a).ok());
        QVERIFY(copy.Load(1, b).ok());
        QCOMPARE(b.facts().toJson(), a.facts().toJson());
        QCOMPARE(b.points().size(), a.points().size());
        QCOMPARE(b.live().size(), std::size_t{Readings});
        QCOMPARE(b.logger().size(), std::size_t{Records});
        for (const std::size_t k : {std::size_t{0}, std::size_t{7}, std::size_t{499}, std::size_t{500},
                                    std::size_t{FetchChunkRows}, std::size_t{Readings - 1}}) {
            const Reading &x = a.live().at(k), &y = b.live().at(k);
            QCOMPARE(y.at.seconds, x.at.seconds);
            QCOMPARE(y.point, x.point);
            for (int c = 0; c < HeldRow::Count; ++c)
                QCOMPARE(y.text(HeldRow::Column(c)), x.text(HeldRow::Column(c)));
        }
    }

    // Nothing is fetched over a file that is there, nor of a session the register lacks; a copy cut short
    // leaves no file that a reader could take for a whole one.
    void refused_data() {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QString>("told");
        QTest::newRow("file there") << QString() << true << "уже есть";
        QTest::newRow("no such session") << "0b6f2c53-3f8e-4d43-9a8e-3a4f5d6e7f80" << false << "нет сеанса";
        QTest::newRow("not a UUID") << "1" << false << "не его UUID";
    }
    void refused() {
        QFETCH(QString, uuid);
        QFETCH(bool, fileThere);
        QFETCH(QString, told);
        const QString target = Fetched(QString::fromLatin1(QTest::currentDataTag()));
        if (fileThere) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        ServerConnection c = Connect();
        QString why;
        QVERIFY(!FetchSession(c.db, uuid.isEmpty() ? uuid_ : uuid, target, &why));
        QVERIFY2(why.contains(told), qPrintable(why));
        if (fileThere) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("kept"));
        } else {
            QVERIFY(!QFile::exists(target));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerFetch)
#include "tst_serverfetch.moc"
