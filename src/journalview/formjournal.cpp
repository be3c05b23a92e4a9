#include "formjournal.h"
#include "assess/formassess.h"
#include "data/measurementrun.h"
#include "data/quantitytable.h"
#include "delivery/messages.h"
#include "export/protocolexport.h"
#include "journal/journal.h"
#include "journal/sessiontasks.h"
#include "sessionlistmodel.h"
#include "toolkit/windowlook.h"
#include "ui_formjournal.h"
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QShowEvent>
#include <cmath>

namespace {
// A chart shows at most this many of a session's last values at first; the rest is reached by panning.
constexpr qsizetype ChartValues = 5000;
const QString Caption = QStringLiteral("Журнал замеров");

// The chart's vertical scale for the THC index of every row: the values' span, at least 10 °C. A look at
// every row: for a long session, made where the session is read.
std::pair<double, double> ThcScale(const RowStore& rows) {
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double v = rows.row(i).value(HeldRow::THC);
        if (std::isfinite(v))
            lo = std::min(lo, v), hi = std::max(hi, v);
    }
    if (!(lo <= hi))
        lo = 10, hi = 30;
    const double middle = (lo + hi) / 2, half = std::max(5.0, (hi - lo) / 2 + 1);
    return {std::floor(middle - half), std::ceil(middle + half)};
}
} // namespace

TFJournal::TFJournal(const Journal* journal, ProtocolExport* exporter, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TFJournal>()), journal_(journal), exporter_(exporter),
      run_(std::make_unique<MeasurementRun>()) {
    setObjectName(QStringLiteral("FJournal"));
    ui_->setupUi(this);
    setFont(WindowFont());
    FixAndCentre(this);
    if (journal_) {
        reader_ = std::make_unique<JournalReader>(journal_->Path());
        tasks_ = std::make_unique<SessionTasks>(journal_->Path());
    }

    sessions_ = new SessionListModel(this);
    ui_->TableSessions->setModel(sessions_);
    const int widths[] = {30, 116, 116, 66, 56, 136, 100};
    for (int c = 0; c < SessionListModel::Count; ++c)
        ui_->TableSessions->setColumnWidth(c, widths[c]);
    ui_->TableSessions->horizontalHeader()->setStretchLastSection(true);
    for (QTableView* view : {ui_->TableSessions, ui_->TableData}) {
        view->horizontalHeader()->setFixedHeight(18);
        view->horizontalHeader()->setHighlightSections(false);
    }
    ui_->TableData->horizontalHeader()->setDefaultSectionSize(61); // as the main window's tables
    ui_->TabData->addTab(QStringLiteral("Показания"));
    ui_->TabData->addTab(QStringLiteral("Записи логгера"));
    ui_->TabData->setDrawBase(false);

    auto* series = new QLineSeries;
    series->setObjectName(QStringLiteral("SeriesThc"));
    series->setPen(QPen(QColor(0xFF, 0x00, 0x00), 2));
    ui_->ChartThc->chart()->legend()->hide();
    ui_->ChartThc->addFeed(
        series, IndexedFeed([this] { return static_cast<qsizetype>(shown().size()); },
                            [this](qsizetype i) {
                                return shown().row(static_cast<std::size_t>(i)).value(HeldRow::THC);
                            }));
    ui_->ChartThc->axisY()->setVisible(true);
    ui_->ChartThc->axisY()->setTitleText(QStringLiteral("ТНС, °С"));
    ui_->ChartThc->axisY()->setLabelFormat(QStringLiteral("%.0f"));
    ui_->ChartThc->setAccessibleName(QStringLiteral("График ТНС-индекса сеанса"));

    connect(ui_->TableSessions->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFJournal::selectionChanged);
    connect(ui_->TableSessions, &QTableView::doubleClicked, this, &TFJournal::ButtonOpenClick);
    connect(ui_->ButtonOpen, &QPushButton::clicked, this, &TFJournal::ButtonOpenClick);
    connect(ui_->ButtonDelete, &QPushButton::clicked, this, &TFJournal::ButtonDeleteClick);
    connect(ui_->ButtonAssess, &QPushButton::clicked, this, &TFJournal::ButtonAssessClick);
    connect(ui_->ButtonExport, &QPushButton::clicked, this, &TFJournal::ButtonExportClick);
    connect(ui_->ButtonClose, &QPushButton::clicked, this, &TFJournal::ButtonCloseClick);
    connect(ui_->TabData, &QTabBar::currentChanged, this, &TFJournal::TabDataChange);
    if (journal_) {
        // The run's session appears in the list once the file is open; a fault is told at once.
        connect(journal_, &Journal::Opened, this, [this] {
            if (isVisible())
                Refresh();
        });
        for (auto changed : {&Journal::Failed, &Journal::Held})
            connect(journal_, changed, this, [this] {
                if (isVisible())
                    Refresh();
            });
        connect(journal_, &Journal::Resumed, this, [this] {
            if (isVisible())
                Refresh();
        });
    }
    ChainFocus({ui_->TableSessions, ui_->ButtonOpen, ui_->ButtonDelete, ui_->TabData, ui_->TableData,
                ui_->ChartThc, ui_->ButtonAssess, ui_->ButtonExport, ui_->ButtonClose});
    clearSession();
    selectionChanged();
}

TFJournal::~TFJournal() {
    tasks_.reset(); // a task still running is cut short, and answers nobody
    // The assessment and the table point into the session's stores: they go first.
    assess_.reset();
    ui_->TableData->setModel(nullptr);
    table_.reset();
}

QString TFJournal::path() const {
    return journal_ ? journal_->Path() : QString();
}

const std::vector<SessionSummary>& TFJournal::Sessions() const {
    return sessions_->sessions();
}

void TFJournal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFJournal::closeEvent(QCloseEvent* event) {
    if (assess_)
        assess_->close();
    QWidget::closeEvent(event);
}

void TFJournal::FormShow() {
    Refresh();
}

void TFJournal::ButtonCloseClick() {
    close();
}

void TFJournal::Refresh() {
    // Sessions are numbered from 1: 0 is none (a plain number: GCC 12 at -O3 takes an optional here for
    // one read before it was set).
    const std::int64_t selected = selectedRow() >= 0 ? sessions_->at(selectedRow())->id : 0;
    Sql::Result error;
    std::vector<SessionSummary> list = reader_ ? reader_->Sessions(&error) : std::vector<SessionSummary>{};
    sessions_->setSessions(std::move(list), journal_ ? journal_->Session() : std::nullopt);
    QString state;
    if (!journal_)
        state = QStringLiteral("Журнал не ведётся.");
    else if (!journal_->Failure().isEmpty())
        state = QStringLiteral("Журнал не ведётся: ") + journal_->Failure();
    else if (!error.ok())
        state = QStringLiteral("Журнал не прочитан: ") + error.message;
    else if (!journal_->HeldBy().isEmpty())
        state = QStringLiteral("Новые показания и записи в журнал пока не пишутся: ") + journal_->HeldBy();
    else if (reader_->ReadOnly())
        state = QStringLiteral("Журнал открыт только для чтения: файл или его папку нельзя записать.");
    else
        state = QStringLiteral("Файл журнала: ") + QDir::toNativeSeparators(path());
    ui_->LabelState->setText(state);
    ui_->LabelState->setToolTip(state);
    if (selected > 0)
        SelectSession(selected);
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
    const auto rows = static_cast<double>(std::max<std::int64_t>(1, s.readings + s.records));
    const auto progress = [this, s, rows](std::size_t read) {
        ui_->LabelSession->setText(
            QStringLiteral("Сеанс № %1 читается из журнала: %2 %")
                .arg(s.id)
                .arg(std::min(99, static_cast<int>(100 * static_cast<double>(read) / rows))));
    };
    const QString shown = ui_->LabelSession->text();
    progress(0);
    auto scales = std::make_shared<Scales>();
    tasks_->Load(
        s.id, progress,
        [scales](const MeasurementRun& run) {
            *scales = {ThcScale(run.live()), ThcScale(run.logger())};
        },
        [this, s, shown, scales](std::unique_ptr<MeasurementRun> run, const Sql::Result& r) {
            if (r.ok())
                scales_ = *scales;
            else
                ui_->LabelSession->setText(shown); // the session shown before stays
            sessionLoaded(s, std::move(run), r);
        });
    selectionChanged();
}

void TFJournal::sessionLoaded(const SessionSummary& s, std::unique_ptr<MeasurementRun> run,
                              const Sql::Result& r) {
    selectionChanged();
    if (!r.ok()) {
        Messages::show(QMessageBox::Warning, Caption,
                       QStringLiteral("Сеанс № %1 не прочитан из журнала: %2").arg(s.id).arg(r.message));
        return;
    }
    // What points into the old run lets go of it before it goes.
    ui_->TableData->setModel(nullptr);
    table_.reset();
    if (assess_)
        assess_->SetRun(run.get());
    tasks_->Dispose(std::exchange(run_, std::move(run)));
    opened_ = s.id;
    showSession(s);
}

void TFJournal::showSession(const SessionSummary& s) {
    QString span = SessionListModel::DateTimeText(s.started);
    if (const auto end = SessionListModel::EndShown(s))
        span += QStringLiteral(" – ") + SessionListModel::DateTimeText(*end);
    else if (s.clean == false)
        span += QStringLiteral(" – ") + SessionListModel::TextCutShort;
    const QString meter = SessionListModel::MeterText(s);
    ui_->LabelSession->setText(QStringLiteral("Сеанс № %1: %2").arg(s.id).arg(span) +
                               (meter.isEmpty() ? QString() : QStringLiteral(", ") + meter));
    ui_->TabData->setTabText(0, QStringLiteral("Показания: %1").arg(run_->live().size()));
    ui_->TabData->setTabText(1, QStringLiteral("Записи логгера: %1").arg(run_->logger().size()));
    // A session of downloads alone opens on its records.
    ui_->TabData->setCurrentIndex(run_->live().empty() && !run_->logger().empty() ? 1 : 0);
    if (assess_)
        assess_->setWindowTitle(QStringLiteral("Оценка ТНС-индекса: сеанс № %1").arg(s.id));
    enableSessionControls(true);
    showData();
}

void TFJournal::clearSession() {
    ui_->TableData->setModel(nullptr);
    table_.reset();
    if (assess_) {
        assess_->close();
        assess_->SetRun(nullptr);
    }
    std::unique_ptr<MeasurementRun> gone = std::exchange(run_, std::make_unique<MeasurementRun>());
    if (tasks_)
        tasks_->Dispose(std::move(gone));
    scales_ = {ThcScale(run_->live()), ThcScale(run_->logger())};
    opened_.reset();
    ui_->LabelSession->setText(QStringLiteral("Сеанс не открыт: выберите его в списке и нажмите «Открыть»"));
    enableSessionControls(false);
    showData();
}

void TFJournal::enableSessionControls(bool on) {
    ui_->ButtonAssess->setEnabled(on);
    ui_->ButtonExport->setEnabled(on);
    ui_->TabData->setEnabled(on);
}

void TFJournal::TabDataChange(int) {
    showData();
}

const RowStore& TFJournal::shown() const {
    if (ui_->TabData->currentIndex() == 1)
        return run_->logger();
    return run_->live();
}

void TFJournal::showData() {
    const RowStore& rows = shown();
    ui_->TableData->setModel(nullptr);
    table_ = std::make_unique<QuantityTableModel>(rows);
    table_->setLocale(
        RussianUsage()); // a decimal comma, as Russian writes it, whatever the computer's locale
    for (int column = 0; column < QuantityTableHeaders.size(); ++column)
        table_->setHeader(column, QuantityTableHeaders[column]);
    ui_->TableData->setModel(table_.get());

    const auto [lo, hi] = scales_[&rows == &run_->logger() ? 1 : 0];
    ui_->ChartThc->setYRange(lo, hi);
    const qsizetype n = static_cast<qsizetype>(rows.size());
    const double first = static_cast<double>(std::max<qsizetype>(0, n - ChartValues));
    ui_->ChartThc->showXWindow(first, std::max(first + 1, static_cast<double>(n - 1)));
}

TFAssess& TFJournal::SessionAssess() {
    if (!assess_) {
        assess_ = std::make_unique<TFAssess>(run_.get());
        assess_->setObjectName(QStringLiteral("FJournalAssess"));
        if (opened_)
            assess_->setWindowTitle(QStringLiteral("Оценка ТНС-индекса: сеанс № %1").arg(*opened_));
    }
    return *assess_;
}

void TFJournal::ButtonAssessClick() {
    if (!opened_)
        return;
    TFAssess& assess = SessionAssess();
    assess.show();
    assess.raise();
}

void TFJournal::ButtonExportClick() {
    // Page 0 exports readings, any other the records, as on the main window.
    if (opened_ && exporter_)
        exporter_->Run(ui_->TabData->currentIndex() == 1 ? 1 : 0, *run_);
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
        id, [this, id](const Sql::Result& r) { sessionDeleted(id, r); },
        [this] {
            if (isVisible())
                Refresh(); // the file has given its space back
            selectionChanged();
        });
    selectionChanged();
}

void TFJournal::sessionDeleted(std::int64_t id, const Sql::Result& r) {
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
