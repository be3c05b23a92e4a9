#pragma once
#include <QSizeF>
#include <QTextFormat>
#include <memory>

class QTextDocument;
struct ReportModel;

// The report as a QTextDocument, for the PDF: lengths in its units, 1/96 inch, for the body of the page.
namespace ReportUnits {
inline constexpr double PerMillimetre = 96 / 25.4;
QSizeF Body();
} // namespace ReportUnits
// A heading's block carries this property: it must stand on the page of what follows it.
inline constexpr int KeepWithNextProperty = QTextFormat::UserProperty + 1;

std::unique_ptr<QTextDocument> ToTextDocument(const ReportModel& model);
