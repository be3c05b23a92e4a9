#pragma once
#include "delivery/messages.h"
#include <functional>
#include <vector>

// Every message box the program shows while this lives, answered (with OK unless told) and kept in order.
class RecordingMessages {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
    };

    RecordingMessages() {
        Messages::setHandler([this](QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons) {
            if (shown)
                shown();
            boxes.push_back({icon, caption, text});
            return answer;
        });
    }
    ~RecordingMessages() { Messages::setHandler({}); }
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;

    std::vector<Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // Runs as a box comes up, before it is kept.
    std::function<void()> shown;
};
