#include "toolkit/statuspanels.h"
#include <QLabel>
#include <algorithm>

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

void StatusPanels::setPanels(const QVector<Panel>& panels) {
    for (QLabel* label : labels_) {
        removeWidget(label);
        delete label;
    }
    labels_.clear();
    for (qsizetype i = 0; i < panels.size(); ++i) {
        auto* label = new QLabel(this);
        label->setAlignment(panels[i].alignment | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const bool last = i + 1 == panels.size();
        if (last)
            label->setMinimumWidth(panels[i].width);
        else
            label->setFixedWidth(panels[i].width);
        addWidget(label, last ? 1 : 0);
        labels_.push_back(label);
    }
}

QLabel* StatusPanels::panel(int index) const {
    return index >= 0 && index < labels_.size() ? labels_[index] : nullptr;
}

QString StatusPanels::panelText(int index) const {
    const QLabel* label = panel(index);
    return label ? label->text() : QString();
}

int StatusPanels::shownWidth(const QLabel* label) const {
    QRect shown = label->contentsRect();
    // A widget of the window laid over the bar (the main window's page tabs) hides the text beneath it.
    QWidget* top = window();
    if (top == this)
        return shown.width();
    for (const QWidget* over : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (over == this || !over->isVisible())
            continue;
        const QRect area(label->mapFrom(top, over->geometry().topLeft()), over->size());
        if (area.intersects(shown) && area.left() > shown.left())
            shown.setRight(std::min(shown.right(), area.left() - 1));
    }
    return shown.width();
}

bool StatusPanels::panelFits(int index) const {
    const QLabel* label = panel(index);
    return label && label->fontMetrics().horizontalAdvance(label->text()) <= shownWidth(label);
}

void StatusPanels::setPanelText(int index, const QString& text, const QString& whole) {
    QLabel* label = panel(index);
    if (!label)
        return;
    label->setText(text);
    // A text wider than its panel is cut at the panel's edge, and a shortened one stands for a whole: the
    // whole of it is the panel's tooltip and description then. A tooltip that the window gave the panel
    // itself stays.
    static const char* const wholeText = "zevadavWholeText";
    const QString told = whole.isEmpty() ? text : whole;
    if (told != text || label->fontMetrics().horizontalAdvance(text) > shownWidth(label)) {
        label->setToolTip(told);
        label->setAccessibleDescription(told);
        label->setProperty(wholeText, true);
    } else if (label->property(wholeText).toBool()) {
        label->setToolTip(QString());
        label->setAccessibleDescription(QString());
        label->setProperty(wholeText, false);
    }
}
