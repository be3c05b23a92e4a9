#include "protocol/formprotocol.h"
#include "session/timesource.h"
#include "toolkit/datefield.h"
#include "toolkit/windowlook.h"
#include "ui_formprotocol.h"
#include <QRegularExpression>
#include <QShowEvent>

TFProtocol::TFProtocol(ProtocolBook& book, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TFProtocol>()), book_(book) {
    setObjectName(QStringLiteral("FProtocol"));
    setFont(WindowFont());
    ui_->setupUi(this);
    ui_->DateEditAccreditedOn->setNoneText(QStringLiteral("не указана"));
    ui_->LabelAccreditedOn->setBuddy(ui_->DateEditAccreditedOn->edit());
    ui_->EditCheckTitle->setPlaceholderText(ProtocolDetails::DefaultCheckTitle);
    ui_->ComboBoxDecisionRule->addItems({QStringLiteral("простая приёмка"),
                                         QStringLiteral("с защитной полосой, равной U")});
    ui_->ComboBoxDecisionRule->setToolTip(QStringLiteral("Как протокол заявляет соответствие нормативу: по "
                                                         "измеренному значению или с учётом расширенной "
                                                         "неопределённости U (третий исход — «соответствие не "
                                                         "установлено»)"));
    FormRefresh();

    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &TFProtocol::fieldChanged);
    for (QLabel* label : findChildren<QLabel*>())
        if (QWidget* field = label->buddy())
            field->setAccessibleName(label->text().remove(QRegularExpression(QStringLiteral(":$"))));
    connect(ui_->DateEditAccreditedOn, &DateField::dateChanged, this, &TFProtocol::fieldChanged);
    connect(ui_->ComboBoxDecisionRule, &QComboBox::currentIndexChanged, this, &TFProtocol::fieldChanged);
    connect(ui_->ButtonClose, &QPushButton::clicked, this, &TFProtocol::ButtonCloseClick);
    // A number given meanwhile (a report written) brings the next one.
    connect(&book_, &ProtocolBook::Changed, this, [this] {
        if (!filling_)
            FormRefresh();
    });
    adjustSize();
    FixAndCentre(this);
}

TFProtocol::~TFProtocol() = default;

void TFProtocol::SetSerialNumber(const QString& serial) {
    serial_ = serial;
    FormRefresh();
}

void TFProtocol::SetTimeSource(const TimeSource* clock) {
    clock_ = clock;
    FormRefresh();
}

namespace {
QLineEdit* RangeEdit(Ui::TFProtocol& ui, int channel) {
    return std::array{ui.EditRangeHumidity, ui.EditRangeAir, ui.EditRangeGlobe}[std::size_t(channel)];
}
QLineEdit* ErrorEdit(Ui::TFProtocol& ui, int channel) {
    return std::array{ui.EditErrorHumidity, ui.EditErrorAir, ui.EditErrorGlobe}[std::size_t(channel)];
}
} // namespace

void TFProtocol::FormRefresh() {
    filling_ = true;
    const ProtocolDetails& d = book_.Details();
    const auto set = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) // the cursor stays where the user types
            edit->setText(text);
    };
    set(ui_->EditLabName, d.laboratory.name);
    set(ui_->EditLabAddress, d.laboratory.address);
    set(ui_->EditAccreditation, d.laboratory.accreditation);
    ui_->DateEditAccreditedOn->setDate(d.laboratory.accreditedOn);
    set(ui_->EditNumber, d.number);
    const QDate today = clock_ ? clock_->Now().date() : QDate::currentDate();
    ui_->EditNumber->setPlaceholderText(QStringLiteral("следующий: ") + book_.NextNumber(today));
    set(ui_->EditPurpose, d.purpose);
    set(ui_->EditCheckTitle, d.checkTitle == ProtocolDetails::DefaultCheckTitle ? QString() : d.checkTitle);
    set(ui_->EditCheckPosition, d.checkPosition);
    set(ui_->EditCheckName, d.checkName);
    ui_->ComboBoxDecisionRule->setCurrentIndex(d.decisionRule == DecisionRule::GuardBand ? 1 : 0);
    const InstrumentSpec spec = book_.Instrument(serial_);
    set(ui_->EditRegisterNumber, spec.registerNumber);
    for (int c = 0; c < InstrumentSpec::ChannelCount; ++c) {
        set(RangeEdit(*ui_, c), spec.channels[std::size_t(c)].range);
        set(ErrorEdit(*ui_, c), spec.channels[std::size_t(c)].error);
    }
    ui_->LabelInstrument->setText(serial_.trimmed().isEmpty()
                                      ? QStringLiteral("Заводской номер не указан в «Сведения о замере»")
                                      : QStringLiteral("ЛРГ/24, заводской № %1").arg(serial_.trimmed()));
    filling_ = false;
}

void TFProtocol::fieldChanged() {
    if (filling_)
        return;
    filling_ = true; // the book's announcement is of what is typed here
    ProtocolDetails d = book_.Details();
    d.laboratory.name = ui_->EditLabName->text();
    d.laboratory.address = ui_->EditLabAddress->text();
    d.laboratory.accreditation = ui_->EditAccreditation->text();
    d.laboratory.accreditedOn = ui_->DateEditAccreditedOn->date();
    d.number = ui_->EditNumber->text();
    d.purpose = ui_->EditPurpose->text();
    d.checkTitle = ui_->EditCheckTitle->text().trimmed().isEmpty() ? ProtocolDetails::DefaultCheckTitle
                                                                   : ui_->EditCheckTitle->text();
    d.checkPosition = ui_->EditCheckPosition->text();
    d.checkName = ui_->EditCheckName->text();
    d.decisionRule = ui_->ComboBoxDecisionRule->currentIndex() == 1 ? DecisionRule::GuardBand : DecisionRule::Simple;
    book_.SetDetails(d);
    InstrumentSpec spec;
    for (int c = 0; c < InstrumentSpec::ChannelCount; ++c)
        spec.channels[std::size_t(c)] = {RangeEdit(*ui_, c)->text(), ErrorEdit(*ui_, c)->text()};
    spec.registerNumber = ui_->EditRegisterNumber->text();
    if (!serial_.trimmed().isEmpty())
        book_.SetInstrument(serial_, spec);
    filling_ = false;
}

void TFProtocol::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormRefresh(); // the year or the journal's numbers may have changed since
}

void TFProtocol::ButtonCloseClick() {
    close();
}
