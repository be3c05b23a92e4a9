// Every secondary window belongs to the main window, as main.cpp makes them: it stays above it and, on
// Windows, has no taskbar button of its own (the system's owner window, no WS_EX_APPWINDOW). The about
// window, which also shows as the splash, is titled like the program, since the taskbar and the window
// switcher show its title.
#include "allwindows.h"
#include <QTest>
#include <QWindow>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

class TestOwnedWindows : public QObject {
    Q_OBJECT
private slots:
    void secondaryWindowBelongsToTheMainWindow_data() {
        QTest::addColumn<QString>("window");
        for (const char* window :
             {"settings", "statistics", "about", "help", "assessment", "journal", "info"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void secondaryWindowBelongsToTheMainWindow() {
        QFETCH(QString, window);
        AllWindows all;
        all.main.show();
        QWidget* w = all.byName(window);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->windowHandle());
        QCOMPARE(w->windowHandle()->transientParent(), all.main.windowHandle());
        // Closed and shown again, as the menu toggles it: still the main window's.
        w->close();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowHandle()->transientParent(), all.main.windowHandle());
#ifdef Q_OS_WIN
        if (QGuiApplication::platformName() == QLatin1String("windows")) {
            const auto hwnd = reinterpret_cast<HWND>(w->winId());
            QCOMPARE(::GetWindow(hwnd, GW_OWNER), reinterpret_cast<HWND>(all.main.winId()));
            QVERIFY(!(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW));
        }
#endif
    }

    void splashIsTitledLikeTheProgram() {
        AllWindows all;
        QCOMPARE(all.byName("about")->windowTitle(), QStringLiteral("ЗЕЛТ Zevadav"));
    }
};

QTEST_MAIN(TestOwnedWindows)
#include "tst_ownedwindows.moc"
