// The journal of a real run: the program itself on a desktop of its own, driven through its accessibility
// as a screen reader would, against the meter-emulator program on a pseudo-terminal; killed, started again
// and ended; two of them at once on one journal; a journal folder on a disk that fills and frees. What the
// journal holds is compared with the bytes on the wire. (A journal that cannot be written is listed by the
// window's own test, tst_formjournal.)
#include "app/journalwiring.h"
#include "session/quantities.h"
#include "session/valuetext.h"
#include "desktopprogram.h"
#include "emulatorprocess.h"
#include "journalquery.h"
#include "journal/journal.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// What went over the wire, read from the emulator's transcript: each read cycle and each record that the
// computer received whole (every byte echoed).
struct Wire {
    std::vector<std::array<std::uint8_t, 6>> cycles;
    std::vector<std::pair<int, std::array<std::uint8_t, 16>>> records;
};

Wire ReadWire(const QString& transcriptPath) {
    QFile file(transcriptPath);
    file.open(QIODevice::ReadOnly);
    static const QRegularExpression line(QStringLiteral("(PC->meter|meter->PC) 0x([0-9A-F]{2})"));
    std::vector<std::pair<bool, int>> bytes; // (from the computer, byte)
    for (auto it = line.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();) {
        const auto m = it.next();
        bytes.emplace_back(m.captured(1) == QLatin1String("PC->meter"), m.captured(2).toInt(nullptr, 16));
    }
    // n data bytes from position i, each sent by the meter and echoed by the computer.
    const auto echoed = [&](std::size_t i, std::size_t n, std::uint8_t* out) {
        if (i + 2 * n > bytes.size())
            return false;
        for (std::size_t k = 0; k < n; ++k) {
            const auto& [fromPc, b] = bytes[i + 2 * k];
            if (fromPc || bytes[i + 2 * k + 1] != std::pair(true, b))
                return false;
            out[k] = static_cast<std::uint8_t>(b);
        }
        return true;
    };
    Wire w;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == std::pair(true, 0xA3) && !bytes[i + 1].first) {
            std::array<std::uint8_t, 6> c{};
            if (echoed(i + 2, 6, c.data()))
                w.cycles.push_back(c);
        } else if (bytes[i] == std::pair(true, 0xAD) && i + 6 < bytes.size() && bytes[i + 2].first &&
                   bytes[i + 4].first) {
            std::array<std::uint8_t, 16> r{};
            if (echoed(i + 6, 16, r.data()))
                w.records.emplace_back(bytes[i + 2].second * 256 + bytes[i + 4].second, r);
        }
    }
    return w;
}

// A number of the journal as the program shows it: "25", "44,9" in C's locale "44.9", "--" for none.
QString Shown(const QString& cell) {
    return cell.isEmpty() ? NoNumberText : ValueText(cell.toDouble(), QLocale::c());
}

// The displayed values of a reading from its channel bytes, in the views' order: RH, tв, tш, tвт, tтр,
// tрад, W, THC, WBGT.
QStringList Expected(const LiveQuantities& q) {
    QStringList out;
    for (const double v :
         {double(q.RH), double(q.tv), double(q.tsh), double(q.tvt), q.ttr ? double(*q.ttr) : NAN,
          double(q.trad), double(q.W), double(q.THC), double(q.WBGT)})
        out << ValueText(v, QLocale::c());
    return out;
}

// Every reading of a session is a read cycle that went over the wire, with the values it shows, in order,
// and every cycle on the wire is a reading.
void CompareWithWire(const QString& journal, int session, const Wire& wire) {
    const auto readings =
        Query(journal, QStringLiteral("SELECT rh, t_air, t_globe, t_wet, t_dew, t_rad, w, thc,"
                                      " wbgt FROM readings WHERE session = %1")
                           .arg(session)
                           .toUtf8()
                           .constData());
    QCOMPARE(readings.size(), qsizetype(wire.cycles.size()));
    for (qsizetype i = 0; i < readings.size(); ++i) {
        QStringList shown;
        for (const QString& cell : readings[i])
            shown << Shown(cell);
        QCOMPARE(shown, Expected(ComputeLive(DecodeChannels(wire.cycles[std::size_t(i)]))));
    }
}

// A small file system of its own (tmpfs) at a folder, for as long as this object lives; needs the right to
// mount (root).
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder, int megabytes) : folder_(QFile::encodeName(folder)) {
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0,
                           QByteArray("size=" + QByteArray::number(megabytes) + "m").constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    bool ok() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// Fills the disk of a folder with one file until no byte more goes in.
bool Fill(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(64 * 1024, 'x');
    qint64 written = 0;
    for (qsizetype size = block.size(); size > 0; size /= 2)
        for (ssize_t n; (n = ::write(fd, block.constData(), std::size_t(size))) > 0;)
            written += n;
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full && written > 0;
}

// "Выход": the program ends as the user ends it.
bool Quit(Program& program) {
    return program.press(QStringLiteral("Выход"), QStringLiteral("menu item")) &&
           program.process.waitForFinished(15000) && program.process.exitStatus() == QProcess::NormalExit;
}

// Presses "OK" of the message box that the program shows now.
bool Acknowledge(Program& program) {
    return program.press(QStringLiteral("OK"), QStringLiteral("push button"));
}

// The program up, the meter identified, on the page "Дата логгер".
bool OnLoggerPage(Program& program) {
    return program.app && program.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000) &&
           program.press(QStringLiteral("Дата логгер"), QStringLiteral("page tab"));
}

} // namespace

class TestJournalEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Two downloads of the same 25 records, then live monitoring, then SIGKILL: the journal holds every
    // reading that reached the wire but the one in flight, with the values shown, and the records once.
    // The next start keeps that session as cut short; "Журнал" opens the journal's window; "Выход" ends
    // the new session normally.
    void nothingIsLostWhenTheProgramIsKilled() {
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter({"--records", "25", "--drift"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        QTemporaryDir home;
        const QString journal = home.filePath(QStringLiteral("journal.sqlite"));
        {
            Program program(desk, meter.path(), home);
            QVERIFY(OnLoggerPage(program));
            for (const std::size_t onWire : {26u, 52u}) { // 25 records and the erased one after them
                QVERIFY(program.press(QStringLiteral("Загрузить"), QStringLiteral("push button")));
                QVERIFY(WaitUntil([&] { return ReadWire(meter.transcriptPath()).records.size() >= onWire; },
                                  30000));
                QVERIFY(program.app && program.desk.waitFor(*program.app, QStringLiteral("Загрузить"),
                                                            QStringLiteral("push button"), 10000));
            }
            QVERIFY(program.press(QStringLiteral("Текущие показания"), QStringLiteral("page tab")));
            QVERIFY(program.press(QStringLiteral("Старт"), QStringLiteral("push button")));
            QVERIFY(WaitUntil([&] { return ReadWire(meter.transcriptPath()).cycles.size() >= 4; }, 30000));
            ::kill(static_cast<pid_t>(program.process.processId()), SIGKILL);
            QVERIFY(program.process.waitForFinished(5000));
        }
        const Wire wire = ReadWire(meter.transcriptPath());
        QCOMPARE(One(journal, "PRAGMA integrity_check"), QStringLiteral("ok"));
        const auto readings = Query(journal, "SELECT rh, t_air, t_globe, t_wet, t_dew, t_rad, w, thc, wbgt"
                                             " FROM readings WHERE session = 1");
        QVERIFY2(readings.size() + 1 >= qsizetype(wire.cycles.size()) &&
                     readings.size() <= qsizetype(wire.cycles.size()),
                 qPrintable(
                     QStringLiteral("%1 readings, %2 cycles").arg(readings.size()).arg(wire.cycles.size())));
        for (qsizetype i = 0; i < readings.size(); ++i) {
            QStringList shown;
            for (const QString& cell : readings[i])
                shown << Shown(cell);
            QCOMPARE(shown, Expected(ComputeLive(DecodeChannels(wire.cycles[std::size_t(i)]))));
        }
        const auto records =
            Query(journal, "SELECT download, address, hex(raw) FROM records WHERE session = 1");
        QCOMPARE(records.size(), 25);
        for (int i = 0; i < 25; ++i) {
            const auto& [address, raw] = wire.records[std::size_t(i)];
            const QByteArray bytes(reinterpret_cast<const char*>(raw.data()), 16);
            QCOMPARE(records[i], (QStringList{"1", QString::number(address),
                                              QString::fromLatin1(bytes.toHex().toUpper())}));
        }
        QCOMPARE(One(journal, "SELECT clean, model FROM sessions WHERE id = 1"), QStringLiteral("|ЛРГ/24"));

        Program again(desk, meter.path(), home);
        QVERIFY(again.app);
        QVERIFY(again.statusSays(JournalWiring::TextKept, 10000));
        QCOMPARE(One(journal, "SELECT clean, ended_at FROM sessions WHERE id = 1"), QStringLiteral("0|"));
        // A message that stays until it is closed names the session kept and what it holds.
        const QString started = QDateTime::fromString(One(journal, "SELECT started_at FROM sessions WHERE id = 1"),
                                                      Qt::ISODate)
                                    .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        const QString kept = QStringLiteral("%1:\nсеанс № 1 от %2: показаний %3, записей логгера 25")
                                 .arg(JournalWiring::TextKept, started)
                                 .arg(readings.size());
        QVERIFY2(desk.waitFor(*again.app, kept, QStringLiteral("label"), 10000), qPrintable(kept));
        QVERIFY(again.press(QStringLiteral("OK"), QStringLiteral("push button")));
        QVERIFY(again.press(QStringLiteral("Журнал"), QStringLiteral("menu item")));
        QVERIFY(desk.waitFor(*again.app, QStringLiteral("Журнал замеров"), {}, 10000));
        QVERIFY(Quit(again));
        QCOMPARE(One(journal, "SELECT clean, ended_at IS NOT NULL FROM sessions WHERE id = 2"),
                 QStringLiteral("1|1"));
        QCOMPARE(One(journal, "PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    // Two programs at once on one journal (a user who started it twice, or two meters at two workplaces),
    // each monitoring its own meter, beside an earlier session. The second's start takes nothing for cut
    // short, and its "Журнал" shows the first's session as being written, with no deletion offered (the
    // earlier one it offers); after both quit through "Выход" each session holds every read cycle of its
    // own wire and ended normally.
    void twoProgramsOnOneJournal() {
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter1({"--drift"}), meter2({"--drift"});
        QVERIFY2(meter1.ok() && meter2.ok(), qPrintable(meter1.error() + meter2.error()));
        QTemporaryDir home;
        const QString journal = home.filePath(QStringLiteral("journal.sqlite"));
        Journal(journal, QDateTime(QDate(2026, 12, 13), QTime(9, 14, 5)))
            .Finish(QDateTime::currentDateTime());
        const auto cycles = [](const EmulatorProcess& m) {
            return ReadWire(m.transcriptPath()).cycles.size();
        };
        Program first(desk, meter1.path(), home);
        QVERIFY(first.app && first.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000));
        QVERIFY(first.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return cycles(meter1) >= 2; }, 30000));

        Program second(desk, meter2.path(), home);
        QVERIFY(second.app && second.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000));
        QVERIFY(!second.statusSays(JournalWiring::TextKept, 0));
        QVERIFY(second.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return cycles(meter2) >= 2; }, 30000));
        QCOMPARE(One(journal, "SELECT group_concat(coalesce(clean, '-'), ' ') FROM sessions"),
                 QStringLiteral("1 - -"));

        // In the second's "Журнал": an earlier session can be deleted, the first program's cannot, nor its
        // own.
        QVERIFY(second.press(QStringLiteral("Журнал"), QStringLiteral("menu item")));
        const auto remove =
            desk.waitFor(*second.app, QStringLiteral("Удалить..."), QStringLiteral("push button"));
        QVERIFY(remove);
        const auto select = [&](const QString& cell) {
            const auto found = desk.waitFor(*second.app, cell, {}, 10000);
            return found && desk.press(*found);
        };
        for (const auto& [cell, deletable] : {std::pair{"13.12.2026 09:14:05", true},
                                              {"идёт запись", false},
                                              {"13.12.2026 09:14:05", true},
                                              {"идёт", false}}) {
            QVERIFY2(select(QString::fromUtf8(cell)), cell);
            QVERIFY2(WaitUntil([&] { return desk.enabled(*remove) == deletable; }, 5000), cell);
        }

        for (Program* p : {&first, &second})
            QVERIFY(p->press(QStringLiteral("Стоп"), QStringLiteral("push button")));
        QTest::qWait(2000); // a cycle under way ends
        for (Program* p : {&first, &second})
            QVERIFY(Quit(*p));
        CompareWithWire(journal, 2, ReadWire(meter1.transcriptPath()));
        CompareWithWire(journal, 3, ReadWire(meter2.transcriptPath()));
        QCOMPARE(One(journal, "SELECT group_concat(clean, ' ') FROM sessions"), QStringLiteral("1 1 1"));
        QCOMPARE(One(journal, "PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    // The journal's folder on a disk that fills during monitoring and frees ten seconds later: the
    // program says once that the journal waits, and once that it writes again; after "Выход" every read cycle
    // on the wire is a reading of the session, which ended normally.
    void aDiskThatFillsAndFrees() {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(folder));
        SmallDisk disk(folder, 4);
        if (!disk.ok())
            QSKIP("mounting a small file system needs root");
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter({"--drift"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        const QString journal = folder + QStringLiteral("/journal.sqlite");
        Program program(desk, meter.path(), home, {{QStringLiteral("ZEVADAV_JOURNAL"), journal}});
        QVERIFY(program.app && program.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000));
        QVERIFY(program.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return ReadWire(meter.transcriptPath()).cycles.size() >= 2; }, 30000));

        const QString filler = folder + QStringLiteral("/filler");
        QVERIFY(Fill(filler));
        QVERIFY(program.statusSays(JournalWiring::TextHeld, 15000));
        QVERIFY(Acknowledge(program)); // the one message box about it
        QTest::qWait(10000);
        const int duringFault = int(ReadWire(meter.transcriptPath()).cycles.size());
        QVERIFY(QFile::remove(filler));
        QVERIFY(program.statusSays(JournalWiring::TextResumed, 20000));
        QVERIFY(Acknowledge(program)); // the one message box about its passing
        QVERIFY(WaitUntil(
            [&] { return int(ReadWire(meter.transcriptPath()).cycles.size()) >= duringFault + 1; }, 30000));
        QVERIFY(program.press(QStringLiteral("Стоп"), QStringLiteral("push button")));
        QTest::qWait(2000);
        QVERIFY(Quit(program));
        CompareWithWire(journal, 1, ReadWire(meter.transcriptPath()));
        QCOMPARE(One(journal, "SELECT clean FROM sessions"), QStringLiteral("1"));
        QCOMPARE(One(journal, "PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    // Killed in the middle of a paced download: the journal holds the records that came whole over the
    // wire, in order and byte for byte, less at most the last second's.
    void killDuringADownload() {
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter({"--records", "3000", "--paced"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        QTemporaryDir home;
        const QString journal = home.filePath(QStringLiteral("journal.sqlite"));
        {
            Program program(desk, meter.path(), home);
            QVERIFY(OnLoggerPage(program));
            QVERIFY(program.press(QStringLiteral("Загрузить"), QStringLiteral("push button")));
            QVERIFY(WaitUntil([&] { return ReadWire(meter.transcriptPath()).records.size() >= 60; }, 30000));
            ::kill(static_cast<pid_t>(program.process.processId()), SIGKILL);
            QVERIFY(program.process.waitForFinished(5000));
        }
        const Wire wire = ReadWire(meter.transcriptPath());
        QCOMPARE(One(journal, "PRAGMA integrity_check"), QStringLiteral("ok"));
        const auto records = Query(journal, "SELECT address, hex(raw) FROM records WHERE session = 1");
        // At 9600 baud a record takes 40 ms on the wire: a second is 25 of them.
        QVERIFY2(
            records.size() <= qsizetype(wire.records.size()) &&
                records.size() + 26 >= qsizetype(wire.records.size()),
            qPrintable(
                QStringLiteral("%1 records, %2 on the wire").arg(records.size()).arg(wire.records.size())));
        for (qsizetype i = 0; i < records.size(); ++i) {
            const auto& [address, raw] = wire.records[std::size_t(i)];
            const QByteArray bytes(reinterpret_cast<const char*>(raw.data()), 16);
            QCOMPARE(records[i],
                     (QStringList{QString::number(address), QString::fromLatin1(bytes.toHex().toUpper())}));
        }
    }
};

QTEST_MAIN(TestJournalEndToEnd)
#include "tst_e2e_journal.moc"
