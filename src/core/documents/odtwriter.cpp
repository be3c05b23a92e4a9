#include "documents/odtwriter.h"
#include "documents/reportmodel.h"
#include "documents/reporttypeset.h"
#include "documents/storedzip.h"
#include <QBuffer>
#include <QDateTime>
#include <QXmlStreamWriter>

namespace {
const QString Office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString Style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString Text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString Table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString Draw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString Fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString XLink = QStringLiteral("http://www.w3.org/1999/xlink");
const QString Svg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString Meta = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
const QString Dc = QStringLiteral("http://purl.org/dc/elements/1.1/");

QString Cm(double millimetres) {
    return QString::number(millimetres / 10, 'f', 3) + QStringLiteral("cm");
}
QString Pt(double points) {
    return QString::number(points, 'f', 2) + QStringLiteral("pt");
}

void FontFaces(QXmlStreamWriter& x) {
    x.writeStartElement(Office, QStringLiteral("font-face-decls"));
    x.writeEmptyElement(Style, QStringLiteral("font-face"));
    x.writeAttribute(Style, QStringLiteral("name"), ReportFace);
    x.writeAttribute(Svg, QStringLiteral("font-family"), QLatin1Char('\'') + ReportFace + QLatin1Char('\''));
    x.writeAttribute(Style, QStringLiteral("font-family-generic"), QStringLiteral("swiss"));
    x.writeAttribute(Style, QStringLiteral("font-pitch"), QStringLiteral("variable"));
    x.writeEndElement();
}

// An XML part of the package: its root element (office:document-content, ...) of version 1.2, with the
// namespaces every part here may use, and the report's face where the part has styles.
class Part {
public:
    explicit Part(const QString& root, bool styled = true) : x_(&bytes_) {
        x_.setAutoFormatting(false);
        x_.writeStartDocument();
        const std::pair<const char*, QString> namespaces[] = {
            {"office", Office}, {"style", Style}, {"text", Text}, {"table", Table}, {"draw", Draw},
            {"fo", Fo},         {"xlink", XLink}, {"svg", Svg},   {"meta", Meta},   {"dc", Dc}};
        for (const auto& [prefix, uri] : namespaces)
            x_.writeNamespace(uri, QString::fromLatin1(prefix));
        x_.writeStartElement(Office, root);
        x_.writeAttribute(Office, QStringLiteral("version"), QStringLiteral("1.2"));
        if (styled)
            FontFaces(x_);
    }
    QXmlStreamWriter& x() { return x_; }
    QByteArray bytes() {
        x_.writeEndDocument();
        return bytes_;
    }

private:
    QByteArray bytes_;
    QXmlStreamWriter x_;
};

void TextProperties(QXmlStreamWriter& x, double points, bool bold) {
    x.writeEmptyElement(Style, QStringLiteral("text-properties"));
    x.writeAttribute(Style, QStringLiteral("font-name"), ReportFace);
    x.writeAttribute(Fo, QStringLiteral("font-size"), Pt(points));
    x.writeAttribute(Fo, QStringLiteral("font-weight"),
                     bold ? QStringLiteral("bold") : QStringLiteral("normal"));
    // A word processor would otherwise hyphenate where the language's dictionary lets it.
    x.writeAttribute(Fo, QStringLiteral("hyphenate"), QStringLiteral("false"));
}

constexpr ReportBlock::Style Styles[] = {
    ReportBlock::Laboratory, ReportBlock::Title,    ReportBlock::Subtitle, ReportBlock::Made,
    ReportBlock::Heading,    ReportBlock::Body,     ReportBlock::Small,    ReportBlock::SmallStrong,
    ReportBlock::Verdict,    ReportBlock::Signature};
QString ParagraphStyle(ReportBlock::Style s) {
    return QStringLiteral("P%1").arg(int(s));
}
// The paragraph of a table's cell: the style's face without its spacing, bold or not; in a table set
// smaller than its style, a style of its own in that size.
QString CellParagraphStyle(ReportBlock::Style s, bool bold, double points = 0) {
    const QString size = points > 0 ? QStringLiteral("-%1").arg(qRound(points * 10)) : QString();
    return QStringLiteral("C%1%2%3").arg(int(s)).arg(size, bold ? QStringLiteral("b") : QString());
}
QString CellParagraphStyle(const ReportBlock& table, std::size_t row, std::size_t column) {
    return CellParagraphStyle(table.style, CellIsBold(table, row, column), table.points);
}

void ParagraphStyles(QXmlStreamWriter& x) {
    for (const ReportBlock::Style s : Styles) {
        const StyleLook look = LookOf(s);
        for (const bool first : {false, true}) {
            x.writeStartElement(Style, QStringLiteral("style"));
            x.writeAttribute(Style, QStringLiteral("name"),
                             ParagraphStyle(s) + (first ? QStringLiteral("F") : QString()));
            x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
            x.writeAttribute(Style, QStringLiteral("parent-style-name"), QStringLiteral("Standard"));
            if (first) // the first paragraph begins the first page, which has no running header
                x.writeAttribute(Style, QStringLiteral("master-page-name"), QStringLiteral("First_20_Page"));
            x.writeEmptyElement(Style, QStringLiteral("paragraph-properties"));
            x.writeAttribute(Fo, QStringLiteral("margin-top"), Pt(look.above));
            x.writeAttribute(Fo, QStringLiteral("margin-bottom"), Pt(look.below));
            x.writeAttribute(Fo, QStringLiteral("text-align"),
                             look.centred ? QStringLiteral("center") : QStringLiteral("start"));
            if (look.keepWithNext)
                x.writeAttribute(Fo, QStringLiteral("keep-with-next"), QStringLiteral("always"));
            TextProperties(x, look.points, look.bold);
            x.writeEndElement();
        }
        for (const bool bold : {false, true}) {
            x.writeStartElement(Style, QStringLiteral("style"));
            x.writeAttribute(Style, QStringLiteral("name"), CellParagraphStyle(s, bold));
            x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
            x.writeAttribute(Style, QStringLiteral("parent-style-name"), QStringLiteral("Standard"));
            TextProperties(x, look.points, look.bold || bold);
            x.writeEndElement();
        }
    }
}

void SmallerCellStyles(QXmlStreamWriter& x, const ReportModel& model) {
    QStringList written;
    for (const ReportBlock& b : model.blocks)
        for (const bool bold : {false, true}) {
            const QString name = CellParagraphStyle(b.style, bold, b.points);
            if (b.kind != ReportBlock::Table || b.points <= 0 || written.contains(name))
                continue;
            written << name;
            x.writeStartElement(Style, QStringLiteral("style"));
            x.writeAttribute(Style, QStringLiteral("name"), name);
            x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
            x.writeAttribute(Style, QStringLiteral("parent-style-name"), QStringLiteral("Standard"));
            TextProperties(x, b.points, LookOf(b.style).bold || bold);
            x.writeEndElement();
        }
}

void CellStyles(QXmlStreamWriter& x) {
    for (const auto& [name, framed, shaded] :
         {std::tuple{"Framed", true, false}, {"Head", true, true}, {"Plain", false, false}}) {
        x.writeStartElement(Style, QStringLiteral("style"));
        x.writeAttribute(Style, QStringLiteral("name"), QString::fromLatin1(name));
        x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-cell"));
        x.writeEmptyElement(Style, QStringLiteral("table-cell-properties"));
        x.writeAttribute(Fo, QStringLiteral("padding"),
                         framed ? QStringLiteral("0.08cm") : QStringLiteral("0.03cm"));
        x.writeAttribute(Fo, QStringLiteral("border"),
                         framed ? QStringLiteral("0.5pt solid #000000") : QStringLiteral("none"));
        if (shaded)
            x.writeAttribute(Fo, QStringLiteral("background-color"), QStringLiteral("#e6e6e6"));
        x.writeEndElement();
    }
}

void TableStyles(QXmlStreamWriter& x, const ReportBlock& b, int n) {
    const QString name = QStringLiteral("Grid%1").arg(n);
    x.writeStartElement(Style, QStringLiteral("style"));
    x.writeAttribute(Style, QStringLiteral("name"), name);
    x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table"));
    x.writeEmptyElement(Style, QStringLiteral("table-properties"));
    x.writeAttribute(Style, QStringLiteral("width"), Cm(ReportPage::BodyWidth));
    x.writeAttribute(Table, QStringLiteral("align"), QStringLiteral("left"));
    x.writeAttribute(Fo, QStringLiteral("margin-top"), Pt(1.5));
    x.writeAttribute(Fo, QStringLiteral("margin-bottom"), Pt(3));
    x.writeAttribute(Table, QStringLiteral("border-model"), QStringLiteral("collapsing"));
    x.writeEndElement();
    for (std::size_t k = 0; k < b.widths.size(); ++k) {
        x.writeStartElement(Style, QStringLiteral("style"));
        x.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("%1-column%2").arg(name).arg(k + 1));
        x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-column"));
        x.writeEmptyElement(Style, QStringLiteral("table-column-properties"));
        x.writeAttribute(Style, QStringLiteral("column-width"),
                         Cm(ReportPage::BodyWidth * b.widths[k] / 100));
        x.writeEndElement();
    }
}

void Row(QXmlStreamWriter& x, const ReportBlock& b, std::size_t r) {
    const QStringList& cells = b.rows[r];
    const bool head = b.header && r == 0;
    x.writeStartElement(Table, QStringLiteral("table-row"));
    for (int k = 0; k < int(b.widths.size()); ++k) {
        x.writeStartElement(Table, QStringLiteral("table-cell"));
        x.writeAttribute(Table, QStringLiteral("style-name"),
                         head       ? QStringLiteral("Head")
                         : b.framed ? QStringLiteral("Framed")
                                    : QStringLiteral("Plain"));
        x.writeAttribute(Office, QStringLiteral("value-type"), QStringLiteral("string"));
        x.writeStartElement(Text, QStringLiteral("p"));
        x.writeAttribute(Text, QStringLiteral("style-name"), CellParagraphStyle(b, r, std::size_t(k)));
        x.writeCharacters(cells.value(k));
        x.writeEndElement();
        x.writeEndElement();
    }
    x.writeEndElement();
}

QByteArray Content(const ReportModel& model) {
    Part part(QStringLiteral("document-content"));
    QXmlStreamWriter& x = part.x();
    x.writeStartElement(Office, QStringLiteral("automatic-styles"));
    ParagraphStyles(x);
    SmallerCellStyles(x, model);
    CellStyles(x);
    int tables = 0;
    for (const ReportBlock& b : model.blocks)
        if (b.kind == ReportBlock::Table)
            TableStyles(x, b, ++tables);
    x.writeStartElement(Style, QStringLiteral("style"));
    x.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Picture"));
    x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("graphic"));
    x.writeEmptyElement(Style, QStringLiteral("graphic-properties"));
    x.writeAttribute(Style, QStringLiteral("vertical-pos"), QStringLiteral("top"));
    x.writeAttribute(Style, QStringLiteral("vertical-rel"), QStringLiteral("baseline"));
    x.writeEndElement();
    x.writeEndElement(); // automatic-styles

    x.writeStartElement(Office, QStringLiteral("body"));
    x.writeStartElement(Office, QStringLiteral("text"));
    tables = 0;
    bool first = true;
    for (const ReportBlock& b : model.blocks) {
        if (b.kind == ReportBlock::Table) {
            const QString name = QStringLiteral("Grid%1").arg(++tables);
            x.writeStartElement(Table, QStringLiteral("table"));
            x.writeAttribute(Table, QStringLiteral("name"), name);
            x.writeAttribute(Table, QStringLiteral("style-name"), name);
            for (std::size_t k = 0; k < b.widths.size(); ++k) {
                x.writeEmptyElement(Table, QStringLiteral("table-column"));
                x.writeAttribute(Table, QStringLiteral("style-name"),
                                 QStringLiteral("%1-column%2").arg(name).arg(k + 1));
            }
            for (std::size_t r = 0; r < b.rows.size(); ++r) {
                const bool head = b.header && r == 0;
                if (head)
                    x.writeStartElement(Table, QStringLiteral("table-header-rows"));
                Row(x, b, r);
                if (head)
                    x.writeEndElement();
            }
            x.writeEndElement();
            first = false;
            continue;
        }
        const ReportBlock::Style style = b.kind == ReportBlock::Picture ? ReportBlock::Made : b.style;
        x.writeStartElement(Text, QStringLiteral("p"));
        x.writeAttribute(Text, QStringLiteral("style-name"),
                         ParagraphStyle(style) + (first ? QStringLiteral("F") : QString()));
        first = false;
        if (b.kind == ReportBlock::Paragraph) {
            x.writeCharacters(b.text);
        } else {
            x.writeStartElement(Draw, QStringLiteral("frame"));
            x.writeAttribute(Draw, QStringLiteral("style-name"), QStringLiteral("Picture"));
            x.writeAttribute(Draw, QStringLiteral("name"), b.name);
            x.writeAttribute(Text, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
            x.writeAttribute(Svg, QStringLiteral("width"), Cm(b.millimetres.width()));
            x.writeAttribute(Svg, QStringLiteral("height"), Cm(b.millimetres.height()));
            x.writeEmptyElement(Draw, QStringLiteral("image"));
            x.writeAttribute(XLink, QStringLiteral("href"), QStringLiteral("Pictures/") + b.name);
            x.writeAttribute(XLink, QStringLiteral("type"), QStringLiteral("simple"));
            x.writeAttribute(XLink, QStringLiteral("show"), QStringLiteral("embed"));
            x.writeAttribute(XLink, QStringLiteral("actuate"), QStringLiteral("onLoad"));
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement(); // text
    x.writeEndElement(); // body
    x.writeEndElement(); // document-content
    return part.bytes();
}

void PageLayout(QXmlStreamWriter& x, const QString& name, bool headed) {
    x.writeStartElement(Style, QStringLiteral("page-layout"));
    x.writeAttribute(Style, QStringLiteral("name"), name);
    x.writeEmptyElement(Style, QStringLiteral("page-layout-properties"));
    x.writeAttribute(Fo, QStringLiteral("page-width"), Cm(ReportPage::Width));
    x.writeAttribute(Fo, QStringLiteral("page-height"), Cm(ReportPage::Height));
    x.writeAttribute(Style, QStringLiteral("print-orientation"), QStringLiteral("portrait"));
    // The running line stands in the top margin, as in the PDF: its own height and space come off it.
    x.writeAttribute(Fo, QStringLiteral("margin-top"), Cm(headed ? 10 : ReportPage::Top));
    x.writeAttribute(Fo, QStringLiteral("margin-bottom"), Cm(8));
    x.writeAttribute(Fo, QStringLiteral("margin-left"), Cm(ReportPage::Left));
    x.writeAttribute(Fo, QStringLiteral("margin-right"), Cm(ReportPage::Right));
    x.writeStartElement(Style, QStringLiteral("header-style"));
    if (headed) {
        x.writeEmptyElement(Style, QStringLiteral("header-footer-properties"));
        x.writeAttribute(Fo, QStringLiteral("min-height"), Cm(6));
        x.writeAttribute(Fo, QStringLiteral("margin-bottom"), Cm(6));
    }
    x.writeEndElement();
    x.writeStartElement(Style, QStringLiteral("footer-style"));
    x.writeEmptyElement(Style, QStringLiteral("header-footer-properties"));
    x.writeAttribute(Fo, QStringLiteral("min-height"), Cm(6));
    x.writeAttribute(Fo, QStringLiteral("margin-top"), Cm(6));
    x.writeEndElement();
    x.writeEndElement();
}

void Foot(QXmlStreamWriter& x, const ReportModel& model) {
    x.writeStartElement(Style, QStringLiteral("footer"));
    x.writeStartElement(Text, QStringLiteral("p"));
    x.writeAttribute(Text, QStringLiteral("style-name"), QStringLiteral("Footer"));
    x.writeCharacters(model.footLeft);
    x.writeEmptyElement(Text, QStringLiteral("tab"));
    x.writeCharacters(QStringLiteral("Стр. "));
    x.writeStartElement(Text, QStringLiteral("page-number"));
    x.writeAttribute(Text, QStringLiteral("select-page"), QStringLiteral("current"));
    x.writeCharacters(QStringLiteral("1"));
    x.writeEndElement();
    x.writeCharacters(QStringLiteral(" из "));
    x.writeTextElement(Text, QStringLiteral("page-count"), QStringLiteral("1"));
    x.writeEndElement();
    x.writeEndElement();
}

QByteArray StylesPart(const ReportModel& model) {
    Part part(QStringLiteral("document-styles"));
    QXmlStreamWriter& x = part.x();
    x.writeStartElement(Office, QStringLiteral("styles"));
    x.writeStartElement(Style, QStringLiteral("default-style"));
    x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
    TextProperties(x, LookOf(ReportBlock::Body).points, false);
    x.writeAttribute(Fo, QStringLiteral("language"), QStringLiteral("ru"));
    x.writeAttribute(Fo, QStringLiteral("country"), QStringLiteral("RU"));
    x.writeEndElement();
    x.writeStartElement(Style, QStringLiteral("style"));
    x.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Standard"));
    x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
    x.writeEndElement();
    for (const bool head : {true, false}) {
        x.writeStartElement(Style, QStringLiteral("style"));
        x.writeAttribute(Style, QStringLiteral("name"),
                         head ? QStringLiteral("Header") : QStringLiteral("Footer"));
        x.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("paragraph"));
        x.writeAttribute(Style, QStringLiteral("parent-style-name"), QStringLiteral("Standard"));
        x.writeStartElement(Style, QStringLiteral("paragraph-properties"));
        if (head) {
            x.writeAttribute(Fo, QStringLiteral("border-bottom"), QStringLiteral("0.5pt solid #000000"));
            x.writeAttribute(Fo, QStringLiteral("padding-bottom"), Cm(0.5));
        }
        x.writeStartElement(Style, QStringLiteral("tab-stops"));
        x.writeEmptyElement(Style, QStringLiteral("tab-stop"));
        x.writeAttribute(Style, QStringLiteral("position"), Cm(ReportPage::BodyWidth));
        x.writeAttribute(Style, QStringLiteral("type"), QStringLiteral("right"));
        x.writeEndElement();
        x.writeEndElement();
        TextProperties(x, 7.5, false);
        x.writeEndElement();
    }
    x.writeEndElement(); // styles
    x.writeStartElement(Office, QStringLiteral("automatic-styles"));
    PageLayout(x, QStringLiteral("Later"), true);
    PageLayout(x, QStringLiteral("First"), false);
    x.writeEndElement();
    x.writeStartElement(Office, QStringLiteral("master-styles"));
    x.writeStartElement(Style, QStringLiteral("master-page"));
    x.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Standard"));
    x.writeAttribute(Style, QStringLiteral("page-layout-name"), QStringLiteral("Later"));
    x.writeStartElement(Style, QStringLiteral("header"));
    x.writeStartElement(Text, QStringLiteral("p"));
    x.writeAttribute(Text, QStringLiteral("style-name"), QStringLiteral("Header"));
    x.writeCharacters(model.running);
    x.writeEndElement();
    x.writeEndElement();
    Foot(x, model);
    x.writeEndElement();
    x.writeStartElement(Style, QStringLiteral("master-page"));
    x.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("First_20_Page"));
    x.writeAttribute(Style, QStringLiteral("display-name"), QStringLiteral("First Page"));
    x.writeAttribute(Style, QStringLiteral("page-layout-name"), QStringLiteral("First"));
    x.writeAttribute(Style, QStringLiteral("next-style-name"), QStringLiteral("Standard"));
    Foot(x, model);
    x.writeEndElement();
    x.writeEndElement(); // master-styles
    x.writeEndElement();
    return part.bytes();
}

QByteArray MetaPart(const ReportModel& model) {
    Part part(QStringLiteral("document-meta"), false);
    QXmlStreamWriter& x = part.x();
    x.writeStartElement(Office, QStringLiteral("meta"));
    x.writeTextElement(Meta, QStringLiteral("generator"), QStringLiteral("Zevadav"));
    x.writeTextElement(Dc, QStringLiteral("title"), model.title);
    x.writeEndElement();
    x.writeEndElement();
    return part.bytes();
}

QByteArray Manifest(const QStringList& pictures) {
    const QString ns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.writeStartDocument();
    x.writeNamespace(ns, QStringLiteral("manifest"));
    x.writeStartElement(ns, QStringLiteral("manifest"));
    x.writeAttribute(ns, QStringLiteral("version"), QStringLiteral("1.2"));
    const auto entry = [&](const QString& path, const QString& type) {
        x.writeEmptyElement(ns, QStringLiteral("file-entry"));
        x.writeAttribute(ns, QStringLiteral("full-path"), path);
        if (path == QLatin1String("/"))
            x.writeAttribute(ns, QStringLiteral("version"), QStringLiteral("1.2"));
        x.writeAttribute(ns, QStringLiteral("media-type"), type);
    };
    entry(QStringLiteral("/"), QStringLiteral("application/vnd.oasis.opendocument.text"));
    for (const char* part : {"content.xml", "styles.xml", "meta.xml"})
        entry(QString::fromLatin1(part), QStringLiteral("text/xml"));
    for (const QString& picture : pictures)
        entry(QStringLiteral("Pictures/") + picture, QStringLiteral("image/png"));
    x.writeEndElement();
    x.writeEndDocument();
    return bytes;
}

} // namespace

QByteArray ToOdt(const ReportModel& composed) {
    const ReportModel model = Typeset(composed);
    StoredZip zip;
    // The media type first and stored, as the format asks, so that a file's first bytes say what it is.
    zip.add(QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text"));
    zip.add(QStringLiteral("content.xml"), Content(model));
    zip.add(QStringLiteral("styles.xml"), StylesPart(model));
    zip.add(QStringLiteral("meta.xml"), MetaPart(model));
    QStringList pictures;
    for (const ReportBlock& b : model.blocks)
        if (b.kind == ReportBlock::Picture) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            ChartPicture(model.chart).save(&buffer, "PNG");
            zip.add(QStringLiteral("Pictures/") + b.name, png);
            pictures << b.name;
        }
    zip.add(QStringLiteral("META-INF/manifest.xml"), Manifest(pictures));
    return zip.finish();
}
