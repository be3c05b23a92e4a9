#pragma once
#include <QByteArray>

struct ReportModel;

// The report as OpenDocument text (.odt), which LibreOffice and Word open for editing: A4 with the PDF's
// margins, the report's face, its tables with their columns' widths and their header repeated on every
// page, the chart as a picture, every page after the first headed by the running line and every page's
// foot numbered "Стр. N из M". The whole file, ready to write.
QByteArray ToOdt(const ReportModel& model);
