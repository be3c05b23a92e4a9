// A measurement is a fixed fact, in the real program on a desktop of its own and the command line beside
// it: a refused outside temperature stores nothing; records credited to a point in the journal window are
// that point's in the main window's assessment and protocol at once; a workplace renamed after the protocol
// is a new measurement and leaves the first one's facts and protocol as they were; the command line,
// while the program monitors into the same journal, judges the session as the window did, issues its
// protocol with the same text under the next number and reprints the first word for word.
#include "desktopprogram.h"
#include "emulatorprocess.h"
#include "journalquery.h"
#include "readback.h"
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {
struct Ran {
    int code = -1;
    QByteArray out;
};
Ran Cli(const QTemporaryDir& home, const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZEVADAV_JOURNAL_PATH),
            QStringList{"--journal", home.filePath(QStringLiteral("journal.sqlite"))} + arguments);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}
// A protocol's words, from its editable copy (no page breaks to fall elsewhere), without what differs
// between two issues of one measurement: its number (and the one it replaces) and the minute it was made.
QString Words(const QString& pdf) {
    QString text = OdtText(QString(pdf).replace(QStringLiteral(".pdf"), QStringLiteral(".odt"))).simplified();
    text.remove(QRegularExpression(QStringLiteral(" взамен протокола № \\S+")));
    text.remove(QRegularExpression(QStringLiteral("Отчёт составлен \\S+ \\S+")));
    text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d{3}")), QStringLiteral("N"));
    return text;
}
} // namespace

class TestSessionEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void aMeasurementIsAFixedFact() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)");
        QTemporaryDir home;
        { // the category a laboratory engineer chose for this workplace before: IIа
            QSettings settings(home.filePath(QStringLiteral("config/zevadav/zevadav.conf")), QSettings::IniFormat);
            settings.setValue(QStringLiteral("identity/category"), QStringLiteral("IIа"));
        }
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter({"--control", "--records", "20", "--rh", "40", "--tair", "30", "--tglobe", "33"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));
        const QString journal = home.filePath(QStringLiteral("journal.sqlite"));
        Program program(desk, meter.path(), home, {{QStringLiteral("HOME"), home.path()}});
        QVERIFY(program.app);
        QVERIFY(program.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000));
        const auto typeIn = [&](const Accessible& where, const char* field, const QString& text) {
            const auto edit = desk.waitFor(where, QString::fromUtf8(field), QStringLiteral("text"));
            return edit && desk.setText(*edit, text);
        };
        const auto type = [&](const char* field, const QString& text) { return typeIn(*program.app, field, text); };

        // "7", then "75": refused where it is typed, and nothing of it kept.
        QVERIFY(program.press(QStringLiteral("Сведения"), QStringLiteral("menu item")));
        QVERIFY(type("Организация", QStringLiteral("АО «Завод»")));
        QVERIFY(type("Рабочее место", QStringLiteral("Участок 1")));
        QVERIFY(type("Температура наружного воздуха, °С", QStringLiteral("7")));
        QVERIFY(type("Температура наружного воздуха, °С", QStringLiteral("75")));
        QVERIFY(desk.waitFor(*program.app, QStringLiteral("Введите число от −60 до +60, например −12,5"), {}, 5000));
        const auto settle = desk.waitFor(*program.app, QStringLiteral("Установление показаний, мин"));
        QVERIFY(settle && desk.setValue(*settle, 0));
        QVERIFY(type("Точка измерения, номер", QStringLiteral("1")));
        QVERIFY(type("Описание точки", QStringLiteral("у печи")));
        QVERIFY(program.press(QStringLiteral("Применить точку"), QStringLiteral("push button")));
        QVERIFY(program.press(QStringLiteral("Текущие показания"), QStringLiteral("page tab")));
        QVERIFY(program.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return One(journal, "SELECT count(*) FROM readings").toInt() >= 4; }, 40000));
        QVERIFY(program.press(QStringLiteral("Стоп"), QStringLiteral("push button")));
        QCOMPARE(One(journal, "SELECT coalesce(outside_tenths, 'none') FROM session WHERE id = 1"),
                 QStringLiteral("none"));
        QCOMPARE(One(journal, "SELECT category FROM session WHERE id = 1"), QStringLiteral("IIа"));

        // The records, credited to point 3 in the journal window...
        QVERIFY(program.press(QStringLiteral("Дата логгер"), QStringLiteral("page tab")));
        QVERIFY(program.press(QStringLiteral("Загрузить"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return One(journal, "SELECT count(*) FROM records").toInt() == 20; }, 30000));
        QVERIFY(program.press(QStringLiteral("Журнал"), QStringLiteral("menu item")));
        QVERIFY(program.press(QStringLiteral("Открыть"), QStringLiteral("push button")));
        QVERIFY(program.press(QStringLiteral("Записи логгера: 20"), QStringLiteral("page tab")));
        QVERIFY(program.press(QStringLiteral("Точка измерения..."), QStringLiteral("push button")));
        const auto dialog = desk.waitFor(*program.app, QStringLiteral("Точка измерения"), QStringLiteral("dialog"));
        QVERIFY(dialog);
        QVERIFY(typeIn(*dialog, "Точка измерения, номер", QStringLiteral("3")));
        QVERIFY(typeIn(*dialog, "Описание точки", QStringLiteral("у окна")));
        QVERIFY(program.press(QStringLiteral("Назначить"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return One(journal, "SELECT count(*) FROM corrections") == "1"; }, 10000));
        QVERIFY(program.press(QStringLiteral("Закрыть"), QStringLiteral("push button")));

        // ... are point 3's in the main window's assessment and its protocol, judged IIа.
        QVERIFY(program.press(QStringLiteral("Оценка"), QStringLiteral("menu item")));
        QVERIFY(program.press(QStringLiteral("Дата логгер"), QStringLiteral("radio button")));
        QVERIFY(program.press(QStringLiteral("Сохранить отчёт"), QStringLiteral("push button")));
        program.answer(QStringLiteral("Да"), 5000); // the checks before a protocol: the meter's errors
        const QDir folder(home.filePath(QStringLiteral("Documents/Протоколы")));
        QVERIFY(WaitUntil([&] { return folder.entryList({QStringLiteral("*.pdf")}, QDir::Files).size() == 1; }, 20000));
        const QString first = folder.filePath(folder.entryList({QStringLiteral("*.pdf")}, QDir::Files).first());
        QVERIFY(WaitUntil([&] { return !PdfText(first).isEmpty(); }, 10000));
        const QString firstText = PdfText(first).simplified();
        QVERIFY2(firstText.contains(QStringLiteral("Точка 3 (у окна)")), qPrintable(firstText));
        QVERIFY2(!firstText.contains(QStringLiteral("Точка не указана")), qPrintable(firstText));
        QVERIFY2(firstText.contains(QStringLiteral("IIа (175-232 Вт)")), qPrintable(firstText));
        program.dismiss(10000); // no PDF viewer here: told where it went

        // The workplace renamed afterwards: the values from now on are a new measurement, monitored while
        // the command line reads the journal.
        QVERIFY(type("Рабочее место", QStringLiteral("Участок 9"))); // "Сведения" stayed open
        QVERIFY(program.press(QStringLiteral("Новый замер"), QStringLiteral("push button")));
        QVERIFY(program.press(QStringLiteral("Текущие показания"), QStringLiteral("page tab")));
        QVERIFY(program.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QVERIFY(WaitUntil([&] { return One(journal, "SELECT count(*) FROM session").toInt() == 2; }, 20000));

        const Ran shown = Cli(home, {"show", "1"});
        QCOMPARE(shown.code, 0);
        QVERIFY2(shown.out.contains("Участок 1") && !shown.out.contains("Участок 9"), shown.out.constData());
        const Ran assessed = Cli(home, {"assess", "1", "--json"});
        QCOMPARE(assessed.code, 0);
        const QJsonObject verdict = QJsonDocument::fromJson(assessed.out).object();
        QCOMPARE(verdict["category"].toString(), QStringLiteral("IIа"));
        const QString workplaceClass = verdict["workplace"].toObject()["class"].toString();
        QVERIFY(!workplaceClass.isEmpty());
        QVERIFY2(firstText.contains(QStringLiteral("Класс условий труда рабочего места по микроклимату: ") + workplaceClass),
                 qPrintable(workplaceClass));
        const QString number = One(journal, "SELECT number FROM protocols ORDER BY number LIMIT 1");
        const QString reprinted = home.filePath(QStringLiteral("reprint.pdf")), again = home.filePath(QStringLiteral("again.pdf"));
        QCOMPARE(Cli(home, {"reprint", number, "-o", reprinted}).code, 0);
        QCOMPARE(PdfText(reprinted), PdfText(first));
        QCOMPARE(Cli(home, {"report", "1", "-o", again, "--force"}).code, 0);
        QCOMPARE(Words(again), Words(first));
        QVERIFY(PdfText(again).contains(QStringLiteral("взамен протокола № ") + number));

        QVERIFY(program.press(QStringLiteral("Стоп"), QStringLiteral("push button")));
        QVERIFY(program.quit());
    }
};

QTEST_GUILESS_MAIN(TestSessionEndToEnd)
#include "tst_e2e_session.moc"
