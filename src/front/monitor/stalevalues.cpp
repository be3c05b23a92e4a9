#include "monitor/stalevalues.h"
#include <QLabel>
#include <utility>

namespace {
const char* const OwnColour = "zevadavOwnColour"; // a value label's colour while its value is current

void Strike(QLabel* label, bool on) {
    QFont font = label->font();
    font.setStrikeOut(on);
    label->setFont(font);
}
} // namespace

StaleValues::StaleValues(std::vector<QLabel*> values, const std::vector<QWidget*>& charts)
    : values_(std::move(values)) {
    for (const QLabel* label : values_)
        captions_.push_back(label->accessibleDescription());
    for (QWidget* chart : charts) {
        auto* mark = new QLabel(chart);
        mark->setObjectName(QStringLiteral("LabelSilent"));
        mark->setStyleSheet(QStringLiteral("QLabel { background: rgba(255, 255, 255, 215); color: #505050;"
                                           " border: 1px solid #909090; padding: 2px 4px; }"));
        mark->hide();
        marks_.push_back(mark);
    }
}

void StaleValues::Show(const QString& since) {
    shown_ = true;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        QLabel* label = values_[i];
        if (!label->property(OwnColour).isValid())
            label->setProperty(OwnColour, label->palette().color(QPalette::WindowText));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0x90, 0x90, 0x90));
        label->setPalette(palette);
        Strike(label, true);
        label->setToolTip(since);
        label->setAccessibleDescription(captions_[i] + QStringLiteral("; ") + since);
    }
    for (QLabel* mark : marks_) {
        const QWidget* chart = mark->parentWidget();
        mark->setText(since);
        mark->adjustSize();
        mark->move((chart->width() - mark->width()) / 2, (chart->height() - mark->height()) / 2);
        mark->show();
        mark->raise();
    }
}

void StaleValues::Hide() {
    if (!std::exchange(shown_, false))
        return;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        QLabel* label = values_[i];
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, label->property(OwnColour).value<QColor>());
        label->setPalette(palette);
        Strike(label, false);
        label->setToolTip({});
        label->setAccessibleDescription(captions_[i]);
    }
    for (QLabel* mark : marks_)
        mark->hide();
}
