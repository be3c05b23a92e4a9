#pragma once
#include <QFont>
#include <QString>

// The faces the windows are drawn with, chosen here and not left to fontconfig's fallback, which
// changes with every font package a machine has. The forms ask for the Windows faces they were laid
// out for; each is mapped to a metric-compatible face from a Debian package (fonts-liberation2), so
// that every caption takes the room it was given, on every machine alike.
namespace Faces {
inline const QString WindowFace = QStringLiteral("MS Sans Serif");  // the windows' own face
inline const QString SerifFace = QStringLiteral("Times New Roman"); // the about window's memos
inline const QString WindowStandIn = QStringLiteral("Liberation Sans");
inline const QString SerifStandIn = QStringLiteral("Liberation Serif");
constexpr int WindowPixels = 11; // the windows' character height

// Maps the faces (and the faces the toolkit's parts ask for by themselves, such as the charts'
// Arial) to their stand-ins and makes the window face the application's default, so that menus,
// message boxes, headers and chart labels never fall to the system's default face. Call once, right
// after the application object is made and before any window.
void Install();
} // namespace Faces

// The windows' face, "MS Sans Serif" at 11 pixels: pixels, not points, so that the picture does not
// depend on the screen's resolution.
QFont WindowFont();
