#include "cli/csvout.h"
#include "cli/commands.h"
#include <charconv>

namespace {
// Written to standard output in pieces of this size: a session of any length in the same memory.
constexpr qsizetype Piece = 1 << 16;

void AppendNumber(std::uint64_t v, QByteArray& out) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end - digits);
}

void AppendTwo(int v, QByteArray& out) {
    out.append(char('0' + v / 10)).append(char('0' + v % 10));
}
} // namespace

QByteArray CsvField(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r'))
        utf8 = '"' + utf8.replace('"', "\"\"") + '"';
    return utf8;
}

void AppendValue(const KeptValue& v, QByteArray& out) {
    switch (v.kind) {
    case KeptValue::Kind::None:
        return;
    case KeptValue::Kind::Tenths: {
        // Whole tenths, written exactly: no rounding through a binary fraction.
        if (v.tenths < 0)
            out.append('-');
        const std::uint64_t magnitude = v.tenths < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v.tenths)
                                                     : static_cast<std::uint64_t>(v.tenths);
        AppendNumber(magnitude / 10, out);
        out.append('.').append(char('0' + magnitude % 10));
        return;
    }
    case KeptValue::Kind::Real:
        out.append(QByteArray::number(v.real / 10.0, 'g', 15));
        return;
    }
}

QByteArray CsvLines::Header() {
    return "kind,number,taken_at,point,point_description,height,corrected,"
           "rh,t_air,t_globe,t_wet,t_dew,t_rad,w,thc,wbgt\n";
}

void CsvLines::appendTime(Moment at, QByteArray& out) {
    // The date is made once a day of rows, the time of day from the seconds.
    const std::int32_t second = at.secondOfDay();
    if (const std::int64_t day = (at.seconds - second) / 86400; day != day_) {
        day_ = day;
        date_ = at.date().toString(Qt::ISODate).toLatin1() + 'T';
    }
    out.append(date_);
    AppendTwo(second / 3600, out);
    out.append(':');
    AppendTwo(second / 60 % 60, out);
    out.append(':');
    AppendTwo(second % 60, out);
}

void CsvLines::append(const JournalRow& row, QByteArray& out) {
    out.append(row.kind == JournalRow::Kind::Reading ? "reading," : "record,");
    AppendNumber(static_cast<std::uint64_t>(row.n) + 1, out);
    out.append(',');
    appendTime(row.at, out);
    out.append(',');
    auto point = points_.find(row.point);
    if (point == points_.end())
        point = points_
                    .emplace(row.point, CsvField(row.point->number) + ',' + CsvField(row.point->description) +
                                            ',' + CsvField(row.point->height))
                    .first;
    out.append(point->second).append(row.corrected ? ",1" : ",0");
    for (const KeptValue& v : row.values) {
        out.append(',');
        AppendValue(v, out);
    }
    out.append('\n');
}

int WriteReadings(const Invocation& inv, Console& io) {
    SessionSummary s;
    if (const int code = FindSession(inv, &s, io); code != Exit::Ok)
        return code;
    CsvLines lines;
    QByteArray out = CsvLines::Header();
    out.reserve(Piece + 4096);
    const StoreResult read = JournalRows(inv.journal).Read(inv.session, [&](const JournalRow& row) {
        lines.append(row, out);
        if (out.size() >= Piece) {
            io.write(out);
            out.resize(0); // keeps its room for the next piece
        }
        return io.written(); // a closed output ends the reading
    });
    io.write(out);
    if (!read.ok() && io.written()) {
        io.tell(QStringLiteral("сеанс %1 не прочитан: %2").arg(inv.session).arg(read.message));
        return Exit::NoJournal;
    }
    return Exit::Ok;
}
