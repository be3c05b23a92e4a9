#include "documents/reportmodel.h"
#include "documents/thcchart.h"
#include "documents/thcreport.h"
#include "norms/verdicttext.h"
#include <QPainter>

StyleLook LookOf(ReportBlock::Style style) {
    switch (style) {
    case ReportBlock::Laboratory:
        return {10, true, true, 0, 6, false};
    case ReportBlock::Title:
        return {14, true, true, 3, 1, false};
    case ReportBlock::Subtitle:
        return {12, true, true, 0, 1, false};
    case ReportBlock::Made:
        return {8.5, false, true, 0, 6, false};
    case ReportBlock::Heading:
        return {11, true, false, 10, 4, true};
    case ReportBlock::Body:
        return {10, false, false, 0, 2, false};
    case ReportBlock::Small:
        return {8.5, false, false, 0, 1.5, false};
    case ReportBlock::SmallStrong:
        return {8.5, true, false, 0, 1.5, false};
    case ReportBlock::Verdict:
        return {10.5, true, false, 3, 2, false};
    case ReportBlock::Signature:
        break;
    }
    return {10, false, false, 10, 2, true}; // the signatures and the date stand together
}

QSize ChartDots() {
    return {qRound(ReportPage::BodyWidth / 25.4 * 300), 1000};
}

QImage ChartPicture(const ThcReport& r) {
    QImage picture(ChartDots(), QImage::Format_RGB32);
    picture.setDotsPerMeterX(11811); // 300 an inch
    picture.setDotsPerMeterY(11811);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(ReportFace);
    font.setPixelSize(30);
    p.setFont(font);
    DrawThcChart(p, picture.rect(), r.figures, r.norm(), &r.points);
    return picture;
}

namespace {
class Composer {
public:
    ReportModel model;

    void paragraph(ReportBlock::Style style, const QString& text) {
        ReportBlock b;
        b.style = style;
        b.text = text;
        model.blocks.push_back(b);
    }
    void table(std::vector<QStringList> rows, std::vector<double> widths, bool framed, bool header,
               ReportBlock::Style style) {
        ReportBlock b;
        b.kind = ReportBlock::Table;
        b.style = style;
        b.rows = std::move(rows);
        b.widths = std::move(widths);
        b.framed = framed;
        b.header = header;
        model.blocks.push_back(b);
    }
    void picture(const QString& name, const QImage& image, QSizeF millimetres) {
        ReportBlock b;
        b.kind = ReportBlock::Picture;
        b.name = name;
        b.image = image;
        b.millimetres = millimetres;
        model.blocks.push_back(b);
    }
};
} // namespace

ReportModel ComposeReport(const ThcReport& r) {
    Composer out;
    const QString number = r.number.trimmed().isEmpty() ? QStringLiteral("б/н") : r.number.trimmed();
    out.model.title = QStringLiteral("Протокол № %1 измерений и оценки параметров микроклимата").arg(number);
    out.model.running = ThcRunningHeader(r);
    out.model.footLeft = QStringLiteral("Протокол № ") + number;
    using B = ReportBlock;

    out.paragraph(B::Laboratory, r.protocol.laboratory.name.trimmed().isEmpty()
                                     ? QStringLiteral("Испытательная лаборатория")
                                     : r.protocol.laboratory.name.trimmed());
    out.paragraph(B::Title, QStringLiteral("Протокол № ") + number);
    out.paragraph(B::Subtitle, QStringLiteral("измерений и оценки параметров микроклимата"));
    out.paragraph(B::Made,
                  QStringLiteral("Отчёт составлен ") + r.made.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    std::vector<QStringList> header;
    for (const auto& [caption, value] : ThcReportHeader(r))
        header.push_back({caption + QLatin1Char(':'), value});
    out.table(header, {28, 72}, false, false, B::Body);

    out.paragraph(B::Heading, QStringLiteral("Диапазоны измерений и пределы допускаемой погрешности"));
    if (r.instrument.empty()) {
        out.paragraph(B::Body, QStringLiteral("Не указаны."));
    } else {
        std::vector<QStringList> ranges{{QStringLiteral("Измеряемый параметр"),
                                         QStringLiteral("Диапазон измерений"),
                                         QStringLiteral("Пределы допускаемой погрешности")}};
        for (int k = 0; k < InstrumentSpec::ChannelCount; ++k) {
            const InstrumentSpec::Range& range = r.instrument.channels[std::size_t(k)];
            ranges.push_back({InstrumentSpec::ChannelName(InstrumentSpec::Channel(k)),
                              range.range.trimmed().isEmpty() ? NoNumberText : range.range.trimmed(),
                              range.error.trimmed().isEmpty() ? NoNumberText : range.error.trimmed()});
        }
        out.table(ranges, {40, 30, 30}, true, true, B::Small);
    }

    out.paragraph(B::Heading, QStringLiteral("Нормы"));
    for (const QString& line : ThcNormLines(r))
        out.paragraph(B::Small, line);
    out.paragraph(B::Small, ThcNotMeasuredText());

    // The THC index point by point, then every parameter's verdict, the class and the time of stay.
    out.paragraph(B::Heading, QStringLiteral("Результаты по точкам измерения"));
    std::vector<QStringList> points{ThcPointColumns()};
    for (const ThcPointFigures& p : r.figures.points)
        points.push_back(ThcPointRow(r, p));
    if (r.figures.points.empty())
        out.paragraph(B::Body, QStringLiteral("Нет значений для оценки."));
    else
        out.table(points, {16, 10, 12, 7, 7, 7, 7, 7, 12, 15}, true, true, B::Small);
    out.paragraph(B::Verdict, ThcWorkplaceText(r));
    const ThcFigures& f = r.figures;
    out.paragraph(B::Small, TimeWeightedNote());
    out.paragraph(B::Small, ExcludedText(f, r.data) + QLatin1Char('.'));
    out.paragraph(B::Small, QStringLiteral("Наибольшая W: ") +
                                (f.maxWTenths ? TenthsText(*f.maxWTenths, RussianUsage()) : NoNumberText) +
                                QStringLiteral(" Вт/м²."));
    if (IrradianceTooHigh(f))
        out.paragraph(B::SmallStrong, ThcIrradianceWarning());

    out.paragraph(B::Heading, QStringLiteral("Оценка параметров микроклимата"));
    std::vector<QStringList> verdicts{ThcAssessmentColumns()};
    for (const ThcPointFigures& p : r.figures.points)
        verdicts.push_back(ThcAssessmentRow(r, p));
    if (!r.figures.points.empty())
        out.table(verdicts, {24, 23, 23, 12, 18}, true, true, B::Small);
    out.paragraph(B::Verdict, ThcWorkplaceClassText(r));
    out.paragraph(B::Small, QStringLiteral("Классы условий труда: ") +
                                SourceText(r.terms.norms.sources[NormTables::Classes]) + QLatin1Char('.'));
    out.paragraph(B::Verdict, ThcWorkplaceStayText(r));

    out.paragraph(B::Heading, QStringLiteral("ТНС-индекс во времени"));
    const QSize dots = ChartDots();
    out.picture(ChartName, ChartPicture(r),
                {ReportPage::BodyWidth, ReportPage::BodyWidth * dots.height() / dots.width()});

    // Signatures with lines long enough to sign on, and the date.
    for (const QString& line : ThcSignatureLines(r))
        out.paragraph(B::Signature, line);
    out.paragraph(B::Body, QStringLiteral("Дата: ") + r.made.toString(QStringLiteral("dd.MM.yyyy")));
    return out.model;
}
