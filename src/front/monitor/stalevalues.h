#pragma once
#include <QString>
#include <vector>

class QLabel;
class QWidget;

// What a silent meter's last values look like: each value struck and greyed, its tooltip and its
// description for assistive technology saying since when nothing came, and the same words over each
// chart; all of it gone again when a value comes.
class StaleValues {
public:
    // The value labels as they look while current (their descriptions kept), and the charts to mark.
    StaleValues(std::vector<QLabel*> values, const std::vector<QWidget*>& charts);
    void Show(const QString& since);
    void Hide();
    bool Shown() const { return shown_; }

private:
    std::vector<QLabel*> values_;
    std::vector<QString> captions_;
    std::vector<QLabel*> marks_; // over each chart
    bool shown_ = false;
};
