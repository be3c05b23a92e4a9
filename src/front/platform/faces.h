#pragma once
#include <QFont>
#include <QString>

// The faces the windows are drawn with, chosen here and not left to the system's fallback, which
// changes with every font package a machine has. The forms were laid out for two Windows faces; the
// windows ask for metric-compatible stand-ins of them (fonts-liberation2) by their own names, so that
// every caption takes the room it was given on every machine alike: also on a Windows, whose faces of
// those names are drawn differently (a Russian Windows' "MS Sans Serif" is wider). Faces that the
// toolkit asks for by itself are mapped to the stand-ins. Linux has them from Debian's package; the
// Windows program carries them in the folder "fonts" beside it and registers them for its own run.
namespace Faces {
inline const QString WindowFace = QStringLiteral("MS Sans Serif");  // the windows' own face
inline const QString SerifFace = QStringLiteral("Times New Roman"); // the about window's memos
inline const QString WindowStandIn = QStringLiteral("Liberation Sans");
inline const QString SerifStandIn = QStringLiteral("Liberation Serif");
constexpr int WindowPixels = 11; // the windows' character height

// On Windows: Qt's FreeType font engine instead of GDI's, so that the faces are drawn by the rasterizer
// and with the advances they have on Linux, and the PDF report embeds each style of a face as a face of
// its own (GDI's engine gave the regular and the bold face one name under Wine, and every line of the
// report came out bold). Set as the platform's option (QT_QPA_PLATFORM) before the application object
// is made, unless the user names a platform himself; true when it was set, so that the caller takes it
// back once the application object exists and programs started later do not inherit it.
bool ChooseFontEngine();
void ForgetFontEngineChoice();

// Registers the faces carried beside the program (see ProgramFacesFolder) for this run, maps the
// Windows faces (and the faces the toolkit's parts ask for by themselves, such as the charts' Arial)
// to their stand-ins and makes the window face the application's default, so that menus, message
// boxes, headers and chart labels never fall to the system's default face. Call once, right after the
// application object is made and before any window. The faces that could not be registered, each
// with its reason, are left for ProgramFacesProblem.
void Install();
// The folder "fonts" beside the program; nothing is looked for where it does not exist.
QString ProgramFacesFolder();
// Registers every TrueType file in folder for this run (nothing is installed into the system). The
// files it could not register, with the reason, or an empty text.
QString RegisterFacesIn(const QString& folder);
// What Install could not register, or an empty text.
QString ProgramFacesProblem();
} // namespace Faces

// The windows' face: the stand-in of "MS Sans Serif" at 11 pixels (pixels, not points, so that the
// picture does not depend on the screen's resolution).
QFont WindowFont();
// The about window's face: the stand-in of "Times New Roman".
QFont SerifFont(int pixelSize);
