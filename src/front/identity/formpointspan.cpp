#include "identity/formpointspan.h"
#include "toolkit/windowlook.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString MomentText(PointAssignment::Rows rows, Moment at) {
    return at.dateText() + QLatin1Char(' ') +
           (rows == PointAssignment::Rows::Readings ? at.timeText() : at.minuteText());
}
} // namespace

QString TFPointSpan::SpanText(const MeasurementRun& run, PointAssignment::Rows rows, Moment from, Moment to) {
    const RowStore& store = run.rows(rows);
    std::size_t count = 0;
    for (std::size_t i = 0; i < store.size(); ++i)
        count += from <= store.row(i).at && store.row(i).at <= to;
    return QStringLiteral("%1 с %2 по %3: %4")
        .arg(rows == PointAssignment::Rows::Readings ? QStringLiteral("Показания")
                                                     : QStringLiteral("Записи логгера"),
             MomentText(rows, from), MomentText(rows, to))
        .arg(count);
}

TFPointSpan::TFPointSpan(const MeasurementRun& run, PointAssignment::Rows rows, Moment from, Moment to,
                         QWidget* parent)
    : QDialog(parent), run_(run), known_(new QComboBox(this)), number_(new QLineEdit(this)),
      description_(new QLineEdit(this)), height_(new QComboBox(this)) {
    setObjectName(QStringLiteral("FPointSpan"));
    setWindowTitle(QStringLiteral("Точка измерения"));
    setFont(WindowFont());
    auto* column = new QVBoxLayout(this);
    auto* span = new QLabel(SpanText(run, rows, from, to) + QStringLiteral(" — относятся к точке:"), this);
    span->setObjectName(QStringLiteral("LabelSpan"));
    column->addWidget(span);
    auto* form = new QFormLayout;
    known_->setObjectName(QStringLiteral("ComboBoxKnownPoint"));
    known_->addItem(QStringLiteral("(новая точка)"));
    for (std::uint16_t i = 1; i < run.points().size(); ++i)
        known_->addItem(run.points().at(i).text(), i);
    number_->setObjectName(QStringLiteral("EditSpanPointNumber"));
    description_->setObjectName(QStringLiteral("EditSpanPointDescription"));
    height_->setObjectName(QStringLiteral("ComboBoxSpanHeight"));
    height_->addItems(MeasurementPoint::Heights);
    form->addRow(QStringLiteral("Точки сеанса:"), known_);
    form->addRow(QStringLiteral("Точка измерения, номер:"), number_);
    form->addRow(QStringLiteral("Описание точки:"), description_);
    form->addRow(QStringLiteral("Высота измерения:"), height_);
    for (int row = 0; row < form->rowCount(); ++row)
        if (auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            form->itemAt(row, QFormLayout::FieldRole)->widget()->setAccessibleName(label->text().chopped(1));
    column->addLayout(form);
    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("LabelPointRefused"));
    QPalette red = refusal_->palette();
    red.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
    refusal_->setPalette(red);
    refusal_->hide();
    column->addWidget(refusal_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Назначить"), QDialogButtonBox::AcceptRole)
        ->setObjectName("ButtonAssign");
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName("ButtonCancel");
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(known_, &QComboBox::currentIndexChanged, this, &TFPointSpan::known);
    // The point in force comes first to hand.
    known_->setCurrentIndex(std::max(0, known_->findData(run.CurrentPoint())));
}

void TFPointSpan::known(int index) {
    const QVariant data = known_->itemData(index);
    if (!data.isValid())
        return;
    const MeasurementPoint& p = run_.points().at(static_cast<std::uint16_t>(data.toUInt()));
    number_->setText(p.number);
    description_->setText(p.description);
    height_->setCurrentText(p.height);
}

void TFPointSpan::done(int result) {
    // The same number may not name two places of one measurement: the point is refused with the place it
    // names, and the window stays.
    if (result == QDialog::Accepted)
        if (const auto other = run_.PointInConflict(Point())) {
            refusal_->setText(PointConflictText(*other));
            refusal_->show();
            return;
        }
    QDialog::done(result);
}

MeasurementPoint TFPointSpan::Point() const {
    return {number_->text().trimmed(), description_->text().trimmed(), height_->currentText()};
}

std::optional<PointAssignment> AskSpanPoint(MeasurementRun& run, PointAssignment::Rows rows, Moment from,
                                            Moment to, Moment now, QWidget* parent) {
    TFPointSpan window(run, rows, from, to, parent);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return PointAssignment{rows, from, to, run.PointIndex(window.Point()), now, UserName()};
}
