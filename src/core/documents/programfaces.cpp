#include "documents/programfaces.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>

namespace Faces {
QString ProgramFacesFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"));
}

QString RegisterFacesIn(const QString& folder) {
    const QDir dir(folder);
    QStringList failures;
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.TTF")}, QDir::Files,
                                             QDir::Name | QDir::IgnoreCase))
        if (QFontDatabase::addApplicationFont(dir.filePath(name)) < 0)
            failures << QStringLiteral("Шрифт %1 не принят системой")
                            .arg(QDir::toNativeSeparators(dir.filePath(name)));
    return failures.join(QLatin1Char('\n'));
}

bool ChooseFontEngine() {
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
        return true;
    }
#endif
    return false;
}

void ForgetFontEngineChoice() {
    qunsetenv("QT_QPA_PLATFORM");
}

// Two releases of Liberation share their family names, and Qt draws each style from whichever file
// fontconfig happens to list last: on a machine that also has fonts-liberation 1.x some styles would
// get the older outlines. Where fonts-liberation2 is installed, only its files are let in (elsewhere the
// older release is still better than a face of other widths). fontconfig reads its configuration
// once, when Qt first lists the fonts; a configuration of our own that includes the system's and adds
// the rule is in force for that moment only, so that programs started later (the spreadsheet
// application) inherit the environment as it was.
void AdmitOnlyLiberation2() {
#ifdef Q_OS_LINUX
    const QString liberation2 = QStringLiteral("/usr/share/fonts/truetype/liberation2");
    if (!QFileInfo::exists(liberation2))
        return;
    const QByteArray previous = qgetenv("FONTCONFIG_FILE");
    const QString system =
        previous.isEmpty() ? QStringLiteral("/etc/fonts/fonts.conf") : QFile::decodeName(previous);
    const QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    if (!QFileInfo::exists(system) || !dir.isValid() || !conf.open(QIODevice::WriteOnly))
        return;
    const QString rules = QStringLiteral(R"(<?xml version="1.0"?>
<fontconfig>
  <include>%1</include>
  <selectfont>
    <acceptfont><glob>%2/*</glob></acceptfont>
    <rejectfont><glob>*/LiberationSans-*</glob><glob>*/LiberationSerif-*</glob></rejectfont>
  </selectfont>
</fontconfig>
)");
    conf.write(rules.arg(system, liberation2).toUtf8());
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    QFontDatabase::families();
    if (previous.isEmpty())
        qunsetenv("FONTCONFIG_FILE");
    else
        qputenv("FONTCONFIG_FILE", previous);
#endif
}
} // namespace Faces
