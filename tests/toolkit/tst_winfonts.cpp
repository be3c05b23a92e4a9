// The faces installed for the current user on Windows: the per-user font folder, the user's font key in
// the registry, and the system knowing the face afterwards. Nothing goes into the system's font folder.
#include "platform/fonts.h"
#include "platform/resources.h"
#include "platform/winfonts.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <windows.h>

namespace {
const QString ScratchKey = QStringLiteral("Software\\Zevadav-test\\Fonts");

// Whether GDI lists a family of that name (what every other program sees).
bool gdiKnows(const QString& face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    face.left(LF_FACESIZE - 1).toWCharArray(wanted.lfFaceName);
    HDC dc = ::GetDC(nullptr);
    bool found = false;
    ::EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
            *reinterpret_cast<bool*>(seen) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, dc);
    return found;
}

// In the wide environment, which is what the program reads: a user name outside the ANSI code page
// survives only there. Empty unsets it.
void setLocalAppData(const QString& value) {
    _wputenv_s(L"LOCALAPPDATA", reinterpret_cast<const wchar_t*>(value.utf16()));
}

QString registered(const QString& key, const QString& face) {
    QSettings fonts(QStringLiteral("HKEY_CURRENT_USER\\") + key, QSettings::NativeFormat);
    return fonts.value(WinFonts::ValueName(face)).toString();
}

void forget(const QString& key, const QString& face, const QString& path) {
    ::RemoveFontResourceW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()));
    QSettings fonts(QStringLiteral("HKEY_CURRENT_USER\\") + key, QSettings::NativeFormat);
    fonts.remove(WinFonts::ValueName(face));
}
} // namespace

class TestWinFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initEmbeddedResources(); }
    void cleanupTestCase() {
        QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat)
            .remove("Zevadav-test");
    }

    void folderOfTheUser_data() {
        QTest::addColumn<QString>("localAppData");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << R"(C:\Users\ivan\AppData\Local)"
                               << "C:/Users/ivan/AppData/Local/Microsoft/Windows/Fonts";
        QTest::newRow("Cyrillic user name") << R"(C:\Users\Иван\AppData\Local)"
                                            << "C:/Users/Иван/AppData/Local/Microsoft/Windows/Fonts";
        QTest::newRow("roaming profile on a share") << R"(\\srv\profiles\ivan\Local)"
                                                    << "//srv/profiles/ivan/Local/Microsoft/Windows/Fonts";
    }
    void folderOfTheUser() {
        QFETCH(QString, localAppData);
        QFETCH(QString, folder);
        QCOMPARE(WinFonts::FolderIn(localAppData), folder);
        const QString saved = qEnvironmentVariable("LOCALAPPDATA");
        setLocalAppData(localAppData);
        QCOMPARE(userFontFolder(), folder);
        setLocalAppData({}); // then the known folder, never the system's font folder
        const QString fallback = userFontFolder();
        setLocalAppData(saved);
        QVERIFY2(fallback.endsWith("/Microsoft/Windows/Fonts") && fallback.length() > 24 &&
                     QDir::isAbsolutePath(fallback),
                 qPrintable(fallback));
    }

    void registeredForTheUserAndKnownToTheSystem() {
        QTemporaryDir dir;
        const EmbeddedFont& font = embeddedFonts().first();
        if (gdiKnows(font.face))
            QSKIP("the face is installed on this machine already");
        const QString path = dir.filePath(font.fileName);
        QVERIFY(QFile::copy(font.resource, path));
        QCOMPARE(WinFonts::Register(path, font.face, ScratchKey), QString());
        QCOMPARE(registered(ScratchKey, font.face), QDir::toNativeSeparators(path));
        QVERIFY2(gdiKnows(font.face), qPrintable(font.face));
        forget(ScratchKey, font.face, path);
    }

    void aFileThatIsNoFontIsRefused_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("not a font") << QByteArray("not a font at all");
        QTest::newRow("missing file") << QByteArray();
    }
    void aFileThatIsNoFontIsRefused() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("broken.ttf");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        const QString failure = WinFonts::Register(path, "Zevadav Broken", ScratchKey);
        QVERIFY2(failure.contains(QDir::toNativeSeparators(path)), qPrintable(failure));
        QVERIFY(!gdiKnows("Zevadav Broken"));
    }

    // What the program does at start when the faces are missing: both files in the user's folder, both
    // listed under the user's font key, both known to the system.
    void startInstallsBothFacesForTheUser() {
        QTemporaryDir local;
        for (const EmbeddedFont& font : embeddedFonts())
            if (gdiKnows(font.face))
                QSKIP("the faces are installed on this machine already");
        const QString saved = qEnvironmentVariable("LOCALAPPDATA");
        setLocalAppData(QDir::toNativeSeparators(local.path()));
        const QString folder = userFontFolder();
        QStringList errors;
        const bool ok =
            installMissingFonts({}, folder, embeddedFonts(), [&](const QString& e) { errors << e; });
        setLocalAppData(saved);
        QVERIFY2(ok, qPrintable(errors.join('\n')));
        for (const EmbeddedFont& font : embeddedFonts()) {
            const QString path = QDir(folder).filePath(font.fileName);
            QVERIFY(QFile::exists(path));
            QCOMPARE(registered(WinFonts::UserFontsKey, font.face), QDir::toNativeSeparators(path));
            QVERIFY2(gdiKnows(font.face), qPrintable(font.face));
            forget(WinFonts::UserFontsKey, font.face, path);
        }
    }
};

QTEST_MAIN(TestWinFonts)
#include "tst_winfonts.moc"
