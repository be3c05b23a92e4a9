// Installing the two embedded faces into a user font folder at start, with a temporary folder.
#include "platform/fonts.h"
#include "platform/resources.h"
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray resourceBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QByteArray fileBytes(const QString& path) {
    return resourceBytes(path);
}
} // namespace

class TestFontInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initEmbeddedResources(); }

    void missingFacesAreWrittenAndRegistered() {
        QTemporaryDir dir;
        QStringList errors;
        // A stale file of the same name is replaced.
        QFile stale(dir.filePath("GOST_type_A.TTF"));
        QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("old") == 3);
        stale.close();
        QVERIFY(installMissingFonts({"DejaVu Sans", "Noto Mono"}, dir.path(), embeddedFonts(),
                                    [&](const QString& e) { errors << e; }));
        QVERIFY(errors.isEmpty());
        for (const auto& font : embeddedFonts()) {
            const QByteArray written = fileBytes(dir.filePath(font.fileName));
            QVERIFY(written.size() > 1000);
            QCOMPARE(written, resourceBytes(font.resource));
            QVERIFY2(QFontDatabase::families().contains(font.face), qPrintable(font.face));
        }
    }

    void facesAlreadyThereAreLeftAlone() {
        QTemporaryDir dir;
        // A longer name holding the face counts as installed.
        const QStringList installed{"Arial", "GOST type A Bold", "Digital Readout Thick Upright"};
        QVERIFY(installMissingFonts(installed, dir.path(), embeddedFonts(), [](const QString&) {}));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

        QVERIFY(installMissingFonts({"GOST type A"}, dir.path(), embeddedFonts(), [](const QString&) {}));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Digirtu_.ttf"});
    }

    void aFailureIsToldOnceWithItsReasonAndTheOtherFaceIsInstalled_data() {
        QTest::addColumn<bool>("folderBlocked"); // else only the GOST face's file is blocked
        QTest::addColumn<QStringList>("failed");
        QTest::newRow("no folder can be made") << true << QStringList{"GOST type A", "Digital Readout"};
        QTest::newRow("GOST file cannot be written") << false << QStringList{"GOST type A"};
    }
    void aFailureIsToldOnceWithItsReasonAndTheOtherFaceIsInstalled() {
        QFETCH(bool, folderBlocked);
        QFETCH(QStringList, failed);
        QTemporaryDir dir;
        QString folder = dir.path();
        if (folderBlocked) {
            QFile blocker(dir.filePath("not-a-folder"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            folder = dir.filePath("not-a-folder/fonts");
        } else {
            // A folder in the way of the file, with something in it, so that nothing can replace it.
            QVERIFY(QDir(folder).mkpath("GOST_type_A.TTF/keep"));
        }
        QStringList errors;
        QVERIFY(!installMissingFonts({}, folder, embeddedFonts(), [&](const QString& e) { errors << e; }));
        QCOMPARE(errors.size(), 1);
        for (const QString& face : {QString("GOST type A"), QString("Digital Readout")})
            QCOMPARE(errors[0].contains(face), failed.contains(face));
        QVERIFY2(!errors[0].contains("Unknown error"), qPrintable(errors[0]));
        QCOMPARE(errors[0].count('\n') + 1, failed.size()); // one line per face, each with its reason
        if (!folderBlocked) { // the readout face went in after the GOST face failed
            const EmbeddedFont& readout = embeddedFonts()[1];
            QCOMPARE(fileBytes(dir.filePath(readout.fileName)), resourceBytes(readout.resource));
        }
    }

    void userFolderIsTheUsersOwnAndNeverUnderTheRoot_data() {
        QTest::addColumn<QString>("home"); // "-": HOME unset
        QTest::addColumn<bool>("dataHomeSet");
        QTest::addColumn<bool>("inTemporaryFolder");
        QTest::newRow("data home") << QDir::homePath() << true << false;
        QTest::newRow("home only") << QDir::homePath() << false << false;
        QTest::newRow("no HOME") << "-" << false << true;
        QTest::newRow("HOME is the root") << "/" << false << true;
        QTest::newRow("no HOME, data home set") << "-" << true << true;
    }
    void userFolderIsTheUsersOwnAndNeverUnderTheRoot() {
        if (QSysInfo::productType() == "windows")
            QSKIP("HOME and XDG_DATA_HOME mean nothing to Windows (tst_winfonts checks its folder)");
        QFETCH(QString, home);
        QFETCH(bool, dataHomeSet);
        QFETCH(bool, inTemporaryFolder);
        const QByteArray savedHome = qgetenv("HOME"), savedDataHome = qgetenv("XDG_DATA_HOME");
        QTemporaryDir dir;
        if (home == "-")
            qunsetenv("HOME");
        else
            qputenv("HOME", home.toLocal8Bit());
        if (dataHomeSet)
            qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        else
            qunsetenv("XDG_DATA_HOME");
        const QString folder = userFontFolder();
        qputenv("HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedDataHome);

        if (inTemporaryFolder)
            QCOMPARE(folder, QDir::tempPath() + "/zevadav-fonts");
        else
            QCOMPARE(folder, (dataHomeSet ? dir.path() : home + "/.local/share") + "/fonts");
    }
};

QTEST_MAIN(TestFontInstall)
#include "tst_fontinstall.moc"
