#pragma once
#include "journal/journalrows.h"
#include <QByteArray>
#include <unordered_map>

// The lines of `readings --csv`, one a reading or record: its kind, its place in the session from 1, its
// time, the point, description and height it is credited to after the spans, whether a span moved it, and
// the nine values as the journal keeps them (tenths with a decimal point, empty where there is none).
// RFC 4180 quoting; every line ends in a line feed.
class CsvLines {
public:
    static QByteArray Header();
    // Appends the line of a row.
    void append(const JournalRow& row, QByteArray& out);

private:
    void appendTime(Moment at, QByteArray& out);
    // The point's three fields, quoted where they need it, made once per point.
    std::unordered_map<const MeasurementPoint*, QByteArray> points_;
    std::int64_t day_ = std::numeric_limits<std::int64_t>::min();
    QByteArray date_; // "2026-12-13T" of day_
};

// A field as CSV writes it: quoted (with its quotes doubled) where it holds a comma, a quote or a line break.
QByteArray CsvField(const QString& text);
// A value as the journal keeps it: "25.3", "-0.5", "" where there is none, "inf" or the number where it is
// no whole number of tenths.
void AppendValue(const KeptValue& v, QByteArray& out);
