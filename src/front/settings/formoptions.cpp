#include "settings/formoptions.h"
#include "settings/alarms.h"
#include "settings/chartpoints.h"
#include "settings/maskedit.h"
#include "toolkit/windowlook.h"
#include "ui_formoptions.h"
#include <QSettings>
#include <QStringList>

TFOptions::TFOptions(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TFOptions>()) {
    ui_->setupUi(this);
    setFont(WindowFont());
    FixAndCentre(this);

    // Connected only now: the positions drawn in the form are not changes and touch nothing outside.
    connect(ui_->TrackBarYMax, &QSlider::valueChanged, this, &TFOptions::TrackBarYMaxChange);
    connect(ui_->TrackBarYMin, &QSlider::valueChanged, this, &TFOptions::TrackBarYMinChange);
    connect(ui_->TrackBarXKol, &QSlider::valueChanged, this, &TFOptions::TrackBarXKolChange);
    connect(ui_->TrackBarInterv, &QSlider::valueChanged, this, &TFOptions::TrackBarIntervChange);
    connect(ui_->ButtonClose, &QPushButton::clicked, this, &TFOptions::ButtonCloseClick);
    // Tab walks the window as it is read: the critical levels row by row, the bars, the timer, the button.
    ChainFocus({ui_->CheckBoxT, ui_->EditTmin, ui_->EditTmax, ui_->CheckBoxRH, ui_->EditRHmin, ui_->EditRHmax,
                ui_->CheckBoxV, ui_->EditVmin, ui_->EditVmax, ui_->CheckBoxBeep, ui_->TrackBarYMax,
                ui_->TrackBarYMin, ui_->TrackBarXKol, ui_->TrackBarInterv, ui_->CheckBoxTimer,
                ui_->MaskEditTimeN, ui_->MaskEditTimeK, ui_->ButtonClose});
    // A level that is no number is marked where it is typed, as soon as it is typed.
    for (QLineEdit* edit :
         {ui_->EditTmin, ui_->EditTmax, ui_->EditRHmin, ui_->EditRHmax, ui_->EditVmin, ui_->EditVmax}) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { MarkLevel(edit); });
        MarkLevel(edit);
        connect(edit, &QLineEdit::textChanged, this, &TFOptions::SettingsChanged);
    }
    for (QCheckBox* box :
         {ui_->CheckBoxT, ui_->CheckBoxRH, ui_->CheckBoxV, ui_->CheckBoxBeep, ui_->CheckBoxTimer})
        connect(box, &QCheckBox::toggled, this, &TFOptions::SettingsChanged);
    for (QSlider* bar : {ui_->TrackBarYMax, ui_->TrackBarYMin, ui_->TrackBarXKol, ui_->TrackBarInterv})
        connect(bar, &QSlider::valueChanged, this, &TFOptions::SettingsChanged);
    for (MaskEdit* edit : {ui_->MaskEditTimeN, ui_->MaskEditTimeK})
        connect(edit, &QLineEdit::textChanged, this, &TFOptions::SettingsChanged);
}

namespace {
const QString Group = QStringLiteral("Options");
}

void TFOptions::SaveSettings(QSettings& settings) const {
    settings.beginGroup(Group);
    for (const QCheckBox* box :
         {ui_->CheckBoxT, ui_->CheckBoxRH, ui_->CheckBoxV, ui_->CheckBoxBeep, ui_->CheckBoxTimer})
        settings.setValue(box->objectName(), box->isChecked());
    for (const QLineEdit* edit :
         {ui_->EditTmin, ui_->EditTmax, ui_->EditRHmin, ui_->EditRHmax, ui_->EditVmin, ui_->EditVmax})
        settings.setValue(edit->objectName(), edit->text());
    for (const MaskEdit* edit : {ui_->MaskEditTimeN, ui_->MaskEditTimeK})
        settings.setValue(edit->objectName(), edit->text());
    for (const QSlider* bar : {ui_->TrackBarYMax, ui_->TrackBarYMin, ui_->TrackBarXKol, ui_->TrackBarInterv})
        settings.setValue(bar->objectName(), bar->value());
    settings.endGroup();
}

void TFOptions::RestoreSettings(QSettings& settings) {
    settings.beginGroup(Group);
    for (QCheckBox* box :
         {ui_->CheckBoxT, ui_->CheckBoxRH, ui_->CheckBoxV, ui_->CheckBoxBeep, ui_->CheckBoxTimer})
        if (const QVariant v = settings.value(box->objectName()); v.isValid())
            box->setChecked(v.toBool());
    for (QLineEdit* edit :
         {ui_->EditTmin, ui_->EditTmax, ui_->EditRHmin, ui_->EditRHmax, ui_->EditVmin, ui_->EditVmax})
        if (const QVariant v = settings.value(edit->objectName()); v.isValid())
            edit->setText(v.toString());
    for (MaskEdit* edit : {ui_->MaskEditTimeN, ui_->MaskEditTimeK})
        if (const QVariant v = settings.value(edit->objectName()); v.isValid())
            edit->setText(v.toString());
    // The upper scale bar first: from the form's positions any kept pair then lands without a spring-back.
    // A bar moves only when the kept position differs, so an unchanged one runs no handler.
    for (QSlider* bar : {ui_->TrackBarYMax, ui_->TrackBarYMin, ui_->TrackBarXKol, ui_->TrackBarInterv}) {
        bool ok = false;
        const int position = settings.value(bar->objectName()).toInt(&ok);
        if (ok)
            bar->setValue(position);
    }
    settings.endGroup();
}

TFOptions::~TFOptions() = default;

void TFOptions::MarkLevel(QLineEdit* edit) {
    const bool number = ParseLevel(edit->text()).has_value();
    QPalette palette = edit->parentWidget()->palette();
    if (!number)
        palette.setColor(QPalette::Base, QColor(0xFF, 0xC0, 0xC0)); // pale red behind black digits
    edit->setPalette(palette);
    edit->setToolTip(number ? QString() : QStringLiteral("Не число: по этому уровню сигнал не подаётся"));
}

CriticalLevel TFOptions::Critical(Level level) const {
    struct Controls {
        const char* name;
        const QCheckBox* box;
        const QLineEdit* lower;
        const QLineEdit* upper;
    };
    const Controls c[] = {{"tв.", ui_->CheckBoxT, ui_->EditTmin, ui_->EditTmax},
                          {"RH", ui_->CheckBoxRH, ui_->EditRHmin, ui_->EditRHmax},
                          {"tш.", ui_->CheckBoxV, ui_->EditVmin, ui_->EditVmax}};
    const Controls& x = c[level];
    return {QString::fromUtf8(x.name), x.box->isChecked(), ParseLevel(x.lower->text()),
            ParseLevel(x.upper->text())};
}

QString TFOptions::BrokenLevelsText() const {
    QStringList names;
    for (Level level : {LevelT, LevelRH, LevelV})
        if (const CriticalLevel c = Critical(level); c.broken())
            names << c.name;
    if (names.isEmpty())
        return {};
    return QStringLiteral("Критический уровень не число (%1): сигнал не подаётся")
        .arg(names.join(QStringLiteral(", ")));
}

bool TFOptions::BeepOn() const {
    return ui_->CheckBoxBeep->isChecked();
}

bool TFOptions::TimedMode() const {
    return ui_->CheckBoxTimer->isChecked();
}

QString TFOptions::TimeN() const {
    return ui_->MaskEditTimeN->text();
}

QString TFOptions::TimeK() const {
    return ui_->MaskEditTimeK->text();
}

void TFOptions::EnableCriticalLevels() {
    ui_->CheckBoxT->setEnabled(true);
    ui_->CheckBoxRH->setEnabled(true);
    ui_->CheckBoxV->setEnabled(true);
}

// Moving a bar re-enters its handler, so a bar pushed onto or past the other one walks back a step at a
// time until the two are one apart; only the call that finds them apart touches the chart.
void TFOptions::TrackBarYMaxChange() {
    if (ui_->TrackBarYMax->value() <= ui_->TrackBarYMin->value()) {
        ui_->TrackBarYMax->setValue(ui_->TrackBarYMax->value() + 1);
        return;
    }
    emit ChartValueMaximumChange(ui_->TrackBarYMax->value());
    ui_->StaticTextYMax->setText(QStringLiteral("Max ") + QString::number(ui_->TrackBarYMax->value()));
}

void TFOptions::TrackBarYMinChange() {
    if (ui_->TrackBarYMax->value() <= ui_->TrackBarYMin->value()) {
        ui_->TrackBarYMin->setValue(ui_->TrackBarYMin->value() - 1);
        return;
    }
    emit ChartValueMinimumChange(ui_->TrackBarYMin->value());
    ui_->StaticTextYMin->setText(QStringLiteral("Min ") + QString::number(ui_->TrackBarYMin->value()));
}

void TFOptions::TrackBarXKolChange() {
    ChartPoints = ui_->TrackBarXKol->value();
    ui_->StaticTextXKol->setText(QString::number(ui_->TrackBarXKol->value()));
}

void TFOptions::TrackBarIntervChange() {
    // Applies at once: an active timer restarts with the new interval.
    emit IntervalChange(ui_->TrackBarInterv->value() * 1000);
    // " cek." in Latin letters, unlike the Cyrillic "сек." drawn in the form.
    ui_->LabelInterv->setText(QStringLiteral("Интервал измерений, ") +
                              QString::number(ui_->TrackBarInterv->value()) + QStringLiteral(" cek."));
}

void TFOptions::ButtonCloseClick() {
    close();
}
