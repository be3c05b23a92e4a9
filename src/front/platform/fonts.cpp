#include "platform/fonts.h"
#include "documents/savefile.h"
#include "platform/resources.h"
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

const QList<EmbeddedFont>& embeddedFonts() {
    static const QList<EmbeddedFont> fonts{
        {GostFamily, QStringLiteral(":/fonts/GOST_type_A.ttf"), QStringLiteral("GOST_type_A.TTF")},
        {DigitalReadoutFamily, QStringLiteral(":/fonts/Digirtu_.ttf"), QStringLiteral("Digirtu_.ttf")},
    };
    return fonts;
}

namespace {
// Writes one face's file and registers it; the reason it could not, or an empty text.
QString installFont(const EmbeddedFont& font, const QString& folder) {
    QFile source(font.resource);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("Не удалось прочитать шрифт \"%1\" из ресурсов программы: %2")
            .arg(font.face, source.errorString());
    const QByteArray data = source.readAll();
    const QString shownFolder = QDir::toNativeSeparators(folder);
    // QDir::mkpath gives no reason; the file system's own words say what stands in the way.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    if (error)
        return QStringLiteral("Не удалось установить шрифт \"%1\": не создана папка %2 (%3)")
            .arg(font.face, shownFolder, QString::fromLocal8Bit(error.message()));
    const QString path = QDir(folder).filePath(font.fileName);
    QSaveFile target(path);
    QString reason;
    if (!target.open(QIODevice::WriteOnly) || target.write(data) != data.size() ||
        !CommitWhole(target, &reason))
        return QStringLiteral("Не удалось установить шрифт \"%1\" в папку %2: %3")
            .arg(font.face, shownFolder, reason.isEmpty() ? target.errorString() : reason);
    // Written into the user's own font folder, the face is made known to the system for later runs and
    // other programs too; written elsewhere (a test's folder), it serves this run only.
    if (QDir(folder) == QDir(userFontFolder())) {
        const QString failure = registerUserFont(path, font.face);
        if (!failure.isEmpty())
            return QStringLiteral("Не удалось установить шрифт \"%1\": %2").arg(font.face, failure);
    }
    if (QFontDatabase::addApplicationFont(path) < 0)
        return QStringLiteral("Не удалось подключить шрифт \"%1\": файл %2 не принят как шрифт")
            .arg(font.face, QDir::toNativeSeparators(path));
    return {};
}
} // namespace

bool installMissingFonts(const QStringList& installedFamilies, const QString& folder,
                         const QList<EmbeddedFont>& fonts,
                         const std::function<void(const QString&)>& showError) {
    initEmbeddedResources();
    const QString names = installedFamilies.join(QLatin1Char('\n'));
    QStringList failures;
    for (const EmbeddedFont& font : fonts) {
        if (names.contains(font.face))
            continue;
        const QString failure = installFont(font, folder);
        if (!failure.isEmpty())
            failures << failure; // the next face is installed all the same
    }
    if (!failures.isEmpty())
        showError(failures.join(QLatin1Char('\n')));
    return failures.isEmpty();
}
