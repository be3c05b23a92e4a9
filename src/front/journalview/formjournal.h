#pragma once
#include "session/sessionstore.h"
#include "sessionchart.h"
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

namespace Ui {
class TFJournal;
}
class MeasurementRun;
class ProtocolExport;
class QuantityTableModel;
class RowStore;
class SessionChart;
class SessionListModel;
class SessionRecorder;
class SessionTasks;
class TFAssess;
class TFInfo;

// What the journal's window works with: the store its sessions are kept in, what records this run's
// measurement into it, and that measurement.
struct JournalAccess {
    SessionStoreFactory store;            // empty: there is no journal
    SessionRecorder* recorder = nullptr;  // not owned; may be missing
    MeasurementRun* current = nullptr;    // this run's measurement (not owned); may be missing
};

// Window "Журнал замеров": the sessions kept in the journal, newest first. A session opened here is shown
// read-only (its readings or records as a table and their THC index as a chart) with its assessment, its
// facts ("Сведения..."), its protocol ("Передать данные в  Excel"), and spans of it can be credited to a
// point. The session this run records is the run's own measurement, the one the main window shows: a
// correction made here is in force there at once. An earlier session is read into a run of its own, off the
// window's thread; a correction of it is kept in the journal before it is shown. A session can be deleted
// after a confirmation, except one that a program is writing. A journal that cannot be written is still
// listed and opened; the window says why nothing new is kept. Created hidden at start-up and toggled from
// the menu; closing only hides it.
class TFJournal : public QWidget {
    Q_OBJECT
public:
    // The export may be missing (tests).
    explicit TFJournal(JournalAccess access, ProtocolExport* exporter = nullptr, QWidget* parent = nullptr);
    ~TFJournal() override;

    // The sessions as listed now, newest first.
    const std::vector<SessionSummary>& Sessions() const;
    // The session shown, empty before one is opened, and its run.
    std::optional<std::int64_t> OpenedSession() const { return opened_; }
    MeasurementRun& SessionRun() const { return *shown_; }
    // The assessment and the facts of the opened session (windows of their own beside the run's).
    TFAssess& SessionAssess();
    TFInfo& SessionInfo();
    // Selects a session in the list.
    bool SelectSession(std::int64_t id);
    // A session is being opened or deleted.
    bool Busy() const;
    // The column that says which sessions the laboratory's server has: shown only with a server set.
    void ShowServerColumn(bool shown);
    // The laboratory's windows, reached from here where the sessions they share are listed: the server's
    // settings ("Сервер...") and the register of the laboratory's protocols ("Реестр...").
    void SetLaboratory(QWidget* server, QWidget* registerWindow);

public slots:
    void FormShow();
    // Reads the list of sessions again.
    void Refresh();
    void ButtonOpenClick();
    void ButtonDeleteClick();
    void ButtonAssessClick();
    void ButtonFactsClick();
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
    QWidget* laboratory_[2] = {nullptr, nullptr}; // closed with this window
    int selectedRow() const;
    void selectionChanged();
    void showSession(const SessionSummary& s);
    void showData();
    // The readings or the records of the session, as the tab chooses.
    const RowStore& shownRows() const;
    void clearSession();
    void enableSessionControls(bool on);
    // The session shown becomes this run (the one read back, or this run's measurement).
    void showRun(MeasurementRun* run, std::unique_ptr<MeasurementRun> owned);
    void sessionLoaded(const SessionSummary& s, std::unique_ptr<MeasurementRun> run, const StoreResult& r);
    void sessionDeleted(std::int64_t id, const StoreResult& r);
    bool isCurrent(std::int64_t id) const;

    std::unique_ptr<Ui::TFJournal> ui_;
    JournalAccess access_;
    ProtocolExport* exporter_;
    SessionListModel* sessions_ = nullptr;
    SessionChart* chart_ = nullptr;
    std::unique_ptr<SessionStore> reader_;
    std::optional<std::int64_t> opened_;
    std::unique_ptr<MeasurementRun> empty_;  // shown before a session is opened
    std::unique_ptr<MeasurementRun> loaded_; // an earlier session read back
    MeasurementRun* shown_ = nullptr;        // the one shown: loaded_, this run's measurement, or empty_
    std::unique_ptr<StoreKeeper> keeper_;    // keeps the corrections of loaded_
    std::unique_ptr<QuantityTableModel> table_;
    std::unique_ptr<TFAssess> assess_;
    std::unique_ptr<TFInfo> facts_;
    // The chart's values of the readings and of the records, made where the session was read.
    using Charts = std::array<SessionChart::Prepared, 2>;
    Charts charts_{};
    std::unique_ptr<SessionTasks> tasks_;
};
