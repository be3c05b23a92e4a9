// The assessment window: its layout and choices, the figures and verdict a user reads for a steady meter,
// the report read back from the PDF, following either store while shown, the texts without data, and a
// report that cannot be written.
#include "assess/formassess.h"
#include "assess/thcreport.h"
#include "data/measurementrun.h"
#include "data/timesource.h"
#include "delivery/messages.h"
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#ifndef Q_OS_WIN
#include <sys/resource.h> // a file-size limit stands in for a full disk
#endif

namespace {
// The report's date, fixed so that its file name is known.
class FixedClock final : public TimeSource {
public:
    explicit FixedClock(QDateTime now) : now_(std::move(now)) {}
    QDateTime Now() const override { return now_; }

private:
    QDateTime now_;
};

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
const QStringList Verdicts = {"В пределах", "Выше допустимых величин", "Ниже допустимых величин"};
bool showsVerdict(const TFAssess& f) {
    return std::any_of(Verdicts.begin(), Verdicts.end(),
                       [&](const QString& v) { return text(f, "LabelVerdict").startsWith(v); });
}
} // namespace

class TestFormAssess : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QList<std::pair<QString, QString>> boxes; // caption, text
    QStringList opened;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Russian));
        Messages::setHandler([this](QMessageBox::Icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons) {
            boxes.append({caption, text});
            return QMessageBox::Ok;
        });
    }
    void init() {
        boxes.clear();
        opened.clear();
    }
    void cleanupTestCase() { Messages::setHandler({}); }

    void layout() {
        TFAssess f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Оценка ТНС-индекса"));
        QCOMPARE(f.objectName(), QStringLiteral("FAssess"));
        QCOMPARE(f.minimumSize(), f.maximumSize());
        QVERIFY(!(f.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!f.testAttribute(Qt::WA_DeleteOnClose));
        const auto* combo = f.findChild<QComboBox*>("ComboBoxCategory");
        QVERIFY(combo);
        const QStringList items = {"Iа (до 139 Вт)", "Iб (140-174 Вт)", "IIа (175-232 Вт)",
                                   "IIб (233-290 Вт)", "III (более 290 Вт)"};
        QCOMPARE(combo->count(), items.size());
        for (int i = 0; i < combo->count(); ++i)
            QCOMPARE(combo->itemText(i), items[i]);
        QCOMPARE(combo->currentIndex(), 0);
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
        QTest::addRow("24,8") << 24.8f << "24,8"
                              << "В пределах допустимых величин";
        QTest::addRow("32,2") << 32.2f << "32,2"
                              << "Выше допустимых величин на 5,8 °С";
    }
    void steadyMeterAndReport() {
        QFETCH(float, thc);
        QFETCH(QString, mean);
        QFETCH(QString, verdict);
        MeasurementRun run;
        ReadingStore& live = run.live();
        appendSteady(live, thc, 30);
        TFAssess f(&run);
        const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
        f.SetTimeSource(&clock);
        run.SetMeter({QStringLiteral("ЛРГ/24"), QStringLiteral("1"), {}});
        const QString folder = dir.filePath(QStringLiteral("Протоколы-%1").arg(QTest::currentDataTag()));
        f.SetReportFolder(folder);
        f.SetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        f.show();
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
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty() && QSysInfo::productType() == "windows")
            QSKIP("no pdftotext to read the report back (scripts/windows-check.sh reads the installed "
                  "program's report)");
        QVERIFY2(!pdftotext.isEmpty(),
                 "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)");
        QProcess process;
        process.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QString pdf = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(pdf.count(QLatin1Char('\f')), pdf.count(QStringLiteral("Стр. ")));
        const QString page = pdf.simplified();
        QVERIFY2(page.contains(QStringLiteral("Оценка рабочего места: ") + verdict), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral(" %1 %1 %1 ").arg(mean)), qPrintable(page)); // min, mean, max
        QVERIFY(page.contains(QStringLiteral("Стр. 1 из ")));
        QVERIFY(page.contains(QStringLiteral("Измерения провёл")));
        QVERIFY(page.contains(QStringLiteral("ЛРГ/24, конфигурация 1")));
        QVERIFY(page.contains(QStringLiteral("14.03.2026 09:26")));
        QVERIFY(page.contains(QStringLiteral("Iа (до 139 Вт)")));
        QVERIFY(page.contains(QStringLiteral("22,2–26,4 °С")));
        QVERIFY(page.contains(QStringLiteral("СанПиН 2.2.4.3359-16")));
        QVERIFY(page.contains(QStringLiteral("верхняя граница 26,4")));
    }

    // A workplace of many points runs over as many pages as it needs: every page numbered "Стр. N из M",
    // the table's header again on each page it continues onto, no row lost.
    void reportOfManyPointsRunsOverPages() {
        ThcReport r;
        r.made = QDateTime(QDate(2026, 12, 13), QTime(12, 0));
        r.norm = ThcNorms()[0];
        std::vector<ThcSample> samples;
        for (int point = 0; point < 60; ++point) {
            r.points.setCurrent(
                {QString::number(point + 1), QStringLiteral("место"), QStringLiteral("1,5 м")});
            for (int k = 0; k < 3; ++k)
                samples.push_back({Moment::FromCivil(2026, 12, 13, 8, point, 3 * k), 24.0f, 0, true,
                                   r.points.current(), 20, 40});
        }
        r.figures = JudgeThc(samples, r.norm, {}, true);
        const QString path = dir.filePath(QStringLiteral("many.pdf"));
        QString reason;
        QVERIFY2(WriteThcReport(r, path, &reason), qPrintable(reason));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty() && QSysInfo::productType() == "windows")
            QSKIP("no pdftotext to read the report back");
        QProcess process;
        process.start(pdftotext, {path, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(30000));
        const QStringList pages =
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        int rows = 0;
        for (int n = 0; n < pages.size(); ++n) {
            QVERIFY2(pages[n].contains(QStringLiteral("Стр. %1 из %2").arg(n + 1).arg(pages.size())),
                     qPrintable(pages[n]));
            rows += int(pages[n].count(QStringLiteral("Точка ")));
            if (n > 0 && pages[n].contains(QStringLiteral("Точка ")))
                QVERIFY(pages[n].contains(QStringLiteral("Точка, высота")));
        }
        QCOMPARE(rows, 60);
    }

    // New readings reach a shown window a moment later; a hidden one catches up when shown.
    void followsLiveReadings() {
        MeasurementRun run;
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
        ReadingStore& live = run.live();
        LoggerStore& logger = run.logger();
        appendSteady(live, 24.8f, 5);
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
        QCOMPARE(text(f, "LabelVerdict"), QStringLiteral("Ниже допустимых величин на 2,2 °С"));
        QCOMPARE(text(f, "LabelBelow"), QStringLiteral("Ниже допустимых: 100 %"));
        QVERIFY(text(f, "LabelWWarning").contains(QStringLiteral("не применим")));
        f.findChild<QComboBox*>("ComboBoxCategory")->setCurrentIndex(4);
        QCOMPARE(text(f, "LabelRange"), QStringLiteral("Допустимые величины: 18–21,8 °С"));
        QCOMPARE(text(f, "LabelVerdict"), QStringLiteral("В пределах допустимых величин"));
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
        ReadingStore& live = run.live();
        for (const float v : values)
            appendSteady(live, v, 1); // at 09:00:00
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

    // A folder that cannot be made or written to: the user is told under "Ошибка", nothing is opened and
    // no report is left.
    void reportThatCannotBeWritten_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("told");
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QTest::addRow("a file where the folder would be")
            << blocker.fileName() + QStringLiteral("/Протоколы") << "Не удалось создать папку";
        // Not even the superuser makes files here, so the test holds whoever runs it.
        QTest::addRow("a folder that takes no files")
            << QStringLiteral("/proc") << "Не удалось записать отчёт";
    }
    void reportThatCannotBeWritten() {
        QFETCH(QString, folder);
        QFETCH(QString, told);
        MeasurementRun run;
        ReadingStore& live = run.live();
        appendSteady(live, 24.8f, 3);
        TFAssess f(&run);
        f.SetReportFolder(folder);
        f.SetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        f.show();
        const QStringList before = QDir(folder).entryList(QDir::Files);
        QTest::mouseClick(f.findChild<QPushButton*>("ButtonReport"), Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].first, QStringLiteral("Ошибка"));
        QVERIFY2(boxes[0].second.startsWith(told), qPrintable(boxes[0].second));
        QVERIFY(opened.isEmpty());
        QVERIFY(f.LastReport().isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    }

    // A disk that fills at the report's last bytes (a file-size limit one byte short of the report): the
    // report is not kept cut short and not announced; the system's reason is given.
    void reportThatDoesNotFitIsNotKept() {
#ifdef Q_OS_WIN
        QSKIP("Windows has no file-size limit to stand in for a full disk");
#else
        MeasurementRun run;
        ReadingStore& live = run.live();
        appendSteady(live, 24.8f, 30);
        const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(11, 0)));
        qint64 size = 0;
        for (bool limited : {false, true}) {
            TFAssess f(&run);
            f.SetTimeSource(&clock);
            const QString folder = dir.filePath(limited ? QStringLiteral("full") : QStringLiteral("roomy"));
            f.SetReportFolder(folder);
            f.SetOpener([this](const QString& path) {
                opened << path;
                return true;
            });
            f.show();
            rlimit saved{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = rlim_t(size - 1);
            if (limited)
                QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            f.ButtonReportClick();
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
            const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            if (!limited) {
                QCOMPARE(files.size(), 1);
                size = QFileInfo(f.LastReport()).size();
                QVERIFY(size > 1000);
                opened.clear();
                continue;
            }
            QVERIFY2(files.isEmpty(), qPrintable(files.join(", ")));
            QVERIFY(opened.isEmpty());
            QVERIFY(f.LastReport().isEmpty());
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].second.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                     qPrintable(boxes[0].second));
        }
#endif
    }

    // When no application opens the report, the user is told where it is; a second report keeps the first.
    void reportThatNothingOpens() {
        MeasurementRun run;
        ReadingStore& live = run.live();
        appendSteady(live, 24.8f, 3);
        TFAssess f(&run);
        const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        f.SetTimeSource(&clock);
        const QString folder = dir.filePath(QStringLiteral("nothing-opens"));
        f.SetReportFolder(folder);
        f.SetOpener([](const QString&) { return false; });
        f.show();
        f.ButtonReportClick();
        f.ButtonReportClick();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].second,
                 QStringLiteral("Нет программы, которая открыла бы отчёт. Он записан в файл\n") +
                     QDir::toNativeSeparators(f.LastReport()));
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Оценка ТНС 2026-03-14 (2).pdf", "Оценка ТНС 2026-03-14.pdf"}));
    }
};

QTEST_MAIN(TestFormAssess)
#include "tst_formassess.moc"
