#pragma once
#include <QDeadlineTimer>
// The real program on a desktop of its own, for the end-to-end tests that drive it through its
// accessibility bus.
#include "desktopsession.h"
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>
#include <utility>
#include <vector>

inline const QString AppName = QStringLiteral("ЗЕЛТ Zevadav");

// The program on the session's desktop, with a journal and settings of its own.
struct Program {
    Program(DesktopSession& desk, const QString& port, const QTemporaryDir& home,
            const std::vector<std::pair<QString, QString>>& extra = {})
        : desk(desk) {
        QProcessEnvironment env = desk.environment();
        env.insert(QStringLiteral("ZEVADAV_PORTS"), port);
        env.insert(QStringLiteral("ZEVADAV_JOURNAL"), home.filePath(QStringLiteral("journal.sqlite")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        for (const auto& [name, value] : extra)
            env.insert(name, value);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(ZEVADAV_PATH), {});
        if (process.waitForStarted(10000)) // its own: another program of the same name may run beside it
            app = desk.application(AppName, 30000, process.processId());
    }
    ~Program() {
        process.kill();
        process.waitForFinished(5000);
    }
    // Presses the control that shows this name (and has this role, when given).
    bool press(const QString& name, const QString& role = {}) {
        const auto found = app ? desk.waitFor(*app, name, role, 15000) : std::nullopt;
        return found && desk.press(*found);
    }
    // Presses "OK" of a box that comes within timeoutMs (the program telling where a file went when nothing
    // opened it); false when none came.
    bool dismiss(int timeoutMs) {
        const auto ok =
            app ? desk.waitFor(*app, QStringLiteral("OK"), QStringLiteral("push button"), timeoutMs)
                : std::nullopt;
        if (!ok || !desk.press(*ok))
            return false;
        // The box has gone, and the window it kept waiting takes presses again.
        QDeadlineTimer gone(timeoutMs);
        while (desk.find(*app, QStringLiteral("OK"), QStringLiteral("push button")) && !gone.hasExpired())
            QTest::qWait(50);
        return !gone.hasExpired();
    }
    // Answers a question that comes within timeoutMs with the button of that name ("Да", "Нет"); false when
    // none came.
    bool answer(const QString& button, int timeoutMs) {
        const auto found = app ? desk.waitFor(*app, button, QStringLiteral("push button"), timeoutMs) : std::nullopt;
        return found && desk.press(*found);
    }
    // "Выход", and the program has ended.
    bool quit() {
        return press(QStringLiteral("Выход"), QStringLiteral("menu item")) && process.waitForFinished(15000);
    }
    bool statusSays(const QString& text, int timeoutMs) {
        return WaitUntil([&] { return app && desk.statusPanels(*app).contains(text); }, timeoutMs);
    }

    DesktopSession& desk;
    QProcess process;
    std::optional<Accessible> app;
};
