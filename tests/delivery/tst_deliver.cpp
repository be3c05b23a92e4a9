// Where files for the user go, and how they are opened: the documents folder's "Протоколы", the fallback
// without a home folder (and what the user is told then, in the words of the file's kind), the desktop
// asked without the window waiting. The protocol's and the report's tests see the rest of the delivery.
#include "delivery/deliver.h"
#include "delivery/desktopopener.h"
#include "documents/protocolfolder.h"
#include "recordingmessages.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {
const Delivery Report{.noun = QStringLiteral("отчёт"),
                      .failureCaption = QStringLiteral("Ошибка"),
                      .writeFailed = QStringLiteral("Не удалось записать отчёт в файл\n%1\n%2")};
} // namespace

class TestDeliver : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    RecordingMessages messages;
    std::vector<RecordingMessages::Box>& boxes = messages.boxes;

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    }
    void init() { boxes.clear(); }

    // Without a home folder the file goes to the temporary folder's "Протоколы", and the user is told
    // where it is even though it was opened.
    void noHomeFolder() {
#ifdef Q_OS_WIN
        QSKIP("HOME does not name the home folder on Windows");
#else
        const QString temporary = home.filePath("tmp");
        QVERIFY(QDir().mkpath(temporary));
        qputenv("HOME", "");
        qputenv("TMPDIR", QFile::encodeName(temporary));
        Delivery delivery = Report;
        delivery.opener = [](const QString&) { return true; };
        const QString path = Deliver(
            delivery, [](const QString& folder) { return QDir(folder).filePath("Отчёт.pdf"); },
            [](const QString& path, QString*) {
                QFile file(path);
                return file.open(QIODevice::WriteOnly);
            });
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("TMPDIR");
        QCOMPARE(path, temporary + "/Протоколы/Отчёт.pdf");
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, "Домашняя папка пользователя не найдена. Отчёт записан в файл\n" + path);
#endif
    }

    void protocolFolderIsInTheDocuments() {
#ifdef Q_OS_WIN
        QSKIP("the documents folder named by the freedesktop user folders");
#else
        QFile::remove(home.filePath("config/user-dirs.dirs"));
        QCOMPARE(ProtocolFolder(), home.filePath("Documents/Протоколы"));
        // A Russian desktop names the documents folder in its own language.
        QVERIFY(QDir().mkpath(home.filePath("config")));
        QFile dirs(home.filePath("config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
        dirs.close();
        QCOMPARE(ProtocolFolder(), home.filePath("Документы/Протоколы"));
        QFile::remove(home.filePath("config/user-dirs.dirs"));
#endif
    }

    void desktopWithoutSpreadsheetApplication() {
#ifdef Q_OS_WIN
        QSKIP("the desktop's table of default applications is the freedesktop one");
#else
        // The desktop's table knows no application for the type: nothing is started, the answer is no. It
        // is asked without the window waiting for the answer.
        QTemporaryDir bin;
        QFile tool(bin.filePath("xdg-mime"));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        // Shell built-ins only; a while before it answers.
        tool.write("#!/bin/sh\ni=0\nwhile [ $i -lt 100000 ]; do i=$((i+1)); done\n"
                   "echo \"$@\" > \"${0%/*}/asked\"\nexit 0\n");
        tool.close();
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        std::optional<bool> result;
        QObject window;
        OpenWithDesktop(home.filePath("Протокол.xlsx"), &window, [&](bool opened) { result = opened; });
        qputenv("PATH", path);
        QVERIFY(!result); // the call did not wait for the answer
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QVERIFY(!*result);
        QFile asked(bin.filePath("asked"));
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(asked.readAll().trimmed(),
                 "query default application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
#endif
    }
};

QTEST_GUILESS_MAIN(TestDeliver)
#include "tst_deliver.moc"
