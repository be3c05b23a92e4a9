#pragma once
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <variant>
#include <xlsxwriter.h>

// What a text becomes in a cell when it is entered the way a spreadsheet takes typed input: what the locale
// reads as a finite number becomes that number; anything else (times, "--") stays text, and an empty text
// leaves the cell empty.
using CellValue = std::variant<std::monostate, double, QString>;
CellValue EnteredValue(const QString& text, const QLocale& locale);

// A workbook written to an .xlsx file with libxlsxwriter, in constant memory: each worksheet's rows go out
// in order, and only the row being written is held. Cells go into the sheet added last. The first failure of
// a library call is kept and ends in close(); a file that is not closed whole is removed.
class XlsxFile {
public:
    XlsxFile(const QString& path, const QString& sheetName);
    ~XlsxFile();
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    // Null once something failed: nothing more can be written then.
    lxw_workbook* book() const { return ok() ? book_ : nullptr; }
    lxw_worksheet* sheet() const { return ok() ? sheet_ : nullptr; }
    bool ok() const { return error_ == LXW_NO_ERROR; }
    // Keeps the first failure.
    void check(lxw_error error);

    // A further worksheet, written into from now on.
    void addSheet(const QString& name);

    // The text entered into the cell (from 0) as typed input in the default locale; an empty text leaves
    // the cell empty, carrying the format when there is one.
    void enter(lxw_row_t row, lxw_col_t column, const QString& text, lxw_format* format);
    // The text as a text, whatever it looks like ("0417" keeps its zero).
    void enterText(lxw_row_t row, lxw_col_t column, const QString& text, lxw_format* format);

    // Finishes the file and reads it back. False, with the reason and no file left, when it is not whole.
    bool close(QString* reason);

private:
    QString path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_error error_ = LXW_NO_ERROR;
    const QLocale locale_;
    QByteArray utf8_;
};
