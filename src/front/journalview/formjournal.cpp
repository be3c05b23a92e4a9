#include "formjournal.h"
#include "assess/formassess.h"
#include "delivery/messages.h"
#include "export/protocolexport.h"
#include "identity/forminfo.h"
#include "identity/formpointspan.h"
#include "session/measurementrun.h"
#include "session/quantitytable.h"
#include "session/sessionrecorder.h"
#include "session/sessiontasks.h"
#include "sessionchart.h"
#include "sessionlistmodel.h"
#include "toolkit/windowlook.h"
#include "ui_formjournal.h"
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QShowEvent>

namespace {
const QString Caption = QStringLiteral("Журнал замеров");
} // namespace

TFJournal::TFJournal(JournalAccess access, ProtocolExport* exporter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TFJournal>()), access_(std::move(access)), exporter_(exporter),
      empty_(std::make_unique<MeasurementRun>()), shown_(empty_.get()) {
    setObjectName(QStringLiteral("FJournal"));
    ui_->setupUi(this);
    setFont(WindowFont());
    FixAndCentre(this);
    if (access_.store) {
        reader_ = access_.store();
        tasks_ = std::make_unique<SessionTasks>(access_.store);
    }

    sessions_ = new SessionListModel(this);
    ui_->TableSessions->setModel(sessions_);
    const int widths[] = {30, 116, 116, 66, 56, 84, 136, 100};
    for (int c = 0; c < SessionListModel::Count; ++c)
        ui_->TableSessions->setColumnWidth(c, widths[c]);
    ui_->TableSessions->horizontalHeader()->setStretchLastSection(true);
    ShowServerColumn(false);
    for (QTableView* view : {ui_->TableSessions, ui_->TableData}) {
        view->horizontalHeader()->setFixedHeight(18);
        view->horizontalHeader()->setHighlightSections(false);
    }
    ui_->TableData->horizontalHeader()->setDefaultSectionSize(61); // as the main window's tables
    ui_->TabData->addTab(QStringLiteral("Показания"));
    ui_->TabData->addTab(QStringLiteral("Записи логгера"));
    ui_->TabData->setDrawBase(false);

    chart_ = new SessionChart(ui_->ChartThc);
    ui_->ButtonPoint->setAccessibleDescription(
        QStringLiteral("Относит выделенные строки или то, что видно на графике, к точке измерения"));
    ui_->ButtonFacts->setAccessibleDescription(
        QStringLiteral("Сведения о замере этого сеанса; исправление записывается в журнал"));
    ui_->ChartThc->setAccessibleName(QStringLiteral("График ТНС-индекса сеанса"));

    connect(ui_->TableSessions->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFJournal::selectionChanged);
    connect(ui_->TableSessions, &QTableView::doubleClicked, this, &TFJournal::ButtonOpenClick);
    connect(ui_->ButtonOpen, &QPushButton::clicked, this, &TFJournal::ButtonOpenClick);
    connect(ui_->ButtonDelete, &QPushButton::clicked, this, &TFJournal::ButtonDeleteClick);
    connect(ui_->ButtonAssess, &QPushButton::clicked, this, &TFJournal::ButtonAssessClick);
    connect(ui_->ButtonFacts, &QPushButton::clicked, this, &TFJournal::ButtonFactsClick);
    connect(ui_->ButtonExport, &QPushButton::clicked, this, &TFJournal::ButtonExportClick);
    connect(ui_->ButtonPoint, &QPushButton::clicked, this, &TFJournal::ButtonPointClick);
    connect(ui_->ButtonClose, &QPushButton::clicked, this, &TFJournal::ButtonCloseClick);
    connect(ui_->TabData, &QTabBar::currentChanged, this, &TFJournal::TabDataChange);
    if (SessionRecorder* recorder = access_.recorder) {
        // The run's session appears in the list once the journal is open; a fault is told at once.
        const auto refresh = [this] {
            if (isVisible())
                Refresh();
        };
        connect(recorder, &SessionRecorder::Opened, this, refresh);
        connect(recorder, &SessionRecorder::SessionBegan, this, refresh);
        connect(recorder, &SessionRecorder::Failed, this, refresh);
        connect(recorder, &SessionRecorder::Held, this, refresh);
        connect(recorder, &SessionRecorder::Resumed, this, refresh);
    }
    if (access_.current)
        // A new measurement of this run: the session shown as this run's is over; it is read back anew when
        // opened again.
        connect(access_.current, &MeasurementRun::Restarted, this, [this] {
            if (shown_ == access_.current)
                clearSession();
        });
    ChainFocus({ui_->TableSessions, ui_->ButtonOpen, ui_->ButtonDelete, ui_->ButtonServer, ui_->ButtonRegister,
                ui_->TabData, ui_->TableData,
                ui_->ChartThc, ui_->ButtonAssess, ui_->ButtonFacts, ui_->ButtonExport, ui_->ButtonPoint,
                ui_->ButtonClose});
    clearSession();
    selectionChanged();
}

TFJournal::~TFJournal() {
    tasks_.reset(); // a task still running is cut short, and answers nobody
    // The assessment, the facts and the table point into the session's stores: they go first.
    assess_.reset();
    facts_.reset();
    ui_->TableData->setModel(nullptr);
    table_.reset();
}

const std::vector<SessionSummary>& TFJournal::Sessions() const {
    return sessions_->sessions();
}

bool TFJournal::isCurrent(std::int64_t id) const {
    return access_.recorder && access_.current && access_.recorder->Session() == id;
}

void TFJournal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFJournal::closeEvent(QCloseEvent* event) {
    for (QWidget* w : std::initializer_list<QWidget*>{assess_.get(), facts_.get(), laboratory_[0], laboratory_[1]})
        if (w)
            w->close();
    QWidget::closeEvent(event);
}

void TFJournal::FormShow() {
    Refresh();
}

void TFJournal::ButtonCloseClick() {
    close();
}

void TFJournal::ShowServerColumn(bool shown) {
    ui_->TableSessions->setColumnHidden(SessionListModel::Server, !shown);
}

void TFJournal::SetLaboratory(QWidget* server, QWidget* registerWindow) {
    const auto offer = [this](QPushButton* button, QWidget* window) {
        button->setVisible(window != nullptr);
        if (window)
            connect(button, &QPushButton::clicked, window, [window] {
                window->show();
                window->raise();
                window->activateWindow();
            });
    };
    offer(ui_->ButtonServer, server);
    offer(ui_->ButtonRegister, registerWindow);
    laboratory_[0] = server;
    laboratory_[1] = registerWindow;
    if (server || registerWindow) // the state gives them its right end
        ui_->LabelState->setFixedWidth(ui_->ButtonServer->x() - 4 - ui_->LabelState->x());
}

void TFJournal::Refresh() {
    // Sessions are numbered from 1: 0 is none (a plain number: GCC 12 at -O3 takes an optional here for
    // one read before it was set).
    const std::int64_t selected = selectedRow() >= 0 ? sessions_->at(selectedRow())->id : 0;
    StoreResult error;
    std::vector<SessionSummary> list = reader_ ? reader_->Sessions(&error) : std::vector<SessionSummary>{};
    const SessionRecorder* recorder = access_.recorder;
    sessions_->setSessions(std::move(list), recorder ? recorder->Session() : std::nullopt);
    QString state;
    if (!recorder)
        state = QStringLiteral("Журнал не ведётся.");
    else if (!recorder->Failure().isEmpty())
        state = QStringLiteral("Журнал не ведётся: ") + recorder->Failure();
    else if (!error.ok())
        state = QStringLiteral("Журнал не прочитан: ") + error.message;
    else if (!recorder->HeldBy().isEmpty())
        state = QStringLiteral("Новые показания и записи в журнал пока не пишутся: ") + recorder->HeldBy();
    else if (reader_ && reader_->ReadOnly())
        state = QStringLiteral("Журнал открыт только для чтения: файл или его папку нельзя записать.");
    else
        state = QStringLiteral("Файл журнала: ") + QDir::toNativeSeparators(recorder->Path());
    ui_->LabelState->setText(state);
    ui_->LabelState->setToolTip(state);
    // The session chosen before stays chosen; at first the newest is.
    if (selected > 0)
        SelectSession(selected);
    else if (sessions_->rowCount() > 0)
        ui_->TableSessions->selectRow(0);
    selectionChanged();
}

bool TFJournal::SelectSession(std::int64_t id) {
    for (int row = 0; row < sessions_->rowCount(); ++row)
        if (sessions_->at(row)->id == id) {
            ui_->TableSessions->selectRow(row);
            return true;
        }
    return false;
}

int TFJournal::selectedRow() const {
    const QModelIndexList rows = ui_->TableSessions->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool TFJournal::Busy() const {
    return tasks_ && tasks_->Busy();
}

void TFJournal::selectionChanged() {
    const int row = selectedRow();
    ui_->ButtonOpen->setEnabled(row >= 0 && !Busy());
    // A session that a program is writing (this one's or another's) cannot go; nor anything from a
    // journal that cannot be written.
    ui_->ButtonDelete->setEnabled(row >= 0 && !sessions_->isLive(row) && !Busy() && reader_ &&
                                  !reader_->ReadOnly());
}

void TFJournal::ButtonOpenClick() {
    const SessionSummary* chosen = sessions_->at(selectedRow());
    if (!chosen || !tasks_ || Busy())
        return;
    const SessionSummary s = *chosen;
    // This run's session is its measurement as the main window has it: nothing to read.
    if (isCurrent(s.id)) {
        charts_ = {SessionChart::Prepare(access_.current->live()), SessionChart::Prepare(access_.current->logger())};
        showRun(access_.current, nullptr);
        opened_ = s.id;
        showSession(s);
        return;
    }
    const auto rows = static_cast<double>(std::max<std::int64_t>(1, s.readings + s.records));
    const auto progress = [this, s, rows](std::size_t read) {
        ui_->LabelSession->setText(
            QStringLiteral("Сеанс № %1 читается из журнала: %2 %")
                .arg(s.id)
                .arg(std::min(99, static_cast<int>(100 * static_cast<double>(read) / rows))));
    };
    const QString shownText = ui_->LabelSession->text();
    progress(0);
    // The charts' values in time order are made where the session is read: a long session sorts a while.
    auto charts = std::make_shared<Charts>();
    tasks_->Load(
        s.id, progress,
        [charts](const MeasurementRun& run) {
            *charts = {SessionChart::Prepare(run.live()), SessionChart::Prepare(run.logger())};
        },
        [this, s, shownText, charts](std::unique_ptr<MeasurementRun> run, const StoreResult& r) {
            if (r.ok())
                charts_ = std::move(*charts);
            else
                ui_->LabelSession->setText(shownText); // the session shown before stays
            sessionLoaded(s, std::move(run), r);
        });
    selectionChanged();
}

void TFJournal::showRun(MeasurementRun* run, std::unique_ptr<MeasurementRun> owned) {
    // What points into the old run lets go of it before it goes.
    ui_->TableData->setModel(nullptr);
    table_.reset();
    if (assess_)
        assess_->SetRun(run);
    if (facts_)
        facts_->SetRun(run, TFInfo::Of::EarlierSession);
    keeper_.reset();
    if (owned && reader_ && owned->sessionId()) {
        keeper_ = std::make_unique<StoreKeeper>(*reader_, *owned->sessionId());
        owned->SetKeeper(keeper_.get());
    }
    std::unique_ptr<MeasurementRun> gone = std::exchange(loaded_, std::move(owned));
    if (gone && tasks_)
        tasks_->Dispose(std::move(gone));
    shown_ = run;
}

void TFJournal::sessionLoaded(const SessionSummary& s, std::unique_ptr<MeasurementRun> run,
                              const StoreResult& r) {
    selectionChanged();
    if (!r.ok()) {
        Messages::show(QMessageBox::Warning, Caption,
                       QStringLiteral("Сеанс № %1 не прочитан из журнала: %2").arg(s.id).arg(r.message));
        return;
    }
    MeasurementRun* shown = run.get();
    showRun(shown, std::move(run));
    opened_ = s.id;
    showSession(s);
}

void TFJournal::showSession(const SessionSummary& s) {
    QString span = SessionListModel::DateTimeText(s.started);
    if (const auto end = SessionListModel::EndShown(s))
        span += QStringLiteral(" – ") + SessionListModel::DateTimeText(*end);
    else if (const auto last = s.lastKept())
        span += QStringLiteral(" – ") + SessionListModel::DateTimeText(*last) + QStringLiteral(" (") +
                SessionListModel::TextCutShort + QLatin1Char(')');
    else if (s.clean == false)
        span += QStringLiteral(" – ") + SessionListModel::TextCutShort;
    if (const auto length = s.length())
        span += QStringLiteral(", ") + SessionListModel::LengthText(*length);
    const QString meter = SessionListModel::MeterText(s);
    ui_->LabelSession->setText(QStringLiteral("Сеанс № %1: %2").arg(s.id).arg(span) +
                               (meter.isEmpty() ? QString() : QStringLiteral(", ") + meter) +
                               (shown_ == access_.current ? QStringLiteral(" (идёт)") : QString()));
    ui_->TabData->setTabText(0, QStringLiteral("Показания: %1").arg(shown_->live().size()));
    ui_->TabData->setTabText(1, QStringLiteral("Записи логгера: %1").arg(shown_->logger().size()));
    // A session of downloads alone opens on its records.
    ui_->TabData->setCurrentIndex(shown_->live().empty() && !shown_->logger().empty() ? 1 : 0);
    if (assess_)
        assess_->setWindowTitle(QStringLiteral("Оценка ТНС-индекса: сеанс № %1").arg(s.id));
    if (facts_)
        facts_->setWindowTitle(QStringLiteral("Сведения о замере: сеанс № %1").arg(s.id));
    enableSessionControls(true);
    showData();
}

void TFJournal::clearSession() {
    for (QWidget* w : std::initializer_list<QWidget*>{assess_.get(), facts_.get(), laboratory_[0], laboratory_[1]})
        if (w)
            w->close();
    showRun(empty_.get(), nullptr);
    charts_ = {};
    opened_.reset();
    ui_->LabelSession->setText(QStringLiteral("Сеанс не открыт: выберите его в списке и нажмите «Открыть»"));
    enableSessionControls(false);
    showData();
}

void TFJournal::enableSessionControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->ButtonAssess, ui_->ButtonFacts, ui_->ButtonExport,
                                                      ui_->ButtonPoint, ui_->TabData})
        w->setEnabled(on);
}

void TFJournal::TabDataChange(int) {
    showData();
}

const RowStore& TFJournal::shownRows() const {
    if (ui_->TabData->currentIndex() == 1)
        return shown_->logger();
    return shown_->live();
}

void TFJournal::showData() {
    const RowStore& rows = shownRows();
    ui_->TableData->setModel(nullptr);
    table_ = std::make_unique<QuantityTableModel>(rows);
    // A decimal comma, as Russian writes it, whatever the computer's locale.
    table_->setLocale(RussianUsage());
    for (int column = 0; column < QuantityTableHeaders.size(); ++column)
        table_->setHeader(column, QuantityTableHeaders[column]);
    table_->showPoints(&shown_->points());
    ui_->TableData->setModel(table_.get());
    ui_->TableData->setColumnWidth(QuantityTableHeaders.size(), 160);
    chart_->Show(charts_[&rows == &shown_->logger() ? 1 : 0]);
}

void TFJournal::ButtonPointClick() {
    if (!opened_ || Busy())
        return;
    // The span: the rows selected in the table, else what the chart shows.
    const auto which =
        ui_->TabData->currentIndex() == 1 ? PointAssignment::Rows::Records : PointAssignment::Rows::Readings;
    std::optional<std::pair<Moment, Moment>> span;
    for (const QModelIndex& row : ui_->TableData->selectionModel()->selectedRows()) {
        if (static_cast<std::size_t>(row.row()) >= shownRows().size())
            continue; // the empty last row
        const Moment at = shownRows().row(static_cast<std::size_t>(row.row())).at;
        span = span ? std::pair{std::min(span->first, at), std::max(span->second, at)} : std::pair{at, at};
    }
    if (!span)
        span = chart_->VisibleSpan();
    if (!span)
        return;
    const auto assignment = AskSpanPoint(*shown_, which, span->first, span->second,
                                         Moment::FromDateTime(QDateTime::currentDateTime()), this);
    if (!assignment)
        return;
    // An earlier session's span is kept in the journal first (what is not kept is not shown either); this
    // run's is kept by the journal as it follows the run.
    QString why;
    if (!shown_->Assign(*assignment, &why)) {
        Messages::show(QMessageBox::Critical, QStringLiteral("Ошибка"),
                       QStringLiteral("Точка не записана в журнал: %1").arg(why));
        return;
    }
    table_->pointsChanged();
}

TFAssess& TFJournal::SessionAssess() {
    if (!assess_) {
        assess_ = std::make_unique<TFAssess>(shown_);
        assess_->setObjectName(QStringLiteral("FJournalAssess"));
        if (opened_)
            assess_->setWindowTitle(QStringLiteral("Оценка ТНС-индекса: сеанс № %1").arg(*opened_));
    }
    return *assess_;
}

TFInfo& TFJournal::SessionInfo() {
    if (!facts_) {
        facts_ = std::make_unique<TFInfo>();
        facts_->setObjectName(QStringLiteral("FJournalInfo"));
        facts_->SetRun(shown_, TFInfo::Of::EarlierSession);
        if (opened_)
            facts_->setWindowTitle(QStringLiteral("Сведения о замере: сеанс № %1").arg(*opened_));
    }
    return *facts_;
}

void TFJournal::ButtonAssessClick() {
    if (!opened_)
        return;
    TFAssess& assess = SessionAssess();
    assess.show();
    assess.raise();
}

void TFJournal::ButtonFactsClick() {
    if (!opened_)
        return;
    TFInfo& facts = SessionInfo();
    facts.show();
    facts.raise();
}

void TFJournal::ButtonExportClick() {
    // Page 0 exports readings, any other the records, as on the main window.
    if (opened_ && exporter_)
        exporter_->Run(ui_->TabData->currentIndex() == 1 ? 1 : 0, *shown_);
}

void TFJournal::ButtonDeleteClick() {
    const int row = selectedRow();
    const SessionSummary* s = sessions_->at(row);
    if (!s || sessions_->isLive(row) || !tasks_ || Busy())
        return;
    const std::int64_t id = s->id;
    const QString question =
        QStringLiteral("Удалить из журнала сеанс № %1 от %2 (показаний: %3, записей логгера: %4)?\n"
                       "Удалённый сеанс вернуть нельзя.")
            .arg(id)
            .arg(SessionListModel::DateTimeText(s->started))
            .arg(s->readings)
            .arg(s->records);
    if (Messages::show(QMessageBox::Question, Caption, question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    ui_->LabelState->setText(QStringLiteral("Сеанс № %1 удаляется из журнала…").arg(id));
    tasks_->Delete(
        id, [this, id](const StoreResult& r) { sessionDeleted(id, r); },
        [this] {
            if (isVisible())
                Refresh(); // the file has given its space back
            selectionChanged();
        });
    selectionChanged();
}

void TFJournal::sessionDeleted(std::int64_t id, const StoreResult& r) {
    if (!r.ok())
        Messages::show(QMessageBox::Critical, QStringLiteral("Ошибка"),
                       QStringLiteral("Сеанс № %1 не удалён: %2").arg(id).arg(r.message));
    else if (opened_ == id)
        clearSession();
    Refresh();
    if (r.ok())
        ui_->LabelState->setText(
            QStringLiteral("Сеанс № %1 удалён; место в файле журнала освобождается…").arg(id));
}
