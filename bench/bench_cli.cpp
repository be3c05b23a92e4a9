// The command line on a long journal: every reading of a 1 000 000-reading session as CSV (time, bytes and
// the program's peak memory, beside the same for a session a tenth as long: flat memory reads alike), and
// the protocol of a 100 000-reading session (time, PDF and .odt sizes). The program is run as a user runs
// it, its settings in a folder of the benchmark's own.
//   bench_cli [readings [readings of the protocol's session]] [--keep FOLDER]
#include "documents/protocoldetails.h"
#include "journal/journal.h"
#include "journal/journalschema.h"
#include "journal/sqlite.h"
#include "journalfill.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {
// A session with a customer, a workplace and a point (every check before a protocol passes), its readings
// put straight into the file as a long run leaves them.
bool FillSession(const QString& path, int count) {
    {
        MeasurementRun run;
        SessionFacts facts;
        facts.organisation = QStringLiteral("АО «Завод»");
        facts.workplace = QStringLiteral("Цех 3");
        facts.category = 2;
        facts.serialNumber = QStringLiteral("1234");
        facts.verifiedTo = QDate(2030, 1, 1);
        run.SetFacts(facts);
        Journal journal(path, QDateTime::currentDateTime());
        journal.Follow(run);
        run.SetPoint({QStringLiteral("1"), QStringLiteral("у печи"), QStringLiteral("1,5 м")});
        run.AddReading(MakeReading(0));
        if (!journal.Finish(QDateTime::currentDateTime()))
            return false;
    }
    Sql::Connection db;
    if (!db.open(path, Sql::Connection::Mode::ReadWrite).ok() || !db.exec("BEGIN").ok())
        return false;
    const std::int64_t session = db.integer("SELECT max(id) FROM session").value_or(0);
    auto insert =
        db.prepare("INSERT INTO reading (session, n, t, rh, tv, tsh, tvt, ttr, trad, w, thc, wbgt, point)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    for (int i = 1; i < count; ++i) {
        const Reading r = MakeReading(i);
        insert.bind(1, session).bind(2, i).bind(3, r.at.seconds);
        for (int c = 0; c < Reading::Count; ++c)
            insert.bindTenths(4 + c, r.held[JournalSchema::ValueOrder[c]]);
        if (!insert.step().ok())
            return false;
        insert.reset();
    }
    return db.exec("COMMIT").ok();
}

struct Run {
    int code = -1;
    double seconds = 0;
    long peakKiB = 0; // the child's own peak resident set
    qint64 bytes = 0; // of its standard output
};

// Runs the program with standard output into a file, and takes its own resource use when it ends.
Run Measure(const QStringList& arguments, const QString& output) {
    std::vector<QByteArray> words{QByteArrayLiteral(ZEVADAV_JOURNAL_PATH)};
    for (const QString& a : arguments)
        words.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(output).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Run r;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage use{};
        if (wait4(pid, &status, 0, &use) == pid && WIFEXITED(status))
            r.code = WEXITSTATUS(status);
        r.peakKiB = use.ru_maxrss;
    }
    r.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    posix_spawn_file_actions_destroy(&actions);
    r.bytes = QFileInfo(output).size();
    return r;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString keep;
    if (const qsizetype k = args.indexOf(QStringLiteral("--keep")); k >= 0 && k + 1 < args.size()) {
        keep = args.at(k + 1);
        args.remove(k, 2);
    }
    const int count = args.size() > 0 ? std::max(10, args.at(0).toInt()) : 1'000'000;
    const int reportCount = args.size() > 1 ? std::max(10, args.at(1).toInt()) : 100'000;
    QTemporaryDir temporary;
    const QString folder = keep.isEmpty() ? temporary.path() : keep;
    QDir().mkpath(folder + QStringLiteral("/config"));
    // The program's settings and protocols' register stay in the benchmark's folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    { // the meter's errors, as the laboratory entered them for its serial number
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zevadav"),
                           QStringLiteral("zevadav"));
        InstrumentSpec meter;
        meter.channels = {{{QStringLiteral("10–98 %"), QStringLiteral("±3 %")},
                           {QStringLiteral("−20–60 °С"), QStringLiteral("±0,2 °С")},
                           {QStringLiteral("10–60 °С"), QStringLiteral("±0,5 °С")}}};
        meter.save(settings, QStringLiteral("1234"));
    }
    const QString path = QDir(folder).filePath(QStringLiteral("journal.sqlite"));
    QFile::remove(path);
    QElapsedTimer fill;
    fill.start();
    if (!FillSession(path, count) || !FillSession(path, count / 10) || !FillSession(path, reportCount)) {
        std::printf("could not fill %s\n", qPrintable(path));
        return 1;
    }
    std::printf("journal: %d, %d and %d readings in sessions 1 to 3, %.1f MB, filled in %.1f s\n", count,
                count / 10, reportCount, static_cast<double>(QFileInfo(path).size()) / 1e6,
                fill.elapsed() / 1000.0);
    for (const auto& [session, rows] : {std::pair{1, count}, std::pair{2, count / 10}}) {
        const Run r = Measure({QStringLiteral("--journal"), path, QStringLiteral("readings"),
                               QString::number(session), QStringLiteral("--csv")},
                              QDir(folder).filePath(QStringLiteral("readings.csv")));
        std::printf("readings %d --csv (%d rows): exit %d, %.2f s, %.1f MB of CSV, peak RSS %.1f MB\n",
                    session, rows, r.code, r.seconds, static_cast<double>(r.bytes) / 1e6,
                    static_cast<double>(r.peakKiB) / 1024.0);
    }
    const QString pdf = QDir(folder).filePath(QStringLiteral("protocol.pdf"));
    QFile::remove(pdf);
    QFile::remove(QDir(folder).filePath(QStringLiteral("protocol.odt")));
    const Run r = Measure({QStringLiteral("--journal"), path, QStringLiteral("report"), QStringLiteral("3"),
                           QStringLiteral("-o"), pdf},
                          QDir(folder).filePath(QStringLiteral("report.txt")));
    std::printf("report 3 (%d readings): exit %d, %.2f s, PDF %.1f kB, .odt %.1f kB, peak RSS %.1f MB\n",
                reportCount, r.code, r.seconds, static_cast<double>(QFileInfo(pdf).size()) / 1e3,
                static_cast<double>(QFileInfo(QDir(folder).filePath(QStringLiteral("protocol.odt"))).size()) /
                    1e3,
                static_cast<double>(r.peakKiB) / 1024.0);
    return 0;
}
