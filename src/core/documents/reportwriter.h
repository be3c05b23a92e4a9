#pragma once
#include <QString>

class QTextDocument;
struct ReportModel;
struct ThcReport;

// The report written as a PDF of A4 pages: numbered "Стр. N из M" at their foot, every page
// after the first headed by the protocol's number, the organisation, the workplace and the date, a heading
// never left at a page's foot without what it heads, and the chart drawn as lines rather than a picture.
// The face is embedded. On failure returns false with the reason and leaves no file.
bool WriteReportPdf(const ReportModel& model, const QString& path, QString* error = nullptr);
// The same report as OpenDocument text (.odt), which word processors open for editing (odtwriter.h).
bool WriteReportOdt(const ReportModel& model, const QString& path, QString* error = nullptr);

// The report's path in the folder: its file name (workplace and date), " (2)" and on when that or its
// editable copy beside it is taken.
QString NewReportPath(const QString& folder, const ThcReport& report);
// The editable copy's path beside the PDF: the same name ending in .odt.
QString EditableCopyPath(const QString& pdfPath);

// Writes the report as a PDF of A4 pages (numbered "Стр. N из M", headed from the second page on) and its
// editable copy beside it as OpenDocument text, from one document. On failure returns false with the reason
// and leaves neither file.
bool WriteReport(const ReportModel& model, const QString& path, QString* error = nullptr);
bool WriteThcReport(const ThcReport& report, const QString& path, QString* error = nullptr);
