// The laboratory's protocol from the real program on a desktop of its own, driven through its accessibility
// bus: a steady climate whose THC index the formulas give, the laboratory typed into "Протокол", and the
// protocol read back from the PDF and from the .odt's content.xml; the next report gets the next number; a
// laboratory's norms file changes the verdict and is named; a broken one is refused with its line.
#include "session/quantities.h"
#include "session/valuetext.h"
#include "desktopprogram.h"
#include "emulatorprocess.h"
#include "norms/norms.h"
#include "readback.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {
// The reports in the protocols folder, oldest first.
QStringList Reports(const QDir& folder) {
    QStringList paths;
    for (const QString& name :
         folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
        paths << folder.filePath(name);
    return paths;
}
} // namespace

class TestProtocolEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void theLaboratorysProtocol() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)");
        // RH 50 %, tв 29 °С, tш 40 °С: the THC index the program's formulas give, a heating microclimate.
        const LiveQuantities q = ComputeLive({50.0f, 29.0f, 40.0f});
        QCOMPARE(ValueText(q.THC, RussianUsage()), QStringLiteral("27,3"));
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter({"--rh", "50", "--tair", "29", "--tglobe", "40"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        QTemporaryDir home;
        Program program(desk, meter.path(), home, {{QStringLiteral("HOME"), home.path()}});
        QVERIFY(program.app);
        QVERIFY(program.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000));
        // The session's facts: the customer, the workplace, the point; an outside temperature of 20 °С
        // proposes the warm period; category Iа is the first start's.
        QVERIFY(program.press(QStringLiteral("Сведения"), QStringLiteral("menu item")));
        for (const auto& [field, typed] : {std::pair{"Организация", "АО «Завод»"},
                                           {"Рабочее место", "Цех 3"},
                                           {"Температура наружного воздуха, °С", "20"},
                                           {"Заводской номер", "0417"},
                                           {"Точка измерения, номер", "1"}}) {
            const auto edit = desk.waitFor(*program.app, QString::fromUtf8(field), QStringLiteral("text"));
            QVERIFY2(edit && desk.setText(*edit, QString::fromUtf8(typed)), field);
        }
        {   // readings seconds apart: none left out for the globe to settle
            const auto settle = desk.waitFor(*program.app, QStringLiteral("Установление показаний, мин"));
            QVERIFY(settle && desk.setValue(*settle, 0));
        }
        QVERIFY(program.press(QStringLiteral("Применить точку"), QStringLiteral("push button")));
        QVERIFY(program.press(QStringLiteral("Сведения"), QStringLiteral("menu item"))); // closed
        QVERIFY(program.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QVERIFY(program.statusSays(QStringLiteral("Чтение данных ..."), 20000));
        QTest::qWait(7000); // a few readings

        // The laboratory is typed in.
        QVERIFY(program.press(QStringLiteral("Оценка"), QStringLiteral("menu item")));
        QVERIFY(program.press(QStringLiteral("Протокол..."), QStringLiteral("push button")));
        for (const auto& [field, typed] : {std::pair{"Наименование", "ИЛ ООО «Термолаб»"},
                                           {"Аттестат аккредитации №", "RA.RU.21ТЛ01"},
                                           {"Основание измерений", "договор № 15"},
                                           {"Влажность, погрешность", "±3 %"},
                                           {"Температура воздуха, погрешность", "±0,2 °С"},
                                           {"Температура шара, погрешность", "±0,5 °С"}}) {
            const auto edit = desk.waitFor(*program.app, QString::fromUtf8(field), QStringLiteral("text"));
            QVERIFY2(edit && desk.setText(*edit, QString::fromUtf8(typed)), field);
        }
        const QDir folder(home.filePath(QStringLiteral("Documents/Протоколы")));
        // again: the same data and facts were issued before, and the program asks first ("Да").
        const auto report = [&](int count, bool again = false) {
            if (!program.press(QStringLiteral("Сохранить отчёт"), QStringLiteral("push button")))
                return QString();
            if (again && !program.answer(QStringLiteral("Да"), 15000))
                return QString();
            if (!WaitUntil([&] { return Reports(folder).size() == count; }, 15000))
                return QString();
            // Without a PDF viewer on this desktop the program says where the report is, once the desktop
            // has answered.
            program.dismiss(15000);
            return Reports(folder).last();
        };
        const QString year = QString::number(QDate::currentDate().year());
        QVERIFY(program.press(QStringLiteral("Стоп"), QStringLiteral("push button"))); // the data are what they are
        const QString first = report(1);
        QVERIFY(!first.isEmpty());
        QVERIFY(QFile::exists(first.chopped(4) + QStringLiteral(".odt")));
        const QString rows = PdfText(first, PdfOrder::Layout).simplified(),
                      cells = PdfText(first, PdfOrder::Drawn).simplified(),
                      odt = OdtText(first.chopped(4) + QStringLiteral(".odt"))
                                .replace(QRegularExpression(QStringLiteral("[ \\n]+")), QStringLiteral(" "));
        // "~": a no-break space in the editable copy, where a number meets its unit or a sign; the PDF's
        // text reads it as a space.
        const QStringList expected{QStringLiteral("Протокол №~%1-001").arg(year),
                                   QStringLiteral("ИЛ ООО «Термолаб»"),
                                   QStringLiteral("RA.RU.21ТЛ01"),
                                   QStringLiteral("договор №~15"),
                                   QStringLiteral("29 ±~0,3~°С, выше допустимых на 1~°С"),
                                   QStringLiteral("50 ±~3,5~%, оптимальные"),
                                   QStringLiteral("Правило принятия решения: простая приёмка"),
                                   QStringLiteral("по микроклимату: 3.2 (по ТНС-индексу)"),
                                   QStringLiteral("за смену: не более 6~ч"),
                                   QStringLiteral("Выше допустимых величин на 0,9~°С")};
        for (const QString& form : expected) {
            const QString text = QString(form).replace('~', ' '),
                          inOdt = QString(form).replace('~', QChar(0x00A0));
            QVERIFY2(rows.contains(text) || cells.contains(text), qPrintable(text + "\n" + cells));
            QVERIFY2(odt.contains(inOdt), qPrintable(form + "\n" + odt));
        }

        // The same data again: the second press asks before it gives a second number.
        const QString second = report(2, true);
        QVERIFY(PdfText(second).contains(QStringLiteral("Протокол № %1-002").arg(year)));

        // The laboratory's norms: a wider THC range, read when the window is shown again.
        const QString normsPath = home.filePath(QStringLiteral("config/zevadav/") + NormsFileName);
        QVERIFY(QDir().mkpath(QFileInfo(normsPath).path()));
        QByteArray own = ShippedNormsText();
        own.replace("Нормы, поставляемые с программой Zevadav", "Нормы лаборатории ООО «Термолаб»");
        own.replace("Iа           22,2  26,4", "Iа           22,2  28,0");
        const auto write = [&](const QByteArray& text) {
            QFile file(normsPath);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
        };
        QVERIFY(write(own));
        QVERIFY(program.press(QStringLiteral("Оценка"), QStringLiteral("menu item"))); // hidden
        QVERIFY(program.press(QStringLiteral("Оценка"), QStringLiteral("menu item"))); // shown again
        const QString third = report(3);
        const QString laboratory = PdfText(third).simplified();
        QVERIFY2(
            laboratory.contains(QStringLiteral("Нормы лаборатории ООО «Термолаб» (файл %1)").arg(normsPath)),
            qPrintable(laboratory));
        QVERIFY2(laboratory.contains(QStringLiteral("ТНС-индекс: 27,3 ± 0,5 °С, в пределах допустимых")),
                 qPrintable(laboratory.section(QStringLiteral("Класс условий труда рабочего места"), 1).left(900)));

        // A broken copy is refused with its line: the window says so, in a box and in the window.
        const qsizetype at = own.indexOf("IIа          25,1");
        own.replace("IIа          25,1", "IIа          25,x");
        QVERIFY(write(own));
        const int line = int(own.left(at).count('\n')) + 1;
        QVERIFY(program.press(QStringLiteral("Оценка"), QStringLiteral("menu item")));
        QVERIFY(program.press(QStringLiteral("Оценка"), QStringLiteral("menu item")));
        const QString refusal =
            QStringLiteral("Файл норм лаборатории %1 не принят: строка %2: «25,x» не число (одна "
                           "цифра после запятой, не больше). Действуют нормы, поставляемые с "
                           "программой.")
                .arg(normsPath)
                .arg(line);
        QVERIFY2(desk.waitFor(*program.app, refusal, {}, 10000), qPrintable(refusal));
        program.dismiss(5000);
        QVERIFY(program.quit());
    }
};

QTEST_GUILESS_MAIN(TestProtocolEndToEnd)
#include "tst_e2e_protocol.moc"
