#include "documents/reportmodel.h"
#include "documents/thcchart.h"
#include "documents/thcreport.h"
#include "norms/verdicttext.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>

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

QImage ChartPicture(const ThcChartData& chart) {
    QImage picture(ChartDots(), QImage::Format_RGB32);
    picture.setDotsPerMeterX(11811); // 300 an inch
    picture.setDotsPerMeterY(11811);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(ReportFace);
    font.setPixelSize(30);
    p.setFont(font);
    DrawThcChart(p, picture.rect(), chart);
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
    void picture(const QString& name, QSizeF millimetres) {
        ReportBlock b;
        b.kind = ReportBlock::Picture;
        b.name = name;
        b.millimetres = millimetres;
        model.blocks.push_back(b);
    }
};
} // namespace

namespace {
// "исключено 12 значений"
QString ExcludedCount(std::size_t n) {
    const std::size_t ones = n % 10, tens = n % 100;
    const char* noun = ones == 1 && tens != 11                              ? "значение"
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "значения"
                                                                            : "значений";
    return QStringLiteral("исключено %1 %2").arg(n).arg(QString::fromUtf8(noun));
}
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
    if (!r.replaces.trimmed().isEmpty())
        out.paragraph(B::Subtitle, QStringLiteral("взамен протокола № ") + r.replaces.trimmed());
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
    out.paragraph(B::Small, ThcNotMeasuredText(r));

    // The THC index point by point, then every parameter's verdict, the class and the time of stay.
    const ThcFigures& f = r.figures();
    out.paragraph(B::Heading, QStringLiteral("Результаты по точкам измерения"));
    std::vector<QStringList> points{ThcPointColumns()};
    for (const ThcPointFigures& p : f.points)
        points.push_back(ThcPointRow(r, p));
    if (f.points.empty())
        out.paragraph(B::Body, QStringLiteral("Нет значений для оценки."));
    else
        out.table(points, {16, 10, 12, 7, 7, 7, 7, 7, 12, 15}, true, true, B::Small);
    out.paragraph(B::Small, TimeWeightedNote());
    out.paragraph(B::Small, ExcludedText(f, r.data()) + QLatin1Char('.'));
    out.paragraph(B::Small, QStringLiteral("Наибольшая W: ") +
                                (f.maxWTenths ? TenthsText(*f.maxWTenths, RussianUsage()) : NoNumberText) +
                                QStringLiteral(" Вт/м²."));
    if (IrradianceTooHigh(f))
        out.paragraph(B::SmallStrong, ThcIrradianceWarning());

    if (f.settling > 0)
        out.paragraph(B::Small, QStringLiteral("Первые %1 мин после перехода на точку не учитывались (установление "
                                               "показаний шарового термометра; на графике — серые полосы): %2.")
                                    .arg(r.assessment.settleMinutes)
                                    .arg(ExcludedCount(f.settling)));

    out.paragraph(B::Heading, QStringLiteral("Оценка параметров микроклимата"));
    std::vector<QStringList> verdicts{ThcAssessmentColumns()};
    for (const QStringList& row : ThcAssessmentRows(r))
        verdicts.push_back(row);
    if (verdicts.size() > 1)
        out.table(verdicts, {15, 14, 14, 17, 15, 16, 9}, true, true, B::Small);
    std::vector<QStringList> differences{ThcDifferenceColumns()};
    for (const QStringList& row : ThcDifferenceRows(r))
        differences.push_back(row);
    if (differences.size() > 1) {
        out.paragraph(B::Body, QStringLiteral("Перепады температуры воздуха на рабочем месте"));
        out.table(differences, {18, 19, 12, 19, 16, 16}, true, true, B::Small);
    }
    out.paragraph(B::Verdict, ThcWorkplaceClassText(r));
    if (const QString previous = ThcPreviousProtocolText(r); !previous.isEmpty())
        out.paragraph(B::Body, previous);
    for (const QString& line : ThcWorkplaceFindings(r))
        out.paragraph(B::Body, line);
    out.paragraph(B::Verdict, ThcWorkplaceStayText(r));
    if (!r.remarks.isEmpty()) {
        out.paragraph(B::Heading, QStringLiteral("Замечания"));
        for (const QString& remark : r.remarks)
            out.paragraph(B::Body, remark);
    }

    out.paragraph(B::Heading, QStringLiteral("ТНС-индекс во времени"));
    const QSize dots = ChartDots();
    out.model.chart = ThcChartData::Of(f, r.norm(), r.points);
    out.picture(ChartName, {ReportPage::BodyWidth, ReportPage::BodyWidth * dots.height() / dots.width()});

    for (const QString& statement : ThcStatements())
        out.paragraph(B::Small, statement);
    // Signatures with lines long enough to sign on, and the date.
    for (const QString& line : ThcSignatureLines(r))
        out.paragraph(B::Signature, line);
    out.paragraph(B::Body, QStringLiteral("Дата: ") + r.made.toString(QStringLiteral("dd.MM.yyyy")));
    return out.model;
}

namespace {
constexpr int ModelVersion = 1;
}

QByteArray ReportModel::toBytes() const {
    QJsonObject json{{QStringLiteral("version"), ModelVersion},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("running"), running},
                     {QStringLiteral("footLeft"), footLeft},
                     {QStringLiteral("chart"), QString::fromLatin1(chart.toBytes().toBase64())}};
    QJsonArray blocksJson;
    for (const ReportBlock& b : blocks) {
        QJsonObject block{{QStringLiteral("kind"), int(b.kind)}, {QStringLiteral("style"), int(b.style)},
                          {QStringLiteral("text"), b.text},      {QStringLiteral("framed"), b.framed},
                          {QStringLiteral("header"), b.header},  {QStringLiteral("name"), b.name},
                          {QStringLiteral("width"), b.millimetres.width()},
                          {QStringLiteral("height"), b.millimetres.height()}};
        QJsonArray rows, widths;
        for (const QStringList& row : b.rows)
            rows.append(QJsonArray::fromStringList(row));
        for (const double w : b.widths)
            widths.append(w);
        block.insert(QStringLiteral("rows"), rows);
        block.insert(QStringLiteral("widths"), widths);
        blocksJson.append(block);
    }
    json.insert(QStringLiteral("blocks"), blocksJson);
    return qCompress(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

std::optional<ReportModel> ReportModel::FromBytes(const QByteArray& bytes) {
    const QJsonDocument doc = QJsonDocument::fromJson(qUncompress(bytes));
    const QJsonObject json = doc.object();
    if (json.value(QStringLiteral("version")).toInt() != ModelVersion)
        return std::nullopt;
    ReportModel model;
    model.title = json.value(QStringLiteral("title")).toString();
    model.running = json.value(QStringLiteral("running")).toString();
    model.footLeft = json.value(QStringLiteral("footLeft")).toString();
    const auto chart =
        ThcChartData::FromBytes(QByteArray::fromBase64(json.value(QStringLiteral("chart")).toString().toLatin1()));
    if (!chart)
        return std::nullopt;
    model.chart = *chart;
    for (const QJsonValue& value : json.value(QStringLiteral("blocks")).toArray()) {
        const QJsonObject o = value.toObject();
        ReportBlock b;
        b.kind = ReportBlock::Kind(std::clamp(o.value(QStringLiteral("kind")).toInt(), 0, int(ReportBlock::Picture)));
        b.style = ReportBlock::Style(std::clamp(o.value(QStringLiteral("style")).toInt(), 0, int(ReportBlock::Signature)));
        b.text = o.value(QStringLiteral("text")).toString();
        b.framed = o.value(QStringLiteral("framed")).toBool();
        b.header = o.value(QStringLiteral("header")).toBool();
        b.name = o.value(QStringLiteral("name")).toString();
        b.millimetres = {o.value(QStringLiteral("width")).toDouble(), o.value(QStringLiteral("height")).toDouble()};
        for (const QJsonValue& row : o.value(QStringLiteral("rows")).toArray()) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray())
                cells << cell.toString();
            b.rows.push_back(cells);
        }
        for (const QJsonValue& w : o.value(QStringLiteral("widths")).toArray())
            b.widths.push_back(w.toDouble());
        model.blocks.push_back(b);
    }
    return model;
}
