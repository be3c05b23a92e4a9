#include "forminfo.h"
#include "delivery/messages.h"
#include "formpointfacts.h"
#include "formregister.h"
#include "session/measurementrun.h"
#include "session/timesource.h"
#include "session/valuetext.h"
#include "toolkit/datefield.h"
#include "toolkit/windowlook.h"
#include "ui_forminfo.h"
#include <QCloseEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>

TFInfo::TFInfo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TFInfo>()), pointFacts_(new TFPointFacts(this)) {
    setObjectName(QStringLiteral("FInfo"));
    setFont(WindowFont());
    ui_->setupUi(this);
    ui_->ComboBoxHeight->addItems(MeasurementPoint::Heights);
    // Chosen from the list or typed (as a screen reader sets a text): only the list's heights are taken.
    ui_->ComboBoxHeight->setEditable(true);
    ui_->ComboBoxHeight->setInsertPolicy(QComboBox::NoInsert);
    ui_->ComboBoxHeight->lineEdit()->setAccessibleName(QStringLiteral("Высота измерения"));
    for (const Period p : {Period::Warm, Period::Cold})
        ui_->ComboBoxPeriod->addItem(PeriodName(p));
    for (const QString& category : CategoryNames())
        ui_->ComboBoxCategory->addItem(category);
    ui_->ComboBoxPosture->addItems({QStringLiteral("стоя (0,1 и 1,5 м)"), QStringLiteral("сидя (0,1 и 1,0 м)")});
    ui_->SpinBoxSettle->setRange(0, 60);
    ui_->SpinBoxSettle->setToolTip(QStringLiteral("Первые минуты после перехода на точку не оцениваются: шаровой "
                                                  "термометр прибора устанавливается (по умолчанию %1 мин)")
                                       .arg(SessionFacts::DefaultSettleMinutes));
    ui_->DateEditVerifiedTo->setNoneText(QStringLiteral("не указана"));
    ui_->DateEditVerifiedTo->setToday([this] { return today(); });
    ui_->LabelVerifiedTo->setBuddy(ui_->DateEditVerifiedTo->edit());
    for (QLabel* warning : {ui_->LabelVerificationWarning, ui_->LabelOutsideWarning, ui_->LabelPending}) {
        QPalette red = warning->palette();
        red.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
        warning->setPalette(red);
        QFont bold = warning->font();
        bold.setBold(true);
        warning->setFont(bold);
    }
    typed_.period = ProposedPeriod(today()); // a first start proposes the period of its day
    fill(typed_);

    // Applied as typed, whether typed or set by assistive technology; the window's own filling is not.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &TFInfo::fieldChanged);
    // Each field is named by its caption, as a screen reader reads it.
    for (QLabel* label : findChildren<QLabel*>())
        if (QWidget* field = label->buddy())
            field->setAccessibleName(label->text().remove(QRegularExpression(QStringLiteral(":$"))));
    for (QComboBox* box : {ui_->ComboBoxHeight, ui_->ComboBoxCategory, ui_->ComboBoxPosture})
        connect(box, &QComboBox::currentIndexChanged, this, &TFInfo::fieldChanged);
    connect(ui_->SpinBoxSettle, &QSpinBox::valueChanged, this, &TFInfo::fieldChanged);
    connect(ui_->ComboBoxPeriod, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            periodChosen_ = true;
        fieldChanged();
    });
    connect(ui_->DateEditVerifiedTo, &DateField::dateChanged, this, &TFInfo::fieldChanged);
    connect(ui_->ButtonClose, &QPushButton::clicked, this, &TFInfo::ButtonCloseClick);
    connect(ui_->ButtonApplyPoint, &QPushButton::clicked, this, &TFInfo::ButtonApplyPointClick);
    connect(ui_->ButtonCorrect, &QPushButton::clicked, this, &TFInfo::ButtonCorrectClick);
    connect(ui_->ButtonNewMeasurement, &QPushButton::clicked, this, &TFInfo::ButtonNewMeasurementClick);
    connect(ui_->ButtonPointFacts, &QPushButton::clicked, this, &TFInfo::ButtonPointFactsClick);
    connect(ui_->ButtonFromRegister, &QPushButton::clicked, this, &TFInfo::ButtonFromRegisterClick);
    ui_->ButtonFromRegister->setAccessibleDescription(
        QStringLiteral("Заказчик, рабочее место и его точки из реестра лаборатории"));
    connect(ui_->ComboBoxRegisterPoint, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ || index < 0 || std::size_t(index) >= registerPoints_.size())
            return;
        const MeasurementPoint& p = registerPoints_[std::size_t(index)];
        filling_ = true;
        ui_->EditPointNumber->setText(p.number);
        ui_->EditPointDescription->setText(p.description);
        ui_->ComboBoxHeight->setCurrentText(p.height);
        filling_ = false;
        pointRefused_.clear();
        showState();
    });
    ui_->ButtonApplyPoint->setAccessibleDescription(
        QStringLiteral("Показания с этой минуты относятся к введённым точке, описанию и высоте"));
    ui_->ButtonCorrect->setAccessibleDescription(
        QStringLiteral("Введённые сведения становятся сведениями этого замера; исправление сохраняется в журнале"));
    ui_->ButtonNewMeasurement->setAccessibleDescription(
        QStringLiteral("Показания с этой минуты — новый замер с введёнными сведениями"));
    showState();
    adjustSize();
    FixAndCentre(this);
}

TFInfo::~TFInfo() = default;

void TFInfo::SetRun(MeasurementRun* run, Of of) {
    if (run_) {
        disconnect(run_, nullptr, this, nullptr);
        disconnect(&run_->live(), nullptr, this, nullptr);
        disconnect(&run_->logger(), nullptr, this, nullptr);
    }
    run_ = run;
    of_ = of;
    pointFacts_->SetRun(run);
    const bool program = of == Of::Program;
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->LabelPointNumber, ui_->EditPointNumber, ui_->LabelPointDescription,
                       ui_->EditPointDescription, ui_->LabelHeight, ui_->ComboBoxHeight,
                       ui_->LabelPointInForce, ui_->LabelPointInForceText, ui_->ButtonApplyPoint,
                       ui_->ButtonNewMeasurement})
        w->setVisible(program);
    if (run_) {
        connect(run_, &MeasurementRun::Restarted, this, [this](const SessionFacts& facts) {
            seen_ = facts;
            typed_.pointFacts = facts.pointFacts;
            periodChosen_ = false;
            showState();
        });
        // Facts changed elsewhere (the assessment's choice of data, a correction in the journal's window)
        // show here, unless the user has typed changes that wait for his choice.
        connect(run_, &MeasurementRun::FactsChanged, this, [this](const SessionFacts& facts) {
            const bool typing = typed_ != seen_;
            seen_ = facts;
            typed_.data = facts.data;
            typed_.range = facts.range;
            typed_.instruments = facts.instruments; // written by their own window
            typed_.pointFacts = facts.pointFacts;
            if (!typing && typed_ != facts)
                fill(facts);
            showState();
            emit FactsTyped(); // the next measurement starts from them
        });
        connect(&run_->live(), &RowStore::Appended, this, &TFInfo::showState);
        connect(&run_->logger(), &RowStore::Appended, this, &TFInfo::showState);
        connect(run_, &MeasurementRun::CurrentPointChanged, this, &TFInfo::showState);
        seen_ = run_->facts();
        if (program) {
            // What was typed before the run was given goes into it.
            run_->SetFacts(typed_);
            run_->SetPoint(point_);
        } else {
            fill(run_->facts());
        }
    }
    showState();
}

void TFInfo::SetTimeSource(const TimeSource* clock) {
    clock_ = clock;
    showState();
}

QDate TFInfo::today() const {
    return clock_ ? clock_->Now().date() : QDate::currentDate();
}

void TFInfo::fill(const SessionFacts& f) {
    filling_ = true;
    typed_ = f;
    ui_->EditOrganisation->setText(f.organisation);
    ui_->EditAddress->setText(f.address);
    ui_->EditWorkplace->setText(f.workplace);
    ui_->EditWorkplaceNumber->setText(f.workplaceNumber);
    ui_->EditProfession->setText(f.profession);
    ui_->ComboBoxCategory->setCurrentIndex(int(f.category));
    ui_->ComboBoxPeriod->setCurrentText(PeriodName(f.period));
    ui_->EditOutsideTemperature->setText(
        f.outsideTenths ? TenthsText(*f.outsideTenths, RussianUsage()) : QString());
    ui_->EditPosition->setText(f.position);
    ui_->EditMeasuredBy->setText(f.measuredBy);
    ui_->EditSerialNumber->setText(f.serialNumber);
    ui_->EditCertificate->setText(f.certificate);
    ui_->DateEditVerifiedTo->setDate(f.verifiedTo);
    ui_->EditMethod->setText(f.method);
    ui_->ComboBoxPosture->setCurrentIndex(f.posture == WorkingPosture::Sitting ? 1 : 0);
    ui_->SpinBoxSettle->setValue(f.settleMinutes);
    filling_ = false;
}

void TFInfo::SetFacts(const SessionFacts& facts, const MeasurementPoint& point) {
    SessionFacts f = facts;
    // A new measurement's period is proposed from its day (and the outside temperature of that day).
    f.period = ProposedPeriod(today(), f.outsideOn == today() ? f.outsideTenths : std::nullopt);
    fill(f);
    point_ = point;
    filling_ = true;
    ui_->EditPointNumber->setText(point.number);
    ui_->EditPointDescription->setText(point.description);
    ui_->ComboBoxHeight->setCurrentText(point.height.isEmpty() ? MeasurementPoint::Heights[0] : point.height);
    filling_ = false;
    periodChosen_ = false;
    if (run_) {
        run_->SetFacts(typed_);
        run_->SetPoint(typedPoint());
    }
    showState();
}

void TFInfo::fieldChanged() {
    if (filling_)
        return;
    pointRefused_.clear();
    SessionFacts& f = typed_;
    f.organisation = ui_->EditOrganisation->text();
    f.address = ui_->EditAddress->text();
    f.workplace = ui_->EditWorkplace->text();
    f.workplaceNumber = ui_->EditWorkplaceNumber->text();
    f.profession = ui_->EditProfession->text();
    f.category = std::size_t(std::max(0, ui_->ComboBoxCategory->currentIndex()));
    // A refused temperature is never kept: nothing is, until a number in range is typed.
    const QString outside = ui_->EditOutsideTemperature->text();
    const std::optional<double> value = OutsideTemperature(outside);
    const std::optional<std::int32_t> tenths = value ? std::optional(Tenths(*value)) : std::nullopt;
    if (tenths != f.outsideTenths) {
        f.outsideTenths = tenths;
        f.outsideOn = tenths ? today() : QDate();
    }
    f.period = PeriodOf(ui_->ComboBoxPeriod->currentText()).value_or(Period::Warm);
    // The period follows the outside temperature until the user chooses it.
    if (!periodChosen_ && tenths) {
        const Period proposed = ProposedPeriod(today(), tenths);
        if (proposed != f.period) {
            f.period = proposed;
            filling_ = true;
            ui_->ComboBoxPeriod->setCurrentText(PeriodName(proposed));
            filling_ = false;
        }
    }
    f.position = ui_->EditPosition->text();
    f.measuredBy = ui_->EditMeasuredBy->text();
    f.serialNumber = ui_->EditSerialNumber->text();
    f.certificate = ui_->EditCertificate->text();
    f.verifiedTo = ui_->DateEditVerifiedTo->date();
    f.method = ui_->EditMethod->text();
    f.posture = ui_->ComboBoxPosture->currentIndex() == 1 ? WorkingPosture::Sitting : WorkingPosture::Standing;
    f.settleMinutes = ui_->SpinBoxSettle->value();
    // A measurement without values yet takes the facts as typed.
    if (run_ && of_ == Of::Program && !run_->holdsValues())
        run_->SetFacts(typed_);
    showState();
    emit FactsTyped();
}

bool TFInfo::pending() const {
    if (!run_)
        return false;
    // What the assessment takes (its data and time of day) is chosen in its own window.
    SessionFacts typed = typed_;
    typed.data = run_->facts().data;
    typed.range = run_->facts().range;
    return typed != run_->facts();
}

MeasurementPoint TFInfo::typedPoint() const {
    return {ui_->EditPointNumber->text(), ui_->EditPointDescription->text(), ui_->ComboBoxHeight->currentText()};
}

void TFInfo::ButtonApplyPointClick() {
    const MeasurementPoint typed = typedPoint();
    const MeasurementPoint inForce = run_ ? run_->PointInForce() : point_;
    if (typed == inForce)
        return;
    if (!MeasurementPoint::Heights.contains(typed.height)) {
        pointRefused_ = QStringLiteral("Высота «%1» не принята: выберите %2.")
                            .arg(typed.height, MeasurementPoint::Heights.join(QStringLiteral(", ")));
        showState();
        return;
    }
    if (run_) {
        if (const auto other = run_->PointInConflict(typed)) {
            pointRefused_ = PointConflictText(*other);
            showState();
            return;
        }
        run_->SetPoint(typed);
    }
    point_ = typed;
    pointRefused_.clear();
    showState();
    emit FactsTyped();
}

void TFInfo::ButtonCorrectClick() {
    if (!run_ || !pending())
        return;
    SessionFacts corrected = typed_;
    corrected.data = run_->facts().data;
    corrected.range = run_->facts().range;
    QString why;
    const QDateTime now = clock_ ? clock_->Now() : QDateTime::currentDateTime();
    if (!run_->CorrectFacts(corrected, {Moment::FromDateTime(now), UserName()}, &why))
        Messages::show(QMessageBox::Critical, QStringLiteral("Ошибка"),
                       QStringLiteral("Исправление не записано: %1").arg(why));
    showState();
}

void TFInfo::ButtonNewMeasurementClick() {
    if (!run_)
        return;
    SessionFacts facts = typed_;
    facts.data = run_->facts().data;
    facts.range = run_->facts().range;
    facts.pointFacts.clear(); // the values other instruments measured were the measurement's so far
    run_->BeginNew(facts);
    showState();
}

void TFInfo::ButtonPointFactsClick() {
    pointFacts_->SetTimeSource(clock_);
    pointFacts_->show();
    pointFacts_->raise();
    pointFacts_->activateWindow();
}

void TFInfo::SetWorkplaces(WorkplaceRegister* workplaces) {
    workplaces_ = workplaces;
    showState();
}

void TFInfo::ButtonFromRegisterClick() {
    if (!workplaces_)
        return;
    QString why;
    const auto list = workplaces_->Workplaces(&why);
    if (!list || list->empty()) {
        Messages::show(
            QMessageBox::Information, windowTitle(),
            list ? QStringLiteral("В реестре ещё нет рабочих мест: рабочее место вносится в реестр при "
                                  "выпуске протокола.")
                 : QStringLiteral("Реестр рабочих мест не прочитан: %1").arg(why));
        return;
    }
    auto* chooser = new TFRegister(*list, this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &TFRegister::Chosen, this, &TFInfo::UseWorkplace);
    chooser->open();
}

void TFInfo::UseWorkplace(const RegisteredWorkplace& w) {
    filling_ = true;
    ui_->EditOrganisation->setText(w.customer);
    ui_->EditAddress->setText(w.address);
    ui_->EditWorkplace->setText(w.name);
    ui_->EditWorkplaceNumber->setText(w.number);
    ui_->EditProfession->setText(w.profession);
    ui_->ComboBoxCategory->setCurrentIndex(int(std::min(w.category, CategoryCount - 1)));
    ui_->ComboBoxPosture->setCurrentIndex(w.posture == WorkingPosture::Sitting ? 1 : 0);
    registerPoints_ = w.points;
    ui_->ComboBoxRegisterPoint->clear();
    for (const MeasurementPoint& p : w.points)
        ui_->ComboBoxRegisterPoint->addItem(p.text());
    ui_->ComboBoxRegisterPoint->setCurrentIndex(-1);
    filling_ = false;
    if (of_ == Of::Program && !registerPoints_.empty())
        ui_->ComboBoxRegisterPoint->setCurrentIndex(0);
    fieldChanged(); // applied as typed facts are: at once without values, else by the user's choice
}

void TFInfo::showState() {
    const QDate day = today();
    ui_->ButtonFromRegister->setEnabled(workplaces_ != nullptr);
    ui_->LabelRegisterPoint->setVisible(of_ == Of::Program && !registerPoints_.empty());
    ui_->ComboBoxRegisterPoint->setVisible(of_ == Of::Program && !registerPoints_.empty());
    ui_->LabelVerificationWarning->setText(
        ui_->DateEditVerifiedTo->acceptable()
            ? VerificationWarning(typed_.verifiedTo, day)
            : QStringLiteral("Не дата: введите, например, 01.12.2026, или оставьте пустым"));
    // A temperature that is no number in range is refused where it is typed.
    const QString t = ui_->EditOutsideTemperature->text();
    const bool number = t.trimmed().isEmpty() || OutsideTemperature(t).has_value();
    QString outsideNote = number ? QString() : OutsideTemperatureRefusal;
    if (number && typed_.outsideTenths && typed_.outsideOn.isValid() && typed_.outsideOn != day)
        outsideNote = QStringLiteral("Измерена %1").arg(typed_.outsideOn.toString(QStringLiteral("dd.MM.yyyy")));
    ui_->LabelOutsideWarning->setText(outsideNote);
    ui_->LabelOutsideWarning->setVisible(!outsideNote.isEmpty());
    QPalette palette = ui_->EditOutsideTemperature->palette();
    palette.setColor(QPalette::Base, number ? QColor(Qt::white) : QColor(0xFF, 0xE0, 0xE0));
    ui_->EditOutsideTemperature->setPalette(palette);
    // The point in force, and whether the one typed waits to be applied.
    const MeasurementPoint inForce = run_ ? run_->PointInForce() : point_;
    const bool pointPending = typedPoint() != inForce;
    ui_->LabelPointInForceText->setText(inForce.text());
    ui_->ButtonApplyPoint->setEnabled(pointPending);
    ui_->LabelPointInForceText->setToolTip(
        pointPending ? QStringLiteral("Введённые точка и высота ещё не применены: нажмите «Применить точку»")
                     : QString());
    // Which measurement the facts are of, and whether what is typed waits for the user's choice.
    QString session;
    if (run_) {
        session = run_->sessionId() ? QStringLiteral("Замер: сеанс № %1").arg(*run_->sessionId())
                                    : QStringLiteral("Замер: текущий сеанс");
        session += QStringLiteral(", показаний %1, записей логгера %2")
                       .arg(run_->live().size())
                       .arg(run_->logger().size());
    }
    ui_->LabelSession->setText(session);
    const bool waits = pending() && (of_ == Of::EarlierSession || run_->holdsValues());
    ui_->LabelPending->setText(!pointRefused_.isEmpty() ? pointRefused_
                               : !waits                 ? QString()
                               : of_ == Of::EarlierSession
                                   ? QStringLiteral("Сведения изменены: «Исправить этот замер» запишет исправление "
                                                    "в журнал.")
                                   : QStringLiteral("Сведения изменены, но замер уже содержит значения: исправьте "
                                                    "этот замер или начните новый."));
    ui_->ButtonCorrect->setEnabled(waits);
    ui_->ButtonNewMeasurement->setEnabled(run_ && run_->holdsValues() && of_ == Of::Program);
}

void TFInfo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showState(); // the day may have changed since
}

void TFInfo::closeEvent(QCloseEvent* event) {
    // Closing the window confirms the point typed in it, unless it is refused.
    if (of_ == Of::Program) {
        ButtonApplyPointClick();
        if (typedPoint() != (run_ ? run_->PointInForce() : point_)) {
            event->ignore();
            return;
        }
    }
    // Facts typed for a measurement that holds values wait for the user's choice.
    if (pending()) {
        const auto answer = Messages::show(
            QMessageBox::Question, windowTitle(),
            QStringLiteral("Сведения изменены, но не применены: замер уже содержит значения.\n"
                           "Исправить сведения этого замера? «Нет» — отменить изменения."),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes)
            ButtonCorrectClick();
        else
            fill(seen_);
        showState();
    }
    QWidget::closeEvent(event);
}

void TFInfo::ButtonCloseClick() {
    close();
}

void TFInfo::SaveSettings(QSettings& settings) const {
    typed_.save(settings);
    const MeasurementPoint p = run_ ? run_->PointInForce() : point_;
    settings.setValue(QStringLiteral("identity/pointNumber"), p.number);
    settings.setValue(QStringLiteral("identity/pointDescription"), p.description);
    settings.setValue(QStringLiteral("identity/height"), p.height);
}

void TFInfo::RestoreSettings(QSettings& settings) {
    MeasurementPoint p{settings.value(QStringLiteral("identity/pointNumber")).toString(),
                       settings.value(QStringLiteral("identity/pointDescription")).toString(),
                       settings.value(QStringLiteral("identity/height")).toString()};
    if (!MeasurementPoint::Heights.contains(p.height))
        p.height = MeasurementPoint::Heights[0];
    SetFacts(SessionFacts::restore(settings), p);
}
