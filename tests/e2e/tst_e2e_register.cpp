// The laboratory's register between two programs on desktops of their own, each with its own journal and
// login, and a PostgreSQL server of the test's own: a protocol issued by the first (its number drawn from
// the server) reaches the server in the background, and the second prints it from the register window with
// the same text; the first measures the workplace again from its register, and the new protocol names the
// one before.
#include "desktopprogram.h"
#include "emulatorprocess.h"
#include "labregister.h"
#include "readback.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {
QStringList Pdfs(const QDir& folder) {
    QStringList paths;
    for (const QString& name :
         folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
        paths << folder.filePath(name);
    return paths;
}

// The program's settings with the laboratory's server, as its window saves them.
bool WriteSettings(const QTemporaryDir& home, const PgTestServer& server, const QString& user) {
    QDir().mkpath(home.filePath(QStringLiteral("config/zevadav")));
    QFile file(home.filePath(QStringLiteral("config/zevadav/zevadav.conf")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("[server]\nhost=%1\nport=%2\ndatabase=zevadav\nuser=%3\nca=%4\n")
                   .arg(server.Host())
                   .arg(server.Port())
                   .arg(user, server.CaFile())
                   .toUtf8());
    return true;
}
} // namespace

class TestRegisterEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void printedFromAnotherComputer() {
        PgTestServer server;
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        for (const auto& [login, password] : {std::pair{"ivanov", "first-pw"}, {"sidorov", "second-pw"}}) {
            QString out;
            QVERIFY2(RunSetup(server, QStringLiteral(SERVER_SETUP),
                              {QStringLiteral("--engineer"), QString::fromUtf8(login)},
                              QByteArray(password) + '\n', &out),
                     qPrintable(out));
        }
        DesktopSession desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        EmulatorProcess meter({"--rh", "50", "--tair", "29", "--tglobe", "40"});
        QVERIFY2(meter.ok(), qPrintable(meter.error()));

        // No keyring on this desktop: each program asks for the password once it has started.
        const auto signIn = [&](Program& p, const char* password) {
            p.dismiss(20000); // the secret store cannot keep it: told once
            const auto edit = desk.waitFor(*p.app, QStringLiteral("Пароль"), {}, 15000);
            return edit && desk.setText(*edit, QString::fromUtf8(password)) &&
                   p.press(QStringLiteral("Сохранить"), QStringLiteral("push button")) &&
                   p.press(QStringLiteral("Закрыть"), QStringLiteral("push button"));
        };
        QTemporaryDir first;
        QVERIFY(WriteSettings(first, server, QStringLiteral("ivanov")));
        Program a(desk, meter.path(), first, {{QStringLiteral("HOME"), first.path()}});
        QVERIFY(a.app);
        QVERIFY(signIn(a, "first-pw"));
        QVERIFY(a.statusSays(QStringLiteral("Для начала работы нажмите старт"), 20000));

        QVERIFY(a.press(QStringLiteral("Сведения"), QStringLiteral("menu item")));
        for (const auto& [field, typed] : {std::pair{"Организация", "АО «Завод»"},
                                           {"Рабочее место", "Цех 3"},
                                           {"Температура наружного воздуха, °С", "20"},
                                           {"Заводской номер", "0417"},
                                           {"Точка измерения, номер", "1"}}) {
            const auto edit = desk.waitFor(*a.app, QString::fromUtf8(field), QStringLiteral("text"));
            QVERIFY2(edit && desk.setText(*edit, QString::fromUtf8(typed)), field);
        }
        const auto settle = desk.waitFor(*a.app, QStringLiteral("Установление показаний, мин"));
        QVERIFY(settle && desk.setValue(*settle, 0));
        QVERIFY(a.press(QStringLiteral("Применить точку"), QStringLiteral("push button")));
        QVERIFY(a.press(QStringLiteral("Сведения"), QStringLiteral("menu item")));
        QVERIFY(a.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QVERIFY(a.statusSays(QStringLiteral("Чтение данных ..."), 20000));
        QTest::qWait(6000);
        QVERIFY(a.press(QStringLiteral("Стоп"), QStringLiteral("push button")));
        QVERIFY(a.press(QStringLiteral("Оценка"), QStringLiteral("menu item")));
        QVERIFY(a.press(QStringLiteral("Протокол..."), QStringLiteral("push button")));
        for (const auto& [field, typed] : {std::pair{"Наименование", "ИЛ ООО «Термолаб»"},
                                           {"Влажность, погрешность", "±3 %"},
                                           {"Температура воздуха, погрешность", "±0,2 °С"},
                                           {"Температура шара, погрешность", "±0,5 °С"}}) {
            const auto edit = desk.waitFor(*a.app, QString::fromUtf8(field), QStringLiteral("text"));
            QVERIFY2(edit && desk.setText(*edit, QString::fromUtf8(typed)), field);
        }
        const QDir issuedIn(first.filePath(QStringLiteral("Documents/Протоколы")));
        QVERIFY(a.press(QStringLiteral("Сохранить отчёт"), QStringLiteral("push button")));
        a.answer(QStringLiteral("Да"),
                 5000); // should the checks before issuing ask, it is issued all the same
        QVERIFY(WaitUntil([&] { return Pdfs(issuedIn).size() == 1; }, 20000));
        a.dismiss(15000);
        const QString issued = Pdfs(issuedIn).constFirst();
        const QString text = PdfText(issued);
        // Its number was drawn from the server, which knows who took it.
        QString number;
        QVERIFY(
            server.Psql(QStringLiteral("zevadav"),
                        QStringLiteral("SELECT max(year || '-' || lpad(sequence::text, 3, '0')) FROM"
                                       " zevadav.number_taken WHERE block IS NULL AND taken_by = 'ivanov'"),
                        &number, &why));
        QVERIFY2(text.contains(QStringLiteral("Протокол № ") + number),
                 qPrintable(number + "\n" + text.left(400)));
        // Sent in the background once written.
        QVERIFY(WaitUntil(
            [&] {
                QString on;
                return server.Psql(QStringLiteral("zevadav"),
                                   QStringLiteral("SELECT count(*) FROM zevadav.protocol WHERE number = '%1'")
                                       .arg(number),
                                   &on, nullptr) &&
                       on == QLatin1String("1");
            },
            30000));

        // The second computer prints it from the register.
        QTemporaryDir second;
        QVERIFY(WriteSettings(second, server, QStringLiteral("sidorov")));
        Program b(desk, meter.path(), second, {{QStringLiteral("HOME"), second.path()}});
        QVERIFY(b.app);
        QVERIFY(signIn(b, "second-pw"));
        QVERIFY(b.press(QStringLiteral("Журнал"), QStringLiteral("menu item")));
        QVERIFY(b.press(QStringLiteral("Реестр..."), QStringLiteral("push button")));
        const auto row = desk.waitFor(*b.app, number, {}, 30000);
        QVERIFY2(row && desk.press(*row), qPrintable(number));
        QVERIFY(b.press(QStringLiteral("Печать"), QStringLiteral("push button")));
        const QDir printedIn(second.filePath(QStringLiteral("Documents/Протоколы")));
        QVERIFY(WaitUntil([&] { return Pdfs(printedIn).size() == 1; }, 30000));
        b.dismiss(15000);
        QCOMPARE(PdfText(Pdfs(printedIn).constFirst()), text);
        QVERIFY(b.quit());

        // The first computer measures the workplace again, taken from its register over what was typed
        // since, and the new protocol names the one before.
        QVERIFY(a.press(QStringLiteral("Сведения"), QStringLiteral("menu item")));
        const auto place = desk.waitFor(*a.app, QStringLiteral("Рабочее место"), QStringLiteral("text"));
        QVERIFY(place && desk.setText(*place, QStringLiteral("Склад")));
        QVERIFY(a.press(QStringLiteral("Новый замер"), QStringLiteral("push button"))); // not a correction
        QVERIFY(a.press(QStringLiteral("Из реестра..."), QStringLiteral("push button")));
        const auto listed = desk.waitFor(*a.app, QStringLiteral("Цех 3"), {}, 15000);
        QVERIFY(listed && desk.press(*listed));
        QVERIFY(a.press(QStringLiteral("Выбрать"), QStringLiteral("push button")));
        QTest::qWait(500); // the facts taken in
        a.press(QStringLiteral("Применить точку"), QStringLiteral("push button"));
        QVERIFY(a.press(QStringLiteral("Сведения"), QStringLiteral("menu item")));
        QVERIFY(a.press(QStringLiteral("Старт"), QStringLiteral("push button")));
        QTest::qWait(6000);
        QVERIFY(a.press(QStringLiteral("Стоп"), QStringLiteral("push button")));
        QVERIFY(a.press(QStringLiteral("Сохранить отчёт"), QStringLiteral("push button")));
        a.answer(QStringLiteral("Да"), 5000);
        QVERIFY(WaitUntil([&] { return Pdfs(issuedIn).size() == 2; }, 20000));
        a.dismiss(15000);
        const QString again = PdfText(Pdfs(issuedIn).constLast()).simplified();
        QVERIFY2(again.contains(QStringLiteral("Цех 3")), qPrintable(again.left(600)));
        QVERIFY2(again.contains(QStringLiteral("Предыдущий протокол этого рабочего места: № %1").arg(number)),
                 qPrintable(again));
        QVERIFY(a.quit());
    }
};

QTEST_GUILESS_MAIN(TestRegisterEndToEnd)
#include "tst_e2e_register.moc"
