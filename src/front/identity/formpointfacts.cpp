#include "formpointfacts.h"
#include "delivery/messages.h"
#include "session/measurementrun.h"
#include "session/timesource.h"
#include "session/valuetext.h"
#include "toolkit/datefield.h"
#include "toolkit/windowlook.h"
#include "ui_formpointfacts.h"
#include <QButtonGroup>
#include <QCloseEvent>
#include <QRegularExpression>
#include <cmath>

namespace {
// A value typed for a point: its field, what it holds and how it is written back into the field.
// A value typed for a point: its field, what it holds, how it is written back into the field, and the
// instrument that measured it (its choice, its place in the point's facts, the quantity it measures).
struct ValueField {
    QLineEdit* Ui::TFPointFacts::*edit;
    std::optional<std::int32_t> PointFacts::*value;
    int perUnit; // the value is kept in units of 1/perUnit
    double low, high;
    const char* refusal;
    QComboBox* Ui::TFPointFacts::*instrument;
    int PointFacts::*by;
    MeasuredQuantity quantity;
};
const ValueField Values[] = {
    {&Ui::TFPointFacts::EditAirSpeed, &PointFacts::airSpeed, 100, 0, 50,
     "Скорость движения воздуха: введите число от 0 до 50, например 0,25", &Ui::TFPointFacts::ComboBoxAirSpeedBy,
     &PointFacts::airSpeedBy, MeasuredQuantity::AirSpeed},
    {&Ui::TFPointFacts::EditSurface, &PointFacts::surface, 10, -60, 300,
     "Температура поверхностей: введите число от −60 до +300, например 35,5", &Ui::TFPointFacts::ComboBoxSurfaceBy,
     &PointFacts::surfaceBy, MeasuredQuantity::Surface},
    {&Ui::TFPointFacts::EditIrradiance, &PointFacts::irradiance, 10, 0, 20000,
     "Облучение: введите число от 0 до 20000, например 140", &Ui::TFPointFacts::ComboBoxIrradianceBy,
     &PointFacts::irradianceBy, MeasuredQuantity::Irradiance},
};
// The choices of the share irradiated and of the source, in the order of their enums.
QRadioButton* Ui::TFPointFacts::*const ShareButtons[] = {&Ui::TFPointFacts::RadioShareNone, &Ui::TFPointFacts::RadioShareOver50,
                                                         &Ui::TFPointFacts::RadioShare25To50, &Ui::TFPointFacts::RadioShareUnder25};
QRadioButton* Ui::TFPointFacts::*const SourceButtons[] = {&Ui::TFPointFacts::RadioSourceHeated,
                                                          &Ui::TFPointFacts::RadioSourceGlowing};
QRadioButton* Ui::TFPointFacts::*const MeasuresButtons[] = {
    &Ui::TFPointFacts::RadioMeasuresOther, &Ui::TFPointFacts::RadioMeasuresAirSpeed,
    &Ui::TFPointFacts::RadioMeasuresSurface, &Ui::TFPointFacts::RadioMeasuresIrradiance};

template <std::size_t N>
int Checked(Ui::TFPointFacts& ui, QRadioButton* Ui::TFPointFacts::*const (&buttons)[N]) {
    for (std::size_t k = 0; k < N; ++k)
        if ((ui.*buttons[k])->isChecked())
            return int(k);
    return 0;
}

QString UnitsText(std::int32_t v, int perUnit) {
    return perUnit == 100 ? QString::number(v / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))
                          : TenthsText(v, RussianUsage());
}

std::vector<PointFacts> Stated(std::vector<PointFacts> list) {
    std::erase_if(list, [](const PointFacts& p) { return p.empty(); });
    return list;
}
} // namespace

TFPointFacts::TFPointFacts(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TFPointFacts>()) {
    setObjectName(QStringLiteral("FPointFacts"));
    setFont(WindowFont());
    ui_->setupUi(this);
    ui_->LabelSession->setText(QStringLiteral("Облучение и значения других приборов относятся к точке и высоте; "
                                              "в протоколе они стоят рядом со значениями ЛРГ/24 с пометкой "
                                              "«введено»."));
    ui_->RadioSourceHeated->setToolTip(IrradiationSourceText(IrradiationSource::Heated));
    ui_->RadioSourceGlowing->setToolTip(IrradiationSourceText(IrradiationSource::Glowing));
    // Three choices side by side in one window: each its own group.
    for (const auto& group : {std::vector<QRadioButton*>{ui_->RadioShareNone, ui_->RadioShareOver50,
                                                         ui_->RadioShare25To50, ui_->RadioShareUnder25},
                              std::vector<QRadioButton*>{ui_->RadioSourceHeated, ui_->RadioSourceGlowing},
                              std::vector<QRadioButton*>{ui_->RadioMeasuresAirSpeed, ui_->RadioMeasuresSurface,
                                                         ui_->RadioMeasuresIrradiance, ui_->RadioMeasuresOther}}) {
        auto* buttons = new QButtonGroup(this);
        for (QRadioButton* b : group)
            buttons->addButton(b);
    }
    ui_->RadioMeasuresAirSpeed->setChecked(true);
    ui_->ListInstruments->setWordWrap(true);
    ui_->ListInstruments->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_->DateEditInstrumentVerifiedTo->setNoneText(QStringLiteral("не указана"));
    ui_->LabelInstrumentVerifiedTo->setBuddy(ui_->DateEditInstrumentVerifiedTo->edit());
    for (QLabel* warning : {ui_->LabelRefusal, ui_->LabelPending}) {
        QPalette red = warning->palette();
        red.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
        warning->setPalette(red);
    }
    for (QLabel* label : findChildren<QLabel*>())
        if (QWidget* field = label->buddy())
            field->setAccessibleName(label->text().remove(QRegularExpression(QStringLiteral(":$"))));

    for (std::size_t k = 0; k < std::size(Values); ++k) {
        connect((*ui_).*Values[k].edit, &QLineEdit::textChanged, this, [this, k] { valueTyped(k); });
        connect((*ui_).*Values[k].instrument, &QComboBox::currentIndexChanged, this, &TFPointFacts::pointFieldChanged);
    }
    for (QRadioButton* Ui::TFPointFacts::*b : ShareButtons)
        connect((*ui_).*b, &QRadioButton::toggled, this, &TFPointFacts::pointFieldChanged);
    for (QRadioButton* Ui::TFPointFacts::*b : SourceButtons)
        connect((*ui_).*b, &QRadioButton::toggled, this, &TFPointFacts::pointFieldChanged);
    connect(ui_->ComboBoxPoint, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            showPoint();
    });
    connect(ui_->ButtonSave, &QPushButton::clicked, this, &TFPointFacts::ButtonSaveClick);
    connect(ui_->ButtonAddInstrument, &QPushButton::clicked, this, &TFPointFacts::ButtonAddInstrumentClick);
    connect(ui_->ButtonRemoveInstrument, &QPushButton::clicked, this, &TFPointFacts::ButtonRemoveInstrumentClick);
    connect(ui_->ButtonClose, &QPushButton::clicked, this, &TFPointFacts::ButtonCloseClick);
    fillFromRun();
    adjustSize();
    FixAndCentre(this);
}

TFPointFacts::~TFPointFacts() = default;

void TFPointFacts::SetRun(MeasurementRun* run) {
    if (run_)
        disconnect(run_, nullptr, this, nullptr);
    run_ = run;
    if (run_) {
        connect(run_, &MeasurementRun::PointNamed, this, &TFPointFacts::showPoints);
        connect(run_, &MeasurementRun::CurrentPointChanged, this, &TFPointFacts::showPointInForce);
        connect(run_, &MeasurementRun::FactsChanged, this, [this] {
            if (!Pending())
                fillFromRun();
            showState();
        });
        connect(run_, &MeasurementRun::Restarted, this, &TFPointFacts::fillFromRun);
    }
    fillFromRun();
}

bool TFPointFacts::Pending() const {
    if (!run_)
        return false;
    return instruments_ != run_->facts().instruments || Stated(points_) != Stated(run_->facts().pointFacts);
}

void TFPointFacts::fillFromRun() {
    instruments_ = run_ ? run_->facts().instruments : std::vector<OtherInstrument>{};
    points_ = run_ ? run_->facts().pointFacts : std::vector<PointFacts>{};
    showInstruments();
    showPoints();
}

PointFacts& TFPointFacts::edited(const MeasurementPoint& point) {
    for (PointFacts& p : points_)
        if (p.point == point)
            return p;
    PointFacts added;
    added.point = point;
    points_.push_back(added);
    return points_.back();
}

void TFPointFacts::showInstruments() {
    filling_ = true;
    ui_->ListInstruments->clear();
    QStringList names{QStringLiteral("не указан")};
    for (const OtherInstrument& i : instruments_) {
        ui_->ListInstruments->addItem(QStringLiteral("%1) %2").arg(ui_->ListInstruments->count() + 1).arg(i.text()));
        names << QStringLiteral("%1) %2").arg(names.size()).arg(i.serial.trimmed().isEmpty() ? i.name : QStringLiteral("%1, № %2").arg(i.name, i.serial.trimmed()));
    }
    for (const ValueField& v : Values) {
        ((*ui_).*v.instrument)->clear();
        ((*ui_).*v.instrument)->addItems(names);
    }
    filling_ = false;
    showPoint();
}

void TFPointFacts::showPoints() {
    // The measurement's named points, then those only the typed facts name (a point whose values went).
    std::vector<MeasurementPoint> points;
    if (run_)
        for (std::uint16_t i = 0; i < run_->points().size(); ++i)
            if (!run_->points().at(i).number.isEmpty())
                points.push_back(run_->points().at(i));
    for (const PointFacts& p : points_)
        if (std::find(points.begin(), points.end(), p.point) == points.end())
            points.push_back(p.point);
    if (points == shownPoints_)
        return;
    const int current = ui_->ComboBoxPoint->currentIndex();
    const std::optional<MeasurementPoint> was =
        current >= 0 && std::size_t(current) < shownPoints_.size() ? std::optional(shownPoints_[std::size_t(current)])
                                                                   : std::nullopt;
    filling_ = true;
    shownPoints_ = points;
    ui_->ComboBoxPoint->clear();
    for (const MeasurementPoint& p : points)
        ui_->ComboBoxPoint->addItem(p.text());
    const auto at = was ? std::find(points.begin(), points.end(), *was) : points.end();
    ui_->ComboBoxPoint->setCurrentIndex(at == points.end() ? (points.empty() ? -1 : 0) : int(at - points.begin()));
    filling_ = false;
    showPoint();
}

void TFPointFacts::showPoint() {
    const int index = ui_->ComboBoxPoint->currentIndex();
    const bool any = index >= 0 && std::size_t(index) < shownPoints_.size();
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->RadioShareNone, ui_->RadioShareOver50, ui_->RadioShare25To50,
                                                      ui_->RadioShareUnder25, ui_->RadioSourceHeated,
                                                      ui_->RadioSourceGlowing, ui_->EditAirSpeed,
                                                      ui_->ComboBoxAirSpeedBy, ui_->EditSurface, ui_->ComboBoxSurfaceBy,
                                                      ui_->EditIrradiance, ui_->ComboBoxIrradianceBy})
        w->setEnabled(any);
    PointFacts facts;
    if (any)
        for (const PointFacts& p : points_)
            if (p.point == shownPoints_[std::size_t(index)])
                facts = p;
    filling_ = true;
    ((*ui_).*ShareButtons[std::size_t(facts.share)])->setChecked(true);
    ((*ui_).*SourceButtons[std::size_t(facts.source)])->setChecked(true);
    for (const ValueField& v : Values) {
        const auto& value = facts.*v.value;
        ((*ui_).*v.edit)->setText(value ? UnitsText(*value, v.perUnit) : QString());
        const int by = facts.*v.by;
        ((*ui_).*v.instrument)->setCurrentIndex(by >= 0 && std::size_t(by) < instruments_.size() ? by + 1 : 0);
    }
    ui_->LabelPoint->setToolTip(any ? shownPoints_[std::size_t(index)].text() : QString());
    filling_ = false;
    showState();
}

QStringList TFPointFacts::refusals() const {
    QStringList refused;
    for (const ValueField& v : Values) {
        const QString typed = ((*ui_).*v.edit)->text();
        if (!typed.trimmed().isEmpty() && !DecimalIn(typed, v.low, v.high))
            refused << QString::fromUtf8(v.refusal);
    }
    return refused;
}

void TFPointFacts::pointFieldChanged() {
    if (filling_)
        return;
    const int index = ui_->ComboBoxPoint->currentIndex();
    if (index < 0 || std::size_t(index) >= shownPoints_.size())
        return;
    PointFacts& p = edited(shownPoints_[std::size_t(index)]);
    p.share = static_cast<IrradiatedShare>(Checked(*ui_, ShareButtons));
    p.source = static_cast<IrradiationSource>(Checked(*ui_, SourceButtons));
    // A value typed half-way or wrongly keeps the one before until it is a number again.
    for (const ValueField& v : Values) {
        const QString typed = ((*ui_).*v.edit)->text();
        if (typed.trimmed().isEmpty())
            p.*v.value = std::nullopt;
        else if (const std::optional<double> number = DecimalIn(typed, v.low, v.high))
            p.*v.value = static_cast<std::int32_t>(std::lround(*number * v.perUnit));
    }
    for (const ValueField& v : Values)
        p.*v.by = ((*ui_).*v.instrument)->currentIndex() - 1;
    showState();
}

void TFPointFacts::valueTyped(std::size_t value) {
    const ValueField& v = Values[value];
    // A value typed where none was takes the one instrument of the list that measures such values, if the
    // list has exactly one; the user may choose another.
    QComboBox* box = (*ui_).*v.instrument;
    if (!filling_ && box->currentIndex() <= 0 && !((*ui_).*v.edit)->text().trimmed().isEmpty()) {
        int only = -1, found = 0;
        for (std::size_t k = 0; k < instruments_.size(); ++k)
            if (instruments_[k].measures == v.quantity) {
                only = int(k);
                ++found;
            }
        if (found == 1) {
            const bool was = filling_;
            filling_ = true;
            box->setCurrentIndex(only + 1);
            filling_ = was;
        }
    }
    pointFieldChanged();
}

void TFPointFacts::showPointInForce() {
    // The point the values are taken at now: what the user at a point enters is that point's.
    if (!run_)
        return;
    const MeasurementPoint& now = run_->points().at(run_->points().current());
    const auto at = std::find(shownPoints_.begin(), shownPoints_.end(), now);
    if (at != shownPoints_.end() && ui_->ComboBoxPoint->currentIndex() != int(at - shownPoints_.begin()))
        ui_->ComboBoxPoint->setCurrentIndex(int(at - shownPoints_.begin()));
}

void TFPointFacts::showState() {
    const QStringList refused = refusals();
    ui_->LabelRefusal->setText(refused.join(QLatin1Char('\n')));
    ui_->LabelRefusal->setVisible(!refused.isEmpty());
    const bool pending = Pending();
    ui_->LabelPending->setText(pending ? QStringLiteral("Введённое не записано в сведения замера: «Записать».")
                                       : QString());
    ui_->LabelPending->setVisible(pending);
    ui_->ButtonSave->setEnabled(run_ && (pending || !refused.isEmpty()));
    ui_->ButtonRemoveInstrument->setEnabled(!instruments_.empty());
}

void TFPointFacts::ButtonSaveClick() {
    if (!run_)
        return;
    if (const QStringList refused = refusals(); !refused.isEmpty()) {
        Messages::show(QMessageBox::Warning, QStringLiteral("Значения точки"),
                       QStringLiteral("Не записано: %1").arg(refused.join(QStringLiteral("; "))));
        return;
    }
    SessionFacts facts = run_->facts();
    facts.instruments = instruments_;
    facts.pointFacts = Stated(points_);
    if (facts == run_->facts())
        return;
    QString why;
    const QDateTime now = clock_ ? clock_->Now() : QDateTime::currentDateTime();
    if (!run_->SetOrCorrectFacts(facts, {Moment::FromDateTime(now), UserName()}, &why))
        Messages::show(QMessageBox::Critical, QStringLiteral("Ошибка"),
                       QStringLiteral("Сведения точки не записаны: %1").arg(why));
    showState();
}

void TFPointFacts::ButtonAddInstrumentClick() {
    OtherInstrument i{ui_->EditInstrumentName->text().trimmed(),
                      ui_->EditInstrumentSerial->text().trimmed(),
                      ui_->EditInstrumentCertificate->text().trimmed(),
                      ui_->EditInstrumentRegister->text().trimmed(),
                      ui_->DateEditInstrumentVerifiedTo->date(),
                      ui_->EditInstrumentError->text().trimmed(),
                      static_cast<MeasuredQuantity>(Checked(*ui_, MeasuresButtons))};
    if (i.name.isEmpty()) {
        Messages::show(QMessageBox::Warning, QStringLiteral("Средства измерений"),
                       QStringLiteral("Укажите наименование и тип прибора."));
        return;
    }
    instruments_.push_back(i);
    for (QLineEdit* edit : {ui_->EditInstrumentName, ui_->EditInstrumentSerial, ui_->EditInstrumentCertificate,
                            ui_->EditInstrumentRegister, ui_->EditInstrumentError})
        edit->clear();
    ui_->DateEditInstrumentVerifiedTo->setDate({});
    showInstruments();
}

void TFPointFacts::ButtonRemoveInstrumentClick() {
    const int row = ui_->ListInstruments->currentRow() >= 0 ? ui_->ListInstruments->currentRow()
                                                             : int(instruments_.size()) - 1;
    if (row < 0 || std::size_t(row) >= instruments_.size())
        return;
    instruments_.erase(instruments_.begin() + row);
    // The values it measured keep their numbers and lose their instrument; the others keep theirs.
    for (PointFacts& p : points_)
        for (const ValueField& v : Values)
            p.*v.by = p.*v.by == row ? -1 : p.*v.by > row ? p.*v.by - 1 : p.*v.by;
    showInstruments();
}

void TFPointFacts::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!Pending())
        fillFromRun();
    showPointInForce();
    showState();
}

void TFPointFacts::closeEvent(QCloseEvent* event) {
    if (Pending() || !refusals().isEmpty()) {
        const auto answer = Messages::show(
            QMessageBox::Question, QStringLiteral("Облучение и другие приборы"),
            QStringLiteral("Введённое не записано в сведения замера. Записать?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            ButtonSaveClick();
            if (Pending() || !refusals().isEmpty()) {
                event->ignore();
                return;
            }
        } else {
            fillFromRun();
        }
    }
    QWidget::closeEvent(event);
}

void TFPointFacts::ButtonCloseClick() {
    close();
}
