#pragma once
#include <QString>
#include <cstdint>

// The mark that a program is writing a session: a lock on a small file beside the journal
// (journal.sqlite.session-17.lock), held from the session's start to its end. The system lets go of it
// however the program ends (closed, crashed, killed), so a session whose lock nobody holds has lost its
// program. Another program only looks: it never waits for the lock and never takes it from a holder.
// One file per platform says how (flock on Linux, LockFileEx on Windows).
class SessionLock {
public:
    SessionLock() = default;
    ~SessionLock() { Release(false); }
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // Makes the file when missing and takes its lock; false when the file cannot be made or someone holds
    // it. A look by another program holds it for a moment, so a few tries are made.
    bool Take(const QString& path);
    // Lets go of the lock; remove: the file goes too (the session ended normally).
    void Release(bool remove);
    bool taken() const { return handle_ != None; }

    // Someone holds the lock at path now (this process included, through another SessionLock).
    static bool Held(const QString& path);
    // Removes the file of a lock that nobody holds (its program is gone); false when it is held. A missing
    // file counts as removed.
    static bool RemoveIfFree(const QString& path);

private:
    static constexpr std::intptr_t None = -1;
    std::intptr_t handle_ = None; // a file descriptor, or a Windows HANDLE
    QString path_;
};

// The lock file of a session of the journal at journalPath.
QString SessionLockPath(const QString& journalPath, std::int64_t session);
