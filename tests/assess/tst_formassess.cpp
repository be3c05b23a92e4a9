// The assessment window: its layout and choices, the figures and verdict a user reads for a steady meter,
// the report read back from the PDF, following either store while shown, the texts without data, and a
// report that cannot be written.
#include "assess/formassess.h"
#include "documents/protocolbook.h"
#include "documents/protocolissue.h"
#include "documents/reportwriter.h"
#include "documents/thcreport.h"
#include "session/measurementrun.h"
#include "delivery/messages.h"
#include "faketimesource.h"
#include "filesizelimit.h"
#include "readback.h"
#include "readings.h"
#include "recordingnumbers.h"
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cerrno>
#include <cstring>

namespace {
QString text(const TFAssess& f, const char* label) {
    const auto* l = f.findChild<QLabel*>(QString::fromLatin1(label));
    return l ? l->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(label));
}
void appendSteady(ReadingStore& store, float thc, int count, float w = 120.0f) {
    for (int i = 0; i < count; ++i) {
        Reading r;
        r.at = Moment::FromCivil(2026, 3, 14, 9, 0, 2 * i);
        r.held[Reading::THC] = thc;
        r.held[Reading::RH] = 45, r.held[Reading::Tv] = 20, r.held[Reading::Tsh] = 22; // a measurement
        r.held[Reading::W] = w;
        store.append(r);
    }
}
void appendClimate(ReadingStore& store, float tv, float rh, float thc, int count) {
    for (int i = 0; i < count; ++i) {
        Reading r;
        r.at = Moment::FromCivil(2026, 7, 14, 9, 0, 2 * i);
        r.held[Reading::THC] = thc;
        r.held[Reading::RH] = rh, r.held[Reading::Tv] = tv, r.held[Reading::Tsh] = tv + 1;
        r.held[Reading::W] = 100;
        store.append(r);
    }
}
const QDateTime ReportDay(QDate(2026, 3, 14), QTime(10, 0));
const QStringList Verdicts = {"В пределах", "Выше допустимых величин", "Ниже допустимых величин"};
// Windows has neither pdftotext nor unzip to read the files back (scripts/windows-check.sh reads the
// installed program's).
bool CannotReadBack() {
    return QSysInfo::productType() == "windows" &&
           QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}
bool showsVerdict(const TFAssess& f) {
    return std::any_of(Verdicts.begin(), Verdicts.end(),
                       [&](const QString& v) { return text(f, "LabelVerdict").startsWith(v); });
}
} // namespace

class TestFormAssess : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QList<std::pair<QString, QString>> boxes; // caption, text
    QStringList questions;                    // asked before a protocol is issued, answered "Yes"
    QStringList issued;                       // "Протокол № ... выпущен", answered with issuedAnswer
    QMessageBox::StandardButton issuedAnswer = QMessageBox::Ok;
    QMessageBox::StandardButton againAnswer = QMessageBox::Yes; // "... уже выпущен ... Выпустить ещё один?"
    QStringList opened;
    FakeTimeSource clock; // the report's date, fixed so that its file name is known

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Russian));
        Messages::setHandler([this](QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons) {
            if (icon == QMessageBox::Question) {
                questions << text;
                return text.contains(QStringLiteral("уже выпущен")) ? againAnswer : QMessageBox::Yes;
            }
            if (icon == QMessageBox::Information && text.contains(QStringLiteral(" выпущен.\n"))) {
                issued << text;
                return issuedAnswer;
            }
            boxes.append({caption, text});
            return QMessageBox::Ok;
        });
    }
    void init() {
        boxes.clear();
        questions.clear();
        opened.clear();
        issued.clear();
        issuedAnswer = QMessageBox::Ok;
        againAnswer = QMessageBox::Yes;
    }
    void cleanupTestCase() { Messages::setHandler({}); }

private:
    // The window dated now, writing into a folder (under the test's own unless absolute; returned) and
    // opening the report as the desktop would (or failing to), shown.
    QString readyToReport(TFAssess& f, const QString& name, const QDateTime& now = ReportDay,
                          bool opens = true) {
        clock.Jump(now);
        f.SetTimeSource(&clock);
        const QString folder = QDir::isAbsolutePath(name) ? name : QDir(dir.path()).filePath(name);
        f.SetReportFolder(folder);
        f.SetOpener([this, opens](const QString& path) {
            opened << path;
            return opens;
        });
        f.show();
        return folder;
    }

private slots:

    void layout() {
        TFAssess f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Оценка ТНС-индекса"));
        QCOMPARE(f.objectName(), QStringLiteral("FAssess"));
        QCOMPARE(f.minimumSize(), f.maximumSize());
        QVERIFY(!(f.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!f.testAttribute(Qt::WA_DeleteOnClose));
        // The category is the session's, chosen in «Сведения о замере».
        QCOMPARE(text(f, "LabelCategoryValue"), QStringLiteral("Iа (до 139 Вт)"));
        QVERIFY(f.findChild<QRadioButton*>("RadioButtonLive")->isChecked());
        QCOMPARE(f.findChild<QRadioButton*>("RadioButtonLogger")->text(), QStringLiteral("Дата логгер"));
        QCOMPARE(text(f, "LabelRange"), QStringLiteral("Допустимые величины: 22,2–26,4 °С"));
        QVERIFY(text(f, "LabelAirNote").contains(QStringLiteral("0,6 м/с")));
        QVERIFY(text(f, "LabelSource").contains(QStringLiteral("СанПиН")));
        // Every label fits its text: nothing the user must read is cut off.
        for (const QLabel* l : f.findChildren<QLabel*>())
            if (!l->wordWrap() && !l->text().isEmpty())
                QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                         qPrintable(l->objectName()));
    }

    // A steady meter as the user reads it, and the report it writes, read back from the PDF.
    void steadyMeterAndReport_data() {
        QTest::addColumn<float>("thc");
        QTest::addColumn<QString>("mean");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("finding"); // the workplace's, in the protocol
        QTest::addRow("24,8") << 24.8f << "24,8"
                              << "В пределах допустимых величин"
                              << "ТНС-индекс: 24,8 °С, в пределах допустимых";
        QTest::addRow("32,2") << 32.2f << "32,2"
                              << "Выше допустимых величин на 5,8 °С"
                              << "ТНС-индекс: 32,2 °С, выше допустимых на 5,8 °С";
    }
    void steadyMeterAndReport() {
        QFETCH(float, thc);
        QFETCH(QString, mean);
        QFETCH(QString, verdict);
        QFETCH(QString, finding);
        MeasurementRun run;
        NoSettling(run);
        appendSteady(run.live(), thc, 30);
        TFAssess f(&run);
        run.SetMeter({QStringLiteral("ЛРГ/24"), QStringLiteral("1"), {}});
        const QString folder = readyToReport(f, QStringLiteral("Протоколы-%1").arg(QTest::currentDataTag()),
                                             QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
        QCOMPARE(text(f, "LabelMean"), mean);
        QCOMPARE(text(f, "LabelMin"), mean);
        QCOMPARE(text(f, "LabelMax"), mean);
        QCOMPARE(text(f, "LabelVerdict"), verdict);
        QCOMPARE(text(f, "LabelCount"), QStringLiteral("Значений: 30"));
        QCOMPARE(text(f, "LabelSpan"), QStringLiteral("с 09:00:00 по 09:00:58"));
        QCOMPARE(text(f, "LabelW"), QStringLiteral("Наибольшая W: 120 Вт/м²"));
        QVERIFY(text(f, "LabelWWarning").isEmpty());

        QTest::mouseClick(f.findChild<QPushButton*>("ButtonReport"), Qt::LeftButton);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).second));
        const QString path = QDir(folder).filePath(QStringLiteral("Оценка ТНС 2026-03-14.pdf"));
        QCOMPARE(f.LastReport(), path);
        QCOMPARE(opened, QStringList{path});
        if (CannotReadBack())
            QSKIP("no pdftotext to read the report back");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)");
        const QString page = PdfText(path, PdfOrder::Layout).simplified();
        for (const QString& expected :
             {finding, QStringLiteral(" %1 %1 %1 ").arg(mean) /* min, mean, max */,
              QStringLiteral("ЛРГ/24, конфигурация 1"), QStringLiteral("14.03.2026 09:26"),
              QStringLiteral("Iа (до 139 Вт)"), QStringLiteral("22,2–26,4 °С"),
              QStringLiteral("СанПиН 2.2.4.3359-16"), QStringLiteral("верхняя граница 26,4")})
            QVERIFY2(page.contains(expected), qPrintable(expected + '\n' + page));
    }

    // A workplace of few or many points runs over as many pages as it needs: every page numbered "Стр. N из
    // M" and, after the first, headed by the protocol's number; a table's header again on each page it
    // continues onto; a heading on the page where what it heads begins (these counts of points put one at
    // a page's foot unless it is moved on); no point lost from either table.
    void reportRunsOverPages_data() {
        QTest::addColumn<int>("count");
        for (const int count : {3, 11, 21, 40, 60})
            QTest::addRow("%d points", count) << count;
    }
    void reportRunsOverPages() {
        QFETCH(int, count);
        MeasurementRun run;
        NoSettling(run);
        SessionFacts facts;
        facts.settleMinutes = 0;
        facts.organisation = QStringLiteral("ООО «Цех»");
        run.SetFacts(facts);
        for (int point = 0; point < count; ++point) {
            run.SetPoint({QString::number(point + 1), QStringLiteral("место"), QStringLiteral("1,5 м")});
            for (int k = 0; k < 3; ++k) {
                Reading r;
                r.at = Moment::FromCivil(2026, 12, 13, 8, point, 3 * k);
                r.held[Reading::THC] = 24.0f, r.held[Reading::Tv] = 20, r.held[Reading::RH] = 40;
                r.held[Reading::Tsh] = 21;
                run.AddReading(r);
            }
        }
        ThcReport r = ReportOf(run, LoadNorms(QString()), QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
        r.number = QStringLiteral("2026-101");
        const QString path = dir.filePath(QStringLiteral("points-%1.pdf").arg(count));
        QString reason;
        QVERIFY2(WriteThcReport(r, path, &reason), qPrintable(reason));
        if (CannotReadBack())
            QSKIP("no pdftotext to read the report back");
        const QStringList pages = PdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(pages.size() >= 2);
        QString all;
        for (int n = 0; n < pages.size(); ++n) {
            QVERIFY2(pages[n].contains(QStringLiteral("Стр. %1 из %2").arg(n + 1).arg(pages.size())),
                     qPrintable(pages[n]));
            QCOMPARE(pages[n].contains(QStringLiteral("Протокол № 2026-101 · ООО «Цех» · 13.12.2026")),
                     n > 0);
            // Rows of a table (not the chart's legend, not a verdict's "по худшей точке: ...").
            static const QRegularExpression row(QStringLiteral("(?<!точке: )Точка \\d+ \\(место\\)"));
            const QString tables = pages[n]
                                       .section(QStringLiteral("ТНС-индекс во времени"), 0, 0)
                                       .section(QStringLiteral("Класс условий труда рабочего места"), 0, 0);
            if (n > 0 && tables.contains(row))
                QVERIFY2(tables.contains(QStringLiteral("Точка, высота")) || tables.contains(QStringLiteral("Где")),
                         qPrintable(pages[n]));
            for (const auto& [heading, first] :
                 {std::pair{QStringLiteral("Результаты по точкам измерения"),
                            QStringLiteral("Точка, высота")},
                  {QStringLiteral("Оценка параметров микроклимата"), QStringLiteral("Точка, высота")},
                  {QStringLiteral("ТНС-индекс во времени"), QStringLiteral("ТНС-индекс, °С")}})
                if (pages[n].contains(heading))
                    QVERIFY2(pages[n].section(heading, 1).contains(first),
                             qPrintable(heading + '\n' + pages[n]));
            all += pages[n];
        }
        for (int point = 1; point <= count; ++point) // in both tables; the legend names the first dozen
            QVERIFY2(all.count(QStringLiteral("Точка %1 (место)").arg(point)) >= 2,
                     qPrintable(QString::number(point)));
        QCOMPARE(all.contains(QStringLiteral("и ещё точек: %1").arg(count - 12)), count > 12);
    }

    // New readings reach a shown window a moment later; a hidden one catches up when shown.
    void followsLiveReadings() {
        MeasurementRun run;
        NoSettling(run);
        ReadingStore& live = run.live();
        TFAssess f(&run);
        f.show();
        QVERIFY(!showsVerdict(f));
        appendSteady(live, 24.8f, 3);
        QTRY_COMPARE(text(f, "LabelCount"), QStringLiteral("Значений: 3"));
        QCOMPARE(text(f, "LabelVerdict"), QStringLiteral("В пределах допустимых величин"));
        f.hide();
        appendSteady(live, 40.0f, 3);
        QTest::qWait(300);
        QCOMPARE(f.Figures().counted(), std::size_t(3));
        f.show();
        QCOMPARE(text(f, "LabelCount"), QStringLiteral("Значений: 6"));
        QCOMPARE(text(f, "LabelMean"), QStringLiteral("32,4"));
        QCOMPARE(text(f, "LabelVerdict"), QStringLiteral("Выше допустимых величин на 6 °С"));
    }

    // The logger's records of every download, gathered into one assessment after the download.
    void followsDownloads() {
        MeasurementRun run;
        NoSettling(run);
        LoggerStore& logger = run.logger();
        appendSteady(run.live(), 24.8f, 5);
        TFAssess f(&run);
        f.show();
        f.findChild<QRadioButton*>("RadioButtonLogger")->click();
        QCOMPARE(text(f, "LabelVerdict"), QStringLiteral("Нет данных: оценка не выносится"));
        for (int download = 0; download < 2; ++download) {
            logger.BeginDownload();
            for (int i = 0; i < 50; ++i) {
                LoggerEntry e;
                e.address = 10 * (i + 1);
                e.raw[13] = std::uint8_t(14 + download); // another day: another record
                e.SetStamp(i, 10, 26, 3, 14 + download);
                e.held[Reading::THC] = i == 0 ? std::numeric_limits<float>::quiet_NaN() : 20.0f;
                e.held[Reading::RH] = 45, e.held[Reading::Tv] = 20,
                e.held[Reading::Tsh] = 22; // a measurement
                e.held[Reading::W] = 1300.0f;
                logger.append(e);
            }
        }
        QTRY_COMPARE(text(f, "LabelCount"), QStringLiteral("Значений: 98"));
        QCOMPARE(text(f, "LabelExcluded"),
                 QStringLiteral("Исключено 2 значения: 14.03.2026 10:00, 15.03.2026 10:00"));
        QCOMPARE(text(f, "LabelSpan"), QStringLiteral("с 14.03.2026 10:01 по 15.03.2026 10:49"));
        QCOMPARE(text(f, "LabelVerdict"), QStringLiteral("Микроклимат не нагревающий: ТНС-индекс не применяется"));
        QCOMPARE(text(f, "LabelBelow"), QStringLiteral("Ниже допустимых: 100 %"));
        QVERIFY(text(f, "LabelWWarning").contains(QStringLiteral("не применим")));
        SessionFacts heavy = run.facts();
        heavy.category = 4; // corrected: the session's category
        QVERIFY(run.CorrectFacts(heavy, {Moment(), QStringLiteral("тест")}));
        QCOMPARE(text(f, "LabelRange"), QStringLiteral("Допустимые величины: 18–21,8 °С"));
        // Within the range, but W of 1 300 W/m² is beyond the index's conditions.
        QCOMPARE(text(f, "LabelVerdict"),
                 QStringLiteral("ТНС-индекс не применяется: интенсивность теплового облучения выше 1 200 Вт/м²"));
        f.findChild<QRadioButton*>("RadioButtonLive")->click();
        QCOMPARE(text(f, "LabelCount"), QStringLiteral("Значений: 5"));
    }

    void noVerdictWithoutValues_data() {
        QTest::addColumn<std::vector<float>>("values");
        QTest::addColumn<bool>("restrict");
        QTest::addColumn<QString>("message");
        QTest::addRow("no data") << std::vector<float>{} << false << "Нет данных: оценка не выносится";
        QTest::addRow("empty range") << std::vector<float>{24.0f} << true
                                     << "Нет значений в выбранном интервале времени";
        QTest::addRow("nothing plausible")
            << std::vector<float>{std::numeric_limits<float>::quiet_NaN(), 150.0f} << false
            << "Нет достоверных значений: оценка не выносится";
    }
    void noVerdictWithoutValues() {
        QFETCH(std::vector<float>, values);
        QFETCH(bool, restrict);
        QFETCH(QString, message);
        MeasurementRun run;
        NoSettling(run);
        for (const float v : values)
            appendSteady(run.live(), v, 1); // at 09:00:00
        TFAssess f(&run);
        f.show();
        if (restrict) { // the readings are at 09:00
            f.findChild<QTimeEdit*>("TimeEditFrom")->setTime(QTime(18, 0));
            f.findChild<QTimeEdit*>("TimeEditTo")->setTime(QTime(20, 0));
            f.findChild<QCheckBox*>("CheckBoxTime")->setChecked(true);
        }
        QCOMPARE(text(f, "LabelVerdict"), message);
        QVERIFY(text(f, "LabelMean").isEmpty());
        QVERIFY(!f.findChild<QPushButton*>("ButtonReport")->isEnabled());
    }

    // A workplace measured with a steady climate, in the window and in both files of its protocol: the
    // number, the laboratory and its certificate, the air temperature's and the humidity's verdicts, the
    // class and the time of stay the tables give for the period and category.
    void protocolOfAPoint_data() {
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("category");
        QTest::addColumn<QList<float>>("climate"); // tв, RH, THC
        QTest::addColumn<QStringList>("verdicts"); // air, humidity, class, time of stay
        QTest::addRow("warm Iа, hot")
            << "тёплый" << 0 << QList<float>{29.0f, 50.0f, 27.0f}
            << QStringList{"29 °С, выше допустимых на 1 °С", "50 %, оптимальные", "3.2", "не более 6 ч"};
        QTest::addRow("cold IIб, optimal")
            << "холодный" << 3 << QList<float>{18.0f, 30.0f, 22.0f}
            << QStringList{"18 °С, оптимальные", "30 %, допустимые", "2", "не ограничено"};
        QTest::addRow("warm III, past the table")
            << "тёплый" << 4 << QList<float>{30.7f, 58.0f, 28.5f}
            << QStringList{"30,7 °С, выше допустимых на 4,7 °С", "58 %, выше допустимых на 3 %", "4",
                           "не установлено таблицей (tв выше 30,5 °С)"};
        QTest::addRow("cold Iб, dry and cool")
            << "холодный" << 1 << QList<float>{20.5f, 14.0f, 20.0f}
            << QStringList{"20,5 °С, допустимые", "14 %, ниже допустимых на 1 %", "не определяется",
                           "не ограничено"};
    }
    void protocolOfAPoint() {
        QFETCH(QString, period);
        QFETCH(int, category);
        QFETCH(QList<float>, climate);
        QFETCH(QStringList, verdicts);
        MeasurementRun run;
        NoSettling(run);
        SessionFacts identity;
        identity.period = *PeriodOf(period);
        identity.organisation = QStringLiteral("ООО «Литейщик»");
        identity.workplace = QStringLiteral("Цех 3");
        identity.serialNumber = QStringLiteral("0417");
        identity.category = std::size_t(category);
        identity.settleMinutes = 0;
        run.SetFacts(identity);
        run.SetPoint({QStringLiteral("1"), {}, QStringLiteral("1,5 м")});
        appendClimate(run.live(), climate[0], climate[1], climate[2], 20);
        RecordingNumbers numbers;
        ProtocolBook book;
        book.SetNumbers(&numbers);
        ProtocolDetails details;
        details.laboratory = {QStringLiteral("ИЛ ООО «Термолаб»"), QStringLiteral("г. Тверь"),
                              QStringLiteral("RA.RU.21ТЛ01"), QDate(2021, 3, 1)};
        book.SetDetails(details);
        TFAssess f(&run);
        f.SetProtocolBook(&book);
        f.SetNormsPath(dir.filePath(QStringLiteral("no-norms-here.txt")));
        readyToReport(f, QStringLiteral("point-%1").arg(QTest::currentDataTag()),
                      QDateTime(QDate(2026, 7, 14), QTime(10, 0)));
        const auto* tree = f.findChild<QTreeWidget*>("TreePoints");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QStringList shown;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            shown << tree->topLevelItem(0)->child(i)->text(0);
        for (const QString& line : {QStringLiteral("Температура воздуха: ") + verdicts[0],
                                    QStringLiteral("Относительная влажность: ") + verdicts[1],
                                    QStringLiteral("Класс условий труда: ") + verdicts[2],
                                    QStringLiteral("Время пребывания: ") + verdicts[3]})
            QVERIFY2(std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.startsWith(line); }),
                     qPrintable(line + "\n" + shown.join('\n')));
        QVERIFY2(shown[0].startsWith(QStringLiteral("ТНС-индекс: ")), qPrintable(shown.join(QLatin1Char('\n'))));
        QVERIFY2(text(f, "LabelWorkplaceClass").contains(verdicts[2]),
                 qPrintable(text(f, "LabelWorkplaceClass")));

        f.ButtonReportClick();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).second));
        QCOMPARE(numbers.given, QStringList{"2026-001"});
        if (CannotReadBack())
            QSKIP("no pdftotext and unzip to read the report back");
        // The header's captions and values read as rows (layout), the tables' cells as blocks of text.
        const QString rows = PdfText(f.LastReport(), PdfOrder::Layout).simplified(),
                      cells = PdfText(f.LastReport(), PdfOrder::Drawn).simplified(),
                      odt = OdtText(EditableCopyPath(f.LastReport())).simplified();
        QVERIFY(!rows.isEmpty() && !odt.isEmpty());
        QCOMPARE(ZipPart(EditableCopyPath(f.LastReport()), QStringLiteral("mimetype")),
                 QByteArray("application/vnd.oasis.opendocument.text"));
        const QStringList header{"Протокол № 2026-001", "Лаборатория: ИЛ ООО «Термолаб», г. Тверь",
                                 "Аттестат аккредитации: № RA.RU.21ТЛ01 от 01.03.2021",
                                 "Период года: " + period};
        const QStringList judged{verdicts[0], verdicts[1],
                                 "Класс условий труда рабочего места по микроклимату: " + verdicts[2],
                                 "Допустимое время пребывания на рабочем месте за смену: " + verdicts[3]};
        for (const QString& expected : header + judged) {
            QVERIFY2((header.contains(expected) ? rows : cells).contains(expected),
                     qPrintable(expected + "\n" + cells));
            QVERIFY2(odt.contains(expected.section(QStringLiteral(": "), 1).isEmpty()
                                      ? expected
                                      : expected.section(QStringLiteral(": "), 1)),
                     qPrintable(expected + "\n" + odt));
        }
    }

    // The journal gives each protocol the next number; a number given before is refused and writes nothing;
    // a journal that cannot record numbers lets the protocol be written, with a warning.
    // The norms of the day measured: a session after the last table's end is judged by the tables before
    // it, and the window, the question before issuing and the protocol say so and what the laboratory must
    // supply; the day before, nothing is said.
    void theDayMeasuredChoosesTheNorms_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("inForce");
        QTest::newRow("28.02.2027, the last day of 1.2.3685-21") << QDate(2027, 2, 28) << true;
        QTest::newRow("01.03.2027, after it") << QDate(2027, 3, 1) << false;
        QTest::newRow("2016, by 548-96") << QDate(2016, 7, 1) << true;
    }
    void theDayMeasuredChoosesTheNorms() {
        QFETCH(QDate, day);
        QFETCH(bool, inForce);
        MeasurementRun run;
        SessionFacts facts;
        facts.organisation = QStringLiteral("ООО «Цех»");
        facts.workplace = QStringLiteral("Цех 1");
        facts.settleMinutes = 0;
        run.SetFacts(facts);
        run.SetPoint({QStringLiteral("1"), {}, QStringLiteral("1,5 м")});
        for (int i = 0; i < 5; ++i) {
            Reading r;
            r.at = Moment::FromCivil(day.year(), day.month(), day.day(), 9, 0, 2 * i);
            r.held[Reading::THC] = 24, r.held[Reading::RH] = 45, r.held[Reading::Tv] = 24, r.held[Reading::Tsh] = 25;
            run.AddReading(r);
        }
        RecordingNumbers numbers;
        ProtocolBook book;
        book.SetNumbers(&numbers);
        TFAssess f(&run);
        f.SetProtocolBook(&book);
        f.SetNormsPath(dir.filePath(QStringLiteral("no-norms-here.txt")));
        readyToReport(f, QStringLiteral("day-%1").arg(QTest::currentDataTag()), QDateTime(QDate(2027, 3, 2), QTime(9, 0)));
        const QString said = QStringLiteral("Нормы, действующие на %1, программе не известны").arg(day.toString("dd.MM.yyyy"));
        QCOMPARE(text(f, "LabelNormsRefused").contains(said), !inForce);
        QVERIFY(text(f, "LabelSource").contains(day.toString("dd.MM.yyyy")));
        f.ButtonReportClick();
        QCOMPARE(questions.join('\n').contains(QStringLiteral("Нормы, действующие на день измерений %1, программе не известны")
                                                  .arg(day.toString("dd.MM.yyyy"))),
                 !inForce);
        if (CannotReadBack())
            QSKIP("no pdftotext to read the report back");
        const QString pdf = PdfText(f.LastReport()).simplified();
        QCOMPARE(pdf.contains(QStringLiteral("** Ни одна таблица этих норм не действует на день измерений")), !inForce);
        QVERIFY2(pdf.contains(day.year() < 2017 ? QStringLiteral("ТНС-индекс: СанПиН 2.2.4.548-96")
                                                : QStringLiteral("ТНС-индекс: СанПиН 1.2.3685-21")),
                 qPrintable(pdf));
    }

    void protocolNumbers() {
        MeasurementRun run;
        NoSettling(run);
        appendSteady(run.live(), 24.8f, 5);
        RecordingNumbers numbers;
        numbers.given = {QStringLiteral("2026-013"), QStringLiteral("2025-200")};
        ProtocolBook book;
        book.SetNumbers(&numbers);
        TFAssess f(&run);
        f.SetProtocolBook(&book);
        const QString folder = readyToReport(f, QStringLiteral("numbers"));
        f.ButtonReportClick();
        f.ButtonReportClick();
        QCOMPARE(numbers.given.mid(2), (QStringList{"2026-014", "2026-015"}));
        QVERIFY(CannotReadBack() || PdfText(f.LastReport()).contains(QStringLiteral("Протокол № 2026-015")));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 4);

        ProtocolDetails typed = book.Details();
        typed.number = QStringLiteral("2026-014");
        book.SetDetails(typed);
        f.ButtonReportClick();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].second.startsWith(QStringLiteral("Протокол № 2026-014 уже выдан")),
                 qPrintable(boxes[0].second));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 4);
        QCOMPARE(book.Details().number, QStringLiteral("2026-014")); // kept for the user to change

        typed.number.clear();
        book.SetDetails(typed);
        numbers.broken = true;
        f.ButtonReportClick();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[1].second.contains(QStringLiteral("не сверен")), qPrintable(boxes[1].second));
        QVERIFY(CannotReadBack() || PdfText(f.LastReport()).contains(QStringLiteral("Протокол № 2026-016")));
    }

    // A protocol issued says so (its number, both files, a way to their folder) whether or not anything
    // opened it; a second press for the same data and facts asks first, and a No issues nothing. Other
    // data (one reading more) is another protocol, issued without the question.
    void aProtocolIssuedSaysSoAndASecondAsks_data() {
        QTest::addColumn<QString>("second"); // what happens before the second press
        QTest::addColumn<bool>("yes");       // the answer to "Выпустить ещё один?"
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("the same, answered no") << "" << false << QStringList{"2026-001"};
        QTest::newRow("the same, answered yes") << "" << true << QStringList{"2026-001", "2026-002"};
        QTest::newRow("a reading more") << "reading" << false << QStringList{"2026-001", "2026-002"};
    }
    void aProtocolIssuedSaysSoAndASecondAsks() {
        QFETCH(QString, second);
        QFETCH(bool, yes);
        QFETCH(QStringList, numbers);
        MeasurementRun run;
        NoSettling(run);
        run.SetSessionId(7);
        appendSteady(run.live(), 24.8f, 5);
        RecordingNumbers register_;
        ProtocolBook book;
        book.SetNumbers(&register_);
        TFAssess f(&run);
        f.SetProtocolBook(&book);
        const QString folder = readyToReport(f, QStringLiteral("again-%1").arg(QTest::currentDataTag()),
                                             ReportDay, false);
        issuedAnswer = QMessageBox::Open; // "Открыть папку"
        f.ButtonReportClick();
        QCOMPARE(issued.size(), 1);
        const QString pdf = f.LastReport();
        QCOMPARE(issued[0], IssuedText(QStringLiteral("2026-001"), pdf, EditableCopyPath(pdf)) +
                                QStringLiteral("\n\nНет программы, которая открыла бы протокол."));
        QVERIFY(QFile::exists(pdf) && QFile::exists(EditableCopyPath(pdf)));
        QCOMPARE(opened, (QStringList{pdf, folder})); // the protocol tried, then the folder asked for
        QVERIFY(questions.filter(QStringLiteral("уже выпущен")).isEmpty());

        if (second == "reading")
            appendSteady(run.live(), 24.8f, 1);
        againAnswer = yes ? QMessageBox::Yes : QMessageBox::No;
        f.ButtonReportClick();
        const QStringList again = questions.filter(QStringLiteral("уже выпущен"));
        QCOMPARE(again.size(), second.isEmpty() ? 1 : 0);
        if (second.isEmpty())
            QVERIFY2(again[0].startsWith(QStringLiteral("Протокол № 2026-001 для этих данных уже выпущен")),
                     qPrintable(again[0]));
        QCOMPARE(register_.given, numbers);
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), numbers.size());
        QCOMPARE(issued.size(), numbers.size());
        if (numbers.size() == 2)
            QCOMPARE(register_.issued.back().replaces, QStringLiteral("2026-001"));
    }

    // A laboratory's norms file applies to the verdict shown (the report that names it is read back by
    // tst_e2e_protocol); a broken one is refused with its line, once, and the shipped tables apply.
    void laboratoryNorms() {
        MeasurementRun run;
        NoSettling(run);
        appendSteady(run.live(), 25.5f, 5);
        const QString path = dir.filePath(QStringLiteral("lab-norms.txt"));
        QByteArray own = ShippedNormsText();
        own.replace("Нормы, поставляемые с программой Zevadav", "Нормы лаборатории ООО «Термолаб»");
        own.replace("Iа           22,2  26,4", "Iа           22,2  25,0");
        const auto write = [&](const QByteArray& text) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size());
        };
        TFAssess f(&run);
        f.SetNormsPath(path);
        f.show();
        QCOMPARE(text(f, "LabelVerdict"), QStringLiteral("В пределах допустимых величин"));
        write(own);
        f.SetNormsPath(path);
        QCOMPARE(text(f, "LabelVerdict"), QStringLiteral("Выше допустимых величин на 0,5 °С"));

        own.replace("[классы условий труда]", "[классы]");
        write(own);
        f.hide();
        f.show();
        f.hide();
        f.show(); // read again on every showing, told once
        QVERIFY2(text(f, "LabelNormsRefused").contains(QStringLiteral(": строка ")),
                 qPrintable(text(f, "LabelNormsRefused")));
        QTRY_COMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].second.contains(QStringLiteral("неизвестная таблица [классы]")));
        QTest::qWait(50);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(text(f, "LabelVerdict"), QStringLiteral("В пределах допустимых величин"));
    }

    // A folder that cannot be made or written to, or a disk that fills at the last bytes of either file (a
    // file-size limit one byte short of it): the user is told under "Ошибка" (for the full disk with the
    // system's reason), nothing is opened or announced, and neither file is left, whole or cut short.
    void reportThatCannotBeWritten_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cut"); // the file at whose last byte the disk is full
        QTest::addColumn<QString>("told");
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QTest::addRow("a file where the folder would be")
            << blocker.fileName() + QStringLiteral("/Протоколы") << QString() << "Не удалось создать папку";
        // Not even the superuser makes files here, so the test holds whoever runs it.
        QTest::addRow("a folder that takes no files") << "/proc" << QString() << "Не удалось записать отчёт";
        QTest::addRow("a full disk: the PDF") << "full-pdf"
                                              << "pdf"
                                              << "Не удалось записать отчёт";
        QTest::addRow("a full disk: the editable copy") << "full-odt"
                                                        << "odt"
                                                        << "Не удалось записать отчёт";
    }
    void reportThatCannotBeWritten() {
        QFETCH(QString, folder);
        QFETCH(QString, cut);
        QFETCH(QString, told);
        MeasurementRun run;
        NoSettling(run);
        appendSteady(run.live(), 24.8f, 30);
        qint64 size = 0; // of the file cut, as a report that fits writes it
        if (!cut.isEmpty()) {
#ifdef Q_OS_WIN
            QSKIP("Windows has no file-size limit to stand in for a full disk");
#endif
            TFAssess roomy(&run);
            const QDir fits(readyToReport(roomy, "roomy-" + cut));
            roomy.ButtonReportClick();
            QCOMPARE(fits.entryList(QDir::Files | QDir::Hidden).size(), 2);
            const qint64 pdf = QFileInfo(roomy.LastReport()).size(),
                         odt = QFileInfo(EditableCopyPath(roomy.LastReport())).size();
            QVERIFY(pdf > 1000 && odt > 1000);
            if (cut == QLatin1String("odt") && odt <= pdf)
                QSKIP("the editable copy is not the larger file: a limit cuts the PDF first");
            size = cut == QLatin1String("pdf") ? pdf : odt;
            opened.clear();
        }
#ifdef Q_OS_WIN
        if (folder == QLatin1String("/proc"))
            QSKIP("Windows has no folder that refuses every user's files (a folder that cannot be made "
                  "stands for it)");
#endif
        TFAssess f(&run);
        folder = readyToReport(f, folder);
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        FileSizeLimit full;
        if (size > 0)
            QVERIFY(full.Set(size - 1));
        QTest::mouseClick(f.findChild<QPushButton*>("ButtonReport"), Qt::LeftButton);
        full.Lift();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].first, QStringLiteral("Ошибка"));
        QVERIFY2(boxes[0].second.startsWith(told), qPrintable(boxes[0].second));
        QVERIFY2(size == 0 || boxes[0].second.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(boxes[0].second));
        QVERIFY(opened.isEmpty());
        QVERIFY(f.LastReport().isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    }

    // When no application opens the report, the user is told where it is; a second report keeps the first.
    void reportThatNothingOpens() {
        MeasurementRun run;
        NoSettling(run);
        appendSteady(run.live(), 24.8f, 3);
        TFAssess f(&run);
        const QString folder = readyToReport(f, QStringLiteral("nothing-opens"), ReportDay, false);
        f.ButtonReportClick();
        f.ButtonReportClick();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(issued.size(), 2);
        QVERIFY2(issued[1].contains(QDir::toNativeSeparators(f.LastReport())) &&
                     issued[1].endsWith(QStringLiteral("Нет программы, которая открыла бы протокол.")),
                 qPrintable(issued[1]));
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Оценка ТНС 2026-03-14 (2).odt", "Оценка ТНС 2026-03-14 (2).pdf",
                              "Оценка ТНС 2026-03-14.odt", "Оценка ТНС 2026-03-14.pdf"}));
    }
};

QTEST_MAIN(TestFormAssess)
#include "tst_formassess.moc"
