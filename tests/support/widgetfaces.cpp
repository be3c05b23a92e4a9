// Linked into every widget test: the windows draw with the program's faces, as they do in the program,
// the two carried faces included (installed for the test alone where the system lacks them).
#include "platform/faces.h"
#include "platform/fonts.h"
#include <QApplication>
#include <QFontDatabase>
#include <QTemporaryDir>

namespace {
void installFaces() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    Faces::Install();
    // A folder that goes with the test, not the user's font folder: a test run by hand must not install
    // faces for the user (on Windows they would stay in the user's font key for good).
    static const QTemporaryDir folder;
    installMissingFonts(QFontDatabase::families(), folder.path(), embeddedFonts(), [](const QString&) {});
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installFaces)
