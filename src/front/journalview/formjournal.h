#pragma once
#include "journal/journalreader.h"
#include "journalview/sessionchart.h"
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

namespace Ui {
class TFJournal;
}
class Journal;
class MeasurementRun;
class ProtocolExport;
class QuantityTableModel;
class RowStore;
class SessionChart;
class SessionListModel;
class SessionTasks;
class TFAssess;

// Window "Журнал замеров": the sessions kept in the journal, newest first. A session opened here is read
// into stores of its own and shown read-only (its readings or records as a table and their THC index as a
// chart); the assessment with its report and the protocol are made from those stores, so the run being
// recorded goes on undisturbed. A session can be deleted after a confirmation, except the one in progress
// and one that another program is writing. Opening and deleting run off the window's thread, the progress
// shown meanwhile. A journal that cannot be written is still listed and opened; the window says why
// nothing new is kept. Created hidden at start-up and toggled from the menu; closing only hides it.
class TFJournal : public QWidget {
    Q_OBJECT
public:
    // The journal may be missing (it could not be opened); the export too (tests).
    explicit TFJournal(const Journal* journal, ProtocolExport* exporter = nullptr, QWidget* parent = nullptr);
    ~TFJournal() override;

    // The sessions as listed now, newest first.
    const std::vector<SessionSummary>& Sessions() const;
    // The session shown, empty before one is opened, and the run read from it.
    std::optional<std::int64_t> OpenedSession() const { return opened_; }
    const MeasurementRun& SessionRun() const { return *run_; }
    // The assessment of the opened session (a window of its own beside the run's).
    TFAssess& SessionAssess();
    // Selects a session in the list.
    bool SelectSession(std::int64_t id);
    // A session is being opened or deleted.
    bool Busy() const;

public slots:
    void FormShow();
    // Reads the list of sessions again.
    void Refresh();
    void ButtonOpenClick();
    void ButtonDeleteClick();
    void ButtonAssessClick();
    void ButtonExportClick();
    // Credits the rows selected (or what the chart shows) to a point, kept in the journal beside the
    // original points.
    void ButtonPointClick();
    void ButtonCloseClick();
    void TabDataChange(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int selectedRow() const;
    void selectionChanged();
    void showSession(const SessionSummary& s);
    void showData();
    // The readings or the records of the session, as the tab chooses.
    const RowStore& shown() const;
    void clearSession();
    void enableSessionControls(bool on);
    void sessionLoaded(const SessionSummary& s, std::unique_ptr<MeasurementRun> run, const Sql::Result& r);
    void sessionDeleted(std::int64_t id, const Sql::Result& r);
    QString path() const;

    std::unique_ptr<Ui::TFJournal> ui_;
    const Journal* journal_;
    ProtocolExport* exporter_;
    SessionListModel* sessions_ = nullptr;
    SessionChart* chart_ = nullptr;
    std::unique_ptr<JournalReader> reader_;
    std::optional<std::int64_t> opened_;
    std::unique_ptr<MeasurementRun> run_;
    std::unique_ptr<QuantityTableModel> table_;
    std::unique_ptr<TFAssess> assess_;
    // The THC chart's vertical scale for the readings and for the records of the session shown.
    // The chart's values of the readings and of the records, made where the session was read.
    using Charts = std::array<SessionChart::Prepared, 2>;
    Charts charts_{};
    std::unique_ptr<SessionTasks> tasks_;
};
