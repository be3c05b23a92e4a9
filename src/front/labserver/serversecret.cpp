// What KeychainSecret says and keeps the same on every system; the store itself is
// serversecret_keychain.cpp (QtKeychain) or serversecret_win.cpp (the Credential Manager).
#include "labserver/serversecret.h"
#include <utility>

QString KeychainSecret::UnavailableText(const QString& why) {
    return QStringLiteral("Хранилище паролей системы недоступно: %1; пароль будет спрошен при каждом запуске")
        .arg(why);
}

void KeychainSecret::failed(const QString& why) {
    if (std::exchange(told_, true))
        return;
    emit Unavailable(UnavailableText(why));
}
