// Points that are true, in a real window driven through the accessibility bus: a point changed while
// monitoring runs counts from the moment it is confirmed, never half-typed; a download's records are
// "Точка не указана" until a span of them is given a point in the journal window, and the session's report
// then groups them by it; a temperature that is no number is refused.
#include "desktopprogram.h"
#include "emulatorprocess.h"
#include "journalquery.h"
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
// The text of the newest report in the folder once a new one is there.
QString NextReport(const QDir& folder, int count) {
    QString text;
    WaitUntil(
        [&] {
            const QStringList files = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            if (files.size() < count)
                return false;
            QProcess reader;
            reader.start(QStringLiteral("pdftotext"), {folder.filePath(files.first()), QStringLiteral("-")});
            reader.waitForFinished(30000);
            text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
            return !text.isEmpty();
        },
        20000);
    return text;
}
} // namespace

class TestPointsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void pointsAreWhatTheUserConfirmed() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)");
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter({"--drift", "--records", "20"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        QTemporaryDir home;
        const QString journal = home.filePath(QStringLiteral("journal.sqlite"));
        Program program(desk, meter.path(), home, {{QStringLiteral("HOME"), home.path()}});
        QVERIFY(program.app);
        QVERIFY(program.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000));
        const auto typeIn = [&](const Accessible& window, const char* field, const QString& text) {
            const auto edit = desk.waitFor(window, QString::fromUtf8(field), QStringLiteral("text"));
            return edit && desk.setText(*edit, text);
        };
        const auto type = [&](const char* field, const QString& text) {
            return typeIn(*program.app, field, text);
        };
        const auto readings = [&] { return One(journal, "SELECT count(*) FROM readings").toInt(); };

        // "abc" is no temperature: refused where it is typed.
        QVERIFY(program.press(QStringLiteral("Сведения"), QStringLiteral("menu item")));
        QVERIFY(type("Температура наружного воздуха, °С", QStringLiteral("abc")));
        QVERIFY(desk.waitFor(*program.app, QStringLiteral("Введите число от −60 до +60, например −12,5"), {},
                             5000));
        QVERIFY(type("Температура наружного воздуха, °С", QString()));
        {   // readings seconds apart: none left out for the globe to settle
            const auto settle = desk.waitFor(*program.app, QStringLiteral("Установление показаний, мин"));
            QVERIFY(settle && desk.setValue(*settle, 0));
        }
        QVERIFY(type("Точка измерения, номер", QStringLiteral("1")));
        QVERIFY(type("Описание точки", QStringLiteral("у печи")));
        QVERIFY(program.press(QStringLiteral("Применить точку"), QStringLiteral("push button")));

        QVERIFY(program.press(QStringLiteral("Текущие показания"), QStringLiteral("page tab")));
        QVERIFY(program.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return readings() >= 2; }, 30000));
        // Half-typed while readings come: they stay with point 1 until the change is confirmed.
        QVERIFY(type("Точка измерения, номер", QStringLiteral("2")));
        const int halfTyped = readings();
        QVERIFY(WaitUntil([&] { return readings() >= halfTyped + 2; }, 30000));
        QVERIFY(type("Описание точки", QStringLiteral("у пульта")));
        QVERIFY(program.press(QStringLiteral("Применить точку"), QStringLiteral("push button")));
        const int confirmed = readings();
        QVERIFY(WaitUntil([&] { return readings() >= confirmed + 2; }, 30000));
        QVERIFY(program.press(QStringLiteral("Стоп"), QStringLiteral("push button")));
        QVERIFY(program.press(QStringLiteral("Дата логгер"), QStringLiteral("page tab")));
        QVERIFY(program.press(QStringLiteral("Загрузить"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return One(journal, "SELECT count(*) FROM records").toInt() == 20; }, 30000));

        // Exactly the points confirmed, in the order of time; the records none.
        const QList<QStringList> points =
            Query(journal, "SELECT point || ' ' || point_description || ' ' || height, count(*) FROM readings"
                           " GROUP BY 1 ORDER BY min(taken_at)");
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[0][0], QStringLiteral("1 у печи 0,1 м"));
        QCOMPARE(points[1][0], QStringLiteral("2 у пульта 0,1 м"));
        QVERIFY(points[0][1].toInt() >= halfTyped + 2);
        QCOMPARE(One(journal, "SELECT count(*) FROM records WHERE coalesce(point, '') = ''"),
                 QStringLiteral("20"));
        // The point in force at start (none named yet), then the two confirmed.
        QCOMPARE(
            One(journal, "SELECT group_concat(coalesce(nullif(point, ''), '-'), ' ') FROM point_changes"),
            QStringLiteral("- 1 2"));

        // The session's report, from the journal window: two points, none made of a half-typed change.
        QVERIFY(program.press(QStringLiteral("Журнал"), QStringLiteral("menu item")));
        QVERIFY(program.press(QStringLiteral("Открыть"), QStringLiteral("push button")));
        QVERIFY(program.press(QStringLiteral("Оценка"), QStringLiteral("push button")));
        QVERIFY(program.press(QStringLiteral("Сохранить отчёт"), QStringLiteral("push button")));
        // Neither the customer nor the workplace was given: asked first, and said in the protocol.
        QVERIFY(desk.waitFor(*program.app,
                             QStringLiteral("Перед выпуском протокола:\n— Не указаны заказчик и рабочее место (окно "
                                            "«Сведения о замере»).\n— Не указаны пределы допускаемой погрешности "
                                            "прибора по всем каналам (окно «Протокол»): расширенная неопределённость "
                                            "не будет указана, соответствие — по измеренному значению.\nВыпустить "
                                            "протокол?"),
                             {}, 10000));
        QVERIFY(program.answer(QStringLiteral("Да"), 5000));
        const QDir folder(home.filePath(QStringLiteral("Documents/Протоколы")));
        const QString first = NextReport(folder, 1);
        QVERIFY2(first.contains(QStringLiteral("Протокол выпущен без указания: заказчик и рабочее место.")),
                 qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("Точка 1 (у печи), 0,1 м")), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("Точка 2 (у пульта), 0,1 м")), qPrintable(first));
        QVERIFY2(!first.contains(QStringLiteral("Точка 2 (у печи)")), qPrintable(first));
        if (const auto ok =
                desk.waitFor(*program.app, QStringLiteral("OK"), QStringLiteral("push button"), 5000))
            desk.press(*ok); // no PDF viewer here: told where the report is

        // The records, credited to point 3 in the journal window, and the report of the records.
        QVERIFY(program.press(QStringLiteral("Записи логгера: 20"), QStringLiteral("page tab")));
        QVERIFY(program.press(QStringLiteral("Точка измерения..."), QStringLiteral("push button")));
        const auto dialog =
            desk.waitFor(*program.app, QStringLiteral("Точка измерения"), QStringLiteral("dialog"));
        QVERIFY(dialog);
        QVERIFY(typeIn(*dialog, "Точка измерения, номер", QStringLiteral("3")));
        QVERIFY(typeIn(*dialog, "Описание точки", QStringLiteral("у окна")));
        QVERIFY(program.press(QStringLiteral("Назначить"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return One(journal, "SELECT count(*) FROM corrections") == "1"; }, 10000));
        QCOMPARE(One(journal, "SELECT count(*) FROM records WHERE corrected_point = '3'"),
                 QStringLiteral("20"));
        QVERIFY(program.press(QStringLiteral("Дата логгер"), QStringLiteral("radio button")));
        QVERIFY(program.press(QStringLiteral("Сохранить отчёт"), QStringLiteral("push button")));
        QVERIFY(program.answer(QStringLiteral("Да"), 10000));
        const QString second = NextReport(folder, 2);
        QVERIFY2(second.contains(QStringLiteral("Точка 3 (у окна)")), qPrintable(second));
        QVERIFY2(!second.contains(QStringLiteral("Точка не указана")), qPrintable(second));
        if (const auto ok =
                desk.waitFor(*program.app, QStringLiteral("OK"), QStringLiteral("push button"), 5000))
            desk.press(*ok);
        QVERIFY(program.press(QStringLiteral("Выход"), QStringLiteral("menu item")));
        QVERIFY(program.process.waitForFinished(15000));
    }
};

QTEST_GUILESS_MAIN(TestPointsEndToEnd)
#include "tst_e2e_points.moc"
