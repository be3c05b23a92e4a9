// The journal beside a run and the window of earlier sessions: a download read twice is journaled once,
// and the window lists sessions newest first, marks one cut short, opens one into stores of its own for the
// assessment and the protocol, and deletes one only when confirmed, never one that a program is writing,
// giving its space back to the file system. A journal that cannot be written is listed and opened all the
// same.
#include "app/journalwiring.h"
#include "assess/formassess.h"
#include "export/protocolexport.h"
#include "filesizelimit.h"
#include "identity/forminfo.h"
#include "journal/journal.h"
#include "journal/journalitems.h"
#include "journal/journalreader.h"
#include "journal/sqlite.h"
#include "journalview/formjournal.h"
#include "journalview/sessionchart.h"
#include "journalview/sessionlistmodel.h"
#include "mainrig.h"
#include "named.h"
#include "readings.h"
#include "readonlyfolder.h"
#include "recordingmessages.h"
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

namespace {
const QDateTime Started(QDate(2026, 12, 13), QTime(9, 14, 5));

const SessionListModel& ListOf(const TFJournal& window) {
    return *static_cast<SessionListModel*>(named<QTableView>(&window, "TableSessions")->model());
}

struct Recorder final : ProtocolExport {
    void Run(int page, const MeasurementRun& run) override {
        runs << QStringLiteral("%1:%2:%3").arg(page).arg(run.live().size()).arg(run.logger().size());
    }
    QStringList runs;
};

// count readings put straight into the file as a session that ended normally, for a journal of some size.
void AddSession(const QString& path, int count) {
    Sql::Connection db;
    db.open(path, Sql::Connection::Mode::ReadWrite);
    db.exec("BEGIN; INSERT INTO session (started, ended, clean) VALUES (0, 60, 1)");
    const std::int64_t session = db.lastInsertRowid();
    auto row = db.prepare("INSERT INTO reading (session, n, t, rh) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < count; ++i) {
        row.bind(1, session).bind(2, i).bind(3, i).bind(4, i % 1000);
        row.step();
        row.reset();
    }
    db.exec("COMMIT");
}

// The window over the journal at path, which current records.
JournalAccess Access(const QString& path, Journal& current, MeasurementRun* run = nullptr) {
    return {[path] { return std::make_unique<JournalReader>(path); }, &current, run};
}

LoggerEntry Record(int address) {
    LoggerEntry e;
    e.address = address;
    e.raw[0] = static_cast<std::uint8_t>(address);
    e.held.fill(20.0f);
    return e;
}
} // namespace

class TestFormJournal : public QObject {
    Q_OBJECT
private slots:
    void aDownloadReadTwiceIsJournaledOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.sqlite");
        MeterConfig config;
        config.records = 25;
        MainRig rig(config);
        Journal journal(path, Started);
        journal.Follow(rig.run);
        JournalWiring wiring(journal, *rig.window);
        rig.window->TimerDetektTimer();
        QVERIFY(rig.waitIdle());
        for (int i = 0; i < 2; ++i) {
            rig.find<QPushButton>("ButtonZagruzit")->click();
            QVERIFY(rig.waitIdle());
        }
        rig.window->Live().ReadCycle();
        QVERIFY(rig.waitIdle());
        QVERIFY(journal.Finish(Started.addSecs(60)));
        const auto sessions = JournalReader(path).Sessions();
        QCOMPARE(sessions.size(), std::size_t{1});
        QCOMPARE(sessions[0].records, 25);
        QCOMPARE(sessions[0].readings, 1);
        QCOMPARE(sessions[0].model, QStringLiteral("ЛРГ/24"));
        QCOMPARE(sessions[0].clean, true);
    }

    void theWindowOpensAndDeletesEarlierSessions() {
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.sqlite");
        {
            Journal cut(path, Started); // session 1: two readings, then the program died
            cut.AddReading(Reading{});
            cut.AddReading(Reading{});
        }
        {
            Journal done(path, Started.addDays(1)); // session 2: a reading and three records
            done.SetMeter({"ЛРГ/24", "гол.1", "ttyUSB0"});
            done.AddReading(Reading{});
            for (int a : {10, 20, 30})
                done.AddRecord(Record(a));
            done.Finish(Started.addDays(1).addSecs(600));
        }
        Journal current(path, Started.addDays(2)); // session 3: this run
        QVERIFY(current.WaitWritten(10000));
        Journal other(path, Started.addDays(2)); // session 4: another program's run on the same journal
        QVERIFY(other.WaitWritten(10000));
        QCoreApplication::processEvents();
        Recorder exporter;
        TFJournal window(Access(path, current), &exporter);
        window.show();
        QCOMPARE(window.Sessions().size(), std::size_t{4});
        const auto cell = [&](int row, int column) {
            return ListOf(window).index(row, column).data().toString();
        };
        QCOMPARE(QStringList({cell(0, 0), cell(1, 0), cell(2, 0), cell(3, 0)}),
                 QStringList({"4", "3", "2", "1"}));
        QCOMPARE(cell(0, SessionListModel::End), SessionListModel::TextWriting);
        QCOMPARE(cell(1, SessionListModel::End), SessionListModel::TextGoesOn);
        QCOMPARE(cell(2, SessionListModel::End), QStringLiteral("09:24:05"));
        QCOMPARE(cell(2, SessionListModel::Meter), QStringLiteral("ЛРГ/24 гол.1, ttyUSB0"));
        // The columns the view may cut say their whole text in the tooltip, and the row's note after it.
        const auto tip = [&](int row, int column) {
            return ListOf(window).index(row, column).data(Qt::ToolTipRole).toString();
        };
        QVERIFY2(tip(2, SessionListModel::Meter).startsWith("ЛРГ/24 гол.1, ttyUSB0"),
                 qPrintable(tip(2, SessionListModel::Meter)));
        QVERIFY2(tip(3, SessionListModel::Meter).contains("сеанс прерван"),
                 qPrintable(tip(3, SessionListModel::Meter)));
        QVERIFY2(tip(3, SessionListModel::End).startsWith(cell(3, SessionListModel::End) + '\n'),
                 qPrintable(tip(3, SessionListModel::End)));
        // Its readings bear no time after its start: it ends, as far as the journal knows, where it began.
        QCOMPARE(cell(3, SessionListModel::End), QStringLiteral("09:14:05 (прерван)"));
        QCOMPARE(cell(3, SessionListModel::Start), QStringLiteral("13.12.2026 09:14:05"));

        QVERIFY(window.SelectSession(2));
        window.ButtonOpenClick();
        QVERIFY(window.Busy());
        QTRY_VERIFY(!window.Busy());
        QCOMPARE(window.OpenedSession().value_or(0), 2);
        QCOMPARE(window.SessionRun().live().size(), std::size_t{1});
        QCOMPARE(window.SessionRun().logger().size(), std::size_t{3});
        QCOMPARE(window.SessionRun().meter(), (MeterIdentity{"ЛРГ/24", "гол.1", "ttyUSB0"}));
        window.ButtonAssessClick();
        QVERIFY(window.SessionAssess().isVisible());
        QCOMPARE(window.SessionAssess().Figures().inRange, std::size_t{1}); // the session's one reading
        named<QTabBar>(&window, "TabData")->setCurrentIndex(1);
        window.ButtonExportClick();
        QCOMPARE(exporter.runs, QStringList{"1:1:3"});

        // The run in progress cannot be deleted, nor another program's; another session only when the user
        // says yes.
        for (const std::int64_t live : {3, 4}) {
            QVERIFY(window.SelectSession(live));
            QVERIFY(!named<QPushButton>(&window, "ButtonDelete")->isEnabled());
        }
        QVERIFY(window.SelectSession(2));
        RecordingMessages asked;
        asked.answer = QMessageBox::No;
        window.ButtonDeleteClick();
        QVERIFY(!window.Busy());
        QCOMPARE(window.Sessions().size(), std::size_t{4});
        asked.answer = QMessageBox::Yes;
        window.ButtonDeleteClick();
        QTRY_VERIFY(!window.Busy());
        QCOMPARE(asked.boxes.size(), std::size_t{2});
        QVERIFY(asked.boxes[0].text.contains(
            "сеанс № 2 от 14.12.2026 09:14:05 (показаний: 1, записей логгера: 3)"));
        QCOMPARE(window.Sessions().size(), std::size_t{3});
        QVERIFY(!window.OpenedSession()); // the deleted session is no longer shown
        MeasurementRun gone;
        QVERIFY(JournalReader(path).Load(2, gone).ok());
        QVERIFY(gone.live().empty() && gone.logger().empty());
        QVERIFY(other.Finish(Started.addDays(3)));
    }

    // The session this run records is the run itself, as the main window has it: a span credited from the
    // journal's window is in force in the main window's assessment at once, and the journal keeps it; its
    // facts corrected there are the run's. A new measurement leaves it to be read back as an earlier one.
    void thisRunsSessionIsTheRunItself() {
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.sqlite");
        MeasurementRun run;
        NoSettling(run);
        Journal journal(path, Started);
        journal.Follow(run);
        QVERIFY(journal.WaitWritten(10000));
        QCoreApplication::processEvents();
        TFAssess main(&run);
        for (int i = 0; i < 6; ++i) { // a hot minute and a cold one
            Reading r;
            r.at = Moment::FromDateTime(Started.addSecs(10 * i));
            r.held.fill(20.0f);
            r.held[Reading::THC] = i < 3 ? 28.0f : 20.0f;
            run.AddReading(r);
        }
        TFJournal window(Access(path, journal, &run));
        window.show();
        QVERIFY(window.SelectSession(1));
        window.ButtonOpenClick();
        QCOMPARE(&window.SessionRun(), &run);
        main.AssessRefresh();
        QCOMPARE(main.Points().size(), std::size_t{1});
        const MeasurementPoint hot{QStringLiteral("1"), QStringLiteral("у печи"), QStringLiteral("1,5 м")};
        QVERIFY(window.SessionRun().Assign({PointAssignment::Rows::Readings, Moment::FromDateTime(Started),
                                            Moment::FromDateTime(Started.addSecs(20)), run.PointIndex(hot),
                                            Moment::FromDateTime(Started), QStringLiteral("Петрова")}));
        main.AssessRefresh();
        QCOMPARE(main.Points().size(), std::size_t{2});
        QCOMPARE(main.Shown().workplace.workClass, WorkClass::C33);
        SessionFacts corrected = run.facts();
        corrected.category = 2;
        window.SessionInfo().SetRun(&window.SessionRun(), TFInfo::Of::EarlierSession);
        QVERIFY(window.SessionRun().CorrectFacts(corrected, {Moment::FromDateTime(Started), "Петрова"}));
        QCOMPARE(main.Shown().terms.category, std::size_t{2});
        QVERIFY(journal.WaitWritten(10000));
        MeasurementRun kept;
        QVERIFY(JournalReader(path).Load(1, kept).ok());
        QCOMPARE(kept.points().at(kept.live().at(0).point), hot);
        QCOMPARE(kept.facts().category, std::size_t{2});
        run.BeginNew(run.facts());
        QVERIFY(!window.OpenedSession());
        QVERIFY(journal.WaitWritten(10000));
    }

    // The session chart is given no more points than it has dots across, whatever the session's length,
    // and keeps every column's lowest and highest value (a spike a single reading long survives), from
    // the coarse values where the span holds many of them.
    void theChartIsFedWhatItCanShow_data() {
        QTest::addColumn<int>("values");
        QTest::addColumn<int>("columns");
        QTest::newRow("fewer than the columns") << 100 << 640;
        QTest::newRow("a day of readings") << 28800 << 640;
        QTest::newRow("a million") << 1000000 << 640;
    }
    void theChartIsFedWhatItCanShow() {
        QFETCH(int, values);
        QFETCH(int, columns);
        std::vector<std::pair<double, double>> series;
        for (int i = 0; i < values; ++i)
            series.emplace_back(3.0 * i, i == values / 3 ? 99.0 : 20.0 + (i % 7) * 0.1);
        SessionChart::Prepared prepared;
        prepared.values = series;
        prepared.coarse = SessionChart::Coarse(series);
        QList<QPointF> fed;
        SessionChart::Feed(prepared, 0, 3.0 * values, columns, fed);
        QVERIFY(fed.size() <= std::max(values, 2 * columns));
        QCOMPARE(fed.size() == values, values <= 4 * columns);
        QVERIFY(std::any_of(fed.begin(), fed.end(), [](const QPointF& p) { return p.y() == 99.0; }));
        QVERIFY(std::is_sorted(fed.begin(), fed.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
        const double bucket = 3.0 * SessionChart::Prepared::Bucket;
        QVERIFY(fed.front().x() < bucket);
        QVERIFY(fed.back().x() > 3.0 * (values - 1) - bucket);
    }

    // A deleted session's pages go back to the file system, off the window's thread: step by step in a
    // journal made to, after a rewrite once in one made before.
    void deletingGivesTheSpaceBack_data() {
        QTest::addColumn<bool>("madeBefore");
        QTest::newRow("a journal that gives pages back") << false;
        QTest::newRow("a journal made before, rewritten once") << true;
    }
    void deletingGivesTheSpaceBack() {
        QFETCH(bool, madeBefore);
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.sqlite");
        Journal(path, Started).Finish(Started); // session 1
        if (madeBefore) {
            Sql::Connection db;
            QVERIFY(db.open(path, Sql::Connection::Mode::ReadWrite).ok());
            QVERIFY(db.exec("PRAGMA auto_vacuum = NONE; VACUUM").ok());
        }
        AddSession(path, 200000); // session 2, some megabytes
        Journal current(path, Started.addDays(1));
        QVERIFY(current.WaitWritten(10000));
        QCoreApplication::processEvents();
        const qint64 before = QFileInfo(path).size() + QFileInfo(path + "-wal").size();
        QVERIFY2(before > 2'000'000, qPrintable(QString::number(before)));
        TFJournal window(Access(path, current));
        window.show();
        QVERIFY(window.SelectSession(2));
        RecordingMessages confirmed;
        confirmed.answer = QMessageBox::Yes;
        window.ButtonDeleteClick();
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        QCOMPARE(window.Sessions().size(), std::size_t{2});
        const qint64 after = QFileInfo(path).size() + QFileInfo(path + "-wal").size();
        QVERIFY2(after < before / 4,
                 qPrintable(QStringLiteral("%1 bytes, before %2").arg(after).arg(before)));
        QVERIFY(current.Finish(Started.addDays(1)));
        QCOMPARE(JournalReader(path).Sessions().size(), std::size_t{2}); // this run's session wrote on
    }

    // A journal whose folder cannot be written: nothing new is kept, and the window says why; its sessions
    // are listed as they are (one ended with the clock set back an hour: never before its start; one cut
    // short after a reading that bears no time) and open.
    void aJournalThatCannotBeWrittenIsStillRead() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("journal");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/journal.sqlite";
        {
            Journal set(path, Started); // session 1: the clock was set back an hour before "Выход"
            set.AddReading(Reading{});
            set.AddReading(Reading{});
            set.Finish(Started.addSecs(-3600));
        }
        {
            Journal cut(path, Started.addDays(1)); // session 2: its program died
            cut.AddReading(Reading{});
        }
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.ok())
            QSKIP(ReadOnlyFolder::Unavailable);
        Journal current(path, Started.addDays(2));
        QSignalSpy failed(&current, &Journal::Failed);
        QTRY_COMPARE(failed.size(), 1);
        TFJournal window(Access(path, current));
        window.show();
        QCOMPARE(window.Sessions().size(), std::size_t{2});
        const auto end = [&](int row, int role) {
            return ListOf(window).index(row, SessionListModel::End).data(role);
        };
        QCOMPARE(end(0, Qt::DisplayRole).toString(), QStringLiteral("09:14:05 (прерван)"));
        QCOMPARE(end(1, Qt::DisplayRole).toString(), QStringLiteral("09:14:05"));
        QVERIFY2(end(1, Qt::ToolTipRole).toString().contains("13.12.2026 08:14:05"),
                 qPrintable(end(1, Qt::ToolTipRole).toString()));
        const QString state = named<QLabel>(&window, "LabelState")->text();
        QVERIFY2(state.contains("не ведётся") && state.contains("только для чтения"), qPrintable(state));
        QVERIFY(window.SelectSession(1));
        QVERIFY(!named<QPushButton>(&window, "ButtonDelete")->isEnabled());
        window.ButtonOpenClick();
        QTRY_VERIFY(!window.Busy());
        QCOMPARE(window.OpenedSession().value_or(0), 1);
        QCOMPARE(window.SessionRun().live().size(), std::size_t{2});
    }
    // A session whose program died ends where its last reading or record kept is, never before its start:
    // the list shows that time marked "прерван", its tooltip and the opened session's heading its length.
    void aSessionCutShortEndsAtItsLastValueKept_data() {
        QTest::addColumn<QList<int>>("readings"); // each reading's time, in seconds after the start
        QTest::addColumn<int>("record");          // a record's stamp, in minutes after 09:00; -1: none
        QTest::addColumn<QString>("end");         // as the list shows it
        QTest::addColumn<int>("length");          // in seconds; -1: none known
        QTest::newRow("readings") << QList<int>{0, 3, 27} << -1 << "09:14:32 (прерван)" << 27;
        QTest::newRow("a record stamped after the last reading")
            << QList<int>{0, 3} << 30 << "09:30:00 (прерван)" << 955;
        QTest::newRow("a record stamped before the start") << QList<int>{} << 5 << "09:14:05 (прерван)" << 0;
        QTest::newRow("the clock set back an hour")
            << QList<int>{0, -3600} << -1 << "09:14:05 (прерван)" << 0;
        QTest::newRow("a reading the next day")
            << QList<int>{0, 86400} << -1 << "14.12.2026 09:14:05 (прерван)" << 86400;
        QTest::newRow("nothing kept") << QList<int>{} << -1 << SessionListModel::TextCutShort << -1;
    }
    void aSessionCutShortEndsAtItsLastValueKept() {
        QFETCH(QList<int>, readings);
        QFETCH(int, record);
        QFETCH(QString, end);
        QFETCH(int, length);
        QTemporaryDir dir;
        const QString path = dir.filePath("journal.sqlite");
        {
            Journal cut(path, Started); // its program dies: no end is written
            for (int seconds : readings) {
                Reading r;
                r.at = Moment::FromDateTime(Started.addSecs(seconds));
                cut.AddReading(r);
            }
            if (record >= 0) {
                LoggerEntry e = Record(10);
                e.SetStamp(record % 60, 9 + record / 60, 26, 12, 13);
                cut.AddRecord(e);
            }
            QVERIFY(cut.WaitWritten(10000));
        }
        const SessionSummary s = JournalReader(path).Sessions().front();
        QVERIFY(s.cutShort());
        QCOMPARE(s.length(), length < 0 ? std::nullopt : std::optional<std::int64_t>(length));

        Journal current(path, Started.addDays(3));
        QVERIFY(current.WaitWritten(10000));
        QCoreApplication::processEvents();
        TFJournal window(Access(path, current));
        window.show();
        const QModelIndex cell = ListOf(window).index(1, SessionListModel::End);
        QCOMPARE(cell.data().toString(), end);
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0xC0, 0x00, 0x00));
        const QString tip = cell.data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains("прерван"), qPrintable(tip));
        if (length >= 0)
            QVERIFY2(tip.contains("не меньше " + SessionListModel::LengthText(length)), qPrintable(tip));

        QVERIFY(window.SelectSession(1));
        window.ButtonOpenClick();
        QTRY_VERIFY(!window.Busy());
        const QString heading = named<QLabel>(&window, "LabelSession")->text();
        const QString span = length < 0 ? QStringLiteral("13.12.2026 09:14:05 – прерван")
                                        : QStringLiteral("13.12.2026 09:14:05 – %1 (прерван), %2")
                                              .arg(SessionListModel::DateTimeText(Started.addSecs(length)),
                                                   SessionListModel::LengthText(length));
        QVERIFY2(heading.contains(span), qPrintable(heading + " / " + span));
        QVERIFY(current.Finish(Started.addDays(3)));
    }

    // What the user is told when the journal cannot be written. A fault that passes: once when it holds
    // (where the readings wait, how many the journal's queue keeps, what loses them), and once when
    // everything that waited is in the file, with how much; the status bar each time. A read-only journal:
    // once, naming it, what is measured kept only in memory and saved through .xlsx; never tried again.
    // No message says both that nothing is written and that it will be.
    void theUserIsToldWhatTheJournalDoes_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("boxes"); // the parts of what each box says, '|' between them
        QTest::addColumn<QString>("status");    // the status bar at the end
        QTest::newRow("a disk that fills and frees")
            << "full"
            << QStringList{"Ошибка записи журнала|ждут в памяти программы|до 25 |«Новый замер»|.xlsx",
                           "Журнал снова ведётся|записано в журнал|показаний: 30, записей логгера: 4"}
            << JournalWiring::TextResumed;
        QTest::newRow("a read-only folder")
            << "read-only" << QStringList{"доступен только для чтения|<path>|только в памяти программы|.xlsx"}
            << JournalWiring::TextOff;
    }
    void theUserIsToldWhatTheJournalDoes() {
#ifndef Q_OS_LINUX
        QSKIP("a file-size limit and a folder that root cannot write are made with Linux's own calls");
#else
        QFETCH(QString, fault);
        QFETCH(QStringList, boxes);
        QFETCH(QString, status);
        QTemporaryDir dir;
        const QString folder = dir.filePath("journal");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/journal.sqlite";
        std::optional<ReadOnlyFolder> readOnly;
        if (fault == "read-only") {
            readOnly.emplace(folder);
            if (!readOnly->ok())
                QSKIP(ReadOnlyFolder::Unavailable);
        }
        RecordingMessages told;
        FileSizeLimit limit;
        JournalTiming timing;
        timing.retryMs = 50;
        timing.retryMaxMs = 200;
        timing.heldItems = 25;
        MainRig rig;
        Journal journal(path, Started, nullptr, timing);
        journal.Follow(rig.run);
        JournalWiring wiring(journal, *rig.window);
        int n = 0;
        const auto take = [&](int count) {
            for (int end = n + count; n < end; ++n) {
                Reading r;
                r.at = Moment::FromDateTime(Started.addSecs(3 * n));
                r.held.fill(static_cast<float>(n));
                rig.run.AddReading(r);
            }
        };
        take(10);
        QVERIFY(journal.WaitWritten(10000) || fault == "read-only");
        if (fault == "full") {
            const qint64 grown = std::max(QFileInfo(path).size(), QFileInfo(path + "-wal").size());
            QVERIFY(limit.Set(grown)); // the next commit cannot grow the log
        }
        take(30);
        rig.run.BeginDownload();
        for (int a : {10, 20, 30, 40})
            rig.run.AddRecord(Record(a));
        QTRY_COMPARE(told.boxes.size(), std::size_t{1});
        QTest::qWait(500); // tries that fail meanwhile, or none
        QCOMPARE(told.boxes.size(), std::size_t{1});
        limit.Lift();
        if (readOnly)
            readOnly->Lift();
        if (boxes.size() > 1)
            QTRY_COMPARE_WITH_TIMEOUT(told.boxes.size(), std::size_t(boxes.size()), 10000);
        else
            QTest::qWait(500);
        QCOMPARE(told.boxes.size(), std::size_t(boxes.size()));
        for (std::size_t i = 0; i < told.boxes.size(); ++i) {
            const QString& text = told.boxes[i].text;
            QCOMPARE(told.boxes[i].caption, JournalWiring::Caption);
            for (QString part : boxes[qsizetype(i)].split('|'))
                QVERIFY2(text.contains(part.replace("<path>", QDir::toNativeSeparators(path))),
                         qPrintable(part + " / " + text));
            const bool notWritten = text.contains("не пишется") || text.contains("не сохраняются");
            QVERIFY2(!(notWritten && (text.contains("запишет") || text.contains("будут записаны"))),
                     qPrintable(text));
        }
        QCOMPARE(rig.panel(), status);
        QVERIFY(journal.Finish(Started.addSecs(600), 5000) || fault == "read-only");
        if (fault == "full") // every reading and record once, in order
            QCOMPARE(JournalReader(path).Sessions().front().readings, 40);
#endif
    }
};

QTEST_MAIN(TestFormJournal)
#include "tst_formjournal.moc"
