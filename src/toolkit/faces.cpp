#include "faces.h"
#include <QApplication>

namespace Faces {
void Install() {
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
