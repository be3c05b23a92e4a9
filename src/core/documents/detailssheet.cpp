#include "documents/detailssheet.h"
#include "documents/xlsxfile.h"
#include "session/measurementrun.h"

namespace {
QString Joined(const QString& a, const QString& b) {
    return (a.trimmed() + QLatin1Char(' ') + b.trimmed()).trimmed();
}
} // namespace

void WriteDetailsSheet(XlsxFile& file, const MeasurementRun& run, DataKind kind,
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
    const bool records = kind == DataKind::Logger;
    const std::pair<int, double> widths[] = {{0, 32.0}, {1, 20.0}, {2, 12.0}, {3, 10.0}, {4, 10.0},
                                             {5, 30.0}, {6, 10.0}, {7, 16.0}, {8, 16.0}};
    for (const auto& [column, width] : widths)
        file.check(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr));

    // Every fact as it was given, a text whatever it looks like.
    const SessionFacts& f = run.facts();
    const MeterIdentity& meter = run.meter();
    std::vector<std::pair<QString, QString>> facts;
    for (const SessionFacts::Fact& fact : f.list())
        if (fact.key != QLatin1String("position") && fact.key != QLatin1String("measured_by"))
            facts.emplace_back(fact.caption, fact.value);
    facts.emplace_back(QStringLiteral("Измерения провёл"), Joined(f.position, f.measuredBy));
    facts.emplace_back(QStringLiteral("Средство измерений"),
                       Joined(meter.model.isEmpty() ? QStringLiteral("ЛРГ/24") : meter.model, meter.config));
    if (run.sessionId())
        facts.emplace_back(QStringLiteral("Сеанс журнала"), QString::number(*run.sessionId()));
    file.enterText(0, 0, QStringLiteral("СВЕДЕНИЯ О ЗАМЕРЕ"), bold);
    lxw_row_t row = 1;
    for (const auto& [caption, value] : facts) {
        file.enterText(row, 0, caption, bold);
        file.enterText(row, 1, value.trimmed(), nullptr);
        ++row;
    }
    advance();

    ++row;
    QStringList headers{QStringLiteral("№"),     QStringLiteral("Строка листа «Лист1»"),
                        QStringLiteral("Дата"),  QStringLiteral("Время"),
                        QStringLiteral("Точка"), QStringLiteral("Описание точки"),
                        QStringLiteral("Высота")};
    if (records)
        headers << QStringLiteral("tш по прибору, °С") << QStringLiteral("Измерение");
    for (lxw_col_t c = 0; c < lxw_col_t(headers.size()); ++c)
        file.enterText(row, c, headers[qsizetype(c)], head);
    const RowStore& rows = run.rows(kind);
    for (std::size_t n = 0; n < rows.size() && file.ok(); ++n) {
        ++row;
        const HeldRow& r = rows.row(n);
        const MeasurementPoint& p = run.points().at(r.point);
        const bool named = !(p.number.isEmpty() && p.description.isEmpty() && p.height.isEmpty());
        file.number(row, 0, double(n + 1), framed);
        file.number(row, 1, double(n + 3), framed); // the title and headers above
        file.enterText(row, 2, r.at.dateText(), framed);
        file.enterText(row, 3, records ? r.at.minuteText() : r.at.timeText(), framed);
        file.enterText(row, 4, named ? p.number : QStringLiteral("не указана"), framed);
        file.enterText(row, 5, p.description, framed);
        file.enterText(row, 6, p.height, framed);
        if (records) {
            const LoggerEntry& e = run.logger().at(n);
            if (std::isfinite(e.held[HeldRow::Tsh]))
                file.number(row, 7, e.value(HeldRow::Tsh), framed);
            else
                file.enterText(row, 7, NoNumberText, framed);
            file.enterText(row, 8, e.measured() ? QStringLiteral("есть") : QStringLiteral("нет измерения"),
                           framed);
        }
        advance();
    }
}
