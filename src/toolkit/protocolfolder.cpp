#include "protocolfolder.h"
#include <QDir>
#include <QStandardPaths>

bool HomeFolderUnknown() {
    // Without a home folder the system answers with the root of the file system.
    const QString home = QDir::homePath();
    return home.isEmpty() || QDir(home).isRoot();
}

QString ProtocolFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (HomeFolderUnknown())
        documents = QDir::tempPath(); // a folder the user can find, not the root of the file system
    else if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).absoluteFilePath(QStringLiteral("Протоколы"));
}
