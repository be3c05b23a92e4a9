#include "toolkit/datefield.h"
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

DateField::DateField(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)),
      today_([] { return QDate::currentDate(); }) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit_, 1);
    row->addWidget(button_);
    edit_->setObjectName(QStringLiteral("DateFieldText"));
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,10}")), edit_));
    button_->setObjectName(QStringLiteral("DateFieldCalendar"));
    button_->setArrowType(Qt::DownArrow);
    button_->setAccessibleName(QStringLiteral("Календарь"));
    button_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    // Typed, or set whole as assistive technology sets an edit's text: taken alike; the field's own
    // setting of its text is not.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!setting_)
            typed(text);
    });
    connect(button_, &QToolButton::clicked, this, &DateField::showCalendar);
}

QDate DateField::Parse(const QString& text) {
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    QRegularExpressionMatch m = dotted.match(text.trimmed());
    if (!m.hasMatch())
        m = digits.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

void DateField::setDate(const QDate& date) {
    date_ = date.isValid() ? date : QDate();
    setting_ = true;
    edit_->setText(date_.isValid() ? date_.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    setting_ = false;
}

void DateField::setNoneText(const QString& text) {
    noneText_ = text;
    edit_->setPlaceholderText(text);
}

bool DateField::acceptable() const {
    return edit_->text().trimmed().isEmpty() || Parse(edit_->text()).isValid();
}

void DateField::typed(const QString& text) {
    const QDate date = text.trimmed().isEmpty() ? QDate() : Parse(text);
    if (!text.trimmed().isEmpty() && !date.isValid())
        return; // half-typed or no date: what was in force stays
    if (date == date_)
        return;
    date_ = date;
    emit dateChanged(date_);
}

void DateField::picked(const QDate& date) {
    setDate(date);
    emit dateChanged(date_);
}

void DateField::showCalendar() {
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("DateFieldPopup"));
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(2, 2, 2, 2);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("DateFieldCalendarPage"));
    QLocale russian(QLocale::Russian, QLocale::Russia);
    calendar->setLocale(russian);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate shown = date_.isValid() ? date_ : today_();
    calendar->setSelectedDate(shown);
    calendar->setCurrentPage(shown.year(), shown.month());
    column->addWidget(calendar);
    auto* none = new QPushButton(noneText_.isEmpty() ? QStringLiteral("нет") : noneText_, popup);
    none->setObjectName(QStringLiteral("DateFieldNone"));
    column->addWidget(none);
    connect(calendar, &QCalendarWidget::clicked, popup, [this, popup](const QDate& date) {
        picked(date);
        popup->close();
    });
    connect(calendar, &QCalendarWidget::activated, popup, [this, popup](const QDate& date) {
        picked(date);
        popup->close();
    });
    connect(none, &QPushButton::clicked, popup, [this, popup] {
        picked(QDate());
        popup->close();
    });
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}
