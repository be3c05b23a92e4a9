#include "faces.h"
#include <QApplication>
#include <QFontDatabase>
#include <QTemporaryDir>

namespace {
// Two releases of Liberation share their family names, and Qt draws each style from whichever file
// fontconfig happens to list last: on a machine that also has fonts-liberation 1.x some styles would
// get the older outlines. Only fonts-liberation2's files are let in. fontconfig reads its configuration
// once, when Qt first lists the fonts; a configuration of our own that includes the system's and adds
// the rule is in force for that moment only, so that programs started later (the spreadsheet
// application) inherit the environment as it was.
void admitOnlyLiberation2() {
#ifdef Q_OS_LINUX
    const QByteArray previous = qgetenv("FONTCONFIG_FILE");
    const QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    if (!dir.isValid() || !conf.open(QIODevice::WriteOnly))
        return;
    conf.write("<?xml version=\"1.0\"?>\n<fontconfig>\n<include ignore_missing=\"yes\">" +
               (previous.isEmpty() ? QByteArray("/etc/fonts/fonts.conf") : previous) +
               "</include>\n<selectfont>\n"
               "<acceptfont><glob>/usr/share/fonts/truetype/liberation2/*</glob></acceptfont>\n"
               "<rejectfont><glob>*/LiberationSans-*</glob><glob>*/LiberationSerif-*</glob></rejectfont>\n"
               "</selectfont>\n</fontconfig>\n");
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    QFontDatabase::families();
    if (previous.isEmpty())
        qunsetenv("FONTCONFIG_FILE");
    else
        qputenv("FONTCONFIG_FILE", previous);
#endif
}
} // namespace

namespace Faces {
void Install() {
    admitOnlyLiberation2();
    QFont::insertSubstitution(WindowFace, WindowStandIn);
    QFont::insertSubstitution(SerifFace, SerifStandIn);
    // Families asked for by the toolkit itself: the charts' theme face and the generic names.
    for (const char* family : {"Arial", "Helvetica", "Sans Serif", "MS Shell Dlg 2"})
        QFont::insertSubstitution(QString::fromLatin1(family), WindowStandIn);
    for (const char* family : {"Times", "Serif"})
        QFont::insertSubstitution(QString::fromLatin1(family), SerifStandIn);
    QApplication::setFont(WindowFont());
}
} // namespace Faces

QFont WindowFont() {
    QFont font(Faces::WindowFace);
    font.setPixelSize(Faces::WindowPixels);
    return font;
}
