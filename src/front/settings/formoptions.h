#pragma once
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class TFOptions;
}
class QLineEdit;
class QSettings;

// One critical level as the settings window holds it at the moment it is asked.
struct CriticalLevel {
    QString name; // the quantity as the window labels it: "tв.", "RH", "tш."
    bool enabled = false;
    std::optional<double> lower, upper; // empty: the edit holds no number
    // Ticked, but a level is no number: the alarm could not sound for it.
    bool broken() const { return enabled && (!lower || !upper); }
};

// Window TFOptions; created hidden at start-up and shown or hidden for the rest of the run. The settings
// live in its controls and nowhere else: the other windows ask for them through the values below, which
// read the controls at the moment of the call.
class TFOptions : public QWidget {
    Q_OBJECT
public:
    explicit TFOptions(QWidget* parent = nullptr);
    ~TFOptions() override;

    enum Level { LevelT, LevelRH, LevelV };
    CriticalLevel Critical(Level level) const;
    bool BeepOn() const;
    // Timed mode chosen, and the timed window's start and end as typed ("hh:mm", blanks kept).
    bool TimedMode() const;
    QString TimeN() const;
    QString TimeK() const;
    // The three critical-level switches become usable (the supported meter was identified).
    void EnableCriticalLevels();
    // The text that tells the user which ticked levels are no number; empty when all are.
    QString BrokenLevelsText() const;

    // The settings kept between runs, under the controls' names. Restoring sets each control that has a
    // kept value different from its own, so that its handler acts as on a user's change; a control
    // without one keeps the form's value and runs nothing.
    void SaveSettings(QSettings& settings) const;
    void RestoreSettings(QSettings& settings);

public slots:
    void TrackBarYMaxChange();
    void TrackBarYMinChange();
    void TrackBarXKolChange();
    void TrackBarIntervChange();
    void ButtonCloseClick();

signals:
    // A setting kept between runs has changed, by the user or the program.
    void SettingsChanged();
    // The measurement interval changed (ms); an active timer restarts with it.
    void IntervalChange(int ms);
    // The new ends of the logger chart's vertical axis; the window holding that chart applies them.
    void ChartValueMaximumChange(int maximum);
    void ChartValueMinimumChange(int minimum);

private:
    void MarkLevel(QLineEdit* edit);

    std::unique_ptr<Ui::TFOptions> ui_;
};
