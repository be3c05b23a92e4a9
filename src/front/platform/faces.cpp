#include "platform/faces.h"
#include <QApplication>
#include <QFileInfo>

namespace {
bool isWindowFace(const QFont& font) {
    return font.family() == Faces::WindowStandIn && font.pixelSize() == Faces::WindowPixels && !font.bold() &&
           !font.italic();
}

QString& programFacesProblem() {
    static QString problem;
    return problem;
}

// A desktop theme (qt6ct, for one) hands the application a face of its own once the event loop runs,
// after the windows took theirs: whatever is made later (message boxes, context menus) would be drawn in
// it. The window face is put back as soon as the change is through.
class FaceKeeper final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationFontChange &&
            !isWindowFace(QApplication::font()))
            QMetaObject::invokeMethod(
                this,
                [] {
                    if (!isWindowFace(QApplication::font()))
                        QApplication::setFont(WindowFont());
                },
                Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

namespace Faces {
QString ProgramFacesProblem() {
    return programFacesProblem();
}

void Install() {
    AdmitOnlyLiberation2();
    // Before the first window asks for a face: the stand-ins are then found wherever the system has none.
    if (QFileInfo(ProgramFacesFolder()).isDir())
        programFacesProblem() = RegisterFacesIn(ProgramFacesFolder());
    QFont::insertSubstitution(WindowFace, WindowStandIn);
    QFont::insertSubstitution(SerifFace, SerifStandIn);
    // Families asked for by the toolkit itself: the charts' theme face and the generic names.
    for (const char* family : {"Arial", "Helvetica", "Sans Serif", "MS Shell Dlg 2"})
        QFont::insertSubstitution(QString::fromLatin1(family), WindowStandIn);
    for (const char* family : {"Times", "Serif"})
        QFont::insertSubstitution(QString::fromLatin1(family), SerifStandIn);
    QApplication::setFont(WindowFont());
    QCoreApplication::instance()->installEventFilter(new FaceKeeper(QCoreApplication::instance()));
}
} // namespace Faces

QFont WindowFont() {
    QFont font(Faces::WindowStandIn);
    font.setPixelSize(Faces::WindowPixels);
    return font;
}

QFont SerifFont(int pixelSize) {
    QFont font(Faces::SerifStandIn);
    font.setPixelSize(pixelSize);
    return font;
}
