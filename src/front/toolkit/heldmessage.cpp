#include "toolkit/heldmessage.h"
#include "toolkit/statuspanels.h"
#include <QTimer>

HeldMessage::HeldMessage(StatusPanels* panels, int panel, int holdMs, QObject* parent)
    : QObject(parent), panels_(panels), panel_(panel), hold_(new QTimer(this)) {
    hold_->setObjectName(QStringLiteral("MessageHold"));
    hold_->setSingleShot(true);
    hold_->setInterval(holdMs);
    connect(hold_, &QTimer::timeout, this, &HeldMessage::endHold);
}

void HeldMessage::show(const QString& text) {
    panels_->setPanelText(panel_, text);
}

void HeldMessage::showHeld(const QString& text, const QString& whole) {
    panels_->setPanelText(panel_, text, whole);
    shown_ = text;
    held_.clear();
    hold_->start();
}

bool HeldMessage::heldShown() const {
    return hold_->isActive() && panels_->panelText(panel_) == shown_;
}

void HeldMessage::showBackground(const QString& text) {
    if (heldShown())
        held_ = text;
    else
        panels_->setPanelText(panel_, text);
}

void HeldMessage::endHold() {
    hold_->stop();
    if (!held_.isEmpty() && panels_->panelText(panel_) == shown_)
        panels_->setPanelText(panel_, held_);
    held_.clear();
}
