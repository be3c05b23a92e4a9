#include "documents/reporttypeset.h"
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <numeric>

namespace {
const QChar NoBreakSpace(0x00A0);

// The units the protocol writes after a number; a unit ends where no letter follows.
const QRegularExpression& NumberBeforeUnit() {
    static const QRegularExpression pattern(
        QStringLiteral(
            "(?<=\\d) (?=(?:°С|°C|%|Вт/м²|Вт|м/с|м²|мм|см|км|м|ч|мин|с|сут|К|кПа|гПа|Па|лк)(?!\\p{L}))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}
// "± 0,3", "№ 2026-001": the sign stays with what it qualifies.
const QRegularExpression& SignBeforeWord() {
    static const QRegularExpression pattern(QStringLiteral("(?<=[±№]) (?=\\S)"));
    return pattern;
}
// Where a layout may end a line inside a word: after a hyphen that follows a letter, and after a dash or
// a slash between letters or digits. A number's comma, point, colon or hyphen ("2026-001") is no such
// place for either layout (Qt's and a word processor's), and nothing is put there, so that a value or a
// protocol's number copied from the protocol is what it says.
const QRegularExpression& InsideWord() {
    static const QRegularExpression pattern(
        QStringLiteral("(?<=\\p{L}[-‐])(?=[\\p{L}\\p{N}])|(?<=[\\p{L}\\p{N}][–/])(?=[\\p{L}\\p{N}])"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Millimetres of text in a face, measured at 1200 dots an inch without hinting, as the PDF draws it.
class Ruler {
public:
    Ruler() : device_(1, 1, QImage::Format_RGB32) {
        device_.setDotsPerMeterX(47244);
        device_.setDotsPerMeterY(47244);
    }
    double millimetres(const QString& text, double points, bool bold) {
        QFont font(ReportFace);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        return QFontMetricsF(font, &device_).horizontalAdvance(text) / 1200 * 25.4;
    }

private:
    QImage device_;
};

// Each column's least width in percent of the page's body: its widest word and the cell's padding and
// lines, with room for a word processor whose advances differ a little from Qt's.
std::vector<double> LeastWidths(const ReportBlock& b, double points, Ruler& ruler) {
    const double padding = b.framed ? 2 * 0.8 + 0.3 : 2 * 0.3;
    std::vector<double> least(b.widths.size(), 0);
    for (std::size_t r = 0; r < b.rows.size(); ++r)
        for (std::size_t k = 0; k < least.size() && k < std::size_t(b.rows[r].size()); ++k) {
            QString cell = b.rows[r][qsizetype(k)];
            cell.remove(KeptJoined);
            for (const QString& word : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const double mm = ruler.millimetres(word, points, CellIsBold(b, r, k)) * 1.04 + padding + 0.5;
                least[k] = std::max(least[k], mm / ReportPage::BodyWidth * 100);
            }
        }
    return least;
}

void SizeColumns(ReportBlock& b, Ruler& ruler) {
    double points = LookOf(b.style).points;
    std::vector<double> least = LeastWidths(b, points, ruler);
    while (std::accumulate(least.begin(), least.end(), 0.0) > 100 && points > SmallestTablePoints) {
        points = std::max(SmallestTablePoints, points - 0.5);
        b.points = points;
        least = LeastWidths(b, points, ruler);
    }
    b.widths = FitColumns(b.widths, least);
}
} // namespace

QString KeepTogether(const QString& text) {
    QString t = text;
    t.replace(NumberBeforeUnit(), NoBreakSpace);
    t.replace(SignBeforeWord(), NoBreakSpace);
    t.replace(InsideWord(), KeptJoined);
    return t;
}

std::vector<double> FitColumns(const std::vector<double>& shares, const std::vector<double>& least) {
    const std::size_t n = std::min(shares.size(), least.size());
    std::vector<double> widths(n, 0);
    const double leastTotal = std::accumulate(least.begin(), least.begin() + std::ptrdiff_t(n), 0.0);
    if (leastTotal >= 100) {
        for (std::size_t k = 0; k < n; ++k)
            widths[k] = least[k] * 100 / leastTotal;
        return widths;
    }
    std::vector<bool> held(n, false); // held at its least
    for (bool changed = true; changed;) {
        changed = false;
        double free = 100, shared = 0;
        for (std::size_t k = 0; k < n; ++k)
            held[k] ? free -= least[k] : shared += shares[k];
        for (std::size_t k = 0; k < n; ++k) {
            widths[k] = held[k] ? least[k] : shared > 0 ? shares[k] * free / shared : free / double(n);
            if (!held[k] && widths[k] < least[k])
                held[k] = changed = true;
        }
    }
    return widths;
}

double CellPoints(const ReportBlock& table) {
    return table.points > 0 ? table.points : LookOf(table.style).points;
}

bool CellIsBold(const ReportBlock& table, std::size_t row, std::size_t column) {
    return LookOf(table.style).bold || (table.header && row == 0) || (!table.framed && column == 0);
}

ReportModel Typeset(const ReportModel& model) {
    ReportModel page = model;
    page.title = KeepTogether(page.title);
    page.running = KeepTogether(page.running);
    page.footLeft = KeepTogether(page.footLeft);
    Ruler ruler;
    for (ReportBlock& b : page.blocks) {
        b.text = KeepTogether(b.text);
        for (QStringList& row : b.rows)
            for (QString& cell : row)
                cell = KeepTogether(cell);
        if (b.kind == ReportBlock::Table)
            SizeColumns(b, ruler);
    }
    return page;
}
