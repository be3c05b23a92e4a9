// The main menu's toggles of the secondary windows, the export, "Выход" (the end of the run), and the
// about window's splash after start.
#include "about/formhelp.h"
#include "about/formlogo.h"
#include "session/measurementrun.h"
#include "export/protocolexport.h"
#include "link/linkowner.h"
#include "link/nullport.h"
#include "link/unitcomport.h"
#include "monitor/formmain.h"
#include "settings/formoptions.h"
#include "stats/formstat.h"
#include <QAction>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {
struct Recorder final : ProtocolExport {
    void Run(int page, const MeasurementRun& run) override {
        pages << page;
        sizes << int(run.live().size()) << int(run.logger().size());
    }
    QList<int> pages, sizes;
};

// The windows over a link with no port, as main.cpp puts them together; the secondary windows are plain
// ones unless the test makes the program's own.
struct Rig {
    explicit Rig(QWidget* stat = nullptr, QWidget* logo = nullptr, QWidget* help = nullptr)
        : link(std::make_unique<NullPortBackend>(), PortTable::fromList({})), owner(link) {
        for (QWidget* w : {&plainStat, &plainLogo, &plainHelp, &plainJournal, &plainInfo})
            w->setWindowFlag(Qt::Window);
        windows = {stat ? stat : &plainStat, &options,      logo ? logo : &plainLogo,
                   help ? help : &plainHelp, &plainJournal, &plainInfo};
        window = std::make_unique<TFMain>(TFMain::Services{owner, search, run, options, windows[0],
                                                           windows[2], windows[3], nullptr, &recorder,
                                                           windows[4], windows[5]});
        window->show();
    }
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }

    MeasurementRun run;
    LinkState link;
    NullSearch search;
    LinkOwner owner;
    Recorder recorder;
    TFOptions options;
    QWidget plainStat, plainLogo, plainHelp, plainJournal, plainInfo;
    std::array<QWidget*, 6> windows{}; // statistics, settings, about, help, journal, "Сведения о замере"
    std::unique_ptr<TFMain> window;
};
} // namespace

class TestMenu : public QObject {
    Q_OBJECT
private slots:
    void itemsToggleTheirWindows_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("which");
        QTest::newRow("Статистика") << "N5" << 0;
        QTest::newRow("about") << "N8" << 2;
        QTest::newRow("?") << "N7" << 3;
        QTest::newRow("Журнал") << "NJournal" << 4;
        QTest::newRow("Сведения") << "NInfo" << 5;
        QTest::newRow("settings button") << "ButtonSettings" << 1;
    }
    void itemsToggleTheirWindows() {
        QFETCH(QString, item);
        QFETCH(int, which);
        Rig rig;
        QAction* action = rig.action(qPrintable(item));
        auto* button = rig.window->findChild<QToolButton*>(item);
        QVERIFY(action || (button && button->isVisibleTo(rig.window.get())));
        const auto use = [&] { action ? action->trigger() : button->click(); };
        use();
        QVERIFY(rig.windows[which]->isVisible());
        rig.window->raise(); // behind the main window it is still "shown": the item hides it
        use();
        for (QWidget* w : rig.windows)
            QVERIFY(!w->isVisible());
    }

    void exportRunsOnTheShownPage() {
        Rig rig;
        rig.run.AddReading(Reading{});
        rig.action("N1")->trigger();
        rig.window->findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
        rig.action("N1")->trigger();
        QCOMPARE(rig.recorder.pages, (QList<int>{0, 1}));
        QCOMPARE(rig.recorder.sizes, (QList<int>{1, 0, 1, 0}));
    }

    void exitEndsTheRunWhateverWindowIsOpen_data() {
        QTest::addColumn<int>("which"); // statistics, settings, about, help
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Статистика, Выход") << 0 << false;
        QTest::newRow("settings, close box") << 1 << true;
        QTest::newRow("about, close box") << 2 << true;
        QTest::newRow("help, Выход") << 3 << false;
    }
    void exitEndsTheRunWhateverWindowIsOpen() {
        QFETCH(int, which);
        QFETCH(bool, closeBox);
        // The windows as the program makes them.
        ReadingStore live;
        TFStat stat(&live);
        TFLogo logo;
        TFHelp help;
        Rig rig(&stat, &logo, &help);
        TFMain& main = *rig.window;
        const std::function<void()> open[] = {[&] { main.N5Click(); }, [&] { main.N6Click(); },
                                              [&] { main.N8Click(); }, [&] { main.N7Click(); }};
        open[which]();
        QVERIFY(rig.windows[which]->isVisible());

        QTimer::singleShot(0, &main, [&] {
            if (closeBox)
                main.windowHandle()->close();
            else
                rig.action("N9")->trigger();
        });
        QTimer watchdog; // the run must end by itself; this only keeps a failing test from hanging
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!main.isVisible());
        for (QWidget* window : rig.windows)
            QVERIFY(!window->isVisible());
    }

    void splashShowsAtOneSecondAndGoesTenSecondsLater() {
        Rig rig;
        QWidget& logo = *rig.windows[2];
        QVERIFY(rig.window->TimerLogo->isActive());
        QCOMPARE(rig.window->TimerLogo->interval(), 1000);
        rig.window->TimerLogoTimer(); // 1 s after start
        QVERIFY(logo.isVisible());
        QCOMPARE(rig.window->TimerLogo->interval(), 10000);
        logo.close();                // the user clicks it away...
        rig.action("N8")->trigger(); // ...and opens it again from the menu
        QVERIFY(logo.isVisible());
        rig.window->TimerLogoTimer(); // 11 s after start: hidden whatever happened meanwhile
        QVERIFY(!logo.isVisible());
        QVERIFY(!rig.window->TimerLogo->isActive());
        rig.action("N8")->trigger(); // from now on only the menu shows it
        QVERIFY(logo.isVisible());
    }
};

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
