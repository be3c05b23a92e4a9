#include "formoptions.h"
#include "alarms.h"
#include "chartpoints.h"
#include "maskedit.h"
#include "toolkit/windowlook.h"
#include "ui_formoptions.h"
#include <QStringList>

TFOptions::TFOptions(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    Ui::TFOptions ui;
    ui.setupUi(this);
    setFont(WindowFont());
    FixAndCentre(this);

    CheckBoxT = ui.CheckBoxT;
    EditTmin = ui.EditTmin;
    EditTmax = ui.EditTmax;
    CheckBoxRH = ui.CheckBoxRH;
    EditRHmin = ui.EditRHmin;
    EditRHmax = ui.EditRHmax;
    CheckBoxV = ui.CheckBoxV;
    EditVmin = ui.EditVmin;
    EditVmax = ui.EditVmax;
    CheckBoxBeep = ui.CheckBoxBeep;
    TrackBarYMax = ui.TrackBarYMax;
    TrackBarYMin = ui.TrackBarYMin;
    TrackBarXKol = ui.TrackBarXKol;
    StaticTextYMax = ui.StaticTextYMax;
    StaticTextYMin = ui.StaticTextYMin;
    StaticTextXKol = ui.StaticTextXKol;
    TrackBarInterv = ui.TrackBarInterv;
    LabelInterv = ui.LabelInterv;
    CheckBoxTimer = ui.CheckBoxTimer;
    MaskEditTimeN = ui.MaskEditTimeN;
    MaskEditTimeK = ui.MaskEditTimeK;
    ButtonClose = ui.ButtonClose;

    // Connected only now: the positions drawn in the form are not changes and touch nothing outside.
    connect(TrackBarYMax, &QSlider::valueChanged, this, &TFOptions::TrackBarYMaxChange);
    connect(TrackBarYMin, &QSlider::valueChanged, this, &TFOptions::TrackBarYMinChange);
    connect(TrackBarXKol, &QSlider::valueChanged, this, &TFOptions::TrackBarXKolChange);
    connect(TrackBarInterv, &QSlider::valueChanged, this, &TFOptions::TrackBarIntervChange);
    connect(ButtonClose, &QPushButton::clicked, this, &TFOptions::ButtonCloseClick);
    // Tab walks the window as it is read: the critical levels row by row, the bars, the timer, the button.
    ChainFocus({CheckBoxT, EditTmin, EditTmax, CheckBoxRH, EditRHmin, EditRHmax, CheckBoxV, EditVmin, EditVmax,
                CheckBoxBeep, TrackBarYMax, TrackBarYMin, TrackBarXKol, TrackBarInterv, CheckBoxTimer,
                MaskEditTimeN, MaskEditTimeK, ButtonClose});
    // A level that is no number is marked where it is typed, as soon as it is typed.
    for (QLineEdit* edit : {EditTmin, EditTmax, EditRHmin, EditRHmax, EditVmin, EditVmax}) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { MarkLevel(edit); });
        MarkLevel(edit);
    }
}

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
    const Controls c[] = {{"tв.", CheckBoxT, EditTmin, EditTmax},
                          {"RH", CheckBoxRH, EditRHmin, EditRHmax},
                          {"tш.", CheckBoxV, EditVmin, EditVmax}};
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
    return QStringLiteral("Критический уровень не число (%1): сигнал не подаётся").arg(names.join(QStringLiteral(", ")));
}

bool TFOptions::BeepOn() const {
    return CheckBoxBeep->isChecked();
}

bool TFOptions::TimedMode() const {
    return CheckBoxTimer->isChecked();
}

QString TFOptions::TimeN() const {
    return MaskEditTimeN->text();
}

QString TFOptions::TimeK() const {
    return MaskEditTimeK->text();
}

void TFOptions::EnableCriticalLevels() {
    CheckBoxT->setEnabled(true);
    CheckBoxRH->setEnabled(true);
    CheckBoxV->setEnabled(true);
}

// Moving a bar re-enters its handler, so a bar pushed onto or past the other one walks back a step at a
// time until the two are one apart; only the call that finds them apart touches the chart.
void TFOptions::TrackBarYMaxChange() {
    if (TrackBarYMax->value() <= TrackBarYMin->value()) {
        TrackBarYMax->setValue(TrackBarYMax->value() + 1);
        return;
    }
    emit ChartValueMaximumChange(TrackBarYMax->value());
    StaticTextYMax->setText(QStringLiteral("Max ") + QString::number(TrackBarYMax->value()));
}

void TFOptions::TrackBarYMinChange() {
    if (TrackBarYMax->value() <= TrackBarYMin->value()) {
        TrackBarYMin->setValue(TrackBarYMin->value() - 1);
        return;
    }
    emit ChartValueMinimumChange(TrackBarYMin->value());
    StaticTextYMin->setText(QStringLiteral("Min ") + QString::number(TrackBarYMin->value()));
}

void TFOptions::TrackBarXKolChange() {
    ChartPoints = TrackBarXKol->value();
    StaticTextXKol->setText(QString::number(TrackBarXKol->value()));
}

void TFOptions::TrackBarIntervChange() {
    // Applies at once: an active timer restarts with the new interval.
    emit IntervalChange(TrackBarInterv->value() * 1000);
    // " cek." in Latin letters, unlike the Cyrillic "сек." drawn in the form.
    LabelInterv->setText(QStringLiteral("Интервал измерений, ") + QString::number(TrackBarInterv->value()) +
                         QStringLiteral(" cek."));
}

void TFOptions::ButtonCloseClick() {
    close();
}
