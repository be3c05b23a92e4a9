#include "documents/xlsxprotocol.h"
#include "documents/detailssheet.h"
#include "documents/xlsxfile.h"
#include "session/measurementrun.h"
#include <cmath>

namespace {
constexpr lxw_col_t Columns = 10; // A to J carry the time and the values
constexpr lxw_col_t K = 10;       // K as well carries a width, the header fill and the frame
constexpr double WidthA = 17, WidthOthers = 11;
constexpr lxw_row_t CentredRows = 65536; // A1:J65536: rows 0 to 65535 as the library counts them

// Ends the progress however the writing ends.
struct ProgressScope {
    ExportProgress& progress;
    ~ProgressScope() { progress.End(); }
};

// A protocol goes to paper as it is filed: A4, turned to landscape when its columns are wider than a
// portrait page, one page wide however many pages long, the title and the column headers (rows 1 and 2)
// on every page, and every column up to K within the print area, so that the title that runs on from E1
// is printed whole.
void SetUpPrinting(XlsxFile& file, lxw_row_t lastRow) {
    // The columns' width on screen: 7 pixels a character and 5 of padding.
    const double pixels = std::trunc(WidthA * 7 + 5) + K * std::trunc(WidthOthers * 7 + 5);
    constexpr double PortraitPixels = (8.27 - 2 * 0.7) * 96; // A4 less the default side margins
    lxw_worksheet* sheet = file.sheet();
    worksheet_set_paper(sheet, 9);
    if (pixels > PortraitPixels)
        worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    file.check(worksheet_print_area(sheet, 0, 0, lastRow, K));
    file.check(worksheet_repeat_rows(sheet, 0, 1));
}

// A value as the table shows it: a number of tenths where it has one, "--" where it has none, "∞" for an
// infinite one; a record that holds no measurement has none of its quantities.
void WriteValue(XlsxFile& file, lxw_row_t row, lxw_col_t column, double value, bool measured,
                lxw_format* format) {
    if (measured && std::isfinite(value))
        file.number(row, column, RoundTenth(value), format);
    else
        file.enterText(row, column, measured ? ValueText(value) : NoNumberText, format);
}
} // namespace

bool XlsxProtocol::Write(const QString& path, const MeasurementRun& run, DataKind kind, ExportProgress& progress,
                         QString* reason) {
    const RowStore& rows = run.rows(kind);
    const std::size_t count = rows.size();
    qint64 done = 1 + Columns; // the title and the headers
    // Then every data cell, and on the second sheet the identity and a row for each data row.
    progress.Begin(done + static_cast<qint64>(count) * Columns + 1 + static_cast<qint64>(count));
    ProgressScope scope{progress};

    XlsxFile file(path, QStringLiteral("Лист1"));
    if (lxw_workbook* book = file.book()) {
        // Columns A to J are centred over A1:J65536 (the whole columns of the older workbooks; cells below
        // that row are not centred); the header row is filled yellow (colour 6 of the default palette) over
        // A2:K2; A2:K to the last row is framed in thin lines on every edge of every cell.
        lxw_format* centred = workbook_add_format(book);
        format_set_align(centred, LXW_ALIGN_CENTER);
        auto format = [book](bool fill, bool centre) {
            lxw_format* f = workbook_add_format(book);
            if (fill) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, 0xFFFF00);
            }
            if (centre)
                format_set_align(f, LXW_ALIGN_CENTER);
            format_set_border(f, LXW_BORDER_THIN);
            return f;
        };
        lxw_format* header = format(true, true);
        lxw_format* headerK = format(true, false);
        lxw_format* cell = format(false, true);
        lxw_format* framed = format(false, false);

        lxw_worksheet* sheet = file.sheet();
        for (lxw_col_t c = 0; c <= K; ++c)
            file.check(worksheet_set_column(sheet, c, c, c == 0 ? WidthA : WidthOthers,
                                            c < Columns ? centred : nullptr));
        SetUpPrinting(file, static_cast<lxw_row_t>(count + 1));

        file.enterText(0, 4, Title, centred);
        for (lxw_col_t c = 0; c < Columns; ++c)
            file.enterText(1, c, Headers[c], header);
        file.enterText(1, K, QString(), headerK);
        progress.Advance(done);
        const auto* logger = kind == DataKind::Logger ? &run.logger() : nullptr;
        for (std::size_t i = 0; i < count && file.ok(); ++i) {
            const auto row = static_cast<lxw_row_t>(i + 2);
            lxw_format* f = row < CentredRows ? cell : framed;
            file.enterText(row, 0, rows.timeText(i), f);
            const bool measured = !logger || logger->at(i).measured();
            for (int c = 0; c < HeldRow::Count; ++c)
                WriteValue(file, row, lxw_col_t(c + 1), rows.shown(i, HeldRow::Column(c)), measured, f);
            file.enterText(row, K, QString(), framed);
            progress.Advance(done += Columns);
        }
        WriteDetailsSheet(file, run, kind, [&] { progress.Advance(++done); });
    }
    return file.close(reason);
}
