// What Windows reads from the program's files before it runs them, read back with Windows' own calls: the
// version resources of the program beside this test and of the setup (ZEVADAV_TEST_SETUP names it), and
// the program's application manifest.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <windows.h>

namespace {
QString programPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zevadav.exe"));
}

// A string of a file's version resource, in its first language, or a null string.
QString versionString(const QString& path, const QString& key) {
    const auto* file = reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16());
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0)
        return {};
    QByteArray data(int(size), '\0');
    if (!::GetFileVersionInfoW(file, 0, size, data.data()))
        return {};
    struct Translation {
        WORD language, codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                          &length) ||
        length < sizeof(Translation))
        return {};
    const QString sub = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                            .arg(translations->language, 4, 16, QLatin1Char('0'))
                            .arg(translations->codePage, 4, 16, QLatin1Char('0'))
                            .arg(key);
    wchar_t* value = nullptr;
    if (!::VerQueryValueW(data.data(), reinterpret_cast<LPCWSTR>(sub.utf16()),
                          reinterpret_cast<void**>(&value), &length) ||
        length == 0)
        return {};
    return QString::fromWCharArray(value).trimmed();
}

// The program's manifest as Windows finds it: resource 1 of type RT_MANIFEST.
QString manifestOf(const QString& path) {
    HMODULE module = ::LoadLibraryExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                                      nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return {};
    QString text;
    if (HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const DWORD size = ::SizeofResource(module, found);
        if (HGLOBAL loaded = ::LoadResource(module, found))
            text = QString::fromUtf8(static_cast<const char*>(::LockResource(loaded)), int(size));
    }
    ::FreeLibrary(module);
    return text;
}
} // namespace

class TestWinPackage : public QObject {
    Q_OBJECT
private slots:
    void versionResources_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QString version = QStringLiteral(ZEVADAV_VERSION);
        for (const QString& file : {QStringLiteral("program"), QStringLiteral("setup")}) {
            const auto row = [&](const char* key, const QString& value) {
                QTest::addRow("%s %s", qPrintable(file), key) << file << QString::fromLatin1(key) << value;
            };
            row("CompanyName", QStringLiteral("Zevadav developers"));
            row("LegalCopyright", QStringLiteral("Copyright (C) 2026 Zevadav developers"));
            row("ProductName", QStringLiteral("ЗЕЛТ Zevadav"));
            row("ProductVersion", version);
            row("FileVersion", version);
        }
        QTest::newRow("program FileDescription") << "program"
                                                 << "FileDescription"
                                                 << "ЗЕЛТ Zevadav";
        QTest::newRow("setup FileDescription") << "setup"
                                               << "FileDescription"
                                               << "Установка ЗЕЛТ Zevadav";
    }
    void versionResources() {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QString path = programPath();
        if (file == QLatin1String("setup")) {
            path = qEnvironmentVariable("ZEVADAV_TEST_SETUP");
            if (path.isEmpty())
                QSKIP("ZEVADAV_TEST_SETUP names no setup");
        }
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(versionString(path, key), value);
    }

    // Without its manifest Windows takes the program for one that knows nothing of scaling (and draws it
    // blurred at 150 %), of paths beyond 260 characters or of the Windows versions since Vista.
    void programManifest_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("runs with the user's rights") << R"(<requestedExecutionLevel level="asInvoker")";
        QTest::newRow("per-monitor DPI aware") << ">PerMonitorV2, PerMonitor</dpiAwareness>";
        QTest::newRow("DPI aware before Windows 10") << ">true/pm</dpiAware>";
        QTest::newRow("long paths") << ">true</longPathAware>";
        QTest::newRow("Windows 10 and 11") << "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";
        QTest::newRow("Windows 8.1") << "{1f676c76-80e1-4239-95bb-83d0f6d0da78}";
        QTest::newRow("Windows 8") << "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}";
        QTest::newRow("Windows 7") << "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}";
    }
    void programManifest() {
        QFETCH(QString, entry);
        const QString manifest = manifestOf(programPath());
        QVERIFY2(manifest.startsWith(QStringLiteral("<?xml")), qPrintable(manifest.left(200)));
        QVERIFY2(manifest.contains(entry), qPrintable(entry));
    }
};

QTEST_GUILESS_MAIN(TestWinPackage)
#include "tst_winpackage.moc"
