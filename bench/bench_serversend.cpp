// Sending a session of 1 000 000 readings to a laboratory server on this machine (a PostgreSQL server
// started for the run, as the tests start theirs): the rows a second of one pass; then the same again with
// the window "Журнал замеров" open while the program's background sender sends, and the longest stall of
// the window's event loop meanwhile.
//   QT_QPA_PLATFORM=offscreen bench_serversend [readings]
#include "journal/journal.h"
#include "journal/journalreader.h"
#include "journalfill.h"
#include "journalview/formjournal.h"
#include "labregister.h"
#include "server/serversender.h"
#include "stallwatch.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1'000'000;
    PgTestServer server;
    QString why;
    if (!server.Start(&why) ||
        !RunSetup(server, QStringLiteral(SERVER_SETUP),
                  {QStringLiteral("--engineer"), QStringLiteral("bench")}, "bench-password\n", &why)) {
        std::printf("no server: %s\n", qPrintable(why));
        return 1;
    }
    ServerAccess access;
    access.settings.host = server.Host();
    access.settings.port = server.Port();
    access.settings.user = QStringLiteral("bench");
    access.settings.caFile = server.CaFile();
    access.password = QStringLiteral("bench-password");
    QTemporaryDir dir;

    // One pass, nothing else running.
    const QString first = dir.filePath(QStringLiteral("first.sqlite"));
    if (!Prefill(first, count))
        return 1;
    {
        Journal migrate(first, QDateTime::currentDateTime());
        migrate.Finish(QDateTime::currentDateTime());
    }
    ServerConnection c = ConnectServer(access.settings, access.password);
    if (!c.ok()) {
        std::printf("%s\n", qPrintable(c.why));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    const SyncReport report = ServerSync(first).Pass(c.db);
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    std::printf("one pass: %lld rows in %.2f s: %.0f rows a second (TLS %s)%s%s\n",
                static_cast<long long>(report.rows), seconds, static_cast<double>(report.rows) / seconds,
                c.db.Encrypted() ? "on" : "off", report.problem.isEmpty() ? "" : "; ",
                qPrintable(report.problem));

    // The program's way: the journal window open, the sender on its own thread.
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    if (!Prefill(path, count))
        return 1;
    Journal journal(path, QDateTime::currentDateTime());
    journal.WaitWritten(10000);
    TFJournal window({[path] { return std::make_unique<JournalReader>(path); }, &journal, nullptr});
    window.show();
    QCoreApplication::processEvents();
    ServerSender sender(path);
    bool done = false;
    QObject::connect(&sender, &ServerSender::StateChanged, [&](const SenderState& s) {
        if (s.kind != SenderState::Kind::Sending && s.kind != SenderState::Kind::Off)
            done = true;
        if (s.kind == SenderState::Kind::Down)
            std::printf("%s\n", qPrintable(s.text));
    });
    const auto [stall, ms] = Watch([&] { sender.SetServer(access); }, [&] { return done; });
    std::printf(
        "in the background, window open: %.2f s; longest event-loop stall %.1f ms (target <= 50 ms)\n",
        ms / 1000, stall);
    sender.Shutdown();
    journal.Finish(QDateTime::currentDateTime());
    return 0;
}
