#pragma once
#include <QWidget>
#include <memory>

namespace Ui {
class TFStat;
}
class BarMarks;
class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QValueAxis;
class ReadingStore;

// Window TFStat; created hidden at start-up and shown or hidden for the rest of the run. It shows the
// histogram, minimum and maximum of one monitored quantity over every live reading in the store; the
// histogram is a snapshot, taken again at each showing, "Обновить" and change of quantity.
class TFStat : public QWidget {
    Q_OBJECT
public:
    // store: the live readings (not owned); without one the window counts no readings.
    explicit TFStat(const ReadingStore* store = nullptr, QWidget* parent = nullptr);
    ~TFStat() override;

public slots:
    void FormShow();
    void ButtonStatReloadClick();
    void ComboBoxStatChange();
    void ButtonCloseClick();
    void RadioButtonXYClick();
    void RadioButtonDClick();
    void RadioButtonSClick();
    // Recounts the chosen quantity from the store; with no quantity chosen the chart is left empty.
    void StatisticsRefresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setUpChart();
    void enableEdits(bool xy, bool d, bool s);

    std::unique_ptr<Ui::TFStat> ui_;
    const ReadingStore* store_;
    // The histogram, built here rather than in the form: the bars, their labels, the count axis and each
    // bar's share of all bars.
    QBarSeries* BarSeriesStat = nullptr;
    QBarSet* BarSetStat = nullptr;
    QBarCategoryAxis* AxisClasses = nullptr;
    QValueAxis* AxisCounts = nullptr;
    BarMarks* MarksStat = nullptr;
};
