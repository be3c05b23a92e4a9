// The faces the windows draw with are the program's own stand-ins, found by their names in every style
// the windows use, wherever they come from: Debian's package on Linux, the folder beside the program on
// Windows (registered for the run; under the check, a Wine that has no other faces). A face file that
// the system does not take is named.
#include "platform/faces.h"
#include "platform/fonts.h"
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

class TestFaces : public QObject {
    Q_OBJECT
private slots:
    void windowsDrawInTheStandIns_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        const auto styled = [](QFont font, bool bold, bool italic) {
            font.setBold(bold);
            font.setItalic(italic);
            return font;
        };
        QTest::newRow("window face") << WindowFont() << Faces::WindowStandIn << false << false;
        QTest::newRow("window face, bold labels")
            << styled(WindowFont(), true, false) << Faces::WindowStandIn << true << false;
        QTest::newRow("application default")
            << QApplication::font() << Faces::WindowStandIn << false << false;
        QTest::newRow("chart labels (default face)") << QFont() << Faces::WindowStandIn << false << false;
        QTest::newRow("about window memos")
            << styled(SerifFont(17), true, false) << Faces::SerifStandIn << true << false;
        QTest::newRow("about window, its line of business")
            << styled(SerifFont(16), true, true) << Faces::SerifStandIn << true << true;
        QTest::newRow("report body") << QFont(Faces::WindowStandIn, 12) << Faces::WindowStandIn << false
                                     << false;
        QTest::newRow("report headings")
            << styled(QFont(Faces::WindowStandIn, 12), true, false) << Faces::WindowStandIn << true << false;
    }
    void windowsDrawInTheStandIns() {
        QFETCH(QFont, font);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        const QFontInfo drawn(font);
        QCOMPARE(drawn.family(), family);
        QCOMPARE(drawn.bold(), bold);
        QCOMPARE(drawn.italic(), italic);
        // The style comes from its own file, not made up from the regular one (a made-up bold is wider).
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), family);
        QCOMPARE(raw.weight() >= QFont::Bold, bold);
        QCOMPARE(raw.style() != QFont::StyleNormal, italic);
        // What the windows and the report write: Cyrillic, the units' signs, the dashes.
        for (const char32_t c : QStringLiteral("ЁёЙйЪъЩщ Вт/м² °С №–—«»×").toUcs4())
            if (c != U' ')
                QVERIFY2(raw.supportsCharacter(c), qPrintable(QString::number(c, 16)));
    }

    void facesBesideTheProgramAreRegisteredAndAFaultyOneIsNamed() {
        QTemporaryDir dir;
        QFile broken(dir.filePath(QStringLiteral("Broken.ttf")));
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a face") == 10);
        broken.close();
        QVERIFY(QFile::copy(embeddedFonts().front().resource, dir.filePath(QStringLiteral("Carried.TTF"))));
        const QString problem = Faces::RegisterFacesIn(dir.path());
        QVERIFY2(problem.contains(QStringLiteral("Broken.ttf")), qPrintable(problem));
        QVERIFY2(!problem.contains(QStringLiteral("Carried")), qPrintable(problem));
        QVERIFY(QFontDatabase::families().contains(embeddedFonts().front().face));
        QVERIFY(Faces::RegisterFacesIn(dir.filePath(QStringLiteral("no such folder"))).isEmpty());
    }

    // What the program found beside it, for the check to read (the tests run from the build folder,
    // whose "fonts" holds the Windows program's faces).
    void programFacesWereTaken() {
        QVERIFY2(Faces::ProgramFacesProblem().isEmpty(), qPrintable(Faces::ProgramFacesProblem()));
    }
};

QTEST_MAIN(TestFaces)
#include "tst_faces.moc"
