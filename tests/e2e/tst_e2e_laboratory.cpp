// The protocol an accredited laboratory files, from the real program on a desktop of its own: a workplace
// measured at three points whose climate the emulator is told to hold: a hot point irradiated on a quarter
// of the body from heated surfaces (THC 27,1 °С, air 30,0 °С, Iа), a point measured at 0,1 and 1,5 m 3,5 °С
// apart, and a cold point where an anemometer of the laboratory's measured 0,7 m/s. The PDF and the .odt
// give every verdict the tables give, with its U, the decision rule, the workplace's class and what decides
// it, the norms in force on the day and the statements of a test report.
#include "desktopprogram.h"
#include "emulatorprocess.h"
#include "journalquery.h"
#include "readback.h"
#include <QDir>
#include <QStandardPaths>
#include <QTest>

class TestLaboratoryEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void theWorkplacesProtocol() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)");
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter({"--control", "--rh", "40", "--tair", "30", "--tglobe", "41.6"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        QTemporaryDir home;
        const QString journal = home.filePath(QStringLiteral("journal.sqlite"));
        Program program(desk, meter.path(), home, {{QStringLiteral("HOME"), home.path()}});
        QVERIFY(program.app);
        QVERIFY(program.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000));
        const auto type = [&](const char* field, const QString& text) {
            const auto edit = desk.waitFor(*program.app, QString::fromUtf8(field), QStringLiteral("text"));
            return edit && desk.setText(*edit, text);
        };
        const auto readings = [&] { return One(journal, "SELECT count(*) FROM readings").toInt(); };

        // The session's facts; an outside temperature of 20 °С proposes the warm period, Iа is the first
        // start's category; readings seconds apart leave the globe no minutes to settle.
        QVERIFY(program.press(QStringLiteral("Сведения"), QStringLiteral("menu item")));
        for (const auto& [field, typed] : {std::pair{"Организация", "АО «Литейный завод»"},
                                           {"Рабочее место", "Участок плавки"},
                                           {"Температура наружного воздуха, °С", "20"},
                                           {"Заводской номер", "0417"}})
            QVERIFY2(type(field, QString::fromUtf8(typed)), field);
        const auto settle = desk.waitFor(*program.app, QStringLiteral("Установление показаний, мин"));
        QVERIFY(settle && desk.setValue(*settle, 0));
        // Each point measured with the meter stopped in between: no reading of one climate at another point.
        const auto measure = [&](const char* point, const char* description, const char* height, double rh,
                                 double tair, double tglobe) {
            if (!meter.setClimate(rh, tair, tglobe) || !type("Точка измерения, номер", QString::fromUtf8(point)) ||
                !type("Описание точки", QString::fromUtf8(description)) ||
                !type("Высота измерения", QString::fromUtf8(height)) ||
                !program.press(QStringLiteral("Применить точку"), QStringLiteral("push button")) ||
                !program.press(QStringLiteral("Старт"), QStringLiteral("push button")))
                return false;
            const int before = readings();
            const bool taken = WaitUntil([&] { return readings() >= before + 4; }, 40000);
            return program.press(QStringLiteral("Стоп"), QStringLiteral("push button")) && taken;
        };
        QVERIFY(measure("1", "у печи", "1,5 м", 40, 30, 41.6)); // THC 27,1 °С, W 135,9 W/m²

        // The laboratory's anemometer, and the first point irradiated on a quarter of the body at most.
        QVERIFY(program.press(QStringLiteral("Облучение, другие приборы..."), QStringLiteral("push button")));
        QVERIFY(type("Наименование, тип", QStringLiteral("Анемометр АПР-2")));
        QVERIFY(type("Заводской номер прибора", QStringLiteral("1234")));
        QVERIFY(type("Погрешность прибора", QStringLiteral("±0,05 м/с")));
        QVERIFY(program.press(QStringLiteral("Добавить прибор"), QStringLiteral("push button")));
        QVERIFY(program.press(QStringLiteral("не более 25 %"), QStringLiteral("radio button")));
        QVERIFY(program.press(QStringLiteral("Записать значения"), QStringLiteral("push button")));

        QVERIFY(measure("2", "у окна", "0,1 м", 45, 24, 24));
        QVERIFY(measure("2", "у окна", "1,5 м", 45, 27.5, 27.5)); // 3,5 °С above its 0,1 m
        QVERIFY(measure("3", "у ворот", "1,5 м", 45, 18, 18));    // below the permissible 21 °С
        QVERIFY(type("Скорость движения воздуха, м/с", QStringLiteral("0,7"))); // at the point in force: 3
        QVERIFY(program.press(QStringLiteral("Записать значения"), QStringLiteral("push button")));

        // The laboratory and the meter's errors and register number, then the protocol.
        QVERIFY(program.press(QStringLiteral("Оценка"), QStringLiteral("menu item")));
        QVERIFY(program.press(QStringLiteral("Протокол..."), QStringLiteral("push button")));
        for (const auto& [field, typed] : {std::pair{"Наименование", "ИЛ ООО «Термолаб»"},
                                           {"Аттестат аккредитации №", "RA.RU.21ТЛ01"},
                                           {"Номер в Госреестре СИ", "12345-67"},
                                           {"Влажность, погрешность", "±3 %"},
                                           {"Температура воздуха, погрешность", "±0,2 °С"},
                                           {"Температура шара, погрешность", "±0,5 °С"}})
            QVERIFY2(type(field, QString::fromUtf8(typed)), field);
        QVERIFY(program.press(QStringLiteral("Сохранить отчёт"), QStringLiteral("push button")));
        const QDir folder(home.filePath(QStringLiteral("Documents/Протоколы")));
        QVERIFY(WaitUntil([&] { return !folder.entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty(); },
                          20000));
        const QString pdf = folder.filePath(folder.entryList({QStringLiteral("*.pdf")}, QDir::Files).first());
        QVERIFY(WaitUntil([&] { return QFile::exists(QString(pdf).replace(QStringLiteral(".pdf"), QStringLiteral(".odt"))); }, 10000));
        const QString cells = PdfText(pdf, PdfOrder::Drawn).simplified(), rows = PdfText(pdf).simplified(),
                      odt = OdtText(QString(pdf).replace(QStringLiteral(".pdf"), QStringLiteral(".odt"))).simplified();
        const QStringList expected{
            // The hot point: the index with its U, class 3.2; the air above its 28 °С, five hours of stay;
            // W above the 100 W/m² of a quarter of the body, the air above the 25 °С allowed under it.
            "27,1 ± 0,5 °С", "3.2", "30 ± 0,3 °С", "выше допустимых на 2 °С", "не более 5 ч",
            "135,9", "не более 100 Вт/м² (не более 25 % поверхности тела)", "не более 25 °С при облучении",
            // The heights of point 2, 3,5 °С apart against 3 °С; the room across its points.
            "Перепад температуры воздуха по высоте", "3,5 ± 0,5 °С", "Перепад температуры воздуха по горизонтали",
            // The cold point: below 21 °С, the class of a cooling microclimate; the air speed entered, its U
            // from the anemometer's error, class 3.1, the index not applied there.
            "18 ± 0,3 °С", "ниже допустимых на 3 °С", "0,70 ± 0,06 м/с", "введено (прибор 1)",
            "ТНС-индекс не применяется: скорость движения воздуха 0,6 м/с и более",
            // The workplace's class and what decides it; the rule; the norms in force; the statements.
            "Класс условий труда рабочего места по микроклимату: 3.2 (по ТНС-индексу",
            "Правило принятия решения: простая приёмка", "СанПиН 1.2.3685-21",
            "Анемометр АПР-2, № 1234", "12345-67",
            "Результаты измерений относятся только к объектам, прошедшим измерения.",
            "Частичное воспроизведение протокола без письменного разрешения лаборатории запрещено."};
        for (const QString& t : expected) {
            QVERIFY2(cells.contains(t) || rows.contains(t), qPrintable(t + "\n" + cells));
            QVERIFY2(odt.contains(t), qPrintable(t + "\n" + odt));
        }
        program.dismiss(15000); // where the report went, without a PDF viewer on this desktop
        QVERIFY(program.quit());
    }
};

QTEST_GUILESS_MAIN(TestLaboratoryEndToEnd)
#include "tst_e2e_laboratory.moc"
