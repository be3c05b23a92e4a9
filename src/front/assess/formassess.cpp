#include "assess/formassess.h"
#include "documents/thcreport.h"
#include "session/measurementrun.h"
#include "session/timesource.h"
#include "delivery/messages.h"
#include "norms/verdicttext.h"
#include "protocol/formprotocol.h"
#include "toolkit/windowlook.h"
#include <QFileInfo>
#include <QSettings>
#include <QShowEvent>

namespace {
// Gathers the records of a download that come meanwhile into one update; short enough to seem at once.
constexpr int RefreshDelayMs = 150;

void SetFontSize(QWidget* w, int pixels, bool bold) {
    QFont font = w->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    w->setFont(font);
}
} // namespace

TFAssess::TFAssess(const MeasurementRun* run, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      run_(run), normsPath_(LaboratoryNormsPath()), norms_{ShippedNorms(), {}, {}} {
    setObjectName(QStringLiteral("FAssess"));
    ui.setupUi(this);
    setFont(WindowFont());
    FixAndCentre(this);

    for (const QString& category : CategoryNames())
        ui.ComboBoxCategory->addItem(category);
    ui.ComboBoxCategory->setCurrentIndex(0);
    ui.TimeEditFrom->setTime(QTime(8, 0));
    ui.TimeEditTo->setTime(QTime(17, 0));
    ui.TimeEditFrom->setEnabled(false);
    ui.TimeEditTo->setEnabled(false);
    ui.LabelAirNote->setText(ThcAirSpeedNote());
    ui.LabelSource->setWordWrap(true);

    for (QLabel* value : {ui.LabelMin, ui.LabelMean, ui.LabelMax}) {
        SetFontSize(value, 17, true);
        value->setAutoFillBackground(true);
        QPalette white = value->palette();
        white.setColor(QPalette::Window, Qt::white);
        value->setPalette(white);
    }
    SetFontSize(ui.LabelVerdict, 13, true);
    QPalette red = ui.LabelWWarning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    ui.LabelWWarning->setPalette(red);
    ui.LabelNormsRefused->setPalette(red);
    SetFontSize(ui.LabelWorkplaceClass, 12, true);

    refresh_.setSingleShot(true);
    refresh_.setInterval(RefreshDelayMs);
    ChainFocus({ui.ComboBoxCategory, ui.RadioButtonLive, ui.RadioButtonLogger, ui.CheckBoxTime,
                ui.TimeEditFrom, ui.TimeEditTo, ui.TreePoints, ui.ButtonProtocol, ui.ButtonReport,
                ui.ButtonClose});
    connect(&refresh_, &QTimer::timeout, this, &TFAssess::AssessRefresh);
    SetRun(run_);

    connect(ui.ComboBoxCategory, &QComboBox::currentIndexChanged, this, &TFAssess::AssessRefresh);
    connect(ui.RadioButtonLive, &QRadioButton::toggled, this, &TFAssess::AssessRefresh);
    connect(ui.CheckBoxTime, &QCheckBox::toggled, this, [this](bool on) {
        ui.TimeEditFrom->setEnabled(on);
        ui.TimeEditTo->setEnabled(on);
        AssessRefresh();
    });
    connect(ui.TimeEditFrom, &QTimeEdit::timeChanged, this, &TFAssess::AssessRefresh);
    connect(ui.TimeEditTo, &QTimeEdit::timeChanged, this, &TFAssess::AssessRefresh);
    connect(ui.ComboBoxCategory, &QComboBox::currentIndexChanged, this, &TFAssess::SettingsChanged);
    connect(ui.RadioButtonLive, &QRadioButton::toggled, this, &TFAssess::SettingsChanged);
    connect(ui.ButtonReport, &QPushButton::clicked, this, &TFAssess::ButtonReportClick);
    connect(ui.ButtonProtocol, &QPushButton::clicked, this, &TFAssess::ButtonProtocolClick);
    connect(&Book(), &ProtocolBook::Changed, this, &TFAssess::SettingsChanged);
    readNorms();
    connect(ui.ButtonClose, &QPushButton::clicked, this, &TFAssess::ButtonCloseClick);
    AssessRefresh();
}

TFAssess::~TFAssess() = default;

void TFAssess::SetRun(const MeasurementRun* run) {
    disconnect(liveAppended_);
    disconnect(loggerAppended_);
    disconnect(assigned_);
    disconnect(identityChanged_);
    run_ = run;
    if (run_) {
        // A span credited to another point is judged again, point by point.
        assigned_ = connect(run_, &MeasurementRun::PointAssigned, this, [this] {
            tallied_.reset();
            if (isVisible())
                AssessRefresh();
        });
        // The period of the year and the instrument come with the identity.
        identityChanged_ = connect(run_, &MeasurementRun::IdentityChanged, this, [this] {
            if (protocol_)
                protocol_->SetSerialNumber(run_->identity().serialNumber);
            AssessRefresh();
        });
        liveAppended_ =
            connect(&run_->live(), &RowStore::Appended, this, [this] { dataAppended(ThcData::Live); });
        loggerAppended_ =
            connect(&run_->logger(), &RowStore::Appended, this, [this] { dataAppended(ThcData::Logger); });
    }
    tallied_.reset(); // the tally was of another run
    AssessRefresh();
}

namespace {
const QString Group = QStringLiteral("Assessment");
}

void TFAssess::SaveSettings(QSettings& settings) const {
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("Category"), ui.ComboBoxCategory->currentText());
    settings.setValue(QStringLiteral("Data"),
                      data() == ThcData::Logger ? QStringLiteral("logger") : QStringLiteral("live"));
    settings.endGroup();
    Book().save(settings);
}

void TFAssess::RestoreSettings(QSettings& settings) {
    settings.beginGroup(Group);
    // A category the norm table no longer has leaves the choice as it is.
    if (const int i = ui.ComboBoxCategory->findText(settings.value(QStringLiteral("Category")).toString());
        i >= 0)
        ui.ComboBoxCategory->setCurrentIndex(i);
    const QString data = settings.value(QStringLiteral("Data")).toString();
    if (data == QLatin1String("logger"))
        ui.RadioButtonLogger->setChecked(true);
    else if (data == QLatin1String("live"))
        ui.RadioButtonLive->setChecked(true);
    settings.endGroup();
    Book().restore(settings);
}

void TFAssess::SetTimeSource(const TimeSource* clock) {
    clock_ = clock;
}
void TFAssess::SetReportFolder(const QString& folder) {
    folder_ = folder;
}
void TFAssess::SetOpener(Opener opener) {
    opener_ = std::move(opener);
}
void TFAssess::SetNormsPath(const QString& path) {
    normsPath_ = path;
    normsStamp_.clear();
    readNorms();
    AssessRefresh();
}
void TFAssess::SetProtocolBook(ProtocolBook* book) {
    disconnect(&Book(), &ProtocolBook::Changed, this, &TFAssess::SettingsChanged);
    book_ = book;
    connect(&Book(), &ProtocolBook::Changed, this, &TFAssess::SettingsChanged);
    protocol_.reset(); // the window edits the book it was made for
}
ProtocolBook& TFAssess::Book() const {
    if (book_)
        return *book_;
    return ProtocolBook::Program() ? *ProtocolBook::Program() : ownBook_;
}

void TFAssess::readNorms() {
    const QFileInfo file(normsPath_);
    const QString stamp = file.exists() ? file.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                                              QString::number(file.size())
                                        : QString();
    if (stamp == normsStamp_ && !stamp.isEmpty())
        return;
    normsStamp_ = stamp;
    norms_ = LoadNorms(normsPath_);
    ui.LabelSource->setText(
        QStringLiteral("%1. ТНС-индекс: %2.")
            .arg(NormsOriginText(norms_), SourceText(norms_.tables.sources[NormTables::Thc])));
    ui.LabelNormsRefused->setText(NormsRefusalText(norms_, normsPath_));
    // Told once the window stands: a box opened while it is being shown would hold up whatever showed it.
    if (!norms_.refused.isEmpty() && isVisible())
        QTimer::singleShot(0, this, [text = NormsRefusalText(norms_, normsPath_)] {
            Messages::show(QMessageBox::Warning, QStringLiteral("Нормы"), text);
        });
}

AssessmentTerms TFAssess::terms() const {
    const QString period = run_ ? run_->identity().period : QString();
    return {norms_.tables, PeriodOf(period).value_or(Period::Warm),
            static_cast<std::size_t>(std::max(0, ui.ComboBoxCategory->currentIndex()))};
}

void TFAssess::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFAssess::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (protocol_) // the protocol's window belongs to the assessment: it leaves no window behind
        protocol_->hide();
}

void TFAssess::FormShow() {
    readNorms(); // a laboratory may have put its file there meanwhile
    AssessRefresh();
}
void TFAssess::ButtonCloseClick() {
    close();
}

void TFAssess::dataAppended(ThcData from) {
    // A hidden window is brought up to date when it is shown. The timer is not restarted by every row, so
    // that a long download shows its records as they come, a few times a second.
    if (from == data() && isVisible() && !refresh_.isActive())
        refresh_.start();
}

ThcData TFAssess::data() const {
    return ui.RadioButtonLogger->isChecked() ? ThcData::Logger : ThcData::Live;
}

const RowStore* TFAssess::store() const {
    if (!run_)
        return nullptr;
    return data() == ThcData::Live ? static_cast<const RowStore*>(&run_->live()) : &run_->logger();
}

std::optional<TimeOfDayRange> TFAssess::timeRange() const {
    if (!ui.CheckBoxTime->isChecked())
        return std::nullopt;
    // Whole minutes: "по 17:00" takes the readings of the minute 17:00 too.
    return TimeOfDayRange{ui.TimeEditFrom->time().msecsSinceStartOfDay() / 1000 / 60 * 60,
                          ui.TimeEditTo->time().msecsSinceStartOfDay() / 1000 / 60 * 60 + 59};
}

QString TFAssess::timeRangeText() const {
    if (!ui.CheckBoxTime->isChecked())
        return QStringLiteral("все значения");
    return QStringLiteral("с %1 по %2")
        .arg(ui.TimeEditFrom->time().toString(QStringLiteral("HH:mm")),
             ui.TimeEditTo->time().toString(QStringLiteral("HH:mm")));
}

TFAssess::Choice TFAssess::choice() const {
    return {data(), std::max(0, ui.ComboBoxCategory->currentIndex()), timeRange(), norms_.tables};
}

void TFAssess::AssessRefresh() {
    refresh_.stop();
    const Choice now = choice();
    const ThcNorm norm = ThcNormOf(norms_.tables, static_cast<std::size_t>(now.category));
    const RowStore* rowStore = store();
    const std::size_t rows = rowStore ? rowStore->size() : 0;
    if (tallied_ != now || rows < taken_) {
        tallied_ = now;
        tally_.emplace(norm, now.range);
        taken_ = 0;
    }
    for (; taken_ < rows; ++taken_)
        tally_->add(SampleOf(rowStore->row(taken_)));
    figures_ = tally_->figures();
    ui.LabelRange->setText(NormRangeText(norm, RussianUsage()));
    showFigures(rows > 0);
    showPoints();
}

void TFAssess::showFigures(bool anyData) {
    const ThcFigures& f = figures_;
    const bool counted = f.counted() > 0;
    const QLocale& ru = RussianUsage(); // our texts write a decimal comma whatever the locale
    const auto celsius = [&](std::int32_t tenths) { return TenthsText(tenths, ru); };
    ui.LabelCount->setText(QStringLiteral("Значений: %1").arg(f.counted()));
    // Records and values of more than one day carry their dates.
    const bool dated = data() == ThcData::Logger || f.first.date() != f.last.date();
    ui.LabelSpan->setText(
        counted ? QStringLiteral("с %1 по %2")
                      .arg(SampleTimeText(data(), f.first, dated), SampleTimeText(data(), f.last, dated))
                : QString());
    ui.LabelExcluded->setText(ExcludedText(f, data()));
    ui.LabelExcluded->setToolTip(QStringLiteral("Не оцениваются значения вне диапазона прибора (RH 0…100 %, "
                                                "tв и tш −40…160 °С), «нет измерения» (RH и tв равны 0) и "
                                                "ТНС-индекс вне %1…%2 °С")
                                     .arg(TenthsText(ThcLowestTenths, ru), TenthsText(ThcHighestTenths, ru)));
    ui.LabelMin->setText(counted ? celsius(f.minTenths) : QString());
    ui.LabelMean->setText(counted ? celsius(f.meanTenths) : QString());
    ui.LabelMax->setText(counted ? celsius(f.maxTenths) : QString());
    ui.LabelAbove->setText(QStringLiteral("Выше допустимых: %1").arg(ShareText(f.above, f.counted(), ru)));
    ui.LabelBelow->setText(QStringLiteral("Ниже допустимых: %1").arg(ShareText(f.below, f.counted(), ru)));
    if (counted && f.points.size() > 1)
        ui.LabelVerdict->setText(QStringLiteral("По худшей точке: ") +
                                 VerdictText(f.workplaceVerdict, f.workplaceDistanceTenths, ru));
    else if (counted)
        ui.LabelVerdict->setText(VerdictText(f, ru));
    else if (!anyData)
        ui.LabelVerdict->setText(QStringLiteral("Нет данных: оценка не выносится"));
    else if (f.inRange == 0)
        ui.LabelVerdict->setText(QStringLiteral("Нет значений в выбранном интервале времени"));
    else
        ui.LabelVerdict->setText(QStringLiteral("Нет достоверных значений: оценка не выносится"));
    QPalette verdict = ui.LabelVerdict->palette();
    const ThcVerdict shown = f.points.size() > 1 ? f.workplaceVerdict : f.verdict;
    verdict.setColor(QPalette::WindowText, shown == ThcVerdict::Within ? QColor(0, 128, 0)
                                           : shown == ThcVerdict::None ? QColor(Qt::black)
                                                                       : QColor(Qt::red));
    ui.LabelVerdict->setPalette(verdict);
    ui.LabelW->setText(
        QStringLiteral("Наибольшая W: ") +
        (f.maxWTenths ? TenthsText(*f.maxWTenths, ru) + QStringLiteral(" Вт/м²") : NoNumberText));
    ui.LabelWWarning->setText(IrradianceTooHigh(f) ? ThcIrradianceWarning() : QString());
    ui.LabelWeighted->setText(counted ? QStringLiteral("Среднее во времени; перерыв длиннее трёх интервалов "
                                                       "— за один интервал")
                                      : QString());
    ui.LabelWeighted->setToolTip(TimeWeightedNote());
    ui.ButtonReport->setEnabled(counted);
}

void TFAssess::showPoints() {
    const PointList* points = run_ ? &run_->points() : nullptr;
    const AssessmentTerms now = terms();
    assessed_ = AssessPoints(now, figures_);
    ui.LabelPeriod->setText(
        QStringLiteral("Период года: %1 (из «Сведения о замере»)").arg(PeriodName(now.period)));
    // Each point's line and its verdicts; the tree is built again only when they changed, so that a reading
    // that changes nothing leaves it where the user scrolled.
    const QLocale& ru = RussianUsage();
    std::vector<QStringList> shown;
    for (std::size_t i = 0; i < assessed_.size(); ++i) {
        const PointAssessment& a = assessed_[i];
        const ThcPointFigures& f = figures_.points[i];
        shown.push_back(
            {QStringLiteral("%1: класс %2")
                 .arg(points ? points->at(a.point).text() : QString(), WorkClassText(a.workClass)),
             QStringLiteral("ТНС-индекс %1 °С, %2")
                 .arg(TenthsText(f.meanTenths, ru), VerdictText(f, ru).toLower()),
             QStringLiteral("Температура воздуха ") + AirAssessmentText(a),
             QStringLiteral("Влажность ") + HumidityAssessmentText(a),
             QStringLiteral("Класс условий труда: ") + WorkClassText(a.workClass),
             QStringLiteral("Время пребывания: ") + StayAssessmentText(a)});
    }
    if (shown != shownPoints_) {
        shownPoints_ = shown;
        ui.TreePoints->clear();
        for (const QStringList& lines : shown) {
            auto* item = new QTreeWidgetItem(ui.TreePoints, {lines.front()});
            for (qsizetype k = 1; k < lines.size(); ++k)
                new QTreeWidgetItem(item, {lines[k]});
            item->setExpanded(true);
        }
    }
    const WorkplaceAssessment w = AssessWorkplace(assessed_);
    ui.LabelWorkplaceClass->setText(
        assessed_.empty()
            ? QString()
            : QStringLiteral("Класс условий труда рабочего места: %1\nВремя пребывания за смену: %2")
                  .arg(WorkClassText(w.workClass), w.stay ? StayText(*w.stay) : NoNumberText));
}
