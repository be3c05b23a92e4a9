#pragma once
#include <QDate>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

// A date typed as 01.12.2026 (or 01122026, or 1.12.2026) or picked from a calendar, or not given at all:
// an empty field shows the text for none. Typing starts from the empty field like any text. The calendar
// opens at the field's date, or at today's month when there is none, in Russian whatever the computer's
// locale, and can give "none" back. Only a whole real date, or none, is ever announced: what is typed
// half-way changes nothing until it is one.
class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // An invalid date is none.
    QDate date() const { return date_; }
    void setDate(const QDate& date);
    // What the empty field shows ("не указана").
    void setNoneText(const QString& text);
    // The field's text is a real date or empty.
    bool acceptable() const;
    // Today, for the calendar's first page (the system's clock unless set).
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }
    QLineEdit* edit() const { return edit_; }

    // The date a text means: dd.MM.yyyy with one or two digits of day and month, or eight digits; an
    // invalid date for anything else, 31.02 included.
    static QDate Parse(const QString& text);

signals:
    // A whole real date was typed or picked, or the field was emptied (an invalid date).
    void dateChanged(const QDate& date);

public slots:
    void showCalendar();

private:
    void typed(const QString& text);
    void picked(const QDate& date);

    QLineEdit* edit_;
    QToolButton* button_;
    QDate date_;
    bool setting_ = false;
    QString noneText_;
    std::function<QDate()> today_;
};
