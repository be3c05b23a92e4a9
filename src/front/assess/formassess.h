#pragma once
#include "judgement/pointassessment.h"
#include "judgement/thcjudgement.h"
#include "norms/norms.h"
#include "documents/protocolbook.h"
#include "ui_formassess.h"
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class MeasurementRun;
class QSettings;
class RowStore;
class TFProtocol;
class TimeSource;

// Window TFAssess: the THC index of the live readings or of the downloaded records judged against the
// permissible values of a category of work, and point by point the air temperature and the humidity
// against the optimal and permissible values of the category and the period of the year, the class of
// working conditions and the time of stay, by the norms in force (a laboratory's file, else the shipped
// ones); with the protocol written as a PDF and an editable copy. Created hidden at start-up and shown or
// hidden for the rest of the run; closing it only hides it. While shown it follows the data: each reading
// or downloaded record brings a fresh assessment a moment later.
class TFAssess : public QWidget {
    Q_OBJECT
public:
    // The run is not owned; a missing one counts as empty. The report names its identity and meter.
    explicit TFAssess(const MeasurementRun* run = nullptr, QWidget* parent = nullptr);
    ~TFAssess() override;

    // Judges another run from now on (an earlier session's); a missing one counts as empty.
    void SetRun(const MeasurementRun* run);
    // The category and the data source, kept between runs by the category's name, and the protocol book's
    // details.
    void SaveSettings(QSettings& settings) const;
    void RestoreSettings(QSettings& settings);

    // The clock that dates the report (the system's when none is given; not owned).
    void SetTimeSource(const TimeSource* clock);
    // Where the report goes (the protocol folder when empty) and what opens it (the desktop when empty).
    using Opener = std::function<bool(const QString& path)>;
    void SetReportFolder(const QString& folder);
    void SetOpener(Opener opener);
    // The laboratory's norms file looked for (LaboratoryNormsPath() unless set).
    void SetNormsPath(const QString& path);
    // The protocol book the report takes its details and number from (not owned; the program's unless set,
    // else one of the window's own).
    void SetProtocolBook(ProtocolBook* book);
    ProtocolBook& Book() const;
    // The norms in force as last read.
    const Norms& NormsInForce() const { return norms_; }
    // Each point's assessment as shown now.
    const std::vector<PointAssessment>& Points() const { return assessed_; }

    // The assessment as shown now.
    const ThcFigures& Figures() const { return figures_; }
    // The report last written, empty before the first.
    QString LastReport() const { return lastReport_; }

public slots:
    void FormShow();
    void ButtonReportClick();
    void ButtonProtocolClick();
    void ButtonCloseClick();
    // Judges the chosen data again and shows it.
    void AssessRefresh();

signals:
    // The category or the data source changed.
    void SettingsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void dataAppended(ThcData from);
    ThcData data() const;
    // The chosen data of the run, or none.
    const RowStore* store() const;
    std::optional<TimeOfDayRange> timeRange() const;
    QString timeRangeText() const;
    void showFigures(bool anyData);
    void showPoints();
    // Reads the laboratory's norms file again when it changed; a refusal is told once.
    void readNorms();
    AssessmentTerms terms() const;

    // What the tally was started with; a change of any of them starts it again.
    struct Choice {
        ThcData data;
        int category;
        std::optional<TimeOfDayRange> range;
        NormTables norms; // another THC range changes the counts above and below
        bool operator==(const Choice&) const = default;
    };
    Choice choice() const;

    Ui::TFAssess ui;
    const MeasurementRun* run_;
    const TimeSource* clock_ = nullptr;
    QString folder_;
    Opener opener_;
    QString lastReport_;
    QString normsPath_;
    Norms norms_;
    QString normsStamp_; // the file as last read (its time and size), to read it again only when changed
    mutable ProtocolBook ownBook_;
    ProtocolBook* book_ = nullptr;
    std::unique_ptr<TFProtocol> protocol_;
    ThcFigures figures_;
    std::vector<PointAssessment> assessed_;
    std::vector<QStringList> shownPoints_; // the tree's lines as shown
    // The values taken so far: a new reading or record adds to it rather than judging the store again.
    std::optional<Choice> tallied_;
    std::optional<ThcTally> tally_;
    std::size_t taken_ = 0; // rows of the chosen store in the tally
    QTimer refresh_;        // gathers a burst of new data into one assessment
    QMetaObject::Connection liveAppended_, loggerAppended_, assigned_, identityChanged_;
};
