// The laboratory's server wired into the program as main.cpp does it, against a server that cannot be
// reached: the status bar says so; with this computer's block of numbers empty, starting a measurement or a
// download tells once that its protocol could get no number now, and the measurement goes on. Without a
// server nothing is told and nothing shows.
#include "app/serverwiring.h"
#include "closedport.h"
#include "documents/protocolbook.h"
#include "journalview/formjournal.h"
#include "journalview/sessionlistmodel.h"
#include "labserver/shortagewarning.h"
#include "mainrig.h"
#include "recordingmessages.h"
#include "recordingnumbers.h"
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

class TestServerWiring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY");
    }

    void shortageToldBeforeMeasuring_data() {
        QTest::addColumn<bool>("serverSet");
        QTest::addColumn<QString>("button");
        QTest::newRow("monitoring, server down") << true << QStringLiteral("ButtonStartStop");
        QTest::newRow("download, server down") << true << QStringLiteral("ButtonZagruzit");
        QTest::newRow("monitoring, no server") << false << QStringLiteral("ButtonStartStop");
    }
    void shortageToldBeforeMeasuring() {
        QFETCH(bool, serverSet);
        QFETCH(QString, button);
        QTemporaryDir dir;
        QSettings settings(dir.filePath("zevadav.conf"), QSettings::IniFormat);
        if (serverSet) {
            ServerSettings s;
            s.host = QStringLiteral("127.0.0.1");
            s.port = ClosedLoopbackPort();
            s.user = QStringLiteral("lab");
            s.save(settings);
        }
        RecordingMessages messages;
        RecordingNumbers journalNumbers;
        ServerWiring server(dir.filePath("journal.sqlite"), journalNumbers, settings);
        ProtocolBook book;
        book.SetNumbers(&server.Numbers());
        ProtocolBook::SetProgram(&book);
        MainRig rig;
        TFJournal journal(JournalAccess{});
        server.Attach(*rig.window, journal, rig.run, book);

        auto* state = rig.find<QLabel>("LabelServer");
        QVERIFY(state);
        if (serverSet)
            QTRY_VERIFY_WITH_TIMEOUT(state->toolTip().contains(QStringLiteral("недоступен")), 15000);
        else
            QTest::qWait(300);
        QCOMPARE(!state->isHidden(), serverSet);
        auto* sessions = journal.findChild<QTableView*>(QStringLiteral("TableSessions"));
        QCOMPARE(!sessions->isColumnHidden(SessionListModel::Server), serverSet);

        rig.window->TimerDetektTimer();
        QVERIFY(rig.waitIdle());
        const auto shortages = [&messages] {
            return std::count_if(
                messages.boxes.begin(), messages.boxes.end(),
                [](const RecordingMessages::Box& b) { return b.caption == ShortageWarning::Caption; });
        };
        auto* pressed = rig.find<QPushButton>(button);
        QVERIFY(pressed->isEnabled());
        pressed->click();
        QTest::qWait(200);
        QCOMPARE(shortages(), serverSet ? 1 : 0);
        if (serverSet) {
            const auto box = std::find_if(messages.boxes.begin(), messages.boxes.end(), [](const auto& b) {
                return b.caption == ShortageWarning::Caption;
            });
            QCOMPARE(box->icon, QMessageBox::Warning);
            QVERIFY(box->text.contains(QString::number(QDate::currentDate().year())));
            QVERIFY(box->text.contains(QStringLiteral("Измерения пишутся в журнал как обычно")));
        }
        QVERIFY(rig.waitIdle());
        // Told, and measured all the same.
        if (button == QStringLiteral("ButtonStartStop"))
            QCOMPARE(pressed->text(), QStringLiteral("Стоп"));
        else
            QCOMPARE(pressed->text(), QStringLiteral("Загрузить")); // the download ran to its end
        // A second start in the run is not told again.
        pressed->click();
        QVERIFY(rig.waitIdle());
        pressed->click();
        QTest::qWait(200);
        QCOMPARE(shortages(), serverSet ? 1 : 0);
        server.Shutdown();
        ProtocolBook::SetProgram(nullptr);
    }
};

QTEST_MAIN(TestServerWiring)
#include "tst_serverwiring.moc"
