// Linked into every widget test: the windows draw with the program's faces, as they do in the program,
// the two carried faces included (installed into the test's own font folder where the system lacks them).
#include "toolkit/faces.h"
#include "toolkit/fonts.h"
#include <QApplication>
#include <QFontDatabase>

namespace {
void installFaces() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    Faces::Install();
    installMissingFonts(QFontDatabase::families(), userFontFolder(), embeddedFonts(), [](const QString&) {});
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installFaces)
