#include "xlsxfile.h"
#include "automation.h"
#include "zipcheck.h"
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <xlsxwriter.h>

namespace {
// The reasons a write to a file can fail for that the user can act on.
bool IsWriteError(int e) {
#ifdef EDQUOT
    if (e == EDQUOT)
        return true;
#endif
    return e == ENOSPC || e == EFBIG || e == EIO;
}

class FileWriter {
public:
    explicit FileWriter(const QString& path) : path_(path) {
        // Rows go out in order, so the writer can keep one row in memory instead of the whole sheet.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // The library takes file names in UTF-8 everywhere (on Windows it opens them as wide names); the
        // system's 8-bit encoding there could not name "Протоколы" on every Windows.
        const QByteArray name = path.toUtf8();
        book_ = workbook_new_opt(name.constData(), &options);
        if (!book_)
            throw AutomationError(QStringLiteral("Не удалось создать файл %1").arg(path));
    }
    ~FileWriter() {
        if (!book_)
            return;
        // Left unclosed only by a failure: what the library writes on closing is not kept.
        workbook_close(book_);
        QFile::remove(path_);
    }

    void writeSheet(const SheetModel& sheet);
    void setUpPrinting(lxw_worksheet* ws, const SheetModel& sheet, int lastRow, int lastColumn);

    void close() {
        // The library frees the workbook whatever the outcome, so it is given up here, and a file it could
        // not finish (a full disk leaves a torso that is no zip) is removed. A write to its temporary
        // files that failed earlier leaves its reason in errno and nothing else.
        const int earlier = errno;
        errno = 0;
        const lxw_error error = workbook_close(std::exchange(book_, nullptr));
        int systemError = errno;
        // The library reports success when writes to its temporary files or the last bytes of the zip
        // failed: the file is read back before it counts as written.
        QString broken;
        if (error == LXW_NO_ERROR && XlsxIsWhole(path_, &broken))
            return;
        QFile::remove(path_);
        if (systemError == 0 && IsWriteError(earlier))
            systemError = earlier;
        if (error != LXW_NO_ERROR)
            fail(error, systemError);
        fail(QStringLiteral("файл вышел неполным, %1").arg(broken), systemError);
    }

private:
    // The library's text, and the system's reason where it has one (it prints that only to stderr).
    [[noreturn]] void fail(lxw_error error, int systemError = 0) const {
        fail(QString::fromUtf8(lxw_strerror(error)), systemError);
    }
    [[noreturn]] void fail(QString reason, int systemError) const {
        if (systemError == 0 && QStorageInfo(QFileInfo(path_).absolutePath()).bytesAvailable() == 0)
            systemError = ENOSPC;
        if (systemError != 0)
            reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
        throw AutomationError(QStringLiteral("Не удалось записать файл %1: %2").arg(path_, reason));
    }
    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            fail(error);
    }
    lxw_format* format(const CellStyle& style);

    QString path_;
    lxw_workbook* book_ = nullptr;
    std::unordered_map<std::uint64_t, lxw_format*> formats_;
};

std::uint64_t styleKey(const CellStyle& style) {
    std::uint64_t key = style.fill ? (std::uint64_t{1} << 24 | (*style.fill & 0xFFFFFF)) : 0;
    key |= std::uint64_t{style.alignment} << 25;
    for (std::size_t side = 0; side < style.borders.size(); ++side)
        key |= std::uint64_t{style.borders[side]} << (33 + 5 * side);
    return key;
}

lxw_format* FileWriter::format(const CellStyle& style) {
    if (style.plain())
        return nullptr;
    const std::uint64_t key = styleKey(style);
    if (auto found = formats_.find(key); found != formats_.end())
        return found->second;
    lxw_format* f = workbook_add_format(book_);
    if (style.fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, *style.fill & 0xFFFFFF);
    }
    if (style.alignment)
        format_set_align(f, style.alignment);
    format_set_left(f, style.borders[static_cast<std::size_t>(BorderSide::Left)]);
    format_set_right(f, style.borders[static_cast<std::size_t>(BorderSide::Right)]);
    format_set_top(f, style.borders[static_cast<std::size_t>(BorderSide::Top)]);
    format_set_bottom(f, style.borders[static_cast<std::size_t>(BorderSide::Bottom)]);
    formats_.emplace(key, f);
    return f;
}

// A protocol goes to paper as it is filed: A4, turned to landscape when its columns are wider than a
// portrait page, one page wide however many pages long, the title and the column headers (rows 1 and 2)
// on every page, and every written column within the print area, so that the title that runs on from E1
// is printed whole.
void FileWriter::setUpPrinting(lxw_worksheet* ws, const SheetModel& sheet, int lastRow, int lastColumn) {
    if (lastRow < 1 || lastColumn < 1)
        return;
    double pixels = 0; // the columns' width on screen: 7 pixels a character and 5 of padding
    for (int c = 1; c <= lastColumn; ++c) {
        const auto width = sheet.columnWidths().find(c);
        pixels +=
            std::trunc((width != sheet.columnWidths().end() ? width->second : LXW_DEF_COL_WIDTH) * 7 + 5);
    }
    constexpr double PortraitPixels = (8.27 - 2 * 0.7) * 96; // A4 less the default side margins
    worksheet_set_paper(ws, 9);
    if (pixels > PortraitPixels)
        worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    check(worksheet_print_area(ws, 0, 0, static_cast<lxw_row_t>(lastRow - 1),
                               static_cast<lxw_col_t>(lastColumn - 1)));
    if (lastRow >= 2)
        check(worksheet_repeat_rows(ws, 0, 1));
}

void FileWriter::writeSheet(const SheetModel& sheet) {
    const QByteArray name = sheet.name().toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(book_, name.constData());
    if (!ws)
        throw AutomationError(QStringLiteral("Недопустимое имя листа %1").arg(sheet.name()));

    const std::optional<CellArea> formatted = sheet.formattedArea();
    int lastRow = sheet.lastValueRow();
    int lastColumn = sheet.lastValueColumn();
    if (formatted) {
        lastRow = std::max(lastRow, formatted->bottom);
        lastColumn = std::max(lastColumn, formatted->right);
    }

    // Columns: a width of their own and the formatting that applies to the whole column.
    int lastSetColumn = lastColumn;
    if (!sheet.columnWidths().empty())
        lastSetColumn = std::max(lastSetColumn, sheet.columnWidths().rbegin()->first);
    for (int c = 1; c <= lastSetColumn; ++c) {
        const auto width = sheet.columnWidths().find(c);
        lxw_format* columnFormat = format(sheet.columnStyle(c));
        if (width == sheet.columnWidths().end() && !columnFormat)
            continue;
        check(worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1),
                                   width != sheet.columnWidths().end() ? width->second : LXW_DEF_COL_WIDTH,
                                   columnFormat));
    }

    setUpPrinting(ws, sheet, lastRow, lastColumn);

    QByteArray utf8;
    for (int r = 1; r <= lastRow; ++r) {
        const auto row = static_cast<lxw_row_t>(r - 1);
        const bool rowFormatted = formatted && r >= formatted->top && r <= formatted->bottom;
        for (int c = 1; c <= lastColumn; ++c) {
            const CellValue& value = sheet.value(r, c);
            const bool empty = std::holds_alternative<std::monostate>(value);
            if (empty && !(rowFormatted && sheet.formattedCell(r, c)))
                continue;
            lxw_format* cellFormat = format(sheet.style(r, c));
            const auto column = static_cast<lxw_col_t>(c - 1);
            if (const auto* number = std::get_if<double>(&value)) {
                check(worksheet_write_number(ws, row, column, *number, cellFormat));
            } else if (const auto* text = std::get_if<QString>(&value)) {
                utf8 = text->toUtf8();
                check(worksheet_write_string(ws, row, column, utf8.constData(), cellFormat));
            } else {
                check(worksheet_write_blank(ws, row, column, cellFormat));
            }
        }
    }
}
} // namespace

void WriteXlsxFile(const WorkbookModel& workbook, const QString& path) {
    FileWriter writer(path);
    for (const auto& sheet : workbook.sheets)
        writer.writeSheet(*sheet);
    writer.close();
}
