#pragma once
#include "documents/programfaces.h"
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

// The font engine's choice (ChooseFontEngine), the carried faces' folder (ProgramFacesFolder) and their
// registration (RegisterFacesIn) are the report's as well: documents/programfaces.h.

// Registers the faces carried beside the program (see ProgramFacesFolder) for this run, maps the
// Windows faces (and the faces the toolkit's parts ask for by themselves, such as the charts' Arial)
// to their stand-ins and makes the window face the application's default, so that menus, message
// boxes, headers and chart labels never fall to the system's default face. Call once, right after the
// application object is made and before any window. The faces that could not be registered, each
// with its reason, are left for ProgramFacesProblem.
void Install();
// What Install could not register, or an empty text.
QString ProgramFacesProblem();
} // namespace Faces

// The windows' face: the stand-in of "MS Sans Serif" at 11 pixels (pixels, not points, so that the
// picture does not depend on the screen's resolution).
QFont WindowFont();
// The about window's face: the stand-in of "Times New Roman".
QFont SerifFont(int pixelSize);
