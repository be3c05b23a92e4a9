#include "export/uxls.h"
#include "session/measurementrun.h"
#include "session/timesource.h"
#include "delivery/deliver.h"
#include "documents/protocolfolder.h"
#include "documents/detailssheet.h"
#include "export/exportprogress.h"
#include "documents/xlsxfile.h"
#include <QCoreApplication>
#include <array>
#include <cmath>

namespace {
constexpr lxw_col_t Columns = 10; // A to J carry texts
constexpr lxw_col_t K = 10;       // K as well carries a width, the header fill and the frame
constexpr double WidthA = 17, WidthOthers = 11;
constexpr lxw_row_t CentredRows = 65536; // A1:J65536: rows 0 to 65535 as the library counts them

using RowTexts = std::array<QString, Columns>;

// What goes into the protocol, taken from the page that is open: the live readings, or the logger table's
// records. The table's empty last row goes below the frame as empty texts, which leave nothing in a file.
struct ProtocolRows {
    const RowStore& rows;

    std::size_t count() const { return rows.size(); }
    // The ten cells of data row i as the tables show them: the time, then THC, WBGT, RH, tв, tш, tвт, tтр,
    // tрад and W, "--" where there is no value.
    RowTexts texts(std::size_t i, const QLocale& locale) const {
        RowTexts row;
        row[0] = rows.timeText(i);
        for (int c = 0; c < HeldRow::Count; ++c)
            row[c + 1] = rows.row(i).text(static_cast<HeldRow::Column>(c), locale);
        return row;
    }
};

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

bool WriteProtocol(const QString& path, const ProtocolRows& rows, const MeasurementRun& run,
                   ExportProgress& progress, QString* reason) {
    // What goes out is fixed now: the progress window lets timers run, and a reading or a record that
    // arrives meanwhile belongs to the next protocol.
    const std::size_t count = rows.count();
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

        file.enter(0, 4, XlsExport::Title, centred);
        for (lxw_col_t c = 0; c < Columns; ++c)
            file.enter(1, c, XlsExport::Headers[c], header);
        file.enter(1, K, QString(), headerK);
        progress.Advance(done);
        const QLocale locale;
        for (std::size_t i = 0; i < count && file.ok(); ++i) {
            const auto row = static_cast<lxw_row_t>(i + 2);
            const RowTexts texts = rows.texts(i, locale);
            for (lxw_col_t c = 0; c < Columns; ++c)
                file.enter(row, c, texts[c], row < CentredRows ? cell : framed);
            file.enter(row, K, QString(), framed);
            progress.Advance(done += Columns);
        }
        WriteDetailsSheet(file, run, rows.rows, [&] { progress.Advance(++done); });
    }
    return file.close(reason);
}
} // namespace

XlsExport::XlsExport(QString folder, Opener opener, const TimeSource* clock, ExportProgress* progress)
    : folder_(std::move(folder)), opener_(std::move(opener)), clock_(clock), progress_(progress) {}

QString XlsExport::Run(int pageIndex, const MeasurementRun& run) {
    const QDateTime made = clock_ ? clock_->Now() : QDateTime::currentDateTime();
    const ProtocolRows rows{pageIndex == 0 ? static_cast<const RowStore&>(run.live()) : run.logger()};
    DialogProgress window;
    ExportProgress& progress = progress_ ? *progress_ : window;
    const Delivery delivery{.noun = QStringLiteral("протокол"),
                            .failureCaption = QCoreApplication::applicationName(),
                            .writeFailed = QStringLiteral("Не удалось записать файл %1: %2"),
                            .folder = folder_,
                            .opener = opener_};
    return Deliver(
        delivery,
        [&](const QString& folder) {
            return NewFilePath(folder, QStringLiteral("Протокол"), made, QStringLiteral("xlsx"));
        },
        [&](const QString& path, QString* reason) {
            return WriteProtocol(path, rows, run, progress, reason);
        });
}

void XlsProtocolExport::Run(int pageIndex, const MeasurementRun& run) {
    XlsExport().Run(pageIndex, run);
}
