// The longest stall of the window's event loop while the window "Журнал замеров" opens a session of
// 1 000 000 readings, and while it deletes it; how long each took, and the journal file's size before and
// after the delete.
//   QT_QPA_PLATFORM=offscreen bench_journalwindow [readings]
// The same source (with journalfill.h and stallwatch.h) builds against the tree in which the window opened and deleted
// sessions on its own thread, which gives the figures before.
#include "delivery/messages.h"
#include "journal/journal.h"
#include "journal/journalreader.h"
#include "journal/sqlite.h"
#include "journalfill.h"
#include "stallwatch.h"
#include "journalview/formjournal.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {
qint64 Bytes(const QString& path) {
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1'000'000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    if (!Prefill(path, count)) {
        std::printf("could not fill %s\n", qPrintable(path));
        return 1;
    }
    Journal journal(path, QDateTime::currentDateTime());
    journal.WaitWritten(10000);
    TFJournal window({[path] { return std::make_unique<JournalReader>(path); }, &journal, nullptr});
    window.show();
    QCoreApplication::processEvents();

    const auto [openStall, openMs] = Watch(
        [&] {
            window.SelectSession(1);
            window.ButtonOpenClick();
        },
        [&] { return window.OpenedSession() == 1; });
    std::printf(
        "open a session of %zu readings: %.0f ms; longest event-loop stall %.1f ms (target <= 50 ms)\n",
        window.SessionRun().live().size(), openMs, openStall);

    const qint64 before = Bytes(path);
    Messages::setHandler([](auto...) { return QMessageBox::Yes; });
    const auto [deleteStall, deleteMs] = Watch(
        [&] {
            window.SelectSession(1);
            window.ButtonDeleteClick();
        },
        [&] { return window.Sessions().size() == 1; });
    // The space comes back after the delete, off the window's thread: waited for until the file has shrunk.
    QElapsedTimer shrink;
    shrink.start();
    while (Bytes(path) > before / 2 && shrink.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("delete it: %.0f ms; longest event-loop stall %.1f ms; file %.1f MB before, %.1f MB %.1f s "
                "after\n",
                deleteMs, deleteStall, static_cast<double>(before) / 1e6,
                static_cast<double>(Bytes(path)) / 1e6, static_cast<double>(shrink.elapsed()) / 1e3);
    Messages::setHandler({});
    journal.Finish(QDateTime::currentDateTime());
    return 0;
}
