#include "documents/reportdocument.h"
#include "documents/reportmodel.h"
#include "documents/reporttypeset.h"
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

QSizeF ReportUnits::Body() {
    return {ReportPage::BodyWidth * PerMillimetre,
            (ReportPage::Height - ReportPage::Top - ReportPage::Bottom) * PerMillimetre};
}

namespace {
constexpr double PointsPerUnit = 72.0 / 96;

QTextCharFormat CharsOf(ReportBlock::Style style, bool bold = false, double points = 0) {
    const StyleLook look = LookOf(style);
    QFont font(ReportFace);
    font.setPointSizeF(points > 0 ? points : look.points);
    font.setBold(look.bold || bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextCharFormat f;
    f.setFont(font);
    return f;
}

// Text in its format, and each joiner in the same face with no other merged in: the report's faces have
// no glyph for it, and a face that has one, taken from the computer, would go into the PDF and make the
// line as tall as it is. Drawn by the report's face alone, it is nothing, and still keeps the line whole.
void InsertSet(QTextCursor& c, const QString& text, const QTextCharFormat& f) {
    QTextCharFormat joiner = f;
    QFont alone = f.font();
    alone.setStyleStrategy(QFont::NoFontMerging);
    joiner.setFont(alone);
    const QStringList parts = text.split(KeptJoined);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            c.insertText(QString(KeptJoined), joiner);
        c.insertText(parts[i], f);
    }
}

QTextBlockFormat BlockOf(ReportBlock::Style style) {
    const StyleLook look = LookOf(style);
    QTextBlockFormat f;
    f.setTopMargin(look.above / PointsPerUnit);
    f.setBottomMargin(look.below / PointsPerUnit);
    f.setAlignment(look.centred ? Qt::AlignHCenter : Qt::AlignLeft);
    if (look.keepWithNext)
        f.setProperty(KeepWithNextProperty, true);
    return f;
}

void InsertTable(QTextCursor& c, const ReportBlock& b) {
    QTextTableFormat f;
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> columns;
    for (const double w : b.widths)
        columns << QTextLength(QTextLength::PercentageLength, w);
    f.setColumnWidthConstraints(columns);
    f.setCellSpacing(0);
    f.setCellPadding(b.framed ? 3 : 1);
    f.setBorder(0);
    f.setBorderCollapse(true);
    f.setHeaderRowCount(b.header ? 1 : 0);
    // The layout leaves out the margin below the paragraph before a table: the table keeps its heading clear.
    f.setTopMargin(7);
    f.setBottomMargin(6);
    QTextTable* t = c.insertTable(int(b.rows.size()), int(b.widths.size()), f);
    for (int r = 0; r < int(b.rows.size()); ++r)
        for (int k = 0; k < int(b.widths.size()) && k < b.rows[std::size_t(r)].size(); ++k) {
            QTextTableCell cell = t->cellAt(r, k);
            QTextTableCellFormat look = cell.format().toTableCellFormat();
            if (b.framed) { // every cell framed in a thin line of its own, shared with its neighbours
                look.setBorder(0.75);
                look.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                look.setBorderBrush(Qt::black);
            }
            if (b.header && r == 0)
                look.setBackground(QColor(230, 230, 230));
            cell.setFormat(look);
            QTextCursor in = cell.firstCursorPosition();
            InsertSet(in, b.rows[std::size_t(r)][k],
                      CharsOf(b.style, CellIsBold(b, std::size_t(r), std::size_t(k)), CellPoints(b)));
        }
    c.movePosition(QTextCursor::End);
}
} // namespace

std::unique_ptr<QTextDocument> ToTextDocument(const ReportModel& composed) {
    const ReportModel model = Typeset(composed);
    auto doc = std::make_unique<QTextDocument>();
    // Lines end between words only: Qt's default would break a word that does not fit its cell anywhere.
    QTextOption wrap = doc->defaultTextOption();
    wrap.setWrapMode(QTextOption::WordWrap);
    doc->setDefaultTextOption(wrap);
    doc->setDocumentMargin(0);
    doc->setUseDesignMetrics(true);
    doc->setDefaultFont(CharsOf(ReportBlock::Body).font());
    doc->setPageSize(ReportUnits::Body());
    doc->setMetaInformation(QTextDocument::DocumentTitle, model.title);
    QTextCursor c(doc.get());
    bool fresh = true; // the cursor is in an empty block of its own (the first, or the one after a table)
    for (const ReportBlock& b : model.blocks) {
        if (b.kind == ReportBlock::Table) {
            InsertTable(c, b); // after the paragraph the cursor ends, or in the empty block after a table
            fresh = true;
            continue;
        }
        const ReportBlock::Style style = b.kind == ReportBlock::Picture ? ReportBlock::Made : b.style;
        QTextBlockFormat block = BlockOf(style);
        if (b.kind == ReportBlock::Picture)
            block.setAlignment(Qt::AlignHCenter);
        if (fresh) {
            c.setBlockFormat(block);
            c.setBlockCharFormat(CharsOf(style));
        } else {
            c.insertBlock(block, CharsOf(style));
        }
        fresh = false;
        if (b.kind == ReportBlock::Paragraph) {
            InsertSet(c, b.text, CharsOf(style));
            continue;
        }
        QTextImageFormat picture;
        picture.setName(b.name);
        picture.setWidth(b.millimetres.width() * ReportUnits::PerMillimetre);
        picture.setHeight(b.millimetres.height() * ReportUnits::PerMillimetre);
        c.insertImage(picture);
    }
    return doc;
}
