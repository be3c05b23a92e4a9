#include "forminfo.h"
#include "data/timesource.h"
#include "toolkit/windowlook.h"
#include "ui_forminfo.h"
#include <QKeyEvent>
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
    ui_->DateEditVerifiedTo->setMinimumDate(QDate(2000, 1, 1));
    ui_->DateEditVerifiedTo->setSpecialValueText(QStringLiteral("не указана"));
    // Showing "не указана" the date edit keeps Tab for its sections that are not there: Tab moves on.
    ui_->DateEditVerifiedTo->installEventFilter(this);
    QPalette red = ui_->LabelVerificationWarning->palette();
    red.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
    ui_->LabelVerificationWarning->setPalette(red);
    QFont bold = ui_->LabelVerificationWarning->font();
    bold.setBold(true);
    ui_->LabelVerificationWarning->setFont(bold);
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
    connect(ui_->DateEditVerifiedTo, &QDateEdit::dateChanged, this, &TFInfo::fieldChanged);
    connect(ui_->ButtonClose, &QPushButton::clicked, this, &TFInfo::ButtonCloseClick);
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
    ui_->DateEditVerifiedTo->setDate(i.verifiedTo.isValid() ? i.verifiedTo
                                                            : ui_->DateEditVerifiedTo->minimumDate());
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
    i.pointNumber = ui_->EditPointNumber->text();
    i.pointDescription = ui_->EditPointDescription->text();
    i.height = ui_->ComboBoxHeight->currentText();
    i.period = ui_->ComboBoxPeriod->currentText();
    i.outsideTemperature = ui_->EditOutsideTemperature->text();
    i.position = ui_->EditPosition->text();
    i.measuredBy = ui_->EditMeasuredBy->text();
    i.serialNumber = ui_->EditSerialNumber->text();
    i.certificate = ui_->EditCertificate->text();
    const QDate date = ui_->DateEditVerifiedTo->date();
    i.verifiedTo = date == ui_->DateEditVerifiedTo->minimumDate() ? QDate() : date;
    i.method = ui_->EditMethod->text();
    showWarnings();
    emit IdentityChange(identity_);
}

void TFInfo::showWarnings() {
    const QDate today = clock_ ? clock_->Now().date() : QDate::currentDate();
    ui_->LabelVerificationWarning->setText(VerificationWarning(identity_.verifiedTo, today));
    // A temperature that is no number is said where it is typed; it is kept as typed all the same.
    const bool number = identity_.outsideTemperature.trimmed().isEmpty() ||
                        OutsideTemperature(identity_.outsideTemperature).has_value();
    ui_->EditOutsideTemperature->setToolTip(number ? QString()
                                                   : QStringLiteral("Не число: введите, например, -12,5"));
    QPalette palette = ui_->EditOutsideTemperature->palette();
    palette.setColor(QPalette::Base, number ? QColor(Qt::white) : QColor(0xFF, 0xE0, 0xE0));
    ui_->EditOutsideTemperature->setPalette(palette);
}

bool TFInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->DateEditVerifiedTo && event->type() == QEvent::KeyPress &&
        ui_->DateEditVerifiedTo->date() == ui_->DateEditVerifiedTo->minimumDate()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            focusNextPrevChild(key == Qt::Key_Tab);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFInfo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showWarnings(); // the day may have changed since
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
