#include "windowlook.h"
#include <QScreen>
#include <QWidget>

void FixAndCentre(QWidget* window) {
    window->setFixedSize(window->size());
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void ChainFocus(std::initializer_list<QWidget*> widgets) {
    const QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(const_cast<QWidget*>(previous), w);
        previous = w;
    }
}
