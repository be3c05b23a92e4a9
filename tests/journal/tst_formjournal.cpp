// The journal beside a run and the window of earlier sessions: a download read twice is journaled once,
// and the window lists sessions newest first, marks one cut short, opens one into stores of its own for the
// assessment and the protocol, and deletes one only when confirmed and never the one in progress.
#include "app/journalwiring.h"
#include "assess/formassess.h"
#include "delivery/messages.h"
#include "export/protocolexport.h"
#include "journal/journal.h"
#include "journal/journalreader.h"
#include "journalview/formjournal.h"
#include "journalview/sessionlistmodel.h"
#include "mainrig.h"
#include "named.h"
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {
const QDateTime Started(QDate(2026, 12, 13), QTime(9, 14, 5));

struct Recorder final : ProtocolExport {
    void Run(int page, const MeasurementRun& run) override {
        runs << QStringLiteral("%1:%2:%3").arg(page).arg(run.live().size()).arg(run.logger().size());
    }
    QStringList runs;
};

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
        QCoreApplication::processEvents();
        Recorder exporter;
        TFJournal window(&current, &exporter);
        window.show();
        const auto* sessions =
            static_cast<SessionListModel*>(named<QTableView>(&window, "TableSessions")->model());
        QCOMPARE(window.Sessions().size(), std::size_t{3});
        const auto cell = [&](int row, int column) { return sessions->index(row, column).data().toString(); };
        QCOMPARE(QStringList({cell(0, 0), cell(1, 0), cell(2, 0)}), QStringList({"3", "2", "1"}));
        QCOMPARE(cell(0, SessionListModel::End), SessionListModel::TextGoesOn);
        QCOMPARE(cell(1, SessionListModel::End), QStringLiteral("09:24:05"));
        QCOMPARE(cell(1, SessionListModel::Meter), QStringLiteral("ЛРГ/24 гол.1, ttyUSB0"));
        QCOMPARE(cell(2, SessionListModel::End), SessionListModel::TextCutShort);
        QCOMPARE(cell(2, SessionListModel::Start), QStringLiteral("13.12.2026 09:14:05"));

        QVERIFY(window.SelectSession(2));
        window.ButtonOpenClick();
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

        // The run in progress cannot be deleted; another only when the user says yes.
        QVERIFY(window.SelectSession(3));
        QVERIFY(!named<QPushButton>(&window, "ButtonDelete")->isEnabled());
        QVERIFY(window.SelectSession(2));
        QStringList asked;
        QMessageBox::StandardButton answer = QMessageBox::No;
        Messages::setHandler(
            [&](QMessageBox::Icon, const QString&, const QString& text, QMessageBox::StandardButtons) {
                asked << text;
                return answer;
            });
        window.ButtonDeleteClick();
        QCOMPARE(window.Sessions().size(), std::size_t{3});
        answer = QMessageBox::Yes;
        window.ButtonDeleteClick();
        Messages::setHandler({});
        QCOMPARE(asked.size(), 2);
        QVERIFY(
            asked.first().contains("сеанс № 2 от 14.12.2026 09:14:05 (показаний: 1, записей логгера: 3)"));
        QCOMPARE(window.Sessions().size(), std::size_t{2});
        QVERIFY(!window.OpenedSession()); // the deleted session is no longer shown
        MeasurementRun gone;
        QVERIFY(JournalReader(path).Load(2, gone).ok());
        QVERIFY(gone.live().empty() && gone.logger().empty());
    }
};

QTEST_MAIN(TestFormJournal)
#include "tst_formjournal.moc"
