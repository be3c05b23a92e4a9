#pragma once
// A folder that nobody may write into while this object lives, root included: its rights taken away and,
// where that does not stop root, the file system's immutable flag set. Given a file, that file: nobody may
// write it. Linux only.
#include <QFile>
#include <QString>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : folder_(folder) {
#ifdef Q_OS_LINUX
        const QByteArray name = QFile::encodeName(folder);
        ::chmod(name.constData(), isFolder() ? 0555 : 0444);
        if (!writable() || setImmutable(true))
            ok_ = !writable();
#endif
    }
    ~ReadOnlyFolder() {
        Lift();
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // The folder cannot be written now.
    bool ok() const {
        return ok_;
    }
    // Why it can be written all the same, for a test that skips.
#ifdef Q_OS_LINUX
    static constexpr const char* Unavailable = "this user can write into any folder";
#else
    static constexpr const char* Unavailable =
        "a folder that nobody may write is made with Linux's own calls";
#endif
    // Writable again.
    void Lift() {
#ifdef Q_OS_LINUX
        if (immutable_)
            setImmutable(false);
        ::chmod(QFile::encodeName(folder_).constData(), isFolder() ? 0755 : 0644);
#endif
        ok_ = false;
    }

private:
#ifdef Q_OS_LINUX
    bool isFolder() const {
        struct stat st {};
        return ::stat(QFile::encodeName(folder_).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    bool writable() const {
        if (!isFolder()) {
            const int fd = ::open(QFile::encodeName(folder_).constData(), O_WRONLY | O_APPEND);
            if (fd >= 0)
                ::close(fd);
            return fd >= 0;
        }
        const QString probe = folder_ + QStringLiteral("/.probe");
        const int fd = ::open(QFile::encodeName(probe).constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(QFile::encodeName(probe).constData());
        return true;
    }
    bool setImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        immutable_ = on && done;
        return done;
    }
    bool immutable_ = false;
#endif
    QString folder_;
    bool ok_ = false;
};
