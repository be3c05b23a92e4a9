#pragma once
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <xlsxwriter.h>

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

    // A number, shown in the cell's general format (the reader's decimal separator).
    void number(lxw_row_t row, lxw_col_t column, double value, lxw_format* format);
    // The text as a text, whatever it looks like ("0417" keeps its zero).
    void enterText(lxw_row_t row, lxw_col_t column, const QString& text, lxw_format* format);

    // Finishes the file and reads it back. False, with the reason and no file left, when it is not whole.
    bool close(QString* reason);

private:
    QString path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_error error_ = LXW_NO_ERROR;
    QByteArray utf8_;
};
