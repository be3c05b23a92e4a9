#include "toolkit/windowlook.h"
#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

void FixAndCentre(QWidget* window) {
    window->setFixedSize(window->size());
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void OwnedBy(QWidget* owner, std::initializer_list<QWidget*> windows) {
    owner->winId(); // the native windows exist from now on, so that the relation is there at the first show
    for (QWidget* window : windows) {
        if (!window)
            continue;
        window->winId();
        window->windowHandle()->setTransientParent(owner->windowHandle());
    }
}

void ChainFocus(std::initializer_list<QWidget*> widgets) {
    const QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(const_cast<QWidget*>(previous), w);
        previous = w;
    }
}

void UseOwnColours() {
    const QPalette own = QApplication::style()->standardPalette();
    QApplication::setPalette(own);
    // Tooltips keep a palette of their own, taken from the platform theme at start.
    QToolTip::setPalette(own);
}
