#pragma once
#include <QByteArray>

struct ReportModel;

// The report as OpenDocument text (.odt), which LibreOffice and Word open for editing: A4 with the PDF's
// margins, the report's face, its tables with their columns' widths and their header repeated on every
// page, the chart as a picture, every page after the first headed by the running line and every page's
// foot numbered "Стр. N из M". The whole file, ready to write.
QByteArray ToOdt(const ReportModel& model);

// A zip archive of files stored as they are (an OpenDocument package takes them so), in the order given.
class StoredZip {
public:
    void add(const QString& name, const QByteArray& data);
    QByteArray finish();

private:
    QByteArray out_, directory_;
    int count_ = 0;
};
