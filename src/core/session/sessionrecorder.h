#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

// What records the program's own measurement as it is taken (the journal), as the windows see it: where it
// records, the session it records into, and what holds or stopped it. The windows listen to it; they never
// write through it (the recorder follows the run).
class SessionRecorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Where the sessions are kept, for the user ("/home/.../journal.sqlite").
    virtual QString Path() const = 0;
    // The session recorded now, once there is one.
    virtual std::optional<std::int64_t> Session() const = 0;
    // The fault that stopped it for the run, empty while it lasts.
    virtual QString Failure() const = 0;
    // The fault that holds it for now, empty while it records.
    virtual QString HeldBy() const = 0;

signals:
    // Recording began. unfinished: earlier runs found without an end; setAside: a damaged store set aside.
    void Opened(int unfinished, const QString& setAside);
    // A new measurement's session began.
    void SessionBegan(std::int64_t session);
    // A fault that can pass holds it (told once however often it fails again before it records again).
    void Held(const QString& text);
    // It records again, and the readings and records that waited meanwhile are kept now.
    void Resumed(std::int64_t readings, std::int64_t records);
    // It stopped for the run.
    void Failed(const QString& text);
};
