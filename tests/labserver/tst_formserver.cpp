// The server's window: the place kept in the settings and brought back, the password kept out of the
// settings file (with no secret store it lives only in this run, and the user is told so once; with one,
// Windows' Credential Manager under Wine, it comes back from there), and "Проверить" answering without
// holding the window.
#include "labserver/formserver.h"
#include "labserver/serversecret.h"
#include "closedport.h"
#include "named.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {
void Type(const TFServer& w, const ServerSettings& s, const QString& password) {
    named<QLineEdit>(&w, "EditHost")->setText(s.host);
    named<QSpinBox>(&w, "SpinPort")->setValue(s.port);
    named<QLineEdit>(&w, "EditDatabase")->setText(s.database);
    named<QLineEdit>(&w, "EditUser")->setText(s.user);
    named<QLineEdit>(&w, "EditCa")->setText(s.caFile);
    named<QLineEdit>(&w, "EditPassword")->setText(password);
}
} // namespace

class TestFormServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // No session bus: no secret store answers, as on the laboratory's servers and in a build.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY");
    }

    void keptWithoutThePassword_data() {
        QTest::addColumn<ServerSettings>("server");
        QTest::addColumn<QString>("password");
        ServerSettings plain;
        plain.host = QStringLiteral("lab-server");
        plain.user = QStringLiteral("ivanov");
        ServerSettings full = plain;
        full.host = QStringLiteral("10.0.4.17");
        full.port = 6543;
        full.database = QStringLiteral("лаборатория");
        full.user = QStringLiteral("петрова");
        full.caFile = QStringLiteral("/home/петрова/Сертификаты лаборатории/ca.crt");
        QTest::newRow("defaults") << plain << QStringLiteral("Qx7pZr2wKv");
        QTest::newRow("everything typed") << full << QStringLiteral("Qx7pZr2wKv; \"ключ\"=#1");
    }
    void keptWithoutThePassword() {
        QFETCH(ServerSettings, server);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString file = dir.filePath("zevadav.conf");
        QStringList told;
        {
            QSettings settings(file, QSettings::IniFormat);
            KeychainSecret secret;
            connect(&secret, &KeychainSecret::Unavailable, this, [&told](const QString& t) { told << t; });
            TFServer window(settings, secret);
            QSignalSpy changed(&window, &TFServer::Changed);
            window.RestoreSettings();
            QCOMPARE(changed.size(), 1); // nothing kept: at once, with no server
            QVERIFY(!changed.takeFirst().at(0).value<ServerSettings>().Configured());
            Type(window, server, password);
            named<QPushButton>(&window, "ButtonSave")->click();
            named<QPushButton>(&window, "ButtonSave")->click(); // saved twice: the store's failure told once
            QCOMPARE(changed.size(), 2);
            QCOMPARE(changed.at(1).at(0).value<ServerSettings>(), server);
            QCOMPARE(changed.at(1).at(1).toString(), password);
            QTest::qWait(500); // the store's jobs end
            settings.sync();
            for (const QString& key : settings.allKeys())
                QVERIFY2(settings.value(key).toString() != password, qPrintable(key));
        }
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        QVERIFY(bytes.contains("6543") || server.port != 6543);
        QVERIFY(!bytes.contains("Qx7pZr2wKv"));

        QSettings settings(file, QSettings::IniFormat);
        KeychainSecret secret;
        TFServer window(settings, secret);
        QSignalSpy changed(&window, &TFServer::Changed);
        window.RestoreSettings();
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(window.Settings(), server);
        QCOMPARE(changed.at(0).at(0).value<ServerSettings>(), server);
        if (told.isEmpty()) { // a secret store answered (Windows' Credential Manager, a desktop's keyring)
            QCOMPARE(changed.at(0).at(1).toString(), password);
            QCOMPARE(window.Password(), password);
            return;
        }
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].startsWith(QStringLiteral("Хранилище паролей системы недоступно: ")));
        QVERIFY(told[0].endsWith(QStringLiteral("; пароль будет спрошен при каждом запуске")));
        // Without a store the next run has no password: it asks for it.
        QCOMPARE(window.Password(), QString());
        QVERIFY(window.isVisible());
        QCOMPARE(named<QLabel>(&window, "LabelResult")->text(), TFServer::TextAskPassword);
    }

    void checkSaysWhyNot_data() {
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("said");
        const int port = ClosedLoopbackPort();
        QTest::newRow("nobody listens")
            << QString() << QStringLiteral("Сервер лаборатории 127.0.0.1:%1 недоступен: ").arg(port);
        QTest::newRow("no CA file") << QStringLiteral("/nonexistent/ca.crt")
                                    << QStringLiteral(
                                           "Нет файла сертификата лаборатории /nonexistent/ca.crt");
        portForChecks_ = port;
    }
    void checkSaysWhyNot() {
        QFETCH(QString, ca);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QSettings settings(dir.filePath("zevadav.conf"), QSettings::IniFormat);
        KeychainSecret secret;
        TFServer window(settings, secret);
        ServerSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = portForChecks_;
        s.user = QStringLiteral("lab");
        s.caFile = ca;
        Type(window, s, QStringLiteral("pw"));
        QSignalSpy checked(&window, &TFServer::Checked);
        named<QPushButton>(&window, "ButtonCheck")->click();
        // The press returns at once; the answer comes later, on the window's thread.
        QVERIFY(window.Checking() || checked.size() == 0);
        QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, (TFServer::CheckSeconds + 5) * 1000);
        QVERIFY2(window.CheckResult().startsWith(said), qPrintable(window.CheckResult()));
        QCOMPARE(named<QLabel>(&window, "LabelResult")->text(), window.CheckResult());
        QVERIFY(named<QPushButton>(&window, "ButtonCheck")->isEnabled());
        QVERIFY(!window.CheckResult().contains(QStringLiteral("Соединение установлено")));
    }

private:
    int portForChecks_ = 0;
};

QTEST_MAIN(TestFormServer)
#include "tst_formserver.moc"
