#pragma once
#include <QString>

class QTextDocument;
struct ReportModel;
struct ThcReport;

// The report written as a PDF of A4 pages: numbered "Стр. N из M" at their foot, every page
// after the first headed by the protocol's number, the organisation, the workplace and the date, a heading
// never left at a page's foot without what it heads, and the chart drawn as lines rather than a picture.
// The face is embedded. On failure returns false with the reason and leaves no file.
bool WriteReportPdf(const ReportModel& model, const ThcReport& report, const QString& path,
                    QString* error = nullptr);
// The same report as OpenDocument text (.odt), which word processors open for editing (odtwriter.h).
bool WriteReportOdt(const ReportModel& model, const QString& path, QString* error = nullptr);
