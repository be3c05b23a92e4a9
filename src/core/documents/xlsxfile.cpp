#include "documents/xlsxfile.h"
#include "documents/zipcheck.h"
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
// The reasons a write to a file can fail for that the user can act on.
bool IsWriteError(int e) {
#ifdef EDQUOT
    if (e == EDQUOT)
        return true;
#endif
    return e == ENOSPC || e == EFBIG || e == EIO;
}

// The reason, with the system's where it has one (the library prints that only to stderr).
QString Reason(QString reason, int systemError, const QString& path) {
    if (systemError == 0 && QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable() == 0)
        systemError = ENOSPC;
    if (systemError != 0)
        reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
    return reason;
}
} // namespace

XlsxFile::XlsxFile(const QString& path, const QString& sheetName) : path_(path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The library takes file names in UTF-8 everywhere (on Windows it opens them as wide names); the
    // system's 8-bit encoding there could not name "Протоколы" on every Windows.
    const QByteArray name = path.toUtf8();
    book_ = workbook_new_opt(name.constData(), &options);
    if (!book_) {
        error_ = LXW_ERROR_MEMORY_MALLOC_FAILED;
        return;
    }
    // In constant memory the sheet's rows go to a temporary file, which is all that can fail here.
    const QByteArray sheet = sheetName.toUtf8();
    sheet_ = workbook_add_worksheet(book_, sheet.constData());
    if (!sheet_)
        error_ = LXW_ERROR_CREATING_TMPFILE;
}

XlsxFile::~XlsxFile() {
    if (!book_)
        return;
    // Left unclosed only by a failure: what the library writes on closing is not kept.
    workbook_close(book_);
    QFile::remove(path_);
}

void XlsxFile::check(lxw_error error) {
    if (ok())
        error_ = error;
}

void XlsxFile::addSheet(const QString& name) {
    if (!ok())
        return;
    const QByteArray sheet = name.toUtf8();
    sheet_ = workbook_add_worksheet(book_, sheet.constData());
    if (!sheet_)
        error_ = LXW_ERROR_CREATING_TMPFILE;
}

void XlsxFile::enterText(lxw_row_t row, lxw_col_t column, const QString& text, lxw_format* format) {
    if (!ok())
        return;
    if (text.isEmpty()) {
        if (format)
            check(worksheet_write_blank(sheet_, row, column, format));
        return;
    }
    utf8_ = text.toUtf8();
    check(worksheet_write_string(sheet_, row, column, utf8_.constData(), format));
}

void XlsxFile::number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format) {
    if (ok())
        check(worksheet_write_number(sheet_, row, column, value, format));
}

bool XlsxFile::close(QString* reason) {
    if (!book_) {
        if (reason)
            *reason = Reason(QString::fromUtf8(lxw_strerror(error_)), 0, path_);
        return false;
    }
    // The library frees the workbook whatever the outcome, so it is given up here, and a file it could
    // not finish (a full disk leaves a torso that is no zip) is removed. A write to its temporary files
    // that failed earlier leaves its reason in errno and nothing else.
    const int earlier = errno;
    errno = 0;
    lxw_error error = workbook_close(std::exchange(book_, nullptr));
    int systemError = errno;
    if (!ok()) {
        error = error_; // what went wrong first, not what closing a broken workbook made of it
        systemError = 0;
    }
    // The library reports success when writes to its temporary files or the last bytes of the zip
    // failed: the file is read back before it counts as written.
    QString broken;
    if (error == LXW_NO_ERROR && XlsxIsWhole(path_, &broken))
        return true;
    QFile::remove(path_);
    if (systemError == 0 && ok() && IsWriteError(earlier))
        systemError = earlier;
    if (reason)
        *reason = Reason(error != LXW_NO_ERROR ? QString::fromUtf8(lxw_strerror(error))
                                               : QStringLiteral("файл вышел неполным, %1").arg(broken),
                         systemError, path_);
    return false;
}
