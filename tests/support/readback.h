#pragma once
// Reads back the files the program writes for the user as a reader would: a PDF's text through pdftotext
// (poppler-utils), a part of a zip package (an .odt's content.xml) through unzip.
#include "documents/reporttypeset.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

// The PDF's text, pages parted by form feeds: in reading order, as the page arranges it (a table's rows
// side by side), or in the order it was drawn (each table cell's text whole). Empty when it cannot be read.
enum class PdfOrder { Reading, Layout, Drawn };
inline QString PdfText(const QString& path, PdfOrder order = PdfOrder::Reading) {
    QProcess reader;
    QStringList arguments{path, QStringLiteral("-")};
    if (order != PdfOrder::Reading)
        arguments.prepend(order == PdfOrder::Layout ? QStringLiteral("-layout") : QStringLiteral("-raw"));
    reader.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), arguments);
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The faces a PDF embeds, as pdffonts names them, without a subset's tag ("ABCDEF+"); empty when it cannot
// be read.
inline QStringList PdfFaces(const QString& path) {
    QProcess fonts;
    fonts.start(QStandardPaths::findExecutable(QStringLiteral("pdffonts")), {path});
    if (!fonts.waitForFinished(30000) || fonts.exitCode() != 0)
        return {};
    QStringList faces;
    const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2))
        if (const QString name = line.section(QLatin1Char(' '), 0, 0); !name.isEmpty())
            faces << name.section(QLatin1Char('+'), -1);
    return faces;
}

// One member of a zip package; empty when there is none.
inline QByteArray ZipPart(const QString& path, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// The text of an .odt's content.xml: every paragraph on a line of its own, the tags taken out, and the word
// joiners that keep a word on one line too (no reader sees them); no-break spaces stay.
inline QString OdtText(const QString& path) {
    QString xml = QString::fromUtf8(ZipPart(path, QStringLiteral("content.xml")));
    xml.replace(QRegularExpression(QStringLiteral("</text:p>")), QStringLiteral("\n"));
    xml.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        xml.replace(QLatin1String(entity), QLatin1String(character));
    xml.remove(KeptJoined);
    return xml;
}
