#pragma once
#include <QStatusBar>
#include <QVector>

class QLabel;

// A status bar made of fixed-width text panels, addressed by index from the left, like the meter
// program's four panels (port, model, configuration, messages). The last panel takes the rest.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    struct Panel {
        int width;
        Qt::Alignment alignment;
    };
    explicit StatusPanels(QWidget* parent = nullptr);
    void setPanels(const QVector<Panel>& panels);

    int panelCount() const { return static_cast<int>(labels_.size()); }
    QString panelText(int index) const;
    QLabel* panel(int index) const;
    // The panel's text is seen whole, within what of the panel the window leaves uncovered.
    bool panelFits(int index) const;

public slots:
    // whole: the whole of a message that the panel shows shortened; the panel's tooltip and its
    // description for assistive technology keep it.
    void setPanelText(int index, const QString& text, const QString& whole = {});

private:
    int shownWidth(const QLabel* label) const;

    QVector<QLabel*> labels_;
};
