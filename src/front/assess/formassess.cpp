#include "formassess.h"
#include "delivery/messages.h"
#include "documents/thcreport.h"
#include "norms/verdicttext.h"
#include "protocol/formprotocol.h"
#include "session/measurementrun.h"
#include "session/timesource.h"
#include "session/valuetext.h"
#include "toolkit/windowlook.h"
#include <QFileInfo>
#include <QSettings>
#include <QShowEvent>

namespace {
// Gathers the records of a download that come meanwhile into one update; short enough to seem at once.
constexpr int RefreshDelayMs = 150;
// A time set step by step becomes the session's once it rests this long.
constexpr int RangeRestMs = 400;

void SetFontSize(QWidget* w, int pixels, bool bold) {
    QFont font = w->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    w->setFont(font);
}
} // namespace

TFAssess::TFAssess(MeasurementRun* run, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      run_(nullptr), normsPath_(LaboratoryNormsPath()), norms_{ShippedNorms(), {}, {}, ShippedNormsText()} {
    setObjectName(QStringLiteral("FAssess"));
    ui.setupUi(this);
    setFont(WindowFont());
    FixAndCentre(this);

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
    rangeChosen_.setSingleShot(true);
    rangeChosen_.setInterval(RangeRestMs);
    ChainFocus({ui.RadioButtonLive, ui.RadioButtonLogger, ui.CheckBoxTime, ui.TimeEditFrom, ui.TimeEditTo,
                ui.TreePoints, ui.ButtonProtocol, ui.ButtonReport, ui.ButtonClose});
    connect(&refresh_, &QTimer::timeout, this, &TFAssess::AssessRefresh);
    connect(&rangeChosen_, &QTimer::timeout, this, &TFAssess::choiceChanged);

    connect(ui.RadioButtonLive, &QRadioButton::toggled, this, &TFAssess::choiceChanged);
    connect(ui.CheckBoxTime, &QCheckBox::toggled, this, [this](bool on) {
        ui.TimeEditFrom->setEnabled(on);
        ui.TimeEditTo->setEnabled(on);
        choiceChanged();
    });
    for (QTimeEdit* edit : {ui.TimeEditFrom, ui.TimeEditTo})
        connect(edit, &QTimeEdit::timeChanged, this, [this] {
            if (!showingFacts_)
                rangeChosen_.start();
        });
    connect(ui.ButtonReport, &QPushButton::clicked, this, &TFAssess::ButtonReportClick);
    connect(ui.ButtonProtocol, &QPushButton::clicked, this, &TFAssess::ButtonProtocolClick);
    connect(&Book(), &ProtocolBook::Changed, this, &TFAssess::SettingsChanged);
    readNorms();
    connect(ui.ButtonClose, &QPushButton::clicked, this, &TFAssess::ButtonCloseClick);
    SetRun(run);
}

TFAssess::~TFAssess() = default;

void TFAssess::SetRun(MeasurementRun* run) {
    for (const auto& c : {liveAppended_, loggerAppended_, assigned_, factsChanged_, restarted_})
        disconnect(c);
    run_ = run;
    if (run_) {
        // A span credited to another point is judged again, point by point.
        assigned_ = connect(run_, &MeasurementRun::PointAssigned, this, [this] {
            if (isVisible())
                AssessRefresh();
        });
        // The facts (the category, the period, the data, the part of the day, the instrument) judge anew.
        factsChanged_ = connect(run_, &MeasurementRun::FactsChanged, this, [this] {
            if (protocol_)
                protocol_->SetSerialNumber(run_->facts().serialNumber);
            showFacts();
            AssessRefresh();
        });
        restarted_ = connect(run_, &MeasurementRun::Restarted, this, [this] {
            showFacts();
            AssessRefresh();
        });
        liveAppended_ =
            connect(&run_->live(), &RowStore::Appended, this, [this] { dataAppended(DataKind::Live); });
        loggerAppended_ =
            connect(&run_->logger(), &RowStore::Appended, this, [this] { dataAppended(DataKind::Logger); });
    }
    showFacts();
    AssessRefresh();
}

void TFAssess::SaveSettings(QSettings& settings) const {
    Book().save(settings);
}

void TFAssess::RestoreSettings(QSettings& settings) {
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
    // Told once the window stands: a box opened while it is being shown would hold up whatever showed it.
    if (!norms_.refused.isEmpty() && isVisible())
        QTimer::singleShot(0, this, [text = NormsRefusalText(norms_, normsPath_)] {
            Messages::show(QMessageBox::Warning, QStringLiteral("Нормы"), text);
        });
}

void TFAssess::showNorms() {
    // The tables of the day measured, and what the laboratory must supply where none is in force then.
    const AssessmentTerms& t = shown_.terms;
    ui.LabelSource->setText(QStringLiteral("%1. ТНС-индекс: %2; нормы на день измерений %3. Соответствие: %4.")
                                .arg(NormsOriginText(norms_), SourceText(t.norms.sources[NormTables::Thc]),
                                     DateText(t.day),
                                     t.method.rule == DecisionRule::GuardBand ? QStringLiteral("с защитной полосой U")
                                                                              : QStringLiteral("простая приёмка")));
    QStringList warnings{NormsRefusalText(norms_, normsPath_)};
    if (std::any_of(t.norms.notInForce.begin(), t.norms.notInForce.end(), [](bool b) { return b; }))
        warnings << QStringLiteral("Нормы, действующие на %1, программе не известны: оценка дана по таблицам, не "
                                   "действующим в этот день. Укажите действующие нормы в файле норм лаборатории "
                                   "(%2 в папке настроек программы).")
                        .arg(DateText(t.day), NormsFileName);
    warnings.removeAll(QString());
    ui.LabelNormsRefused->setText(warnings.join(QLatin1Char('\n')));
}

void TFAssess::showFacts() {
    const SessionFacts facts = run_ ? run_->facts() : SessionFacts{};
    showingFacts_ = true;
    ui.LabelCategoryValue->setText(CategoryNames()[std::min(facts.category, CategoryCount - 1)]);
    (facts.data == DataKind::Logger ? ui.RadioButtonLogger : ui.RadioButtonLive)->setChecked(true);
    ui.CheckBoxTime->setChecked(facts.range.has_value());
    ui.TimeEditFrom->setEnabled(facts.range.has_value());
    ui.TimeEditTo->setEnabled(facts.range.has_value());
    if (facts.range) {
        ui.TimeEditFrom->setTime(QTime(0, 0).addSecs(facts.range->from));
        ui.TimeEditTo->setTime(QTime(0, 0).addSecs(facts.range->to / 60 * 60));
    }
    showingFacts_ = false;
}

void TFAssess::choiceChanged() {
    if (showingFacts_ || !run_)
        return;
    rangeChosen_.stop();
    SessionFacts facts = run_->facts();
    facts.data = ui.RadioButtonLogger->isChecked() ? DataKind::Logger : DataKind::Live;
    // Whole minutes: "по 17:00" takes the readings of the minute 17:00 too.
    facts.range = ui.CheckBoxTime->isChecked()
                      ? std::optional(TimeOfDayRange{ui.TimeEditFrom->time().msecsSinceStartOfDay() / 1000 / 60 * 60,
                                                     ui.TimeEditTo->time().msecsSinceStartOfDay() / 1000 / 60 * 60 + 59})
                      : std::nullopt;
    if (facts == run_->facts())
        return;
    // What the assessment of a session that holds values takes is a fact of it: changed, it is kept as a
    // correction (who and when).
    const QDateTime now = clock_ ? clock_->Now() : QDateTime::currentDateTime();
    QString why;
    if (!run_->SetOrCorrectFacts(facts, {Moment::FromDateTime(now), UserName()}, &why)) {
        Messages::show(QMessageBox::Critical, QStringLiteral("Ошибка"),
                       QStringLiteral("Выбор не записан в журнал: %1").arg(why));
        showFacts();
    }
}

void TFAssess::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFAssess::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (rangeChosen_.isActive())
        choiceChanged();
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

void TFAssess::dataAppended(DataKind from) {
    // A hidden window is brought up to date when it is shown. The timer is not restarted by every row, so
    // that a long download shows its records as they come, a few times a second.
    if (run_ && from == run_->facts().data && isVisible() && !refresh_.isActive())
        refresh_.start();
}

void TFAssess::AssessRefresh() {
    refresh_.stop();
    const MeasurementRun& run = run_ ? *run_ : none_;
    shown_ = assessor_.Update(run, norms_, MethodOf(Book().Details(), Book().Instrument(run.facts().serialNumber)));
    ui.LabelRange->setText(NormRangeText(shown_.norm(), RussianUsage()));
    showNorms();
    showFigures(!run.rows(run.facts().data).empty());
    showPoints();
}

void TFAssess::showFigures(bool anyData) {
    const ThcFigures& f = shown_.figures;
    const DataKind data = shown_.data;
    const bool counted = f.counted() > 0;
    const QLocale& ru = RussianUsage(); // our texts write a decimal comma whatever the locale
    const auto celsius = [&](std::int32_t tenths) { return TenthsText(tenths, ru); };
    ui.LabelCount->setText(QStringLiteral("Значений: %1").arg(f.counted()));
    // Records and values of more than one day carry their dates.
    const bool dated = data == DataKind::Logger || f.first.date() != f.last.date();
    ui.LabelSpan->setText(
        counted ? QStringLiteral("с %1 по %2")
                      .arg(SampleTimeText(data, f.first, dated), SampleTimeText(data, f.last, dated))
                : QString());
    ui.LabelExcluded->setText(ExcludedText(f, data));
    ui.LabelExcluded->setToolTip(QStringLiteral("Не оцениваются значения вне диапазона прибора (RH 0…100 %, "
                                                "tв и tш −40…160 °С), «нет измерения» (RH и tв равны 0) и "
                                                "ТНС-индекс вне %1…%2 °С")
                                     .arg(TenthsText(ThcLowestTenths, ru), TenthsText(ThcHighestTenths, ru)));
    ui.LabelMin->setText(counted ? celsius(f.minTenths) : QString());
    ui.LabelMean->setText(counted ? celsius(f.meanTenths) : QString());
    ui.LabelMax->setText(counted ? celsius(f.maxTenths) : QString());
    ui.LabelAbove->setText(QStringLiteral("Выше допустимых: %1").arg(ShareText(f.above, f.counted(), ru)));
    ui.LabelBelow->setText(QStringLiteral("Ниже допустимых: %1").arg(ShareText(f.below, f.counted(), ru)));
    // The THC index's verdict at the workplace's worst point; below its permissible values it gives none.
    const WorkplaceAssessment& w = shown_.workplace;
    const ParameterVerdict* thc = nullptr;
    for (const WorkplaceAssessment::Worst& worst : w.worst)
        if (worst.verdict.parameter == Parameter::Thc)
            thc = &worst.verdict;
    const QString prefix = f.points.size() > 1 ? QStringLiteral("По худшей точке: ") : QString();
    QColor colour(Qt::black);
    if (counted && thc && !thc->applies) {
        // Below its range the index says only that the microclimate is no heating one; beyond its
        // conditions (irradiance, air speed) it says nothing.
        ui.LabelVerdict->setText(thc->judged.band == NormBand::None && thc->value && *thc->value < shown_.norm().lowTenths
                                     ? QStringLiteral("Микроклимат не нагревающий: ТНС-индекс не применяется")
                                     : thc->note.left(1).toUpper() + thc->note.mid(1));
    } else if (counted && thc) {
        const bool above = thc->judged.band == NormBand::Above;
        ui.LabelVerdict->setText(
            prefix + (above ? VerdictText(ThcVerdict::Above, thc->judged.distance, ru)
                            : VerdictText(ThcVerdict::Within, 0, ru)));
        colour = above ? QColor(Qt::red) : QColor(0, 128, 0);
    } else if (!anyData) {
        ui.LabelVerdict->setText(QStringLiteral("Нет данных: оценка не выносится"));
    } else if (f.inRange == 0) {
        ui.LabelVerdict->setText(QStringLiteral("Нет значений в выбранном интервале времени"));
    } else {
        ui.LabelVerdict->setText(QStringLiteral("Нет достоверных значений: оценка не выносится"));
    }
    QPalette verdict = ui.LabelVerdict->palette();
    verdict.setColor(QPalette::WindowText, colour);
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
    ui.LabelPeriod->setText(
        QStringLiteral("Период года: %1 (из «Сведения о замере»)").arg(PeriodName(shown_.terms.period)));
    // Each point's line and every parameter's verdict; the tree is built again only when they changed, so
    // that a reading that changes nothing leaves it where the user scrolled.
    std::vector<QStringList> shown;
    for (const PointAssessment& a : shown_.points) {
        QStringList lines{QStringLiteral("%1: класс %2")
                              .arg(points ? points->at(a.point).text() : QString(), WorkClassText(a.workClass))};
        for (const ParameterVerdict& v : a.verdicts) {
            QString line = ParameterOf(v.parameter).name + QStringLiteral(": ") + VerdictText(v);
            if (v.conformity != Conformity::NotStated)
                line += QStringLiteral(" — ") + ConformityText(v.conformity);
            lines << line;
        }
        lines << QStringLiteral("Класс условий труда: ") + WorkClassText(a.workClass)
              << QStringLiteral("Время пребывания: ") + StayAssessmentText(a);
        shown.push_back(lines);
    }
    if (shown != shownPoints_) {
        shownPoints_ = shown;
        ui.TreePoints->clear();
        for (const QStringList& lines : shown) {
            // A line wider than the window is cut: whole in its tooltip.
            auto* item = new QTreeWidgetItem(ui.TreePoints, {lines.front()});
            item->setToolTip(0, lines.front());
            for (qsizetype k = 1; k < lines.size(); ++k)
                (new QTreeWidgetItem(item, {lines[k]}))->setToolTip(0, lines[k]);
            item->setExpanded(true);
        }
    }
    const WorkplaceAssessment& w = shown_.workplace;
    ui.LabelWorkplaceClass->setText(
        shown_.points.empty()
            ? QString()
            : QStringLiteral("Класс условий труда рабочего места: %1\nВремя пребывания за смену: %2")
                  .arg(WorkClassText(w.workClass), w.stay ? StayText(*w.stay) : NoNumberText));
}
