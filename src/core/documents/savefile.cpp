#include "documents/savefile.h"
#include <QSaveFile>
#include <cerrno>
#include <cstring>

bool CommitWhole(QSaveFile& file, QString* reason) {
    errno = 0;
    const bool flushed = file.flush();
    const int systemError = errno; // Qt 6.4 leaves a failed flush's reason as "Unknown error"
    if (!flushed || file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = !flushed && systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError))
                                                   : file.errorString();
        file.cancelWriting();
        file.commit(); // with the writing cancelled, this only takes the temporary file away
        return false;
    }
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}
