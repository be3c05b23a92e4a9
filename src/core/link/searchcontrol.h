#pragma once
#include <QString>
#include <functional>

// What the main window needs of the port search: start it once its status bar can show the search's
// texts, and end its thread once the meter has been found.
class SearchControl {
public:
    virtual ~SearchControl() = default;
    // Starts the search; showStatus is called on the main thread with each status text, showRefusal with
    // the text of a port that the system refuses to this user, foundAgain when a meter that had fallen
    // silent after the hand-over answered a later search (on whichever port: the link now opens that one).
    virtual void Resume(std::function<void(const QString&)> showStatus,
                        std::function<void(const QString&)> showRefusal = {},
                        std::function<void()> foundAgain = {}) = 0;
    // Called once the meter has been found: the search thread no longer touches the port. Searches for
    // a meter that falls silent later run as exchanges of the link's owner.
    virtual void Suspend() = 0;
};
