#include "norms/norms.h"
#include "norms/normsfile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitNormsResource() {
    Q_INIT_RESOURCE(norms);
}

QString LaboratoryNormsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zevadav/") + NormsFileName;
}

QByteArray ShippedNormsText() {
    static const bool initialised = (InitNormsResource(), true);
    (void)initialised;
    QFile file(QStringLiteral(":/norms/") + NormsFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the shipped norms are not compiled in");
    return file.readAll();
}

const NormBook& ShippedNorms() {
    static const NormBook tables = [] {
        QString error;
        const std::optional<NormBook> read = ReadNorms(ShippedNormsText(), &error);
        if (!read) // the tests read the shipped file: a build that ships a broken one fails them
            throw std::runtime_error(("the shipped norms are broken: " + error).toStdString());
        return *read;
    }();
    return tables;
}

NormTables ShippedTables(const QDate& day) {
    return ShippedNorms().On(day);
}

Norms LoadNorms(const QString& path) {
    Norms norms{ShippedNorms(), {}, {}, ShippedNormsText()};
    QFile file(path);
    if (!QFileInfo::exists(path))
        return norms;
    if (!file.open(QIODevice::ReadOnly)) {
        norms.refused = QStringLiteral("файл не читается: ") + file.errorString();
        return norms;
    }
    QString error;
    const QByteArray text = file.readAll();
    if (const std::optional<NormBook> read = ReadNorms(text, &error)) {
        norms.book = *read;
        norms.file = path;
        norms.text = text;
    } else {
        norms.refused = error;
    }
    return norms;
}

QString NormsOriginText(const Norms& norms) {
    if (norms.file.isEmpty())
        return norms.book.title;
    return QStringLiteral("%1 (файл %2)").arg(norms.book.title, QDir::toNativeSeparators(norms.file));
}

QString NormsRefusalText(const Norms& norms, const QString& path) {
    if (norms.refused.isEmpty())
        return {};
    return QStringLiteral(
               "Файл норм лаборатории %1 не принят: %2. Действуют нормы, поставляемые с программой.")
        .arg(QDir::toNativeSeparators(path), norms.refused);
}
