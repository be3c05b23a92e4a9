#include "thcreport.h"
#include "assess/thcchart.h"
#include "toolkit/protocolfolder.h"
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include "toolkit/savefile.h"

namespace {
constexpr int Dpi = 300;
// A4 at 300 dots per inch with margins of 15 mm: 2480 × 3508 dots, 177 dots a margin.
constexpr int Margin = 177;

QString DataText(ThcData data) {
    return data == ThcData::Live ? QStringLiteral("текущие показания") : QStringLiteral("дата логгер");
}

QString MeterText(const ThcReport& r) {
    if (r.meterModel.isEmpty())
        return QStringLiteral("не опознан");
    return r.meterConfig.isEmpty() ? r.meterModel
                                   : QStringLiteral("%1, конфигурация %2").arg(r.meterModel, r.meterConfig);
}

QFont ReportFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Draws text wrapped to the width at y; returns the y below it.
int DrawWrapped(QPainter& p, int x, int y, int width, const QString& text) {
    const QRect bounds = p.boundingRect(QRect(x, y, width, 10000), Qt::TextWordWrap, text);
    p.drawText(bounds, Qt::TextWordWrap, text);
    return bounds.bottom() + 1;
}
} // namespace

QList<std::pair<QString, QString>> ThcReportRows(const ThcReport& r, const QLocale& locale) {
    const ThcFigures& f = r.figures;
    QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("Дата отчёта"), locale.toString(r.made, QStringLiteral("dd.MM.yyyy HH:mm"))},
        {QStringLiteral("Прибор"), MeterText(r)},
        {QStringLiteral("Данные"), DataText(r.data)},
        {QStringLiteral("Интервал времени"), r.timeRangeText},
        {QStringLiteral("Категория работ"), r.norm.category},
        {QStringLiteral("Допустимые величины"),
         NormRangeText(r.norm, locale).section(QStringLiteral(": "), 1)},
        {QStringLiteral("Значений"), QString::number(f.counted())},
        {QStringLiteral("Исключено"), ExcludedText(f, r.data).section(QStringLiteral("Исключено "), 1)},
    };
    if (f.counted() == 0)
        return rows;
    rows << QList<std::pair<QString, QString>>{
        {QStringLiteral("Время"),
         QStringLiteral("с %1 по %2")
             .arg(SampleTimeText(r.data, f.firstKey), SampleTimeText(r.data, f.lastKey))},
        {QStringLiteral("Минимум ТНС-индекса"), TenthsText(f.minTenths, locale) + QStringLiteral(" °С")},
        {QStringLiteral("Среднее ТНС-индекса"), TenthsText(f.meanTenths, locale) + QStringLiteral(" °С")},
        {QStringLiteral("Максимум ТНС-индекса"), TenthsText(f.maxTenths, locale) + QStringLiteral(" °С")},
        {QStringLiteral("Выше допустимых"), ShareText(f.above, f.counted(), locale)},
        {QStringLiteral("Ниже допустимых"), ShareText(f.below, f.counted(), locale)},
        {QStringLiteral("Наибольшая W"),
         (f.maxWTenths ? TenthsText(*f.maxWTenths, locale) : NoNumberText) + QStringLiteral(" Вт/м²")},
        {QStringLiteral("Оценка среднего"), VerdictText(f, locale)},
    };
    return rows;
}

QString NewReportPath(const QString& folder, const QDateTime& made) {
    return NewFilePath(folder, QStringLiteral("Оценка ТНС-индекса"), made, QStringLiteral("pdf"));
}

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
        writer.setTitle(QStringLiteral("Оценка ТНС-индекса"));
        writer.setResolution(Dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p;
        if (!p.begin(&writer)) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("PDF");
            return false;
        }
        const int width = writer.width() - 2 * Margin;
        const QLocale locale;
        p.setFont(ReportFont(62, true));
        int y = DrawWrapped(p, Margin, Margin, width, QStringLiteral("Оценка ТНС-индекса")) + 30;
        p.setFont(ReportFont(38));
        const int captionWidth = 620;
        for (const auto& [caption, value] : ThcReportRows(r, locale)) {
            // The verdict stands out: it is what the report is read for.
            p.setFont(ReportFont(38, caption == QStringLiteral("Оценка среднего")));
            p.drawText(QRect(Margin, y, captionWidth, 60), Qt::AlignLeft | Qt::AlignTop, caption + ':');
            y = std::max(y + 50, DrawWrapped(p, Margin + captionWidth, y, width - captionWidth, value)) + 6;
        }
        p.setFont(ReportFont(34));
        y += 20;
        if (r.figures.counted() == 0)
            y = DrawWrapped(p, Margin, y, width,
                            QStringLiteral("Нет значений для оценки: оценка не выносится.")) +
                10;
        if (IrradianceTooHigh(r.figures))
            y = DrawWrapped(p, Margin, y, width, ThcIrradianceWarning()) + 10;
        y = DrawWrapped(p, Margin, y, width, ThcAirSpeedNote()) + 10;
        y = DrawWrapped(p, Margin, y, width, QStringLiteral("Нормы: ") + ThcNormSource()) + 40;
        const int chartBottom = writer.height() - Margin;
        DrawThcChart(p, QRect(Margin, y, width, std::min(1500, chartBottom - y)), r.figures, r.norm, r.data);
        if (!p.end()) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("PDF");
            return false;
        }
    }
    return CommitWhole(file, error);
}
