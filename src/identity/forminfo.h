#pragma once
#include "data/measurementidentity.h"
#include <QWidget>
#include <memory>

namespace Ui {
class TFInfo;
}
class QSettings;
class TimeSource;

// Window TFInfo, "Сведения о замере": who measured what, where and with which instrument. Created hidden at
// start-up and toggled from the menu; closing hides it. Every field applies as typed: the window announces
// the identity at once, and the point and height in force for the values taken from then on.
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

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldChanged();
    void showWarnings();

    std::unique_ptr<Ui::TFInfo> ui_;
    MeasurementIdentity identity_;
    const TimeSource* clock_ = nullptr;
    bool filling_ = false;
};
