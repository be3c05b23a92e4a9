// Draws the program's windows into PNG files without a meter and without a display:
//   QT_QPA_PLATFORM=offscreen zevadav-screenshots OUTDIR
// The pictures depend only on the program and the fonts: the clock is fixed, the data are made up here,
// and the windows draw with the program's own faces, so that two runs give the same files.
#include "about/formhelp.h"
#include "about/formlogo.h"
#include "assess/formassess.h"
#include "documents/reportwriter.h"
#include "documents/thcreport.h"
#include "journal/journalreader.h"
#include "session/measurementrun.h"
#include "session/quantities.h"
#include "session/readingstore.h"
#include "session/timesource.h"
#include "identity/forminfo.h"
#include "identity/formpointfacts.h"
#include "journal/journal.h"
#include "journalview/formjournal.h"
#include "labserver/formserver.h"
#include "labserver/serversecret.h"
#include "link/linkowner.h"
#include "link/nullport.h"
#include "link/searchcontrol.h"
#include "link/unitcomport.h"
#include "monitor/formmain.h"
#include "monitor/livepage.h"
#include "platform/faces.h"
#include "platform/fonts.h"
#include "protocol/formprotocol.h"
#include "settings/formoptions.h"
#include "stats/formstat.h"
#include "toolkit/windowlook.h"
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// The pictures' clock stands still.
class FixedClock final : public TimeSource {
public:
    explicit FixedClock(const QDateTime& now) : now_(now) {}
    QDateTime Now() const override { return now_; }

private:
    QDateTime now_;
};

bool save(QWidget& window, const QString& path) {
    window.show();
    QApplication::processEvents();
    // The text cursor and the focus frame come and go with the window's activation and the cursor's blink.
    if (QWidget* focus = window.focusWidget())
        focus->clearFocus();
    const bool ok = window.grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << path << '\n';
    return ok;
}
// A report of a morning at two points of one workplace, with a pause between them, for a look at its
// pages (pdftoppm turns them into pictures).
bool writeSampleReport(const QString& path) {
    MeasurementRun run;
    SessionFacts f;
    f.organisation = QStringLiteral("АО «Тверской литейный завод»");
    f.address = QStringLiteral("170000, г. Тверь, ул. Заводская, д. 1");
    f.workplace = QStringLiteral("Цех 3");
    f.workplaceNumber = QStringLiteral("12");
    f.profession = QStringLiteral("заливщик металла");
    f.category = 1;
    f.period = Period::Cold;
    f.outsideTenths = -85;
    f.outsideOn = QDate(2026, 12, 13);
    f.position = QStringLiteral("инженер по охране труда");
    f.measuredBy = QStringLiteral("Петрова А. С.");
    f.serialNumber = QStringLiteral("0417");
    f.certificate = QStringLiteral("С-ВЯ/05-09-2026/123456789");
    f.verifiedTo = QDate(2027, 1, 5);
    run.SetFacts(f);
    run.SetMeter({QStringLiteral("ЛРГ/24"), {}, {}});
    const std::pair<MeasurementPoint, int> points[] = {
        {{QStringLiteral("1"), QStringLiteral("у разливочного ковша"), QStringLiteral("1,5 м")}, 9 * 3600},
        {{QStringLiteral("2"), QStringLiteral("пульт управления"), QStringLiteral("1,0 м")},
         10 * 3600 + 20 * 60}};
    for (const auto& [point, start] : points) {
        run.SetPoint(point);
        const bool hot = point.number == QStringLiteral("1");
        for (int k = 0; k < 240; ++k) {
            Reading r;
            r.at = Moment::FromCivil(2026, 12, 13, 0, 0, start + 15 * k);
            r.held.fill(HeldRow::NoValue);
            r.held[HeldRow::THC] = float((hot ? 262 : 238) + (k * 7 % 23) - 11) / 10.0f;
            r.held[HeldRow::W] = 35.0f + 0.1f * float(k);
            r.held[HeldRow::Tv] = (hot ? 27.0f : 22.0f) + float(k % 5) * 0.1f;
            r.held[HeldRow::RH] = (hot ? 38.0f : 62.0f) + float(k % 7);
            r.held[HeldRow::Tsh] = r.held[HeldRow::Tv] + 3;
            run.AddReading(r);
        }
    }
    ThcReport r = ReportOf(run, LoadNorms(QString()), QDateTime(QDate(2026, 12, 13), QTime(12, 40, 0)));
    r.number = QStringLiteral("2026-014");
    r.protocol.laboratory = {QStringLiteral("Испытательная лаборатория ООО «Пример»"),
                             QStringLiteral("170001, г. Тверь, ул. Лабораторная, д. 2"),
                             QStringLiteral("RA.RU.21ПР00"), QDate(2021, 3, 1)};
    r.protocol.purpose = QStringLiteral("договор № 15 от 10.01.2026 (пример)");
    r.protocol.checkPosition = QStringLiteral("заведующий лабораторией");
    r.protocol.checkName = QStringLiteral("Сидоров В. П.");
    r.instrument.channels = {{{QStringLiteral("пример: 10–98 %"), QStringLiteral("пример: ±3 %")},
                              {QStringLiteral("пример: 10–50 °С"), QStringLiteral("пример: ±0,2 °С")},
                              {QStringLiteral("пример: 10–60 °С"), QStringLiteral("пример: ±0,5 °С")}}};
    QString reason;
    const bool ok = WriteThcReport(r, path, &reason);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << path << ' ' << reason << '\n';
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    // Fonts the system lacks go into a folder of our own, not into the user's.
    QTemporaryDir fontHome;
    qputenv("XDG_DATA_HOME", fontHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    Faces::Install();
    UseOwnColours();
    if (argc != 2) {
        QTextStream(stderr) << "usage: zevadav-screenshots OUTDIR\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << out.path() << '\n';
        return 1;
    }

    // The program's two faces, as it installs them at start where the system lacks them.
    installMissingFonts(QFontDatabase::families(), userFontFolder(), embeddedFonts(),
                        [](const QString& text) { QTextStream(stderr) << text << '\n'; });

    LinkState link(std::make_unique<NullPortBackend>(), PortTable::fromList({}));
    LinkOwner owner(link);
    NullSearch search;
    MeasurementRun run;
    TFOptions options;
    TFMain main({owner, search, run, options});
    const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
    main.SetTimeSource(&clock);
    auto* tabs = main.findChild<QTabBar*>(QStringLiteral("TabSet"));
    auto* pages = main.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    bool ok = save(main, out.filePath(QStringLiteral("formmain-page1.png")));
    tabs->setCurrentIndex(1);
    ok = save(main, out.filePath(QStringLiteral("formmain-page1-table.png"))) && ok;
    tabs->setCurrentIndex(0);
    pages->setCurrentIndex(1);
    ok = save(main, out.filePath(QStringLiteral("formmain-page2.png"))) && ok;
    main.hide();

    ok = save(options, out.filePath(QStringLiteral("formoptions.png"))) && ok;
    options.hide();

    // The statistics over a few readings, so that the bars and their marks show.
    for (int i = 0; i < 20; ++i) {
        Reading r;
        r.at = Moment::FromCivil(2026, 3, 14, 9, 0, i * 3);
        r.held[Reading::Tv] = static_cast<float>((180 + 7 * i) * 0.1);
        r.held[Reading::RH] = static_cast<float>((350 + 11 * i) * 0.1);
        r.held[Reading::Tsh] = static_cast<float>((200 + 9 * i) * 0.1);
        run.live().append(r);
    }
    TFStat stat(&run.live());
    ok = save(stat, out.filePath(QStringLiteral("formstat.png"))) && ok;
    stat.hide();
    // The assessment over an hour of readings that climb past the upper bound of the lightest work.
    MeasurementRun assessed;
    for (int i = 0; i < 120; ++i) {
        Reading r;
        r.at = Moment::FromCivil(2026, 3, 14, 9, 0, 30 * i);
        r.held[Reading::THC] = static_cast<float>((240 + i / 4 + i % 7) * 0.1);
        r.held[Reading::RH] = 45, r.held[Reading::Tv] = 20, r.held[Reading::Tsh] = 22; // a measurement
        r.held[Reading::W] = static_cast<float>(300 + 2 * i);
        assessed.live().append(r);
    }
    TFAssess assess(&assessed);
    ok = save(assess, out.filePath(QStringLiteral("formassess.png"))) && ok;
    assess.hide();
    ProtocolBook book;
    ProtocolDetails details;
    details.laboratory = {QStringLiteral("Испытательная лаборатория ООО «Пример»"),
                          QStringLiteral("170001, г. Тверь, ул. Лабораторная, д. 2"),
                          QStringLiteral("RA.RU.21ПР00"), QDate(2021, 3, 1)};
    book.SetDetails(details);
    TFProtocol protocol(book);
    protocol.SetTimeSource(&clock);
    protocol.SetSerialNumber(QStringLiteral("0417"));
    ok = save(protocol, out.filePath(QStringLiteral("formprotocol.png"))) && ok;
    protocol.hide();
    TFAssess unassessed;
    ok = save(unassessed, out.filePath(QStringLiteral("formassess-empty.png"))) && ok;
    unassessed.hide();
    TFLogo logo;
    ok = save(logo, out.filePath(QStringLiteral("formlogo.png"))) && ok;
    logo.hide();
    TFHelp help;
    ok = save(help, out.filePath(QStringLiteral("formhelp.png"))) && ok;
    help.hide();
    TFInfo info;
    info.SetTimeSource(&clock);
    SessionFacts identity;
    identity.organisation = QStringLiteral("АО «Тверской литейный завод»");
    identity.workplace = QStringLiteral("Цех 3");
    identity.workplaceNumber = QStringLiteral("12");
    identity.verifiedTo = QDate(2026, 4, 1); // runs out within 30 days of the pictures' clock
    info.SetFacts(identity, {});
    ok = save(info, out.filePath(QStringLiteral("forminfo.png"))) && ok;
    info.hide();
    // A point irradiated from a furnace's wall and blown upon, by an anemometer of the list.
    MeasurementRun pointed;
    SessionFacts blown;
    blown.instruments = {{QStringLiteral("Анемометр АПР-2"), QStringLiteral("1234"), QStringLiteral("С-ВЯ/01-06-2026/1"),
                          QStringLiteral("20344-05"), QDate(2027, 6, 1), QStringLiteral("±0,05 м/с"),
                          MeasuredQuantity::AirSpeed}};
    PointFacts furnace;
    furnace.point = {QStringLiteral("1"), QStringLiteral("у печи"), QStringLiteral("1,5 м")};
    furnace.share = IrradiatedShare::Under25;
    furnace.airSpeed = 70;
    furnace.airSpeedBy = 0;
    blown.pointFacts = {furnace};
    pointed.SetFacts(blown);
    pointed.SetPoint(furnace.point);
    pointed.SetPoint({QStringLiteral("2"), QStringLiteral("у пульта"), QStringLiteral("1,5 м")});
    TFPointFacts pointFacts;
    pointFacts.SetRun(&pointed);
    ok = save(pointFacts, out.filePath(QStringLiteral("formpointfacts.png"))) && ok;
    pointFacts.hide();

    // The laboratory's server as a user sets it, with what "Проверить" said of a server that is not there.
    QTemporaryDir serverHome;
    QSettings serverSettings(serverHome.filePath(QStringLiteral("zevadav.conf")), QSettings::IniFormat);
    KeychainSecret secret;
    TFServer server(serverSettings, secret);
    const auto type = [&server](const char* name, const QString& text) {
        server.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
    };
    type("EditHost", QStringLiteral("127.0.0.1"));
    type("EditUser", QStringLiteral("ivanov"));
    type("EditPassword", QStringLiteral("secret"));
    type("EditCa", QStringLiteral("/etc/zevadav/laboratory-ca.crt"));
    server.findChild<QSpinBox*>(QStringLiteral("SpinPort"))->setValue(1);
    QEventLoop checked;
    QObject::connect(&server, &TFServer::Checked, &checked, &QEventLoop::quit);
    type("EditCa", QString());
    server.ButtonCheckClick();
    checked.exec();
    type("EditCa", QStringLiteral("/etc/zevadav/laboratory-ca.crt"));
    ok = save(server, out.filePath(QStringLiteral("formserver.png"))) && ok;
    server.hide();

    // The journal: a run cut short, a day of readings and a download, and the run in progress; the second
    // one opened.
    // A path of its own that is the same in every run: the window shows it, and two runs must draw alike.
    const QString journalPath = QDir::temp().filePath(QStringLiteral("zevadav-screenshots.sqlite"));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(journalPath + QLatin1String(suffix));
    const QDateTime day(QDate(2026, 3, 13), QTime(8, 2, 11));
    {
        Journal cut(journalPath, day.addDays(-1));
        cut.SetMeter({QStringLiteral("ЛРГ/24"), QStringLiteral("нет"), QStringLiteral("ttyUSB0")});
        for (int i = 0; i < 40; ++i)
            cut.AddReading(assessed.live().at(static_cast<std::size_t>(i)));
    }
    {
        Journal kept(journalPath, day);
        kept.SetMeter({QStringLiteral("ЛРГ/24"), QStringLiteral("гол.1"), QStringLiteral("ttyUSB0")});
        for (std::size_t i = 0; i < assessed.live().size(); ++i) {
            Reading r = assessed.live().at(i);
            r.at = Moment::FromCivil(2026, 3, 13, 0, 0, r.at.secondOfDay());
            r.held[Reading::RH] = static_cast<float>(45.2 - 0.1 * static_cast<double>(i % 9));
            r.held[Reading::Tv] = static_cast<float>(23.1 + 0.1 * static_cast<double>(i % 5));
            kept.AddReading(r);
        }
        for (int i = 0; i < 25; ++i) {
            LoggerEntry e;
            e.address = 10 * (i + 1);
            e.SetStamp(i, 7, 26, 3, 13);
            e.held[Reading::THC] = static_cast<float>(21.5 + 0.1 * i);
            kept.AddRecord(e);
        }
        kept.Finish(day.addSecs(4 * 3600 + 17 * 60));
    }
    Journal current(journalPath, clock.Now());
    current.WaitWritten(10000);
    QApplication::processEvents(); // the run's session, once the file is open
    TFJournal journal({[journalPath] { return std::make_unique<JournalReader>(journalPath); }, &current, nullptr});
    journal.show();
    journal.SelectSession(2);
    journal.ButtonOpenClick();
    // The session is read on a thread of its own: the picture shows it once it is there.
    QDeadlineTimer reading(10000);
    while (journal.Busy() && !reading.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ok = save(journal, out.filePath(QStringLiteral("formjournal.png"))) && ok;
    // With the laboratory's server set: its window and the register reached from here, and which sessions
    // the server has.
    QWidget registerWindow;
    journal.SetLaboratory(&server, &registerWindow);
    journal.ShowServerColumn(true);
    ok = save(journal, out.filePath(QStringLiteral("formjournal-laboratory.png"))) && ok;

    // A reading that crosses the upper level of tв and the lower one of tш, with the sound off.
    options.findChild<QCheckBox*>(QStringLiteral("CheckBoxT"))->setChecked(true);
    options.findChild<QLineEdit*>(QStringLiteral("EditTmax"))->setText(QStringLiteral("20"));
    options.findChild<QCheckBox*>(QStringLiteral("CheckBoxV"))->setChecked(true);
    options.findChild<QLineEdit*>(QStringLiteral("EditVmin"))->setText(QStringLiteral("30"));
    options.findChild<QLineEdit*>(QStringLiteral("EditVmax"))->setText(QStringLiteral("60"));
    pages->setCurrentIndex(0);
    main.Live().PublishReading(ComputeLive({45.2f, 23.1f, 25.4f}), clock.Now());
    ok = save(main, out.filePath(QStringLiteral("formmain-alarm.png"))) && ok;
    // The meter falls silent: what it said last is shown as old, with the time of its last answer.
    main.ShowMeterSilent();
    ok = save(main, out.filePath(QStringLiteral("formmain-silent.png"))) && ok;
    ok = writeSampleReport(out.filePath(QStringLiteral("report-two-points.pdf"))) && ok;
    return ok ? 0 : 1;
}
