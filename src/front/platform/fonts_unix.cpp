// Where a user's own faces go on Linux: fontconfig reads ~/.local/share/fonts by itself.
#include "documents/protocolfolder.h"
#include "platform/fonts.h"
#include <QDir>
#include <QStandardPaths>

QString userFontFolder() {
    // Without a home folder the system answers with the root of the file system, and the data folder
    // would be /.local/share: the faces go to the temporary folder for the run instead, as the protocols do.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (HomeFolderUnknown() || data.isEmpty())
        return QDir(QDir::tempPath()).filePath(QStringLiteral("zevadav-fonts"));
    return data + QStringLiteral("/fonts");
}

QString registerUserFont(const QString&, const QString&) {
    return {};
}
