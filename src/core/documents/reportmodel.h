#pragma once
#include "documents/thcchart.h"
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

struct ThcReport;

// The protocol of an assessment composed once, as a document of its own: paragraphs of a few kinds,
// tables and the chart as a picture. The PDF (through a QTextDocument) and the editable copy (OpenDocument
// text) are both written from it, so that they say the same.
struct ReportBlock {
    enum Style { Laboratory, Title, Subtitle, Made, Heading, Body, Small, SmallStrong, Verdict, Signature };
    enum Kind { Paragraph, Table, Picture };
    Kind kind = Paragraph;
    Style style = Body;
    QString text; // a paragraph's
    // A table's rows of texts in its style; the first a header repeated on every page when header is set;
    // the columns' shares of the width in percent; framed: every cell in a thin line, else none.
    std::vector<QStringList> rows;
    std::vector<double> widths;
    bool framed = false;
    bool header = false;
    double points = 0; // a table set smaller than its style, in points; 0: the style's size
    // A picture's name and its size on the page: the model's chart, drawn when the document is written.
    QString name;
    QSizeF millimetres;
};

// How a style looks, in points: its size, weight, centring, space above and below; a heading stays on
// the page of what follows it.
struct StyleLook {
    double points;
    bool bold;
    bool centred;
    double above, below;
    bool keepWithNext;
};
StyleLook LookOf(ReportBlock::Style style);

struct ReportModel {
    QString title;    // the document's own title
    QString running;  // the line that heads every page after the first
    QString footLeft; // the foot's left part ("Протокол № 2026-014"); the page number goes right
    std::vector<ReportBlock> blocks;
    ThcChartData chart;

    // A protocol as its register keeps it, to be written again word for word; back from that (nothing when
    // the bytes are no such model).
    QByteArray toBytes() const;
    static std::optional<ReportModel> FromBytes(const QByteArray& bytes);
};

// The page every form of the report is laid out for: A4 less its margins, in millimetres.
namespace ReportPage {
inline constexpr double Left = 25, Right = 15, Top = 22, Bottom = 20;
inline constexpr double Width = 210, Height = 297;
inline constexpr double BodyWidth = Width - Left - Right;
} // namespace ReportPage
// The face the report is written in (the program ships it on every system).
inline const QString ReportFace = QStringLiteral("Liberation Sans");
inline const QString ChartName = QStringLiteral("chart.png");

ReportModel ComposeReport(const ThcReport& report);

// The chart as the report shows it: drawn into this many dots of 300 an inch, the picture's size on the
// page. The editable copy carries the picture; the PDF draws the chart anew as lines.
QSize ChartDots();
QImage ChartPicture(const ThcChartData& chart);
