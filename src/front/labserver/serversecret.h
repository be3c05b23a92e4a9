#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <map>

// Where the password to the laboratory's server is kept between runs: the system's secret store, under the
// server's name (ServerSettings::Name()). Never a file of the program: QSettings holds where the server is,
// not how to get in. Reading and writing are asynchronous, so that a keyring that asks the user to unlock it
// never holds the window; done is called on the window's thread, never after this object has gone.
class ServerSecret : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // password: empty when none is kept; problem: why the store could not be read, empty when it could.
    using ReadDone = std::function<void(const QString& password, const QString& problem)>;
    using WriteDone = std::function<void(const QString& problem)>;

    virtual void Read(const QString& name, ReadDone done) = 0;
    virtual void Write(const QString& name, const QString& password, WriteDone done = {}) = 0;
    virtual void Forget(const QString& name) = 0;
};

// The system's secret store: on Linux through QtKeychain (service "zevadav"), on Windows the Credential
// Manager (a generic credential "zevadav/<name>" of this computer). When no store answers (no secret
// service on the session bus, as on many servers and in tests) the password is kept in memory for this run:
// Unavailable() says so once, and a later Read gets what was written in this run.
class KeychainSecret final : public ServerSecret {
    Q_OBJECT
public:
    using ServerSecret::ServerSecret;

    void Read(const QString& name, ReadDone done) override;
    void Write(const QString& name, const QString& password, WriteDone done = {}) override;
    void Forget(const QString& name) override;

    // The text told once when the store cannot keep the password, after the store's own words.
    static QString UnavailableText(const QString& why);

signals:
    // The store cannot keep the password (once in a run): the text for the user.
    void Unavailable(const QString& text);

private:
    void failed(const QString& why);

    std::map<QString, QString> memory_; // what this run was given: its only copy when the store fails
    bool told_ = false;
};
