// KeychainSecret on Windows: the Credential Manager, called directly (QtKeychain would only wrap the same
// calls). It is local and answers at once, so each call is made here and now; only the answer waits for
// the event loop, so that callers see what they see on Linux: done later, on the window's thread, never
// after this object has gone.
#include "labserver/serversecret.h"
#include "labserver/wincredential.h"
#include <QMetaObject>

namespace {
// Beside other programs' credentials in the Credential Manager: the program's name, then the server's.
std::wstring Target(const QString& name) {
    return (QStringLiteral("zevadav/") + name).toStdWString();
}

// The login, which the Credential Manager shows beside the target: the server's name up to its last '@'.
std::wstring Login(const QString& name) {
    return name.left(name.lastIndexOf(QLatin1Char('@'))).toStdWString();
}
} // namespace

void KeychainSecret::Read(const QString& name, ReadDone done) {
    if (const auto kept = memory_.find(name); kept != memory_.end()) {
        done(kept->second, {});
        return;
    }
    std::wstring error;
    const std::optional<std::string> secret = WinCredential::Read(Target(name), &error);
    const QString password = secret ? QString::fromStdString(*secret) : QString();
    const QString problem = QString::fromStdWString(error);
    QMetaObject::invokeMethod(
        this,
        [this, name, password, problem, done = std::move(done)] {
            if (!problem.isEmpty()) {
                failed(problem);
                done(QString(), problem);
                return;
            }
            if (!password.isEmpty())
                memory_[name] = password;
            done(password, {});
        },
        Qt::QueuedConnection);
}

void KeychainSecret::Write(const QString& name, const QString& password, WriteDone done) {
    memory_[name] = password;
    std::wstring error;
    const QString problem = WinCredential::Write(Target(name), Login(name), password.toStdString(), &error)
                                ? QString()
                                : QString::fromStdWString(error);
    QMetaObject::invokeMethod(
        this,
        [this, problem, done = std::move(done)] {
            if (!problem.isEmpty())
                failed(problem);
            if (done)
                done(problem);
        },
        Qt::QueuedConnection);
}

void KeychainSecret::Forget(const QString& name) {
    memory_.erase(name);
    // As on Linux, a password that stays behind is not told: the next Write goes over it.
    WinCredential::Forget(Target(name), nullptr);
}
