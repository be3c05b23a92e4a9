#include "documents/protocolfolder.h"
#include <QDir>
#include <QFileInfo>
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

QString NewFilePath(const QString& folder, const QString& stem, const QDateTime& made,
                    const QString& suffix) {
    return FreeFilePath(
        folder, stem + QLatin1Char(' ') + made.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")), suffix);
}

QString FreeFilePath(const QString& folder, const QString& stem, const QString& suffix) {
    const QDir dir(folder);
    QString path = dir.filePath(stem + QLatin1Char('.') + suffix);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(suffix));
    return path;
}
