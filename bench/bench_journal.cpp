// The journal: the cost of journaling one live reading with 1 000 and with 1 000 000 readings already in
// the file, and the file's size per reading.
//   bench_journal [timed readings [readings for the size]]
// A reading is handed over as the window hands it (Journal::AddReading, which only queues it) and timed
// until the writer has committed it; the next one follows at once.
#include "journal/journal.h"
#include "journal/journalschema.h"
#include "journal/sqlite.h"
#include "journalfill.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
void timeReadings(const QString& path, int held, int timed) {
    Journal journal(path, QDateTime::currentDateTime());
    journal.AddReading(MakeReading(0));
    const bool written = journal.WaitWritten(30000);
    QCoreApplication::processEvents(); // the writer's report of the opened file
    if (!written || !journal.Working()) {
        std::printf("the journal did not open: %s\n", qPrintable(journal.Failure()));
        return;
    }
    std::vector<double> us, handOver;
    QElapsedTimer t;
    for (int i = 1; i <= timed; ++i) {
        t.start();
        journal.AddReading(MakeReading(held + i));
        handOver.push_back(static_cast<double>(t.nsecsElapsed()) / 1000);
        journal.WaitWritten(30000);
        us.push_back(static_cast<double>(t.nsecsElapsed()) / 1000);
    }
    journal.Finish(QDateTime::currentDateTime());
    std::sort(us.begin(), us.end());
    double sum = 0, handSum = 0;
    for (double x : us)
        sum += x;
    for (double x : handOver)
        handSum += x;
    auto at = [&](double q) { return us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))]; };
    std::printf("%8d readings held: %d readings committed one by one: mean %.0f us, median %.0f, p99 %.0f, "
                "max %.0f; handing one over (the window's part) %.1f us\n",
                held, timed, sum / static_cast<double>(us.size()), at(0.5), at(0.99), us.back(),
                handSum / static_cast<double>(handOver.size()));
}

void bytesPerReading(const QString& path, int count) {
    {
        Journal journal(path, QDateTime::currentDateTime());
        for (int i = 0; i < count; ++i)
            journal.AddReading(MakeReading(i));
        journal.Finish(QDateTime::currentDateTime(), 600000);
    }
    const qint64 bytes = QFileInfo(path).size();
    std::printf(
        "%d readings, each committed on its own: file %lld bytes, %.1f bytes a reading (target <= 100)\n",
        count, static_cast<long long>(bytes), static_cast<double>(bytes) / count);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int timed = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int sized = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
    QTemporaryDir dir;
    for (const int held : {1000, 1000000}) {
        const QString path = dir.filePath(QStringLiteral("held-%1.sqlite").arg(held));
        if (!Prefill(path, held)) {
            std::printf("could not fill %s\n", qPrintable(path));
            return 1;
        }
        timeReadings(path, held, timed);
    }
    bytesPerReading(dir.filePath(QStringLiteral("size.sqlite")), sized);
    return 0;
}
