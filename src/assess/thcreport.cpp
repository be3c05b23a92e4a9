#include "thcreport.h"
#include "assess/pageddocument.h"
#include "assess/thcchart.h"
#include "delivery/protocolfolder.h"
#include "delivery/savefile.h"
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
constexpr int Dpi = 300;
// A4 at 300 dots per inch with margins of 15 mm: 2480 × 3508 dots, 177 dots a margin.
constexpr int Margin = 177;

QFont ReportFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString Or(const QString& text, const QString& missing = QStringLiteral("не указано")) {
    return text.trimmed().isEmpty() ? missing : text.trimmed();
}

QString MeterText(const ThcReport& r) {
    QString meter = QStringLiteral("ЛРГ/24");
    if (!r.meterModel.isEmpty() && r.meterModel != meter)
        meter = r.meterModel;
    if (!r.meterConfig.trimmed().isEmpty())
        meter += QStringLiteral(", конфигурация %1").arg(r.meterConfig.trimmed());
    if (r.meterModel.isEmpty())
        meter += QStringLiteral(" (прибор не опознан при замере)");
    return meter;
}

QString DatesText(const ThcFigures& f) {
    if (f.counted() == 0)
        return QStringLiteral("нет значений");
    const QString first = f.first.dateText(), last = f.last.dateText();
    return first == last ? first : first + QStringLiteral(" – ") + last;
}

} // namespace

QList<std::pair<QString, QString>> ThcReportHeader(const ThcReport& r) {
    const MeasurementIdentity& i = r.identity;
    QString workplace = Or(i.workplace);
    if (!i.workplaceNumber.trimmed().isEmpty())
        workplace += QStringLiteral(", рабочее место № ") + i.workplaceNumber.trimmed();
    QString period = i.period;
    if (const auto outside = OutsideTemperature(i.outsideTemperature))
        period += QStringLiteral(", температура наружного воздуха ") + ValueText(*outside, RussianUsage()) +
                  QStringLiteral(" °С");
    QString verification = QStringLiteral("свидетельство о поверке № %1").arg(Or(i.certificate));
    verification += i.verifiedTo.isValid() ? QStringLiteral(", действительно до ") +
                                                 i.verifiedTo.toString(QStringLiteral("dd.MM.yyyy"))
                                           : QStringLiteral(", срок действия не указан");
    if (const QString warning = VerificationWarning(i.verifiedTo, r.made.date()); !warning.isEmpty())
        verification += QStringLiteral(" (") + warning + QLatin1Char(')');
    return {
        {QStringLiteral("Заказчик"),
         Or(i.organisation) +
             (i.address.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + i.address.trimmed())},
        {QStringLiteral("Рабочее место"), workplace},
        {QStringLiteral("Профессия"), Or(i.profession)},
        {QStringLiteral("Период года"), period},
        {QStringLiteral("Дата измерений"), DatesText(r.figures)},
        {QStringLiteral("Средство измерений"), MeterText(r)},
        {QStringLiteral("Заводской номер"), Or(i.serialNumber)},
        {QStringLiteral("Поверка"), verification},
        {QStringLiteral("Методика измерений"), Or(i.method)},
        {QStringLiteral("Нормы"), ThcNormSource()},
        {QStringLiteral("Категория работ"),
         r.norm.category + QStringLiteral("; допустимые величины: ") +
             NormRangeText(r.norm, RussianUsage()).section(QStringLiteral(": "), 1)},
        {QStringLiteral("Данные"), (r.data == ThcData::Live ? QStringLiteral("текущие показания, ")
                                                            : QStringLiteral("записи логгера, ")) +
                                       r.timeRangeText},
    };
}

QStringList ThcPointColumns() {
    return {QStringLiteral("Точка, высота"), QStringLiteral("Значений"),    QStringLiteral("Время"),
            QStringLiteral("ТНС мин., °С"),  QStringLiteral("ТНС ср., °С"), QStringLiteral("ТНС макс., °С"),
            QStringLiteral("tв ср., °С"),    QStringLiteral("RH ср., %"),   QStringLiteral("Допустимо, °С"),
            QStringLiteral("Оценка")};
}

QStringList ThcPointRow(const ThcReport& r, const ThcPointFigures& p) {
    const QLocale& ru = RussianUsage();
    const bool dated = p.first.date() != p.last.date();
    const auto optional = [&](const std::optional<std::int32_t>& t) {
        return t ? TenthsText(*t, ru) : NoNumberText;
    };
    return {r.points.at(p.point).text(),
            QString::number(p.count),
            QStringLiteral("%1–%2").arg(SampleTimeText(r.data, p.first, dated),
                                        SampleTimeText(r.data, p.last, dated)),
            TenthsText(p.minTenths, ru),
            TenthsText(p.meanTenths, ru),
            TenthsText(p.maxTenths, ru),
            optional(p.meanTvTenths),
            optional(p.meanRhTenths),
            QStringLiteral("%1–%2").arg(TenthsText(r.norm.lowTenths, ru), TenthsText(r.norm.highTenths, ru)),
            VerdictText(p, ru)};
}

QString ThcWorkplaceText(const ThcReport& r) {
    const ThcFigures& f = r.figures;
    if (f.workplaceVerdict == ThcVerdict::None)
        return QStringLiteral("Оценка рабочего места не выносится: нет достоверных значений");
    QString text = QStringLiteral("Оценка рабочего места: ") +
                   VerdictText(f.workplaceVerdict, f.workplaceDistanceTenths, RussianUsage());
    if (f.points.size() > 1 && f.workplaceVerdict != ThcVerdict::Within)
        text += QStringLiteral(" (по худшей точке: %1)").arg(r.points.at(f.worstPoint).text());
    return text;
}

QString ThcSignatureText(const MeasurementIdentity& i) {
    QString who = (i.position.trimmed() + QLatin1Char(' ') + i.measuredBy.trimmed()).trimmed();
    if (who.isEmpty())
        who = QStringLiteral("________________");
    return QStringLiteral("Измерения провёл: %1 ________ (подпись)").arg(who);
}

QString NewReportPath(const QString& folder, const ThcReport& report) {
    QString stem = ReportFileName(report.identity, report.made.date());
    stem.chop(4); // ".pdf"
    return FreeFilePath(folder, stem, QStringLiteral("pdf"));
}

namespace {
// Lays the report out: the title, the header, the table of points, the verdicts and notes, the chart and
// the signature.
void Compose(PagedDocument& doc, const ThcReport& r) {
    const double width = doc.width();
    const QFont title = ReportFont(58, true), body = ReportFont(34), bold = ReportFont(34, true),
                small = ReportFont(28), smallBold = ReportFont(28, true);
    auto paragraph = [&](const QString& text, const QFont& font, bool keep = false) {
        const double h = doc.textHeight(font, text, width);
        doc.add(
            h,
            [text, font](QPainter& p, const QRectF& box) {
                p.setFont(font);
                p.drawText(box, Qt::TextWordWrap, text);
            },
            keep);
    };

    paragraph(QStringLiteral("Протокол оценки микроклимата по ТНС-индексу"), title);
    paragraph(QStringLiteral("Отчёт составлен ") + r.made.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
              small);
    doc.gap(30);
    // The header: a caption column and its value, wrapped.
    const double captionWidth = 560;
    for (const auto& [caption, value] : ThcReportHeader(r)) {
        const double h = std::max(doc.textHeight(bold, caption, captionWidth - 20),
                                  doc.textHeight(body, value, width - captionWidth));
        doc.add(h + 6, [caption, value, captionWidth, body, bold](QPainter& p, const QRectF& box) {
            p.setFont(bold);
            p.drawText(QRectF(box.left(), box.top(), captionWidth - 20, box.height()), Qt::TextWordWrap,
                       caption + ':');
            p.setFont(body);
            p.drawText(QRectF(box.left() + captionWidth, box.top(), box.width() - captionWidth, box.height()),
                       Qt::TextWordWrap, value);
        });
    }
    doc.gap(30);

    // The table: one row per point and height, its header on every page it runs onto.
    const QStringList columns = ThcPointColumns();
    const std::vector<double> shares{0.20, 0.07, 0.14, 0.07, 0.07, 0.07, 0.07, 0.07, 0.09, 0.15};
    auto row = [&](const QStringList& cells, const QFont& font) {
        double h = 0;
        for (qsizetype c = 0; c < cells.size(); ++c)
            h = std::max(h, doc.textHeight(font, cells[c], shares[std::size_t(c)] * width - 16));
        return std::pair{h + 16, PagedDocument::Draw([cells, font, shares](QPainter& p, const QRectF& box) {
                             p.setFont(font);
                             p.setPen(QPen(Qt::black, 2));
                             double x = box.left();
                             for (qsizetype c = 0; c < cells.size(); ++c) {
                                 const double w = shares[std::size_t(c)] * box.width();
                                 const QRectF cell(x, box.top(), w, box.height());
                                 p.drawRect(cell);
                                 p.drawText(cell.adjusted(8, 8, -8, -8), Qt::TextWordWrap | Qt::AlignLeft,
                                            cells[c]);
                                 x += w;
                             }
                         })};
    };
    paragraph(QStringLiteral("Результаты по точкам измерения"), bold, true);
    const auto [headHeight, head] = row(columns, smallBold);
    doc.add(headHeight, head, true);
    doc.BeginRepeat(headHeight, head);
    for (const ThcPointFigures& p : r.figures.points) {
        const auto [h, draw] = row(ThcPointRow(r, p), small);
        doc.add(h, draw);
    }
    doc.EndRepeat();
    if (r.figures.points.empty())
        paragraph(QStringLiteral("Нет значений для оценки."), body);
    doc.gap(30);

    paragraph(ThcWorkplaceText(r), ReportFont(38, true));
    doc.gap(20);
    const ThcFigures& f = r.figures;
    paragraph(TimeWeightedNote(), small);
    paragraph(ExcludedText(f, r.data) + QLatin1Char('.'), small);
    paragraph(QStringLiteral("Наибольшая W: ") +
                  (f.maxWTenths ? TenthsText(*f.maxWTenths, RussianUsage()) : NoNumberText) +
                  QStringLiteral(" Вт/м²."),
              small);
    if (IrradianceTooHigh(f))
        paragraph(ThcIrradianceWarning(), smallBold);
    paragraph(ThcAirSpeedNote(), small);
    doc.gap(30);

    // The chart on a real time axis, a third of a page.
    doc.add(1100, [&r](QPainter& p, const QRectF& box) {
        p.setFont(ReportFont(30));
        DrawThcChart(p, box.toRect(), r.figures, r.norm);
    });
    doc.gap(60);
    paragraph(ThcSignatureText(r.identity), body, true);
    paragraph(QStringLiteral("Дата: ") + r.made.toString(QStringLiteral("dd.MM.yyyy")), body);
}
} // namespace

bool WriteThcReport(const ThcReport& r, const QString& path, QString* error) {
    // Written beside the target and renamed at the end: a failure half way leaves no file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Zevadav"));
        writer.setTitle(QStringLiteral("Протокол оценки микроклимата по ТНС-индексу"));
        writer.setResolution(Dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        PagedDocument doc(writer, Margin, ReportFont(28));
        Compose(doc, r);
        QPainter p;
        if (!p.begin(&writer) || !doc.Print(p) || !p.end()) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("PDF");
            return false;
        }
    }
    return CommitWhole(file, error);
}
