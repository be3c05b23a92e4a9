#pragma once
#include "session/sessionfacts.h"
#include <QWidget>
#include <memory>

namespace Ui {
class TFPointFacts;
}
class MeasurementRun;
class TimeSource;

// Window TFPointFacts, "Облучение и другие приборы": what a laboratory states of each point beyond the
// meter's values (the share of the body irradiated and the kind of source) and measures there with other
// instruments (air speed, surface temperature, irradiance by a radiometer), each value with the instrument
// that measured it, and the list of those instruments.
//
// What is typed waits until "Записать значения": then it becomes the measurement's facts (a correction, kept with
// who made it and when, once the measurement holds values). Switching the point keeps what was typed for
// the one left. A value that is no number in its range is refused where it is typed and never written.
class TFPointFacts : public QWidget {
    Q_OBJECT
public:
    explicit TFPointFacts(QWidget* parent = nullptr);
    ~TFPointFacts() override;

    // The measurement whose points' facts the window shows and edits (not owned).
    void SetRun(MeasurementRun* run);
    // The clock that dates a correction (the system's unless set; not owned).
    void SetTimeSource(const TimeSource* clock) { clock_ = clock; }
    // What is typed and not yet written.
    bool Pending() const;

public slots:
    void ButtonSaveClick();
    void ButtonAddInstrumentClick();
    void ButtonRemoveInstrumentClick();
    void ButtonCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillFromRun();
    void showPoints();
    void showPoint();
    void showInstruments();
    void pointFieldChanged();
    void valueTyped(std::size_t value); // of the value fields, in the order air speed, surface, irradiance
    void showPointInForce();
    void showState();
    // The refusals of the values typed: empty when each is a number in its range or nothing.
    QStringList refusals() const;
    PointFacts& edited(const MeasurementPoint& point);

    std::unique_ptr<Ui::TFPointFacts> ui_;
    MeasurementRun* run_ = nullptr;
    const TimeSource* clock_ = nullptr;
    std::vector<OtherInstrument> instruments_; // as typed
    std::vector<PointFacts> points_;           // as typed
    std::vector<MeasurementPoint> shownPoints_; // the combo's points, in its order
    bool filling_ = false;
};
