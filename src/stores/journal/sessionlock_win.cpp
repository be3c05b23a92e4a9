#include "journal/sessionlock.h"
#include <QThread>
#include <windows.h>

// LockFileEx on one byte. Windows lets go of a process's locks when it ends, however it ends. Every
// handle shares deleting, so that the holder can remove its file while another program looks at it.
namespace {
HANDLE Open(const QString& path, DWORD access, DWORD disposition) {
    return CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Lock(HANDLE h, DWORD flags) {
    OVERLAPPED at{};
    return LockFileEx(h, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void Unlock(HANDLE h) {
    OVERLAPPED at{};
    UnlockFileEx(h, 0, 1, 0, &at);
}
} // namespace

bool SessionLock::Take(const QString& path) {
    Release(false);
    const HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Lock(h, LOCKFILE_EXCLUSIVE_LOCK)) {
            handle_ = reinterpret_cast<std::intptr_t>(h);
            path_ = path;
            return true;
        }
        QThread::msleep(10);
    }
    CloseHandle(h);
    return false;
}

void SessionLock::Release(bool remove) {
    if (handle_ == None)
        return;
    const auto h = reinterpret_cast<HANDLE>(handle_);
    if (remove)
        DeleteFileW(reinterpret_cast<const wchar_t*>(path_.utf16())); // gone when the last handle closes
    Unlock(h);
    CloseHandle(h);
    handle_ = None;
}

bool SessionLock::Held(const QString& path) {
    const HANDLE h = Open(path, GENERIC_READ, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool held = !Lock(h, 0); // shared: two programs looking at once do not hold each other off
    if (!held)
        Unlock(h);
    CloseHandle(h);
    return held;
}

bool SessionLock::RemoveIfFree(const QString& path) {
    const HANDLE h = Open(path, GENERIC_READ, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    const bool free = Lock(h, LOCKFILE_EXCLUSIVE_LOCK);
    if (free) {
        DeleteFileW(reinterpret_cast<const wchar_t*>(path.utf16()));
        Unlock(h);
    }
    CloseHandle(h);
    return free;
}
