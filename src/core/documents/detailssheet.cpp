#include "documents/detailssheet.h"
#include "session/measurementrun.h"
#include "documents/xlsxfile.h"

namespace {
QString Joined(const QString& a, const QString& b) {
    return (a.trimmed() + QLatin1Char(' ') + b.trimmed()).trimmed();
}
} // namespace

void WriteDetailsSheet(XlsxFile& file, const MeasurementRun& run, const RowStore& rows,
                       const std::function<void()>& advance) {
    file.addSheet(DetailsSheet);
    lxw_workbook* book = file.book();
    if (!book)
        return;
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* framed = workbook_add_format(book);
    format_set_border(framed, LXW_BORDER_THIN);
    lxw_format* head = workbook_add_format(book);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_bold(head);
    lxw_worksheet* sheet = file.sheet();
    for (const auto& [column, width] :
         {std::pair{0, 32.0}, {1, 20.0}, {2, 12.0}, {3, 10.0}, {4, 30.0}, {5, 10.0}})
        file.check(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr));

    // Every value as the user typed it, a text whatever it looks like.
    const MeasurementIdentity& i = run.identity();
    const MeterIdentity& meter = run.meter();
    const std::pair<const char*, QString> identity[] = {
        {"Заказчик", i.organisation},
        {"Адрес", i.address},
        {"Рабочее место", i.workplace},
        {"Номер рабочего места", i.workplaceNumber},
        {"Профессия, должность", i.profession},
        {"Период года", i.period},
        {"Температура наружного воздуха, °С", i.outsideTemperature},
        {"Измерения провёл", Joined(i.position, i.measuredBy)},
        {"Средство измерений",
         Joined(meter.model.isEmpty() ? QStringLiteral("ЛРГ/24") : meter.model, meter.config)},
        {"Заводской номер", i.serialNumber},
        {"Свидетельство о поверке", i.certificate},
        {"Поверка действительна до",
         i.verifiedTo.isValid() ? i.verifiedTo.toString(QStringLiteral("dd.MM.yyyy")) : QString()},
        {"Методика измерений", i.method},
    };
    file.enterText(0, 0, QStringLiteral("СВЕДЕНИЯ О ЗАМЕРЕ"), bold);
    lxw_row_t row = 1;
    for (const auto& [caption, value] : identity) {
        file.enterText(row, 0, QString::fromUtf8(caption), bold);
        file.enterText(row, 1, value.trimmed(), nullptr);
        ++row;
    }
    advance();

    ++row;
    const char* const headers[] = {"№", "Строка листа «Лист1»", "Время", "Точка", "Описание точки", "Высота"};
    for (lxw_col_t c = 0; c < 6; ++c)
        file.enterText(row, c, QString::fromUtf8(headers[c]), head);
    for (std::size_t n = 0; n < rows.size() && file.ok(); ++n) {
        ++row;
        const MeasurementPoint& p = run.points().at(rows.row(n).point);
        const bool named = !(p.number.isEmpty() && p.description.isEmpty() && p.height.isEmpty());
        file.check(worksheet_write_number(sheet, row, 0, double(n + 1), framed));
        file.check(
            worksheet_write_number(sheet, row, 1, double(n + 3), framed)); // the title and headers above
        file.enterText(row, 2, rows.timeText(n), framed);
        file.enterText(row, 3, named ? p.number : QStringLiteral("не указана"), framed);
        file.enterText(row, 4, p.description, framed);
        file.enterText(row, 5, p.height, framed);
        advance();
    }
}
