// The sessions of the journal, and one of them with all the journal keeps beside its values.
#include "cli/commands.h"
#include "journal/journalreader.h"
#include "journal/protocolregister.h"
#include "journal/sessiondetails.h"
#include <QJsonArray>

namespace {
QJsonValue Optional(const std::optional<QDateTime>& t) {
    return t ? QJsonValue(IsoText(*t)) : QJsonValue();
}

QJsonObject SessionJson(const SessionSummary& s) {
    return {{QStringLiteral("id"), qint64(s.id)},
            {QStringLiteral("started"), IsoText(s.started)},
            // Cut short: at its last value kept, as far as the journal knows (state says it was cut short).
            {QStringLiteral("ended"), Optional(s.ended ? s.ended : s.lastKept())},
            {QStringLiteral("state"), StateKey(s)},
            {QStringLiteral("length_seconds"), s.length() ? QJsonValue(qint64(*s.length())) : QJsonValue()},
            {QStringLiteral("last_value"), Optional(s.lastValue)},
            {QStringLiteral("readings"), qint64(s.readings)},
            {QStringLiteral("records"), qint64(s.records)},
            {QStringLiteral("workplace"), s.workplace},
            {QStringLiteral("model"), s.model},
            {QStringLiteral("config"), s.config},
            {QStringLiteral("port"), s.port}};
}

QString MeterText(const SessionSummary& s) {
    QStringList parts{(s.model + QLatin1Char(' ') + s.config).trimmed(), s.port};
    parts.removeAll(QString());
    return parts.isEmpty() ? QStringLiteral("не опознан") : parts.join(QStringLiteral(", "));
}

QString RowsName(PointAssignment::Rows rows, bool json) {
    if (json)
        return rows == PointAssignment::Rows::Readings ? QStringLiteral("readings")
                                                       : QStringLiteral("records");
    return rows == PointAssignment::Rows::Readings ? QStringLiteral("показания") : QStringLiteral("записи");
}

// The protocols issued from a session, in the order given; none when the register cannot be read.
std::vector<ProtocolIssue> IssuedFrom(const QString& journal, std::int64_t session) {
    std::vector<ProtocolIssue> found;
    if (const auto all = JournalProtocolNumbers(journal).Issued(nullptr))
        for (const ProtocolIssue& p : *all)
            if (p.session == session)
                found.push_back(p);
    return found;
}

void ShowText(const SessionSummary& s, const SessionFacts& facts, const SessionDetails& d,
              const std::vector<ProtocolIssue>& issued, Console& io) {
    QString t = QStringLiteral("Сеанс\t%1\nНачало\t%2\nКонец\t%3\nДлительность, с\t%4\nПрибор\t%5\n"
                               "Показаний\t%6\nЗаписей\t%7\n")
                    .arg(s.id)
                    .arg(IsoText(s.started), EndText(s),
                         s.length() ? QString::number(*s.length()) : QString(), Field(MeterText(s)))
                    .arg(s.readings)
                    .arg(s.records);
    t += QStringLiteral("\nСведения\n");
    for (const SessionFacts::Fact& f : facts.list())
        t += f.caption + QLatin1Char('\t') + Field(f.value) + QLatin1Char('\n');
    const auto section = [&](const QString& title, const QStringList& lines) {
        t += QLatin1Char('\n') + title + QLatin1Char('\n') +
             (lines.isEmpty() ? QStringLiteral("нет\n") : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    };
    QStringList lines;
    for (const MeasurementPoint& p : d.points)
        if (!(p == MeasurementPoint{}))
            lines << Field(p.text());
    section(QStringLiteral("Точки"), lines);
    lines.clear();
    for (const SessionDetails::Span& span : d.spans)
        lines << QStringLiteral("%1 %2 – %3\t%4\t%5\t%6")
                     .arg(RowsName(span.rows, false), IsoText(span.from), IsoText(span.to),
                          Field(span.point.text()), Field(span.by), IsoText(span.made));
    section(QStringLiteral("Отнесения к точкам"), lines);
    lines.clear();
    for (const SessionDetails::FactChange& c : d.factChanges)
        lines << QStringLiteral("%1\t%2 → %3\t%4\t%5")
                     .arg(Field(c.caption), Field(c.before), Field(c.after), Field(c.by), IsoText(c.made));
    section(QStringLiteral("Исправления сведений"), lines);
    lines.clear();
    for (const ProtocolIssue& p : issued)
        lines << QStringLiteral("%1\t%2\t%3%4")
                     .arg(Field(p.number), IsoText(p.issued), Field(p.file),
                          p.replaces.isEmpty() ? QString()
                                               : QStringLiteral("\tзаменяет %1").arg(Field(p.replaces)));
    section(QStringLiteral("Протоколы"), lines);
    io.print(t);
}

void ShowJson(const SessionSummary& s, const SessionFacts& facts, const SessionDetails& d,
              const std::vector<ProtocolIssue>& issued, Console& io) {
    QJsonArray factList, points, spans, changes, protocols;
    for (const SessionFacts::Fact& f : facts.list())
        factList.append(QJsonObject{{QStringLiteral("key"), f.key},
                                    {QStringLiteral("caption"), f.caption},
                                    {QStringLiteral("value"), f.value}});
    for (const MeasurementPoint& p : d.points)
        if (!(p == MeasurementPoint{}))
            points.append(PointJson(p));
    for (const SessionDetails::Span& span : d.spans)
        spans.append(QJsonObject{{QStringLiteral("data"), RowsName(span.rows, true)},
                                 {QStringLiteral("from"), IsoText(span.from)},
                                 {QStringLiteral("to"), IsoText(span.to)},
                                 {QStringLiteral("point"), PointJson(span.point)},
                                 {QStringLiteral("made_at"), IsoText(span.made)},
                                 {QStringLiteral("made_by"), span.by}});
    for (const SessionDetails::FactChange& c : d.factChanges)
        changes.append(QJsonObject{{QStringLiteral("fact"), c.fact},
                                   {QStringLiteral("caption"), c.caption},
                                   {QStringLiteral("before"), c.before},
                                   {QStringLiteral("after"), c.after},
                                   {QStringLiteral("made_at"), IsoText(c.made)},
                                   {QStringLiteral("made_by"), c.by}});
    for (const ProtocolIssue& p : issued)
        protocols.append(
            QJsonObject{{QStringLiteral("number"), p.number},
                        {QStringLiteral("issued_at"), IsoText(p.issued)},
                        {QStringLiteral("file"), p.file},
                        {QStringLiteral("replaces"), p.replaces.isEmpty() ? QJsonValue() : p.replaces}});
    QJsonObject all = SessionJson(s);
    all.insert(QStringLiteral("facts"), factList);
    all.insert(QStringLiteral("points"), points);
    all.insert(QStringLiteral("spans"), spans);
    all.insert(QStringLiteral("fact_corrections"), changes);
    all.insert(QStringLiteral("protocols"), protocols);
    io.json(QJsonDocument(all));
}
} // namespace

int ListSessions(const Invocation& inv, Console& io) {
    std::vector<SessionSummary> sessions;
    if (const int code = ReadSessions(inv.journal, &sessions, io); code != Exit::Ok)
        return code;
    if (inv.json) {
        QJsonArray all;
        for (const SessionSummary& s : sessions)
            all.append(SessionJson(s));
        io.json(QJsonDocument(all));
        return Exit::Ok;
    }
    QString t = QStringLiteral("№\tНачало\tКонец\tПоказаний\tЗаписей\tМесто измерений\n");
    for (const SessionSummary& s : sessions)
        t += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                 .arg(s.id)
                 .arg(IsoText(s.started), EndText(s))
                 .arg(s.readings)
                 .arg(s.records)
                 .arg(Field(s.workplace));
    io.print(t);
    return Exit::Ok;
}

int ShowSession(const Invocation& inv, Console& io) {
    SessionSummary s;
    if (const int code = FindSession(inv, &s, io); code != Exit::Ok)
        return code;
    SessionDetails details;
    if (const StoreResult r = ReadSessionDetails(inv.journal, inv.session, &details); !r.ok()) {
        io.tell(QStringLiteral("сеанс %1 не прочитан: %2").arg(inv.session).arg(r.message));
        return Exit::NoJournal;
    }
    const SessionFacts facts = JournalReader(inv.journal).Facts(inv.session);
    const std::vector<ProtocolIssue> issued = IssuedFrom(inv.journal, inv.session);
    if (inv.json)
        ShowJson(s, facts, details, issued, io);
    else
        ShowText(s, facts, details, issued, io);
    return Exit::Ok;
}
