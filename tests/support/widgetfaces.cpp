// Linked into every widget test: the windows draw with the program's faces, as they do in the program.
#include "toolkit/faces.h"
#include <QApplication>

namespace {
void installFaces() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        Faces::Install();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installFaces)
