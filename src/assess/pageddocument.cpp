#include "pageddocument.h"
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

PagedDocument::PagedDocument(QPagedPaintDevice& device, double margin, const QFont& footFont)
    : device_(device), margin_(margin), width_(device.width() - 2 * margin),
      bottom_(device.height() - margin - 2.0 * QFontMetricsF(footFont, &device).height()),
      footFont_(footFont) {}

double PagedDocument::textHeight(const QFont& font, const QString& text, double width) const {
    return QFontMetricsF(font, &device_)
        .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text)
        .height();
}

void PagedDocument::add(double height, Draw draw, bool keepWithNext) {
    blocks_.push_back({height, std::move(draw), keepWithNext, repeating_, false});
}

void PagedDocument::gap(double height) {
    blocks_.push_back({height, {}, false, -1, true});
}

void PagedDocument::BeginRepeat(double height, Draw header) {
    repeats_.emplace_back(height, std::move(header));
    repeating_ = static_cast<int>(repeats_.size()) - 1;
}

void PagedDocument::EndRepeat() {
    repeating_ = -1;
}

std::vector<PagedDocument::Placed> PagedDocument::layout() const {
    std::vector<Placed> placed;
    int page = 0;
    double y = margin_;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const Block& b = blocks_[i];
        if (b.gap) { // a gap at the top of a page is dropped
            if (y > margin_)
                y += b.height;
            continue;
        }
        // What must stand on one page: this block and those it keeps with (never more than a page).
        double need = b.height;
        for (std::size_t j = i; j + 1 < blocks_.size() && blocks_[j].keepWithNext; ++j)
            need += blocks_[j + 1].height;
        if (y + std::min(need, bottom_ - margin_) > bottom_ && y > margin_) {
            ++page;
            y = margin_;
            const bool continued = b.repeat >= 0 && !placed.empty() && placed.back().block &&
                                   placed.back().block->repeat == b.repeat;
            if (continued) {
                placed.push_back({page, y, nullptr, b.repeat});
                y += repeats_[std::size_t(b.repeat)].first;
            }
        }
        placed.push_back({page, y, &b, -1});
        y += b.height;
    }
    return placed;
}

int PagedDocument::pages() const {
    const std::vector<Placed> placed = layout();
    return placed.empty() ? 1 : placed.back().page + 1;
}

bool PagedDocument::Print(QPainter& p) const {
    const std::vector<Placed> placed = layout();
    const int total = placed.empty() ? 1 : placed.back().page + 1;
    auto foot = [&](int page) {
        p.save();
        p.setFont(footFont_);
        p.setPen(Qt::black);
        p.drawText(QRectF(margin_, device_.height() - margin_ - QFontMetricsF(footFont_, &device_).height(),
                          width_, QFontMetricsF(footFont_, &device_).height()),
                   Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("Стр. %1 из %2").arg(page + 1).arg(total));
        p.restore();
    };
    int page = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& at = placed[i];
        while (page < at.page) {
            foot(page);
            if (!device_.newPage())
                return false;
            ++page;
        }
        if (!at.block) {
            const auto& [height, draw] = repeats_[std::size_t(at.header)];
            p.save();
            draw(p, QRectF(margin_, at.top, width_, height));
            p.restore();
            continue;
        }
        p.save();
        at.block->draw(p, QRectF(margin_, at.top, width_, at.block->height));
        p.restore();
    }
    foot(page);
    return true;
}
