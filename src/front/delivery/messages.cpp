#include "delivery/messages.h"
#include <QAbstractButton>
#include <QApplication>
#include <QWindow>

namespace {
Messages::Handler& current() {
    static Messages::Handler handler;
    return handler;
}
} // namespace

void Messages::setHandler(Handler handler) {
    current() = std::move(handler);
}

QMessageBox::StandardButton Messages::show(QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons buttons) {
    return show(icon, caption, text, buttons, {});
}

QMessageBox::StandardButton Messages::show(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           const std::vector<std::pair<QMessageBox::StandardButton, QString>>& texts) {
    if (current())
        return current()(icon, caption, text, buttons);
    // Over the window the user works in, which owns it: centred on it, and no taskbar button of its own.
    QWidget* over = QApplication::activeWindow();
    if (!over)
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowType() == Qt::Window && window->windowHandle() &&
                !window->windowHandle()->transientParent()) {
                over = window;
                break;
            }
    QMessageBox box(icon, caption, text, buttons, over);
    for (const auto& [button, said] : texts)
        if (QAbstractButton* b = box.button(button))
            b->setText(said);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
