#include "windowlook.h"
#include <QScreen>
#include <QWidget>

void FixAndCentre(QWidget* window) {
    window->setFixedSize(window->size());
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
