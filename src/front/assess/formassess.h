#pragma once
#include "documents/protocolbook.h"
#include "judgement/assessment.h"
#include "session/measurementrun.h"
#include "norms/norms.h"
#include "ui_formassess.h"
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QSettings;
class TFProtocol;
class TimeSource;

// Window TFAssess: what the judgement says of a session (its live readings or its downloaded records, as
// its facts choose): the THC index over time and point by point, every parameter's verdict at each point,
// the class of working conditions and the time of stay, by the norms in force (a laboratory's file, else
// the shipped ones); with the protocol written as a PDF and an editable copy. The category and the period
// are the session's facts ("Сведения о замере"); the data and the part of the day are chosen here, and are
// facts of the session too (a change of a session that holds values is kept as a correction). Created
// hidden at start-up and shown or hidden for the rest of the run; closing it only hides it. While shown it
// follows the data: each reading or downloaded record brings a fresh assessment a moment later.
class TFAssess : public QWidget {
    Q_OBJECT
public:
    // The run is not owned; a missing one counts as empty. The report names its facts and meter.
    explicit TFAssess(MeasurementRun* run = nullptr, QWidget* parent = nullptr);
    ~TFAssess() override;

    // Judges another session from now on (an earlier one's); a missing one counts as empty.
    void SetRun(MeasurementRun* run);
    // The protocol book's details, kept between runs.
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

    // The assessment as shown now, and each point's.
    const Assessment& Shown() const { return shown_; }
    const ThcFigures& Figures() const { return shown_.figures; }
    const std::vector<PointAssessment>& Points() const { return shown_.points; }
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
    // The protocol book's details changed.
    void SettingsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void dataAppended(DataKind from);
    // The data and the part of the day chosen here become the session's.
    void choiceChanged();
    // The controls show the session's facts.
    void showFacts();
    void showNorms();
    void showFigures(bool anyData);
    void showPoints();
    // Reads the laboratory's norms file again when it changed; a refusal is told once.
    void readNorms();

    void AnnounceProtocol(const QString& number, const QString& pdf, bool opened, bool outsideHome,
                          const QString& folder);

    Ui::TFAssess ui;
    MeasurementRun none_; // judged when there is no session
    MeasurementRun* run_;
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
    Assessor assessor_;
    Assessment shown_;
    std::vector<QStringList> shownPoints_; // the tree's lines as shown
    bool showingFacts_ = false;
    QTimer refresh_;     // gathers a burst of new data into one assessment
    QTimer rangeChosen_; // gathers the steps of a time being set into one change of the facts
    QMetaObject::Connection liveAppended_, loggerAppended_, assigned_, factsChanged_, restarted_;
};
