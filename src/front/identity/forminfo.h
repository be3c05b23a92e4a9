#pragma once
#include "session/measurementidentity.h"
#include <QWidget>
#include <memory>

namespace Ui {
class TFInfo;
}
class QSettings;
class TimeSource;

// Window TFInfo, "Сведения о замере": who measured what, where and with which instrument. Created hidden at
// start-up and toggled from the menu; closing hides it. Every field applies as typed, but the point, its
// description and the height: they change together when the user confirms them ("Применить точку", or
// closing the window), so that no value is ever credited to a point typed half-way. Until then the values
// are credited to the point in force, which the window shows. An outside temperature or a date that is no
// number or no date is refused where it is typed and never kept half-read.
class TFInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFInfo(QWidget* parent = nullptr);
    ~TFInfo() override;

    MeasurementIdentity Identity() const { return identity_; }
    // Fills the fields (at start, from what was kept) without announcing each one.
    void SetIdentity(const MeasurementIdentity& identity);
    // The clock the verification warning is measured by (the system's unless set; not owned).
    void SetTimeSource(const TimeSource* clock);

    void SaveSettings(QSettings& settings) const;
    void RestoreSettings(QSettings& settings);

signals:
    void IdentityChange(const MeasurementIdentity& identity);

public slots:
    void ButtonCloseClick();
    // The point, description and height typed become the ones in force.
    void ButtonApplyPointClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fieldChanged();
    void showWarnings();
    MeasurementPoint typedPoint() const;

    std::unique_ptr<Ui::TFInfo> ui_;
    MeasurementIdentity identity_;  // in force
    MeasurementIdentity announced_; // last told to the others
    const TimeSource* clock_ = nullptr;
    bool filling_ = false;
};
