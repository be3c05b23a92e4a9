#pragma once
#include "session/points.h"
#include "session/sessionfacts.h"
#include "session/workplaceregister.h"
#include <QWidget>
#include <memory>

namespace Ui {
class TFInfo;
}
class MeasurementRun;
class QSettings;
class TimeSource;
class TFPointFacts;

// Window TFInfo, "Сведения о замере": the facts of the measurement in progress (who measured what, where,
// with which instrument, the category of work, the period of the year, the outside temperature) and the
// point its values are credited to. Created hidden at start-up and toggled from the menu; closing hides it.
//
// While the measurement holds no values, every field applies as typed. Once it does, its facts change only
// by the user's explicit choice: "Исправить этот замер" (a correction of its facts, kept with who made it
// and when) or "Новый замер" (the values from now on are a new measurement with the facts as typed; the
// one so far keeps its own). The point, its description and the height change together when the user
// confirms them ("Применить точку", or closing the window); a number already naming another place of the
// measurement is refused. A value that is no number or no date is refused where it is typed and never kept.
class TFInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFInfo(QWidget* parent = nullptr);
    ~TFInfo() override;

    // The measurement whose facts the window shows and edits (not owned). The program's own takes what was
    // typed before it was given; an earlier session (read back from the journal) shows its own facts, which
    // only a correction changes, and has no point in force nor a new measurement.
    enum class Of { Program, EarlierSession };
    void SetRun(MeasurementRun* run, Of of = Of::Program);
    // The facts as typed (what applies, or would on a correction or a new measurement).
    SessionFacts Typed() const { return typed_; }
    // Fills the fields (at start, from what was kept) without applying them.
    void SetFacts(const SessionFacts& facts, const MeasurementPoint& point);
    // The clock that dates the outside temperature and the verification warning (the system's unless set;
    // not owned).
    void SetTimeSource(const TimeSource* clock);
    // The laboratory's register of workplaces that "Из реестра..." lists (not owned); none: the button is
    // disabled.
    void SetWorkplaces(WorkplaceRegister* workplaces);
    // A workplace of the register typed into the fields, as if the user typed it: its customer, address,
    // workplace, number, profession, category and working position, and its first point (its points offered
    // in "Точка из реестра"; a point applies when confirmed, as one typed).
    void UseWorkplace(const RegisteredWorkplace& workplace);

    void SaveSettings(QSettings& settings) const;
    void RestoreSettings(QSettings& settings);

signals:
    // The facts as typed or the point in force changed: worth keeping for the next run.
    void FactsTyped();

public slots:
    void ButtonCloseClick();
    // The point, description and height typed become the ones in force.
    void ButtonApplyPointClick();
    // The facts as typed become the measurement's, as a correction of it.
    void ButtonCorrectClick();
    // The values from now on are a new measurement with the facts as typed.
    void ButtonNewMeasurementClick();
    // The window of the points' irradiation and other instruments' values, of the same measurement.
    void ButtonPointFactsClick();
    // The register's workplaces in a list of their own, the one chosen typed in (UseWorkplace).
    void ButtonFromRegisterClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fieldChanged();
    void showState();
    void fill(const SessionFacts& facts);
    MeasurementPoint typedPoint() const;
    QDate today() const;
    bool pending() const;

    std::unique_ptr<Ui::TFInfo> ui_;
    TFPointFacts* pointFacts_; // a window of its own, owned
    MeasurementRun* run_ = nullptr;
    SessionFacts typed_;
    SessionFacts seen_; // the run's facts as the window last saw them: what it typed against
    MeasurementPoint point_{{}, {}, MeasurementPoint::Heights[0]}; // the point in force when there is no run
    const TimeSource* clock_ = nullptr;
    bool filling_ = false;
    bool periodChosen_ = false; // the user chose the period in this measurement: nothing proposes another
    Of of_ = Of::Program;
    QString pointRefused_; // why the point typed was not taken
    WorkplaceRegister* workplaces_ = nullptr;
    std::vector<MeasurementPoint> registerPoints_; // the points of the workplace taken from the register
};
