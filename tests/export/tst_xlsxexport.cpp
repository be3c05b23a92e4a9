// The measurement protocol as the user gets it: the .xlsx file read back (cells, numbers as the locale
// reads them, widths, fill, alignment, frame, print set-up) for both pages, the files it leaves, what the
// user is told, and the progress window.
#include "session/measurementrun.h"
#include "export/exportprogress.h"
#include "export/uxls.h"
#include "faketimesource.h"
#include "filesizelimit.h"
#include "readings.h"
#include "recordingmessages.h"
#include "xlsxreadback.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

namespace {
// What the export tells its progress.
class RecordingProgress final : public ExportProgress {
public:
    void Begin(qint64 t) override {
        total = t;
        ++begun;
    }
    void Advance(qint64 done) override { last = done; }
    void End() override { ++ended; }
    qint64 total = -1, last = 0;
    int begun = 0, ended = 0;
};

Reading reading(int secondOfDay, std::array<std::int32_t, Reading::Count> tenths) {
    return readingOfTenths(secondOfDay, tenths);
}

QString ref(int column, int row) {
    return QString(QChar(u'A' + column - 1)) + QString::number(row);
}

bool isText(const XlsxCell& cell) {
    return cell.type == "inlineStr" || cell.type == "s" || cell.type == "str";
}
bool isNumber(const XlsxCell& cell) {
    return cell.type.isEmpty() || cell.type == "n";
}
const QString Yellow = QStringLiteral("FFFFFF00");
} // namespace

class TestXlsxExport : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    RecordingMessages messages;
    std::vector<RecordingMessages::Box>& boxes = messages.boxes;
    int endedAtFirstBox = -1;
    QStringList opened;
    bool openerWorks = true;
    FakeTimeSource clock{QDateTime(QDate(2024, 5, 6), QTime(14, 5, 37))};
    QString folder;
    RecordingProgress progress;

    // One export into the test's folder; returns the file it wrote.
    QString exportOnce(int page, const ReadingStore& live, const LoggerStore& logger = LoggerStore()) {
        MeasurementRun run;
        for (std::size_t i = 0; i < live.size(); ++i)
            run.live().append(live.at(i));
        for (std::size_t i = 0; i < logger.size(); ++i)
            run.logger().append(logger.at(i));
        return XlsExport(
                   folder,
                   [this](const QString& path) {
                       opened << path;
                       return openerWorks;
                   },
                   &clock, &progress)
            .Run(page, run);
    }
    XlsxReadBack readBack(const QString& path) {
        XlsxReadBack book(path);
        if (!book.error.isEmpty())
            qWarning("%s", qPrintable(book.error));
        return book;
    }

private slots:
    void initTestCase() {
        // Nothing of these tests may land in the real user's folders.
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        messages.shown = [this] {
            if (boxes.empty())
                endedAtFirstBox = progress.ended;
        };
    }
    void init() {
        boxes.clear();
        endedAtFirstBox = -1;
        opened.clear();
        openerWorks = true;
        progress = RecordingProgress();
        folder =
            home.filePath(QString("run-%1 %2/Протоколы")
                              .arg(QTest::currentTestFunction(), QString::fromUtf8(QTest::currentDataTag())));
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void liveProtocolReadBack() {
        ReadingStore live;
        live.append(reading(14 * 3600 + 5 * 60 + 37, {235, 219, 451, 250, 262, 171, 110, 280, 1700}));
        // RH 0: no dew point, which the table shows as "--".
        live.append(reading(14 * 3600 + 5 * 60 + 40, {-5, 0, 0, 31, -12, -40, NoTenths, -1, 0}));
        live.append(reading(9 * 3600 + 3, {1000, 1, 999, 12345, -100, 5, -305, 1600, 25}));
        const QString path = exportOnce(0, live);

        QVERIFY(boxes.empty());
        // The progress counted the title, the headers and every data cell, and on the second sheet the
        // identity and every row, and ended.
        QCOMPARE(progress.total, 11 + 3 * 10 + 1 + 3);
        QCOMPARE(progress.last, progress.total);
        QCOMPARE(progress.ended, 1);
        QCOMPARE(QFileInfo(path).fileName(), "Протокол 2024-05-06 14-05-37.xlsx");
        QCOMPARE(QFileInfo(path).absolutePath(), folder);
        QCOMPARE(opened, QStringList{path});

        const XlsxReadBack book = readBack(path);
        QVERIFY(book.error.isEmpty());
        QCOMPARE(book.sheetName, "Лист1");

        // Title and headers, as texts.
        QCOMPARE(book.cells.value("E1").value, "ПРОТОКОЛ ИЗМЕРЕНИЙ ПАРАМЕТРОВ МИКРОКЛИМАТА");
        QVERIFY(isText(book.cells.value("E1")));
        QVERIFY(!book.cells.contains("A1"));
        const QStringList headers{"Время",    "THC, *C",  "WBGT, *C", "RH, %",     "tв., *C",
                                  "tсф., *C", "tвт., *C", "tтр., *C", "tрад., *C", "W, Вт/м2"};
        for (int c = 1; c <= 10; ++c) {
            QCOMPARE(book.cells.value(ref(c, 2)).value, headers[c - 1]);
            QVERIFY(isText(book.cells.value(ref(c, 2))));
        }

        // Every data cell: the times and "--" stay text, the values written with the decimal comma are
        // numbers, in the live table's column order.
        const QStringList rows[] = {
            {"14:05:37", "23.5", "21.9", "45.1", "25", "26.2", "17.1", "11", "28", "170"},
            {"14:05:40", "-0.5", "0", "0", "3.1", "-1.2", "-4", "--", "-0.1", "0"},
            {"09:00:03", "100", "0.1", "99.9", "1234.5", "-10", "0.5", "-30.5", "160", "2.5"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 1; c <= 10; ++c) {
                const XlsxCell cell = book.cells.value(ref(c, r + 3));
                const QString& wanted = rows[r][c - 1];
                bool number = false;
                const double value = wanted.toDouble(&number);
                QVERIFY2(number ? isNumber(cell) && cell.value.toDouble() == value
                                : isText(cell) && cell.value == wanted,
                         qPrintable(ref(c, r + 3) + ": " + cell.type + " " + cell.value));
            }

        // Widths: 17 for A, 11 for B to K (the file adds the cell padding to the characters).
        for (int c = 1; c <= 11; ++c) {
            const XlsxColumn* column = book.column(c);
            QVERIFY2(column, qPrintable(QString("column %1 has no width").arg(c)));
            const double wanted = c == 1 ? 17 : 11;
            QVERIFY2(column->width >= wanted && column->width < wanted + 1,
                     qPrintable(QString("column %1 width %2").arg(c).arg(column->width)));
        }
        // Centred: A to J as whole columns, K not.
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(book.format(book.column(c)->style).horizontal, "center");
        QVERIFY(book.format(book.column(11)->style).horizontal.isEmpty());

        // The header fill on A2:K2 only (K2 is written for its formatting alone).
        QVERIFY(book.cells.contains("K2"));
        QVERIFY(book.cells.value("K2").value.isEmpty());
        for (int c = 1; c <= 11; ++c)
            QCOMPARE(book.formatOf(ref(c, 2)).fill, Yellow);
        QVERIFY(book.formatOf("A3").fill.isEmpty());
        QVERIFY(book.formatOf("E1").fill.isEmpty());

        // The frame: thin lines on all four edges of every cell of A2:K5, nothing outside it.
        for (int r = 2; r <= 5; ++r)
            for (int c = 1; c <= 11; ++c) {
                const QString at = ref(c, r);
                QVERIFY2(book.cells.contains(at), qPrintable(at));
                const CellFormat& f = book.formatOf(at);
                QVERIFY2(f.left == "thin" && f.right == "thin" && f.top == "thin" && f.bottom == "thin",
                         qPrintable(at));
                QCOMPARE(f.horizontal, c <= 10 ? QString("center") : QString());
            }
        QVERIFY(book.formatOf("E1").left.isEmpty() && book.formatOf("E1").bottom.isEmpty());
        QCOMPARE(book.formatOf("E1").horizontal, "center");
        QCOMPARE(book.lastRow(), 5);
    }

    // The second sheet says who measured where: the facts as given (a serial number keeps its zero), and
    // each data row of the first sheet with its row there, its date and time, its point and height; of a
    // record also its globe temperature as measured (the first sheet, as the logger table, shows tш below
    // tв as tв) and whether it holds a measurement at all (one that does not has no values there).
    void detailsSheetNamesWhoMeasuredWhereAndWhen_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("readings") << 0;
        QTest::newRow("records") << 1;
    }
    void detailsSheetNamesWhoMeasuredWhereAndWhen() {
        QFETCH(int, page);
        MeasurementRun run;
        SessionFacts facts;
        facts.organisation = QStringLiteral("ООО «Литейщик»");
        facts.workplaceNumber = QStringLiteral("12");
        facts.serialNumber = QStringLiteral("0417");
        facts.verifiedTo = QDate(2027, 3, 1);
        run.SetFacts(facts);
        const std::array<std::int32_t, Reading::Count> values{235, 219, 451, 250, 262, 171, 110, 280, 1700};
        const QStringList points{"1", "2"};
        if (page == 0) {
            run.AddReading(reading(9 * 3600, values)); // no point yet
            for (const QString& point : points) {
                run.SetPoint({point, QStringLiteral("у печи"), QStringLiteral("1,5 м")});
                run.AddReading(reading(9 * 3600 + 3, values));
            }
        } else {
            run.BeginDownload();
            std::array<std::int32_t, Reading::Count> globeBelow = values;
            globeBelow[Reading::Tsh] = 240; // below tв 25
            std::array<std::int32_t, Reading::Count> none{};  // RH and tв 0: no measurement
            for (const auto& [minute, v] : {std::pair{0, values}, {1, globeBelow}, {2, none}})
                run.AddRecord(loggerEntryOfTenths(10 * (minute + 1), {9, minute, 13, 12, 26}, v));
            run.Assign({PointAssignment::Rows::Records, Moment::FromCivil(2026, 12, 13, 9, 1),
                        Moment::FromCivil(2026, 12, 13, 9, 2),
                        run.PointIndex({QStringLiteral("2"), QStringLiteral("у печи"), QStringLiteral("1,5 м")}),
                        Moment(), {}});
        }
        const QString path = XlsExport(
                                 folder, [](const QString&) { return true; }, &clock, &progress)
                                 .Run(page, run);
        const XlsxReadBack details(path, 2);
        QVERIFY2(details.error.isEmpty(), qPrintable(details.error));
        QCOMPARE(details.sheetName, QStringLiteral("Сведения"));
        QMap<QString, XlsxCell> caption;
        int header = 2;
        for (; details.cells.value(ref(1, header)).value != QStringLiteral("№") && header < 40; ++header)
            caption.insert(details.cells.value(ref(1, header)).value, details.cells.value(ref(2, header)));
        QCOMPARE(caption.value("Заказчик").value, QStringLiteral("ООО «Литейщик»"));
        QCOMPARE(caption.value("Заводской номер").value, QStringLiteral("0417"));
        QVERIFY(isText(caption.value("Заводской номер")) && isText(caption.value("Номер рабочего места")));
        QCOMPARE(caption.value("Поверка действительна до").value, QStringLiteral("01.03.2027"));
        QCOMPARE(caption.value("Категория работ").value, CategoryNames()[0]);
        const QList<QStringList> rows =
            page == 0 ? QList<QStringList>{{"№", "Строка листа «Лист1»", "Дата", "Время", "Точка", "Описание точки",
                                            "Высота"},
                                           {"1", "3", "13.12.2026", "09:00:00", "не указана", "", ""},
                                           {"2", "4", "13.12.2026", "09:00:03", "1", "у печи", "1,5 м"},
                                           {"3", "5", "13.12.2026", "09:00:03", "2", "у печи", "1,5 м"}}
                      : QList<QStringList>{{"№", "Строка листа «Лист1»", "Дата", "Время", "Точка", "Описание точки",
                                            "Высота", "tш по прибору, °С", "Измерение"},
                                           {"1", "3", "13.12.2026", "09:00", "не указана", "", "", "26.2", "есть"},
                                           {"2", "4", "13.12.2026", "09:01", "2", "у печи", "1,5 м", "24", "есть"},
                                           {"3", "5", "13.12.2026", "09:02", "2", "у печи", "1,5 м", "0",
                                            "нет измерения"}};
        for (qsizetype r = 0; r < rows.size(); ++r)
            for (qsizetype c = 0; c < rows[r].size(); ++c)
                QCOMPARE(details.cells.value(ref(int(c) + 1, header + int(r))).value, rows[r][c]);
        QCOMPARE(details.lastRow(), header + 3);
        const XlsxReadBack first = readBack(path);
        if (page == 1) {
            QCOMPARE(first.cells.value("F4").value.toDouble(), 25.0); // tш below tв shown as tв
            QCOMPARE(first.cells.value("B5").value, NoNumberText);     // no measurement: no values
        }
    }

    // The frame and the print area end at the last data row: row n + 2 for n readings on the live page or
    // n records on any other (the logger table's empty last row leaves nothing below the frame). Each page
    // exports its own data only.
    void frameEndsAtTheLastRow_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rows");
        QTest::newRow("no reading") << 0 << 0;
        QTest::newRow("one reading") << 0 << 1;
        QTest::newRow("four readings") << 0 << 4;
        QTest::newRow("nothing downloaded") << 1 << 0;
        QTest::newRow("three records") << 1 << 3;
        QTest::newRow("any page but the first") << 2 << 2;
    }
    void frameEndsAtTheLastRow() {
        QFETCH(int, page);
        QFETCH(int, rows);
        ReadingStore live;
        LoggerStore logger;
        const int readings = page == 0 ? rows : 5;
        const int records = page == 0 ? 7 : rows;
        for (int i = 0; i < readings; ++i)
            live.append(reading(3600 + i, {10 + i, 2, 3, 4, 5, 6, 7, 8, 9}));
        for (int i = 0; i < records; ++i)
            logger.append(loggerEntryOfTenths(i, {14, i, 1, 2, 24}, {20 + i, 2, 3, 4, 5, 6, 7, 8, 9}));
        const QString path = exportOnce(page, live, logger);
        XlsxReadBack book = readBack(path);
        QVERIFY(book.error.isEmpty());

        const int last = rows + 2;
        QCOMPARE(book.lastRow(), last);
        for (int c = 1; c <= 11; ++c)
            QVERIFY2(book.formatOf(ref(c, last)).bottom == "thin", qPrintable(ref(c, last)));
        // The first value column holds this page's values: 1.0, 1.1, ... live, 2.0, 2.1, ... logger.
        for (int i = 0; i < rows; ++i)
            QCOMPARE(book.cells.value(ref(2, i + 3)).value.toDouble(), (page == 0 ? 1.0 : 2.0) + 0.1 * i);
        const QByteArray workbook = book.part(path, "xl/workbook.xml");
        QVERIFY2(workbook.contains(QString("!$A$1:$K$%1<").arg(last).toUtf8()), workbook.constData());
    }

    // The alignment reaches row 65536, the last of the older workbooks: framed cells below it are not
    // centred.
    void centredDownToRow65536() {
        ReadingStore live;
        for (int i = 0; i < 65535; ++i)
            live.append(reading(i % 86400, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        const XlsxReadBack book = readBack(exportOnce(0, live));
        QVERIFY(book.cells.contains("K65537") && !book.cells.contains("A65538"));
        QCOMPARE(book.formatOf("J65536").horizontal, "center");
        for (const char* at : {"A65537", "J65537", "K65537"}) {
            QVERIFY2(book.formatOf(at).horizontal.isEmpty(), at);
            QCOMPARE(book.formatOf(at).bottom, "thin");
        }
    }

    // The protocol prints as it is filed: A4 landscape (its columns are wider than a portrait page), one
    // page wide, the title and the headers on every page.
    void protocolPrintsOnA4() {
        const QString path = exportOnce(0, ReadingStore());
        XlsxReadBack book(path);
        const QByteArray sheet = book.part(path, "xl/worksheets/sheet1.xml");
        const QByteArray workbook = book.part(path, "xl/workbook.xml");
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QVERIFY2(sheet.contains(R"(<pageSetUpPr fitToPage="1"/>)"), sheet.constData());
        QVERIFY2(sheet.contains(R"(<pageSetup paperSize="9" fitToHeight="0" orientation="landscape"/>)"),
                 sheet.right(400).constData());
        QVERIFY2(workbook.contains(R"(name="_xlnm.Print_Titles" localSheetId="0">'Лист1'!$1:$2<)") ||
                     workbook.contains(R"(name="_xlnm.Print_Titles" localSheetId="0">Лист1!$1:$2<)"),
                 workbook.constData());
    }

    void loggerProtocolReadBack() {
        LoggerStore logger;
        logger.append(
            loggerEntryOfTenths(10, {14, 5, 17, 4, 7}, {235, -8, 450, 213, 220, 151, NoTenths, 254, 142}));
        logger.append(loggerEntryOfTenths(20, {15, 0, 17, 4, 7}, {10, 20, 30, 40, 50, 60, 70, 80, 90}));
        const XlsxReadBack book = readBack(exportOnce(1, ReadingStore(), logger));
        QVERIFY(book.error.isEmpty());

        QCOMPARE(book.cells.value("A3").value, "14:5 17.4.7");
        QVERIFY(isText(book.cells.value("A3")));
        QVERIFY(isNumber(book.cells.value("B3")));
        QCOMPARE(book.cells.value("B3").value.toDouble(), 23.5);
        QCOMPARE(book.cells.value("C3").value.toDouble(), -0.8);
        QCOMPARE(book.cells.value("H3").value, "--");
        QVERIFY(isText(book.cells.value("H3")));
        QCOMPARE(book.cells.value("A4").value, "15:0 17.4.7");
        QCOMPARE(book.cells.value("J4").value.toDouble(), 9.0);
        QCOMPARE(book.formatOf("K4").bottom, "thin");
        QCOMPARE(book.formatOf("J4").horizontal, "center");
    }

    // The values go out with the locale's decimal separator and without group separators, and come back
    // as the numbers they are, whichever separator the locale has.
    void valuesAreNumbersInEveryLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia);
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    }
    void valuesAreNumbersInEveryLocale() {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        ReadingStore live;
        live.append(reading(10 * 3600, {235, 235, 235, 235, 235, 235, NoTenths, 235, 12345}));
        const XlsxReadBack book = readBack(exportOnce(0, live));
        for (const char* at : {"B3", "G3", "J3"})
            QVERIFY2(isNumber(book.cells.value(at)), at);
        QCOMPARE(book.cells.value("B3").value.toDouble(), 23.5);
        QCOMPARE(book.cells.value("J3").value.toDouble(), 1234.5);
        QCOMPARE(book.cells.value("H3").value, "--");
        QVERIFY(isText(book.cells.value("A3")));
    }

    // A value goes in as the number it is, whatever the computer's locale; what has no number ("--", an
    // infinite value) and the time stay texts, as the table shows them.
    void valuesAreNumbersWhateverTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia);
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    }
    void valuesAreNumbersWhateverTheLocale() {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        ReadingStore live;
        Reading r = reading(3600, {235, -1, 12345, 0, 1, 2, NoTenths, 4, 5});
        r.held[Reading::W] = std::numeric_limits<float>::infinity();
        live.append(r);
        const XlsxReadBack book = readBack(exportOnce(0, live));
        QVERIFY(isText(book.cells.value("A3")));
        QCOMPARE(book.cells.value("A3").value, QStringLiteral("01:00:00"));
        for (const auto& [at, value] : {std::pair{"B3", 23.5}, {"C3", -0.1}, {"D3", 1234.5}, {"E3", 0.0}})
            QVERIFY2(isNumber(book.cells.value(at)) && book.cells.value(at).value.toDouble() == value, at);
        QCOMPARE(book.cells.value("H3").value, NoNumberText);
        QCOMPARE(book.cells.value("J3").value, QStringLiteral("∞"));
    }

    void twoExportsLeaveTwoFiles() {
        ReadingStore live;
        live.append(reading(3600, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        const QString first = exportOnce(0, live);
        const QString second = exportOnce(1, live);
        QVERIFY(QFileInfo::exists(first));
        QVERIFY(QFileInfo::exists(second));
        QCOMPARE(opened, (QStringList{first, second}));
        // Same second: the second file is numbered rather than overwriting the first.
        QCOMPARE(QFileInfo(second).fileName(), "Протокол 2024-05-06 14-05-37 (2).xlsx");
        // What each holds: the live reading, then the empty logger table.
        QCOMPARE(XlsxReadBack(first).cells.value("J3").value.toDouble(), 0.9);
        QVERIFY(!XlsxReadBack(second).cells.contains("J3"));
        clock.Advance(61);
        const QString third = exportOnce(0, live);
        QCOMPARE(QFileInfo(third).fileName(), "Протокол 2024-05-06 14-06-38.xlsx");
        clock.Advance(-61);
    }

    void userIsToldWhereTheFileIs() {
        openerWorks = false;
        const QString path = exportOnce(0, ReadingStore());
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(opened, QStringList{path});
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].icon, QMessageBox::Information);
        QCOMPARE(boxes[0].caption, QCoreApplication::applicationName());
        QCOMPARE(boxes[0].text, "Нет программы, которая открыла бы протокол. Он записан в файл\n" +
                                    QDir::toNativeSeparators(path));
    }

    // A file where the folder should be, or a file system that refuses to let the file grow (as a full disk
    // does) early or only at its last bytes: no file is left and nothing opened, the progress window is
    // gone before the box comes up, and the user reads the system's reason, not only the library's.
    void fileThatCannotBeWrittenIsNotLeft_data() {
        QTest::addColumn<int>("limit"); // the file-size limit: 0 none, -1 one byte short of the workbook
        QTest::addColumn<QString>("told");
        QTest::newRow("a file where the folder would be") << 0 << "Не удалось создать папку ";
        QTest::newRow("smaller than any workbook") << 2048 << "Не удалось записать файл ";
        QTest::newRow("one byte short") << -1 << "Не удалось записать файл ";
    }
    void fileThatCannotBeWrittenIsNotLeft() {
        QFETCH(int, limit);
        QFETCH(QString, told);
        ReadingStore live;
        for (int i = 0; i < 3000; ++i)
            live.append(reading(i, {235, 219, 451, 250, 262, 171, 110, 280, 1700}));
        if (limit < 0) {
            const QString whole = exportOnce(0, live);
            limit = int(QFileInfo(whole).size() - 1);
            QVERIFY(QFile::remove(whole));
            opened.clear();
        }
        FileSizeLimit full;
        if (limit > 0) {
            QVERIFY(full.Set(limit));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QString written = exportOnce(0, live);
        full.Lift();

        QVERIFY(written.isEmpty());
        QVERIFY(opened.isEmpty());
        QVERIFY2(QDir(folder).entryList(QDir::Files).isEmpty(),
                 qPrintable(QDir(folder).entryList().join(", ")));
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].caption, QCoreApplication::applicationName());
        if (limit == 0)
            QCOMPARE(boxes[0].text, told + QDir::toNativeSeparators(folder));
        else
            QVERIFY2(boxes[0].text.startsWith(told + QDir::toNativeSeparators(folder)) &&
                         boxes[0].text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                     qPrintable(boxes[0].text));
        QCOMPARE(endedAtFirstBox, progress.begun);
    }

    void progressWindowOnlyAfterASecond() {
        qint64 now = 0;
        DialogProgress window(nullptr, [&] { return now; });
        window.Begin(10000);
        for (qint64 done = 1; done <= 6000; ++done) {
            now = done / 6; // 1000 ms at step 6000
            window.Advance(done);
        }
        QVERIFY(!window.Dialog());
        now = 1300;
        window.Advance(6400);
        QVERIFY(window.Dialog());
        QVERIFY(window.Dialog()->isVisible());
        QCOMPARE(window.Dialog()->labelText(), "Передача данных в Excel...");
        QCOMPARE(window.Dialog()->maximum(), 10000);
        QCOMPARE(window.Dialog()->value(), 6400);
        QVERIFY(!window.Dialog()->findChild<QPushButton*>()); // no cancel
        now = 1350;
        window.Advance(10000);
        QCOMPARE(window.Dialog()->value(), 10000);
        window.End();
        QVERIFY(!window.Dialog());
    }

    void quickExportShowsNoWindow() {
        qint64 now = 0;
        DialogProgress window(nullptr, [&] { return now; });
        window.Begin(300);
        now = 900;
        for (qint64 done = 1; done <= 300; ++done)
            window.Advance(done);
        window.End();
        QVERIFY(!window.Dialog());
        const auto windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(),
                             [](QWidget* w) { return qobject_cast<QProgressDialog*>(w) && w->isVisible(); }));
    }

    void hugeTotalsFitTheWindow() {
        qint64 now = 5000;
        DialogProgress window(nullptr, [&] { return now; });
        window.Begin(0);
        now = 0;
        window.Begin(4'000'000'000LL);
        now = 2000;
        window.Advance(2'000'000'000LL);
        QVERIFY(window.Dialog());
        QCOMPARE(window.Dialog()->value() * 2, window.Dialog()->maximum());
        window.End();
    }
};

QTEST_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
