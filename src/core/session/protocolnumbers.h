#pragma once
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <optional>
#include <utility>

// A protocol given out: its number and what it was given for.
struct ProtocolIssue {
    QString number;    // "2026-014", or any number the user typed
    QDateTime issued;  // when its report was written
    QString workplace; // "Цех 3, РМ 12"
    QString file;      // the report's file name
};

// Where the numbers of the protocols given out are kept, so that no number is given twice (the journal
// keeps them; main.cpp hands it over).
class ProtocolNumbers {
public:
    virtual ~ProtocolNumbers() = default;
    // The largest sequence number given in a year's numbers "yyyy-NNN"; 0 when none; none when the numbers
    // cannot be read (with the reason).
    virtual std::optional<int> LastSequence(int year, QString* why) = 0;
    // Records a number as given. Otherwise the reason for the user: it was given before ("Протокол
    // № 2026-014 уже выдан 13.12.2026 в 10:05 (Цех 3)"), or it could not be recorded.
    enum class Claim { Recorded, GivenBefore, NotRecorded };
    virtual Claim Record(const ProtocolIssue& issue, QString* why) = 0;
    // Takes back a number whose report could not be written.
    virtual void Release(const QString& number) = 0;
};

// The year and the sequence of a number of the form "2026-014"; none for another ("ЛР-7/М").
inline std::optional<std::pair<int, int>> YearAndSequence(const QString& number) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{1,6})$"));
    const QRegularExpressionMatch m = form.match(number.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1).toInt(), m.captured(2).toInt()};
}
