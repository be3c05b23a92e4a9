#include "delivery/deliver.h"
#include "delivery/desktopopener.h"
#include "delivery/messages.h"
#include "documents/protocolfolder.h"
#include <QCoreApplication>
#include <QDir>

QString Deliver(const Delivery& delivery, const FileNamer& name, const FileWriter& write) {
    const QString folder = delivery.folder.isEmpty() ? ProtocolFolder() : delivery.folder;
    if (!QDir().mkpath(folder)) {
        Messages::show(QMessageBox::Critical, delivery.failureCaption,
                       QStringLiteral("Не удалось создать папку %1").arg(QDir::toNativeSeparators(folder)));
        return {};
    }
    const QString path = name(folder);
    QString reason;
    if (!write(path, &reason)) {
        Messages::show(QMessageBox::Critical, delivery.failureCaption,
                       delivery.writeFailed.arg(QDir::toNativeSeparators(path), reason));
        return {};
    }
    // Without a home folder the file lies where the user would not look for it.
    const bool outsideHome = HomeFolderUnknown() && folder == ProtocolFolder();
    const QString capitalNoun = delivery.noun.left(1).toUpper() + delivery.noun.mid(1);
    auto told = [path, outsideHome, noun = delivery.noun, capitalNoun, announce = delivery.announce](bool opened) {
        if (announce)
            return announce(path, opened, outsideHome);
        const QString where = QDir::toNativeSeparators(path);
        if (!opened)
            Messages::show(QMessageBox::Information, QCoreApplication::applicationName(),
                           QStringLiteral("Нет программы, которая открыла бы %1. Он записан в файл\n%2")
                               .arg(noun, where));
        else if (outsideHome)
            Messages::show(QMessageBox::Information, QCoreApplication::applicationName(),
                           QStringLiteral("Домашняя папка пользователя не найдена. %1 записан в файл\n%2")
                               .arg(capitalNoun, where));
    };
    if (delivery.opener)
        told(delivery.opener(path));
    else
        OpenWithDesktop(path, delivery.context ? delivery.context : QCoreApplication::instance(), told);
    return path;
}
