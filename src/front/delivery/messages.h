#pragma once
#include <QMessageBox>
#include <functional>
#include <utility>
#include <vector>

// Every message box of the program goes through here, so that a test can answer it instead of a person.
namespace Messages {
using Handler = std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString& caption,
                                                          const QString& text, QMessageBox::StandardButtons)>;
// An empty handler (the default) shows real message boxes.
void setHandler(Handler handler);
QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok);
// The same with buttons that say what they do ("Открыть папку"); a test's handler sees the standard ones.
QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 const std::vector<std::pair<QMessageBox::StandardButton, QString>>& texts);
} // namespace Messages
