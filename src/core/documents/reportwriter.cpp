#include "documents/reportwriter.h"
#include "documents/odtwriter.h"
#include "documents/reportdocument.h"
#include "documents/reportmodel.h"
#include "documents/thcchart.h"
#include "documents/thcreport.h"
#include "documents/savefile.h"
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextTable>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {
constexpr int Dpi = 300;

// Draws the chart where the document has its picture, as lines and text at the PDF's own resolution.
class ChartObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit ChartObject(const ThcChartData& chart) : chart_(chart) {}
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const QTextImageFormat image = format.toImageFormat();
        return {image.width(), image.height()};
    }
    void drawObject(QPainter* p, const QRectF& rect, QTextDocument*, int, const QTextFormat&) override {
        const QRectF dots = p->worldTransform().mapRect(rect);
        p->save();
        p->setWorldTransform(QTransform());
        p->setClipping(false);
        QFont font(ReportFace);
        font.setPixelSize(30);
        p->setFont(font);
        DrawThcChart(*p, dots.toRect(), chart_);
        p->restore();
    }

private:
    const ThcChartData& chart_;
};

int PageOf(double y, double pageHeight) {
    return static_cast<int>(std::floor(y / pageHeight));
}

// A heading that the layout left at a page's foot, apart from what follows it, begins the next page: with
// a table of less than a page, the whole table; with a longer one, its first row.
void KeepHeadingsWithNext(QTextDocument& doc) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const double height = doc.pageSize().height();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!b.blockFormat().boolProperty(KeepWithNextProperty) || !b.next().isValid())
            continue;
        const QTextBlock next = b.next();
        double bottom = layout->blockBoundingRect(next).bottom();
        if (const auto* table = qobject_cast<QTextTable*>(QTextCursor(next).currentFrame())) {
            const QRectF whole = layout->frameBoundingRect(const_cast<QTextTable*>(table));
            if (whole.height() < height / 2)
                bottom = whole.bottom();
        }
        const double top = layout->blockBoundingRect(b).top();
        if (PageOf(top, height) != PageOf(bottom - 0.5, height)) {
            QTextBlockFormat f = b.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(b).setBlockFormat(f);
        }
    }
}

QFont MarginFont() {
    QFont font(ReportFace);
    font.setPixelSize(30); // 7,2 pt at 300 dots per inch
    return font;
}
} // namespace

bool WriteReportPdf(const ReportModel& model, const QString& path, QString* error) {
    // Written beside the target and renamed at the end: a failure half way leaves no file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Zevadav"));
        writer.setTitle(model.title);
        writer.setResolution(Dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));

        // Laid out at 96 units an inch whatever the screen, then drawn scaled to the PDF's dots.
        const std::unique_ptr<QTextDocument> doc = ToTextDocument(model);
        QImage units(1, 1, QImage::Format_RGB32);
        units.setDotsPerMeterX(3780);
        units.setDotsPerMeterY(3780);
        doc->documentLayout()->setPaintDevice(&units);
        doc->setPageSize(ReportUnits::Body());
        ChartObject chart(model.chart);
        doc->documentLayout()->registerHandler(QTextFormat::ImageObject, &chart);
        KeepHeadingsWithNext(*doc);
        const int pages = doc->pageCount();

        const double scale = double(Dpi) / 96, mm = Dpi / 25.4;
        const QSizeF body = ReportUnits::Body();
        QPainter p;
        painted = p.begin(&writer);
        for (int page = 0; painted && page < pages; ++page) {
            if (page > 0 && !writer.newPage()) {
                painted = false;
                break;
            }
            p.save();
            p.scale(scale, scale);
            p.translate(ReportPage::Left * ReportUnits::PerMillimetre,
                        ReportPage::Top * ReportUnits::PerMillimetre - page * body.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, page * body.height(), body.width(), body.height());
            p.setClipRect(context.clip);
            doc->documentLayout()->draw(&p, context);
            p.restore();

            p.setFont(MarginFont());
            p.setPen(Qt::black);
            const double left = ReportPage::Left * mm,
                         width = (ReportPage::Width - ReportPage::Left - ReportPage::Right) * mm;
            const double line = p.fontMetrics().height();
            if (page > 0) {
                const QRectF head(left, 10 * mm, width, line);
                p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(model.running, Qt::ElideRight, int(width)));
                p.setPen(QPen(Qt::black, 2));
                p.drawLine(QPointF(left, head.bottom() + 8), QPointF(left + width, head.bottom() + 8));
            }
            const QRectF foot(left, (ReportPage::Height - 12) * mm, width, line);
            p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, model.footLeft);
            p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("Стр. %1 из %2").arg(page + 1).arg(pages));
        }
        if (!p.end())
            painted = false;
    }
    if (!painted) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("PDF");
        return false;
    }
    return CommitWhole(file, error);
}

bool WriteReportOdt(const ReportModel& model, const QString& path, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray odt = ToOdt(model);
    errno = 0;
    if (file.write(odt) != odt.size()) {
        const int systemError = errno; // Qt leaves a failed write's reason as "Unknown error"
        if (error)
            *error = systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : file.errorString();
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file, error);
}

QString EditableCopyPath(const QString& pdfPath) {
    QString path = pdfPath;
    if (path.endsWith(QLatin1String(".pdf")))
        path.chop(4);
    return path + QStringLiteral(".odt");
}

QString NewReportPath(const QString& folder, const ThcReport& report) {
    QString stem = ReportFileName(report.facts, report.made.date());
    stem.chop(4); // ".pdf"
    // The name is free when neither the PDF nor its editable copy is there.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(n);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
        if (!QFileInfo::exists(path) && !QFileInfo::exists(EditableCopyPath(path)))
            return path;
    }
}

bool WriteReport(const ReportModel& model, const QString& path, QString* error) {
    if (!WriteReportPdf(model, path, error))
        return false;
    if (!WriteReportOdt(model, EditableCopyPath(path), error)) {
        QFile::remove(path); // both or neither
        return false;
    }
    return true;
}

bool WriteThcReport(const ThcReport& report, const QString& path, QString* error) {
    return WriteReport(ComposeReport(report), path, error);
}

#include "reportwriter.moc"
