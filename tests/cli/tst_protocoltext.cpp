// The protocol's text as a reader gets it from the files: no word split across two lines in the PDF, a
// number never apart from its unit (a no-break space between them in both files), no hyphenation in the
// editable copy, and its tables' columns wide enough for the widest word they hold.
#include "cli/commands.h"
#include "clijournals.h"
#include "clirun.h"
#include "documents/protocoldetails.h"
#include "documents/reportmodel.h"
#include "documents/reportwriter.h"
#include "journal/protocolregister.h"
#include "documents/reporttypeset.h"
#include "readback.h"
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <functional>
#include <map>

namespace {
const QChar Nbsp(0x00A0);

// The words of a text: what stands between spaces of any kind; or, keepNbsp, between ordinary spaces.
QStringList Words(const QString& text, bool keepNbsp = false) {
    QString t = text;
    t.remove(KeptJoined); // the joiner is no character a reader sees
    if (!keepNbsp)
        t.replace(Nbsp, QLatin1Char(' '));
    return t.split(QRegularExpression(keepNbsp ? QStringLiteral("[ \\t\\n\\f\\r]+") : QStringLiteral("\\s+")),
                   Qt::SkipEmptyParts);
}

// Every text of the protocol as the register keeps it: paragraphs and table cells.
QStringList TextsOf(const ReportModel& m) {
    QStringList texts;
    for (const ReportBlock& b : m.blocks) {
        if (!b.text.isEmpty())
            texts << b.text;
        for (const QStringList& row : b.rows)
            texts << row;
    }
    return texts;
}

// A number and its unit, with whatever space the text has between them.
QRegularExpression NumberAndUnit(const QString& unit) {
    return QRegularExpression(QStringLiteral("(?<![\\w,])(\\d+(?:,\\d+)?)([ \\x{00A0}])(%1)(?![\\w])")
                                  .arg(QRegularExpression::escape(unit)));
}

// A protocol as written, and what its files say.
struct Written {
    ReportModel model;
    QString pdfText, odtXml, stylesXml;
    QStringList pdfFaces;
};
} // namespace

class TestProtocolText : public QObject {
    Q_OBJECT
    std::optional<QTemporaryDir> dir;
    std::map<QString, Written> written;

    void readBack(const QString& name, const ReportModel& model, const QString& pdf) {
        const QString odt = pdf.chopped(4) + ".odt";
        Written& w = written[name];
        w.model = model;
        w.pdfText = PdfText(pdf, PdfOrder::Drawn);
        w.pdfFaces = PdfFaces(pdf);
        w.odtXml = QString::fromUtf8(ZipPart(odt, "content.xml"));
        w.stylesXml = QString::fromUtf8(ZipPart(odt, "styles.xml"));
        QVERIFY(!w.pdfText.isEmpty() && !w.odtXml.isEmpty() && !w.stylesXml.isEmpty());
        if (const QString keep = qEnvironmentVariable("ZEVADAV_KEEP_PROTOCOL"); !keep.isEmpty())
            for (const QString& file : {pdf, odt}) {
                const QString there = keep + '/' + name + file.right(4);
                QFile::remove(there);
                QFile::copy(file, there);
            }
    }
    // Each test's rows, once for each protocol written; the protocol is the rows' first column.
    static void eachProtocol(const std::function<void(const QString&)>& rows) {
        for (const char* name : {"issued", "edited"})
            rows(QString::fromLatin1(name));
    }

private slots:
    void initTestCase() {
        for (const char* reader : {"pdftotext", "unzip"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(reader)).isEmpty())
                QSKIP("no pdftotext or unzip to read the protocol back");
        dir.emplace();
        const QString journal = dir->filePath("journal.sqlite"), pdf = dir->filePath("Протокол.pdf");
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zevadav"),
                           QStringLiteral("zevadav"));
        settings.clear();
        InstrumentSpec meter;
        meter.channels = {{{"10–98 %", "± 3 %"}, {"−20–60 °С", "± 0,2 °С"}, {"10–60 °С", "± 0,5 °С"}}};
        meter.save(settings, CompleteFacts().serialNumber);
        SessionFacts facts = CompleteFacts();
        facts.workplace = QStringLiteral("Участок термической обработки металлоконструкций");
        WriteCliSession(journal, facts, 5, 4);
        const Ran r = Cli({"--journal", journal, "report", "1", "-o", pdf});
        QCOMPARE(r.code, int(Exit::Ok));
        const auto issued = JournalProtocolNumbers(journal).Issued(nullptr);
        QVERIFY(issued && issued->size() == 1);
        const auto found = JournalProtocolNumbers(journal).Find(issued->front().number, nullptr);
        QVERIFY(found);
        const auto composed = ReportModel::FromBytes(found->document);
        QVERIFY(composed);
        readBack("issued", *composed, pdf);
        // The same protocol as an editor might leave it: a point at 0,1 m, and its class column saying
        // "не определяется" in every row, a word its width was not made for.
        ReportModel edited = *composed;
        int classes = 0;
        for (ReportBlock& b : edited.blocks) {
            b.text.replace("1,0 м", "0,1 м");
            for (QStringList& row : b.rows) {
                row.replaceInStrings("1,0 м", "0,1 м");
                if (b.rows.front().last() == "Класс" && &row != &b.rows.front())
                    row.last() = "не определяется", ++classes;
            }
        }
        QVERIFY(classes >= 2);
        const QString second = dir->filePath("Изменённый.pdf");
        QString why;
        QVERIFY2(WriteReport(edited, second, &why), qPrintable(why));
        readBack("edited", edited, second);
    }

    // A word broken across two lines leaves the PDF with fewer of it: each word of the texts is found whole
    // in the PDF at least as often as the texts hold it.
    // The PDF carries the report's own faces and no other, whatever faces the computer has: the joiners
    // that keep words whole draw nothing and bring in no face of their own.
    void onlyTheReportsFaces() {
        eachProtocol([this](const QString& p) {
            const QStringList faces = written.at(p).pdfFaces;
            QVERIFY2(!faces.isEmpty(), qPrintable(p));
            for (const QString& face : faces)
                QVERIFY2(face == QLatin1String("LiberationSans") || face == QLatin1String("LiberationSans-Bold"),
                         qPrintable(p + ": " + faces.join(' ')));
        });
    }

    void everyWordWhole_data() {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("word"); // a word the texts must hold, checked with all the others
        eachProtocol([](const QString& p) {
            for (const char* word : {"Соответствие", "ТНС-индекс", "металлоконструкций,", "20,5–25,1",
                                     "09:00:00–09:00:42", "Государственном"})
                QTest::newRow(qPrintable(p + ": " + word)) << p << QString::fromUtf8(word);
        });
        QTest::newRow("edited: the class column") << "edited"
                                                  << "определяется";
    }
    void everyWordWhole() {
        QFETCH(QString, protocol);
        QFETCH(QString, word);
        const Written& p = written.at(protocol);
        std::map<QString, int> inTexts, inPdf;
        for (const QString& text : TextsOf(p.model))
            for (const QString& w : Words(text))
                ++inTexts[w];
        for (const QString& w : Words(p.pdfText))
            ++inPdf[w];
        QVERIFY2(inTexts[word] > 0, qPrintable(word));
        QStringList broken;
        for (const auto& [w, n] : inTexts)
            if (inPdf[w] < n)
                broken << QStringLiteral("%1 (%2 of %3)").arg(w).arg(inPdf[w]).arg(n);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(", ")));
        QVERIFY2(inPdf[word] >= inTexts[word], qPrintable(word));
    }

    // A number and its unit stand on one line of the PDF, joined by a no-break space in the editable copy.
    void numberWithItsUnit_data() {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("unit");    // empty: the sign "№" and the number it gives
        QTest::addColumn<QString>("example"); // one the protocol must hold
        eachProtocol([](const QString& p) {
            const QString number = QStringLiteral("№ %1-001").arg(QDate::currentDate().year());
            for (const auto& [what, unit, example] :
                 {std::tuple{"a height", "м", p == "edited" ? "0,1 м" : "1,0 м"},
                  {"another height", "м", "1,5 м"},
                  {"a temperature", "°С", "2,9 °С"},
                  {"humidity", "%", "60 %"},
                  {"irradiation", "Вт/м²", "150 Вт/м²"},
                  {"hours", "ч", "2,5 ч"},
                  {"air speed", "м/с", "0,6 м/с"},
                  {"a protocol's number", "", ""}})
                QTest::newRow(qPrintable(p + ": " + what))
                    << p << QString::fromUtf8(unit) << (*unit ? QString::fromUtf8(example) : number);
        });
    }
    void numberWithItsUnit() {
        QFETCH(QString, protocol);
        QFETCH(QString, unit);
        QFETCH(QString, example);
        const Written& p = written.at(protocol);
        const QRegularExpression pattern = unit.isEmpty()
                                               ? QRegularExpression(QStringLiteral("(№)([ \\x{00A0}])(\\S+)"))
                                               : NumberAndUnit(unit);
        QStringList found;
        for (const QString& text : TextsOf(p.model))
            for (const auto& m : pattern.globalMatch(text))
                found << m.captured(1) + ' ' + m.captured(3);
        QVERIFY2(!found.isEmpty(), qPrintable(unit));
        if (!example.isEmpty())
            QVERIFY2(found.contains(example), qPrintable(found.join(" | ")));
        // In the PDF: on one line, each as often as the texts hold it.
        QString lines = p.pdfText;
        lines.replace(Nbsp, ' ').remove(KeptJoined);
        for (const QString& f : found)
            QVERIFY2(lines.count(f) >= found.count(f), qPrintable(f + " split across lines"));
        // In the editable copy: never an ordinary space between them, and every one of them there.
        QString xml = p.odtXml;
        xml.remove(KeptJoined);
        QStringList plain, joined;
        for (const auto& m : pattern.globalMatch(xml))
            (m.captured(2) == Nbsp ? joined : plain) << m.captured(0);
        QVERIFY2(plain.isEmpty(), qPrintable(plain.join(" | ")));
        QVERIFY2(joined.size() >= found.size(), qPrintable(joined.join(" | ")));
    }

    // Every paragraph style of the editable copy says: no hyphenation.
    void noHyphenation_data() {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("part");
        eachProtocol([](const QString& p) {
            QTest::newRow(qPrintable(p + ": content.xml")) << p << "content";
            QTest::newRow(qPrintable(p + ": styles.xml")) << p << "styles";
        });
    }
    void noHyphenation() {
        QFETCH(QString, protocol);
        QFETCH(QString, part);
        const Written& p = written.at(protocol);
        QXmlStreamReader x(part == "content" ? p.odtXml : p.stylesXml);
        int paragraphStyles = 0;
        QStringList hyphenated;
        QString style;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == u"style" || x.name() == u"default-style") {
                const bool paragraph = x.attributes().value("style:family") == u"paragraph";
                style = paragraph ? x.attributes().value("style:name").toString() + "." : QString();
                paragraphStyles += paragraph;
            }
            if (x.name() == u"text-properties" && !style.isEmpty()) {
                if (x.attributes().value("fo:hyphenate") != u"false")
                    hyphenated << style;
                style.clear();
            }
        }
        QVERIFY2(x.error() == QXmlStreamReader::NoError, qPrintable(x.errorString()));
        QVERIFY(paragraphStyles >= 3);
        QVERIFY2(hyphenated.isEmpty(), qPrintable(hyphenated.join(", ")));
    }

    // Each column of the editable copy's tables holds the widest word of its cells, in the cells' own face
    // and size, measured here anew, with the cells' padding; and the columns fill the table.
    void columnsHoldTheirWords_data() {
        QTest::addColumn<QString>("protocol");
        eachProtocol([](const QString& p) { QTest::newRow(qPrintable(p)) << p; });
    }
    void columnsHoldTheirWords() {
        QFETCH(QString, protocol);
        std::map<QString, double> widths; // a column style's width in millimetres
        std::map<QString, QFont> faces;   // a paragraph style's face
        QXmlStreamReader x(written.at(protocol).odtXml);
        QString name;
        struct Cell {
            QString text, style;
        };
        std::vector<std::vector<QString>> tables; // each table's column styles
        std::vector<std::vector<std::vector<Cell>>> rows;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == u"style")
                name = a.value("style:name").toString();
            else if (x.name() == u"table-column-properties")
                widths[name] = a.value("style:column-width").chopped(2).toDouble() * 10;
            else if (x.name() == u"text-properties") {
                QFont face(ReportFace);
                face.setPointSizeF(a.value("fo:font-size").chopped(2).toDouble());
                face.setBold(a.value("fo:font-weight") == u"bold");
                faces[name] = face;
            } else if (x.name() == u"table") {
                tables.emplace_back();
                rows.emplace_back();
            } else if (x.name() == u"table-column")
                tables.back().push_back(a.value("table:style-name").toString());
            else if (x.name() == u"table-row")
                rows.back().emplace_back();
            else if (x.name() == u"p" && !rows.empty() && !rows.back().empty()) {
                const QString style = a.value("text:style-name").toString();
                rows.back().back().push_back(
                    {x.readElementText(QXmlStreamReader::IncludeChildElements), style});
            }
        }
        const auto& blocks = written.at(protocol).model.blocks;
        QCOMPARE(qsizetype(tables.size()),
                 std::count_if(blocks.begin(), blocks.end(),
                               [](const ReportBlock& b) { return b.kind == ReportBlock::Table; }));
        QVERIFY(tables.size() >= 4); // the header, the ranges, the points, the verdicts
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(47244); // 1200 an inch
        device.setDotsPerMeterY(47244);
        const double padding = 2 * 0.8; // the framed cells' (the header's are narrower)
        QStringList narrow;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            double total = 0;
            for (std::size_t k = 0; k < tables[t].size(); ++k) {
                const double column = widths.at(tables[t][k]);
                total += column;
                double widest = 0;
                QString word;
                for (const auto& row : rows[t]) {
                    QVERIFY(k < row.size() && faces.count(row[k].style));
                    const QFontMetricsF metrics(faces.at(row[k].style), &device);
                    for (const QString& w : Words(row[k].text, true))
                        if (const double mm = metrics.horizontalAdvance(w) / 1200 * 25.4; mm > widest)
                            widest = mm, word = w;
                }
                if (widest + padding > column)
                    narrow << QStringLiteral("table %1, column %2 (%3 mm): %4 (%5 mm)")
                                  .arg(t + 1)
                                  .arg(k + 1)
                                  .arg(column)
                                  .arg(word)
                                  .arg(widest);
            }
            QVERIFY2(qAbs(total - ReportPage::BodyWidth) < 0.5, qPrintable(QString::number(total)));
        }
        QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join("; ")));
    }
};

QTEST_MAIN(TestProtocolText)
#include "tst_protocoltext.moc"
