// The real program in the C locale on a desktop of its own, driven through its accessibility bus: the
// meter's clock takes real dates only, and what is typed into "Сведения о замере" reaches the PDF report
// that "Старт", "Оценка" and "Сохранить отчёт" leave, written as Russian writes numbers and times.
#include "desktopprogram.h"
#include "emulatorprocess.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {
// The bytes the computer sent after the meter's clock command, as "AF 05 0E 1C 02 1A".
QStringList ClockWrites(const QString& transcriptPath) {
    QFile file(transcriptPath);
    file.open(QIODevice::ReadOnly);
    static const QRegularExpression line(QStringLiteral("PC->meter 0x([0-9A-F]{2})"));
    QStringList sent;
    for (auto it = line.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
        sent << it.next().captured(1);
    QStringList writes;
    for (qsizetype i = 0; i + 5 < sent.size(); ++i)
        if (sent[i] == QLatin1String("AF"))
            writes << sent.mid(i, 6).join(QLatin1Char(' '));
    return writes;
}
} // namespace

class TestReportEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void theClockAndTheFiledReport() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!pdftotext.isEmpty(),
                 "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)");
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter({"--drift"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        QTemporaryDir home;
        Program program(desk, meter.path(), home,
                        {{QStringLiteral("LC_ALL"), QStringLiteral("C")},
                         {QStringLiteral("LANG"), QStringLiteral("C")},
                         {QStringLiteral("HOME"), home.path()}});
        QVERIFY(program.app);
        QVERIFY(program.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000));

        // The clock: 31.02 goes nowhere, 28.02 goes out.
        QVERIFY(program.press(QStringLiteral("Дата логгер"), QStringLiteral("page tab")));
        const auto day = desk.waitFor(*program.app, QStringLiteral("День"));
        const auto month = desk.waitFor(*program.app, QStringLiteral("Месяц"));
        QVERIFY(day && month);
        QVERIFY(desk.setValue(*day, 31));
        QVERIFY(desk.setValue(*month, 2));
        QVERIFY(program.press(QStringLiteral("Записать"), QStringLiteral("push button")));
        QVERIFY(WaitUntil(
            [&] {
                const QStringList panels = desk.statusPanels(*program.app);
                return !panels.isEmpty() &&
                       panels.last().startsWith(QStringLiteral("Нет такой даты: 31.02."));
            },
            10000));
        QVERIFY(ClockWrites(meter.transcriptPath()).isEmpty());
        QVERIFY(desk.setValue(*day, 28));
        QVERIFY(program.press(QStringLiteral("Записать"), QStringLiteral("push button")));
        QVERIFY(program.statusSays(QStringLiteral("Запись времяни и даты завершена"), 10000));
        const QStringList writes = ClockWrites(meter.transcriptPath());
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].split(QLatin1Char(' ')).mid(3, 2), (QStringList{"1C", "02"})); // day 28, month 2

        // The measurement's identity, typed field by field.
        const std::pair<const char*, const char*> fields[] = {
            {"Организация", "АО «Тверской литейный завод»"},
            {"Адрес", "г. Тверь, ул. Заводская, 1"},
            {"Рабочее место", "Цех 3"},
            {"Номер рабочего места", "12"},
            {"Профессия, должность", "заливщик металла"},
            {"Точка измерения, номер", "2"},
            {"Описание точки", "у разливочного ковша"},
            {"Температура наружного воздуха, °С", "-8,5"},
            {"Должность", "инженер по охране труда"},
            {"Фамилия, инициалы", "Петрова А. С."},
            {"Заводской номер", "0417"},
            {"Свидетельство о поверке №", "С-ВЯ/05-09-2026/123456789"},
        };
        QVERIFY(program.press(QStringLiteral("Сведения"), QStringLiteral("menu item")));
        for (const auto& [field, text] : fields) {
            const auto edit = desk.waitFor(*program.app, QString::fromUtf8(field), QStringLiteral("text"));
            QVERIFY2(edit, field);
            QVERIFY2(desk.setText(*edit, QString::fromUtf8(text)), field);
        }
        {   // readings seconds apart: none left out for the globe to settle
            const auto settle = desk.waitFor(*program.app, QStringLiteral("Установление показаний, мин"));
            QVERIFY(settle && desk.setValue(*settle, 0));
        }
        QVERIFY(program.press(QStringLiteral("Применить точку"), QStringLiteral("push button")));
        QVERIFY(program.press(QStringLiteral("Текущие показания"), QStringLiteral("page tab")));
        QVERIFY(program.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QVERIFY(program.statusSays(QStringLiteral("Чтение данных ..."), 20000));
        QTest::qWait(7000); // a few readings
        QVERIFY(program.press(QStringLiteral("Оценка"), QStringLiteral("menu item")));
        // The meter's permissible errors, once for its serial number: each value then has its U.
        QVERIFY(program.press(QStringLiteral("Протокол..."), QStringLiteral("push button")));
        for (const auto& [field, typed] : {std::pair{"Влажность, погрешность", "±3 %"},
                                           {"Температура воздуха, погрешность", "±0,2 °С"},
                                           {"Температура шара, погрешность", "±0,5 °С"}}) {
            const auto edit = desk.waitFor(*program.app, QString::fromUtf8(field), QStringLiteral("text"));
            QVERIFY2(edit && desk.setText(*edit, QString::fromUtf8(typed)), field);
        }
        QVERIFY(program.press(QStringLiteral("Сохранить отчёт"), QStringLiteral("push button")));
        const QDir folder(home.filePath(QStringLiteral("Documents/Протоколы")));
        QString pdf;
        QVERIFY(WaitUntil(
            [&] {
                const QStringList files = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files);
                pdf = files.isEmpty() ? QString() : folder.filePath(files.first());
                return !pdf.isEmpty();
            },
            15000));
        QCOMPARE(QFileInfo(pdf).fileName().left(25), QStringLiteral("Оценка ТНС Цех 3 РМ 12 20"));
        QProcess reader;
        reader.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(30000));
        const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
        for (const auto& [field, typed] : fields)
            QVERIFY2(text.contains(QString::fromUtf8(typed)), field);
        for (const char* named : {"МУК 4.3.2756-10", "Заводской номер", "Поверка",
                                  "Среднее взвешено по времени", "Измерения провёл", "Стр. 1 из"})
            QVERIFY2(text.contains(QString::fromUtf8(named)), named);
        // The figures, the notes and the chart's captions with a decimal comma, none with a point (dates
        // aside: a later page's running header has one); every time with two-digit hours.
        QString figures = text.section(QStringLiteral("Результаты по точкам измерения"), 1)
                              .section(QStringLiteral("Оценка параметров микроклимата"), 0, 0) +
                          text.section(QStringLiteral("ТНС-индекс во времени"), -1)
                              .section(QStringLiteral("Измерения провёл"), 0, 0);
        figures.remove(QRegularExpression(QStringLiteral("\\d{2}\\.\\d{2}\\.\\d{4}")));
        QVERIFY2(figures.contains(QStringLiteral("верхняя граница")), qPrintable(figures));
        QVERIFY2(figures.contains(QRegularExpression(QStringLiteral("\\b\\d{2},\\d\\b"))),
                 qPrintable(figures));
        QVERIFY2(!figures.contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))), qPrintable(figures));
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("(^|[^\\d:])\\d:\\d\\d"))),
                 qPrintable(text));
        // Without a PDF viewer on this desktop the program says where the report is; then "Выход".
        program.dismiss(5000);
        QVERIFY(program.quit());
    }
};

QTEST_GUILESS_MAIN(TestReportEndToEnd)
#include "tst_e2e_report.moc"
