#pragma once
// A file-size limit stands in for a full disk: a write that would grow a file past it fails with EFBIG.
// SIGXFSZ, which would end the process, is ignored while the limit holds. Windows has no such limit: there
// it is never set.
#include <QtGlobal>
#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#include <utility>

struct FileSizeLimit {
    rlimit saved{};
    void (*handler)(int) = SIG_DFL;
    bool set = false;
    bool Set(qint64 bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{rlim_t(bytes), saved.rlim_max};
        return set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    void Lift() {
        if (std::exchange(set, false)) {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, handler);
        }
    }
    ~FileSizeLimit() { Lift(); }
};
#else
struct FileSizeLimit {
    bool Set(qint64) { return false; }
    void Lift() {}
};
#endif
