#pragma once
#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// A document laid out top to bottom on pages of one size: blocks of a known height, each placed whole on
// the page where it fits, the next page begun where it does not. A block can be marked to go with the one
// after it (a heading with its first row), and a block can repeat at the top of every page that a run of
// blocks continues on (a table's header). Every page gets its number at its foot: "Стр. N из M".
class PagedDocument {
public:
    using Draw = std::function<void(QPainter&, const QRectF&)>;

    // The device is measured here (its resolution and page) but painted on only by Print.
    PagedDocument(QPagedPaintDevice& device, double margin, const QFont& footFont);

    double width() const { return width_; }
    // The height of a text wrapped to a width in a font, on this device.
    double textHeight(const QFont& font, const QString& text, double width) const;

    void add(double height, Draw draw, bool keepWithNext = false);
    // Space between blocks.
    void gap(double height);
    // Blocks added from now until EndRepeat get header drawn above them on every page they continue onto.
    void BeginRepeat(double height, Draw header);
    void EndRepeat();

    int pages() const;
    // Paints every page; false when the device refuses the painter or a page.
    bool Print(QPainter& p) const;

private:
    struct Block {
        double height;
        Draw draw;
        bool keepWithNext;
        int repeat; // index into repeats_, -1 for none
        bool gap;
    };
    struct Placed {
        int page;
        double top;
        const Block* block; // none: the repeated header of a run continued on this page
        int header;         // which header, then
    };
    std::vector<Placed> layout() const;

    QPagedPaintDevice& device_;
    double margin_, width_, bottom_;
    QFont footFont_;
    std::vector<Block> blocks_;
    std::vector<std::pair<double, Draw>> repeats_;
    int repeating_ = -1;
};
