// The register window over a PostgreSQL server of the test's own: the laboratory's protocols listed off
// the window's thread, narrowed by year, customer, workplace and engineer without asking the server again,
// one written again from the register's copy of its document, its session fetched and opened read only in
// a journal window, and a refused connection said in the window.
#include "cli/commands.h"
#include "clijournals.h"
#include "clirun.h"
#include "journalview/formjournal.h"
#include "labregister.h"
#include "named.h"
#include "readback.h"
#include "recordingmessages.h"
#include "register/formlabregister.h"
#include "register/registermodel.h"
#include "server/serversync.h"
#include "session/measurementrun.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

class TestFormLabRegister : public QObject {
    Q_OBJECT
    PgTestServer server_;
    QTemporaryDir dir_;
    QString original_, number_;

    ServerAccess Access(const QString& password = RegisterPassword) const {
        return {RegisterSettings(server_), password, false};
    }
    bool Super(const QString& sql) const {
        QString out, why;
        return server_.Psql(QStringLiteral("zevadav"), sql, &out, &why);
    }
    static QStringList Shown(const TFLabRegister& w) {
        QStringList numbers;
        for (int row = 0; row < w.Filter().rowCount(); ++row)
            numbers << w.Filter().index(row, RegisterModel::Number).data().toString();
        numbers.sort();
        return numbers;
    }
    static void Choose(TFLabRegister& w, const char* name, const QString& text) {
        auto* box = named<QComboBox>(&w, name);
        box->setCurrentIndex(text.isEmpty() ? 0 : box->findText(text));
    }
    static bool SelectNumber(TFLabRegister& w, const QString& number) {
        auto* table = named<QTableView>(&w, "TableRegister");
        for (int row = 0; row < w.Filter().rowCount(); ++row)
            if (w.Filter().index(row, RegisterModel::Number).data() == number) {
                table->selectRow(row);
                return true;
            }
        return false;
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("no pdftotext to read the protocols back (poppler-utils)");
        QString why;
        QVERIFY2(StartRegister(server_, QStringLiteral(SERVER_SETUP), &why), qPrintable(why));
        // One protocol issued and sent with its session, as a laptop sends it...
        const QString journal = dir_.filePath("measured.sqlite");
        original_ = dir_.filePath("Протокол.pdf");
        WriteCliSession(journal, CompleteFacts(), 5, 4);
        const Ran issued = Cli({"--journal", journal, "report", "1", "-o", original_, "--force"});
        QCOMPARE(issued.code, 0);
        number_ = issued.lines().first().section('\t', 1);
        ServerConnection c = ConnectServer(RegisterSettings(server_), RegisterPassword);
        QVERIFY2(c.ok(), qPrintable(c.why));
        QVERIFY(ServerSync(journal).Pass(c.db).problem.isEmpty());
        // ...and others of other customers, years and engineers, from another computer.
        QVERIFY(Super("INSERT INTO zevadav.laptop (id, name) VALUES ('6c1f0f3e-8b8a-4f39-9d2b-1b8f6d3c2a10', "
                      "'lab-nb-2');"
                      "INSERT INTO zevadav.protocol (number, id, laptop, issued, workplace, facts, class, "
                      "engineer) VALUES"
                      " ('2025-040', gen_random_uuid(), '6c1f0f3e-8b8a-4f39-9d2b-1b8f6d3c2a10', 1735900000, "
                      "'Склад, РМ 1',"
                      "  '{\"organisation\": \"ООО «Склад»\"}', '2', 'petrova'),"
                      " ('2025-041', gen_random_uuid(), '6c1f0f3e-8b8a-4f39-9d2b-1b8f6d3c2a10', 1736000000, "
                      "'Цех 3, РМ 7',"
                      "  '{\"organisation\": \"АО «Завод»\"}', '3.1', 'petrova'),"
                      " ('2026-900', gen_random_uuid(), '6c1f0f3e-8b8a-4f39-9d2b-1b8f6d3c2a10', 1767300000, "
                      "'Котельная',"
                      "  '{\"organisation\": \"ООО «Склад»\"}', '3.2', 'sidorov')"));
    }

    void listedOffTheWindowsThread() {
        TFLabRegister w([this] { return Access(); });
        w.show();
        QCOMPARE(w.State(), TFLabRegister::TextLoading); // the window is shown while the server answers
        QTRY_VERIFY_WITH_TIMEOUT(!w.Busy(), 20000);
        QCOMPARE(w.State(), QStringLiteral("Протоколов в реестре: 4"));
        QCOMPARE(Shown(w), (QStringList{"2025-040", "2025-041", number_, "2026-900"}));
        QVERIFY(SelectNumber(w, "2025-041"));
        const int row = named<QTableView>(&w, "TableRegister")->currentIndex().row();
        QStringList cells;
        for (int c = 0; c < RegisterModel::Columns; ++c)
            cells << w.Filter().index(row, c).data().toString();
        QCOMPARE(cells,
                 (QStringList{"2025-041",
                              QDateTime::fromSecsSinceEpoch(1736000000, Qt::UTC).toString("dd.MM.yyyy"),
                              "АО «Завод»", "Цех 3, РМ 7", "3.1", "petrova", "lab-nb-2"}));
        // No session on the server for it: nothing to open; its text is not there either.
        QVERIFY(!named<QPushButton>(&w, "ButtonOpenSession")->isEnabled());
        if (const QString shot = qEnvironmentVariable("ZEVADAV_REGISTER_SCREENSHOT"); !shot.isEmpty())
            w.grab().save(shot);
    }

    void filters_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("workplace");
        QTest::addColumn<QString>("engineer");
        QTest::addColumn<QStringList>("shown"); // "N" stands for the protocol issued now
        QTest::newRow("a year") << "2025"
                                << ""
                                << ""
                                << "" << QStringList{"2025-040", "2025-041"};
        QTest::newRow("a customer") << ""
                                    << "АО «Завод»"
                                    << ""
                                    << "" << QStringList{"2025-041", "N"};
        QTest::newRow("part of a workplace, any case") << ""
                                                       << ""
                                                       << "цех 3"
                                                       << "" << QStringList{"2025-041", "N"};
        QTest::newRow("an engineer") << ""
                                     << ""
                                     << ""
                                     << "petrova" << QStringList{"2025-040", "2025-041"};
        QTest::newRow("customer and year") << "2025"
                                           << "ООО «Склад»"
                                           << ""
                                           << "" << QStringList{"2025-040"};
        QTest::newRow("nothing matches") << "2025"
                                         << ""
                                         << ""
                                         << "sidorov" << QStringList{};
    }
    void filters() {
        QFETCH(QString, year);
        QFETCH(QString, customer);
        QFETCH(QString, workplace);
        QFETCH(QString, engineer);
        QFETCH(QStringList, shown);
        shown.replaceInStrings(QRegularExpression("^N$"), number_);
        shown.sort();
        TFLabRegister w([this] { return Access(); });
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Busy(), 20000);
        Choose(w, "ComboYear", year);
        Choose(w, "ComboCustomer", customer);
        Choose(w, "ComboEngineer", engineer);
        named<QLineEdit>(&w, "EditWorkplace")->setText(workplace);
        QVERIFY(!w.Busy()); // narrowed here, not asked of the server
        QCOMPARE(Shown(w), shown);
    }

    // "Печать": the protocol as it was issued, from the register's copy of its document.
    void printedWordForWord() {
        TFLabRegister w([this] { return Access(); });
        QStringList opened;
        w.SetFolders(dir_.filePath("printed"), dir_.filePath("sessions"));
        w.SetOpener([&](const QString& path) {
            opened << path;
            return true;
        });
        RecordingMessages boxes;
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Busy(), 20000);
        QVERIFY(SelectNumber(w, number_));
        named<QPushButton>(&w, "ButtonPrint")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty(), 20000);
        QCOMPARE(boxes.boxes.size(), std::size_t{0});
        QCOMPARE(PdfText(opened.first()), PdfText(original_));
    }

    // "Открыть замер": the session the protocol was issued from, in a journal window, read only.
    void sessionOpenedReadOnly() {
        TFLabRegister w([this] { return Access(); });
        w.SetFolders(dir_.filePath("printed"), dir_.filePath("sessions"));
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Busy(), 20000);
        QVERIFY(SelectNumber(w, number_));
        named<QPushButton>(&w, "ButtonOpenSession")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.FetchedJournal() != nullptr, 20000);
        TFJournal& journal = *w.FetchedJournal();
        QTRY_VERIFY_WITH_TIMEOUT(journal.OpenedSession() == std::int64_t{1} && !journal.Busy(), 20000);
        QCOMPARE(journal.SessionRun().live().size(), std::size_t{15});
        QCOMPARE(journal.SessionRun().logger().size(), std::size_t{4});
        QCOMPARE(journal.SessionRun().facts().organisation, CompleteFacts().organisation);
        QVERIFY(!named<QPushButton>(&journal, "ButtonDelete")->isEnabled());
    }

    void refusedConnectionSaid() {
        TFLabRegister w([this] { return Access(QStringLiteral("не тот")); });
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Busy(), 20000);
        QVERIFY2(w.State().contains(QStringLiteral("не принял пользователя ivanov")), qPrintable(w.State()));
        QCOMPARE(w.Model().rowCount(), 0);
    }
};

QTEST_MAIN(TestFormLabRegister)
#include "tst_formlabregister.moc"
