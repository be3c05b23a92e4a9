// The journal of a real run: the program itself on a desktop of its own, driven through its accessibility
// as a screen reader would, against the meter-emulator program on a pseudo-terminal; killed, started again
// and ended. What the journal holds is compared with the bytes on the wire.
#include "app/journalwiring.h"
#include "data/quantities.h"
#include "data/valuetext.h"
#include "desktopprogram.h"
#include "emulatorprocess.h"
#include "journalquery.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <csignal>
#include <sqlite3.h>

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
        QVERIFY(again.press(QStringLiteral("Журнал"), QStringLiteral("menu item")));
        QVERIFY(desk.waitFor(*again.app, QStringLiteral("Журнал замеров"), {}, 10000));
        QVERIFY(again.press(QStringLiteral("Выход"), QStringLiteral("menu item")));
        QVERIFY(again.process.waitForFinished(15000));
        QCOMPARE(again.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(One(journal, "SELECT clean, ended_at IS NOT NULL FROM sessions WHERE id = 2"),
                 QStringLiteral("1|1"));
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
