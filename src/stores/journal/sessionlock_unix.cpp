#include "journal/sessionlock.h"
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// flock, not fcntl's record locks: those belong to the process and go when any of its descriptors of the
// file closes, so a look from this program's own journal window would free its writer's lock.
namespace {
int Open(const QString& path, int flags) {
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644);
}
} // namespace

bool SessionLock::Take(const QString& path) {
    Release(false);
    const int fd = Open(path, O_RDWR | O_CREAT);
    if (fd < 0)
        return false;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            handle_ = fd;
            path_ = path;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        QThread::msleep(10);
    }
    ::close(fd);
    return false;
}

void SessionLock::Release(bool remove) {
    if (handle_ == None)
        return;
    if (remove)
        ::unlink(QFile::encodeName(path_).constData()); // while held: nobody takes a file about to go
    ::close(static_cast<int>(handle_));
    handle_ = None;
}

bool SessionLock::Held(const QString& path) {
    const int fd = Open(path, O_RDONLY);
    if (fd < 0)
        return false;
    // A shared lock: two programs looking at once do not take each other for the holder.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool SessionLock::RemoveIfFree(const QString& path) {
    const int fd = Open(path, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
    return free;
}
