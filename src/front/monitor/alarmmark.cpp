#include "monitor/alarmmark.h"
#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int Pad = 3; // plate around the digits, inside the label
constexpr int Frame = 2;
constexpr int EdgeY = 1; // above and below the digits
const QColor Amber(0xFF, 0xB0, 0x00);
} // namespace

AlarmMark::AlarmMark(QLabel* label, const QString& caption)
    : QObject(label), label_(label), caption_(caption) {
    label_->installEventFilter(this);
}

void AlarmMark::Set(Crossing crossing) {
    if (crossing == state_)
        return;
    state_ = crossing;
    // The digits stay where they stand: the label grows to the right by the plate's edge.
    const int grow = crossing == Crossing::None ? 0 : Pad + Frame;
    const int oldGrow = label_->contentsMargins().right();
    label_->resize(label_->width() - oldGrow + grow, label_->height());
    label_->setContentsMargins(0, 0, grow, 0);
    QString said;
    if (crossing == Crossing::Upper)
        said = QStringLiteral("Критический уровень превышен (не ниже верхнего)");
    else if (crossing == Crossing::Lower)
        said = QStringLiteral("Критический уровень превышен (не выше нижнего)");
    label_->setToolTip(said);
    label_->setAccessibleDescription(said.isEmpty() ? caption_ : caption_ + QStringLiteral("; ") + said);
    label_->update();
}

bool AlarmMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && event->type() == QEvent::Paint && state_ != Crossing::None) {
        // Drawn before the label draws its text over it: a black plate over the digits' own box with a
        // thin amber edge, tight in height so that the two values of a panel, 24 pixels apart, never
        // cover each other.
        const QFontMetrics metrics(label_->font());
        const int right = label_->width() - label_->contentsMargins().right();
        const QRect glyphs = metrics.tightBoundingRect(label_->text()).translated(0, metrics.ascent());
        const QRect plate(right - metrics.horizontalAdvance(label_->text()) - Pad - EdgeY,
                          glyphs.top() - EdgeY, metrics.horizontalAdvance(label_->text()) + 2 * (Pad + EdgeY),
                          glyphs.height() + 2 * EdgeY);
        QPainter painter(label_);
        painter.fillRect(plate, Amber);
        painter.fillRect(plate.adjusted(Frame, EdgeY, -Frame, -EdgeY), Qt::black);
        // Left of it, which level: a triangle pointing up for the upper one, down for the lower one.
        const int w = 9, h = 8, x = plate.left() - 3 - w, y = plate.center().y() - h / 2;
        const QPolygon arrow = state_ == Crossing::Upper
                                   ? QPolygon({QPoint(x, y + h), QPoint(x + w, y + h), QPoint(x + w / 2, y)})
                                   : QPolygon({QPoint(x, y), QPoint(x + w, y), QPoint(x + w / 2, y + h)});
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(arrow);
    }
    return QObject::eventFilter(watched, event);
}
