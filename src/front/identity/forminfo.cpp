#include "identity/forminfo.h"
#include "session/timesource.h"
#include "toolkit/datefield.h"
#include "toolkit/windowlook.h"
#include "ui_forminfo.h"
#include <QRegularExpression>
#include <QShowEvent>

TFInfo::TFInfo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TFInfo>()) {
    setObjectName(QStringLiteral("FInfo"));
    setFont(WindowFont());
    ui_->setupUi(this);
    ui_->ComboBoxHeight->addItems(MeasurementIdentity::Heights);
    ui_->ComboBoxPeriod->addItems(MeasurementIdentity::Periods);
    ui_->DateEditVerifiedTo->setNoneText(QStringLiteral("не указана"));
    ui_->DateEditVerifiedTo->setToday(
        [this] { return clock_ ? clock_->Now().date() : QDate::currentDate(); });
    ui_->LabelVerifiedTo->setBuddy(ui_->DateEditVerifiedTo->edit());
    for (QLabel* warning : {ui_->LabelVerificationWarning, ui_->LabelOutsideWarning}) {
        QPalette red = warning->palette();
        red.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
        warning->setPalette(red);
        QFont bold = warning->font();
        bold.setBold(true);
        warning->setFont(bold);
    }
    SetIdentity(identity_);

    // Applied as typed, whether typed or set by assistive technology; the window's own filling is not.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &TFInfo::fieldChanged);
    // Each field is named by its caption, as a screen reader reads it.
    for (QLabel* label : findChildren<QLabel*>())
        if (QWidget* field = label->buddy())
            field->setAccessibleName(label->text().remove(QRegularExpression(QStringLiteral(":$"))));
    for (QComboBox* box : {ui_->ComboBoxHeight, ui_->ComboBoxPeriod})
        connect(box, &QComboBox::currentIndexChanged, this, &TFInfo::fieldChanged);
    connect(ui_->DateEditVerifiedTo, &DateField::dateChanged, this, &TFInfo::fieldChanged);
    connect(ui_->ButtonClose, &QPushButton::clicked, this, &TFInfo::ButtonCloseClick);
    connect(ui_->ButtonApplyPoint, &QPushButton::clicked, this, &TFInfo::ButtonApplyPointClick);
    ui_->ButtonApplyPoint->setAccessibleDescription(
        QStringLiteral("Показания с этой минуты относятся к введённым точке, описанию и высоте"));
    adjustSize();
    FixAndCentre(this);
}

TFInfo::~TFInfo() = default;

void TFInfo::SetTimeSource(const TimeSource* clock) {
    clock_ = clock;
    showWarnings();
}

void TFInfo::SetIdentity(const MeasurementIdentity& identity) {
    filling_ = true;
    identity_ = identity;
    announced_ = identity;
    const MeasurementIdentity& i = identity;
    ui_->EditOrganisation->setText(i.organisation);
    ui_->EditAddress->setText(i.address);
    ui_->EditWorkplace->setText(i.workplace);
    ui_->EditWorkplaceNumber->setText(i.workplaceNumber);
    ui_->EditProfession->setText(i.profession);
    ui_->EditPointNumber->setText(i.pointNumber);
    ui_->EditPointDescription->setText(i.pointDescription);
    ui_->ComboBoxHeight->setCurrentText(i.height);
    ui_->ComboBoxPeriod->setCurrentText(i.period);
    ui_->EditOutsideTemperature->setText(i.outsideTemperature);
    ui_->EditPosition->setText(i.position);
    ui_->EditMeasuredBy->setText(i.measuredBy);
    ui_->EditSerialNumber->setText(i.serialNumber);
    ui_->EditCertificate->setText(i.certificate);
    ui_->DateEditVerifiedTo->setDate(i.verifiedTo);
    ui_->EditMethod->setText(i.method);
    filling_ = false;
    showWarnings();
}

void TFInfo::fieldChanged() {
    if (filling_)
        return;
    MeasurementIdentity& i = identity_;
    i.organisation = ui_->EditOrganisation->text();
    i.address = ui_->EditAddress->text();
    i.workplace = ui_->EditWorkplace->text();
    i.workplaceNumber = ui_->EditWorkplaceNumber->text();
    i.profession = ui_->EditProfession->text();
    i.period = ui_->ComboBoxPeriod->currentText();
    // A temperature is kept only as a whole number in range; what was kept before stays meanwhile.
    if (const QString t = ui_->EditOutsideTemperature->text(); t.trimmed().isEmpty() || OutsideTemperature(t))
        i.outsideTemperature = t.trimmed();
    i.position = ui_->EditPosition->text();
    i.measuredBy = ui_->EditMeasuredBy->text();
    i.serialNumber = ui_->EditSerialNumber->text();
    i.certificate = ui_->EditCertificate->text();
    i.verifiedTo = ui_->DateEditVerifiedTo->date();
    i.method = ui_->EditMethod->text();
    showWarnings();
    if (i != announced_) {
        announced_ = i;
        emit IdentityChange(identity_);
    }
}

MeasurementPoint TFInfo::typedPoint() const {
    return {ui_->EditPointNumber->text(), ui_->EditPointDescription->text(),
            ui_->ComboBoxHeight->currentText()};
}

void TFInfo::ButtonApplyPointClick() {
    const MeasurementPoint typed = typedPoint();
    if (typed == identity_.point())
        return;
    identity_.pointNumber = typed.number;
    identity_.pointDescription = typed.description;
    identity_.height = typed.height;
    announced_ = identity_;
    showWarnings();
    emit IdentityChange(identity_);
}

void TFInfo::showWarnings() {
    const QDate today = clock_ ? clock_->Now().date() : QDate::currentDate();
    ui_->LabelVerificationWarning->setText(
        ui_->DateEditVerifiedTo->acceptable()
            ? VerificationWarning(identity_.verifiedTo, today)
            : QStringLiteral("Не дата: введите, например, 01.12.2026, или оставьте пустым"));
    // A temperature that is no number in range is refused where it is typed.
    const QString t = ui_->EditOutsideTemperature->text();
    const bool number = t.trimmed().isEmpty() || OutsideTemperature(t).has_value();
    ui_->LabelOutsideWarning->setText(number ? QString() : OutsideTemperatureRefusal);
    ui_->LabelOutsideWarning->setVisible(!number);
    QPalette palette = ui_->EditOutsideTemperature->palette();
    palette.setColor(QPalette::Base, number ? QColor(Qt::white) : QColor(0xFF, 0xE0, 0xE0));
    ui_->EditOutsideTemperature->setPalette(palette);
    // The point in force, and whether the one typed waits to be applied.
    const bool pending = typedPoint() != identity_.point();
    ui_->LabelPointInForceText->setText(identity_.point().text());
    ui_->ButtonApplyPoint->setEnabled(pending);
    ui_->LabelPointInForceText->setToolTip(
        pending ? QStringLiteral("Введённые точка и высота ещё не применены: нажмите «Применить точку»")
                : QString());
}

void TFInfo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showWarnings(); // the day may have changed since
}

void TFInfo::hideEvent(QHideEvent* event) {
    // Closing the window confirms the point typed in it.
    ButtonApplyPointClick();
    QWidget::hideEvent(event);
}

void TFInfo::ButtonCloseClick() {
    close();
}

void TFInfo::SaveSettings(QSettings& settings) const {
    identity_.save(settings);
}

void TFInfo::RestoreSettings(QSettings& settings) {
    SetIdentity(MeasurementIdentity::restore(settings));
}
