#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The two faces the program carries with it: the value labels use the digital readout face.
inline const QString DigitalReadoutFamily = QStringLiteral("Digital Readout Thick Upright");
inline const QString GostFamily = QStringLiteral("GOST type A");

// The two faces the windows use, carried as resources. The package installs them for every user; where
// the system lacks one (a build run from its folder), it is written into the user's own font folder at
// start (no administrator rights needed, and it stays for the next run) and registered for this run.
struct EmbeddedFont {
    QString face;     // the family name looked for among the installed ones
    QString resource; // Qt resource path of the TrueType file
    QString fileName; // the file written into the font folder
};

const QList<EmbeddedFont>& embeddedFonts();

// The user's font folder: ~/.local/share/fonts on Linux, %LOCALAPPDATA%\Microsoft\Windows\Fonts on Windows.
// Without a home folder (HOME unset, or the root of the file system), zevadav-fonts in the temporary folder.
QString userFontFolder();

// Makes a face written into userFontFolder() known to the system beyond this run (on Windows: the
// per-user font key in the registry and AddFontResource; elsewhere the folder itself is enough). Never
// the system's font folder, which needs administrator rights. The reason it could not, or an empty text.
QString registerUserFont(const QString& path, const QString& face);

// For every font whose face does not occur in installedFamilies (a plain substring search over all the
// names), writes its file into folder, replacing a file of that name, and registers it for this run.
// Each face is handled on its own: one that fails does not keep the next from being installed. The
// failures, each with its reason, go to showError together, once. Returns whether all went well.
bool installMissingFonts(const QStringList& installedFamilies, const QString& folder,
                         const QList<EmbeddedFont>& fonts,
                         const std::function<void(const QString&)>& showError);
