#include "cli/commands.h"
#include "documents/protocolbook.h"
#include "documents/thcreport.h"
#include "journal/journalreader.h"
#include "server/labnumbers.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <map>

int RunCommandLine(const QStringList& arguments, Console& io) {
    QString why;
    const std::optional<Invocation> inv = ParseArguments(arguments, &why);
    if (!inv) {
        io.tell(why + QStringLiteral(" (справка: zevadav-journal --help)"));
        return Exit::Usage;
    }
    if (inv->help) {
        io.print(HelpText());
        return io.written() ? Exit::Ok : Exit::NotWritten;
    }
    if (inv->version) {
        io.print(QStringLiteral("zevadav-journal %1\n").arg(QStringLiteral(ZEVADAV_VERSION)));
        return io.written() ? Exit::Ok : Exit::NotWritten;
    }
    using Run = int (*)(const Invocation&, Console&);
    static const std::map<QString, Run> commands{
        {QStringLiteral("sessions"), ListSessions},  {QStringLiteral("show"), ShowSession},
        {QStringLiteral("readings"), WriteReadings}, {QStringLiteral("assess"), AssessSession},
        {QStringLiteral("report"), IssueReport},     {QStringLiteral("protocols"), ListProtocols},
        {QStringLiteral("reprint"), Reprint},        {QStringLiteral("check"), CheckJournalFile}};
    const int code = commands.at(inv->command)(*inv, io);
    if (code == Exit::Ok && !io.written()) {
        io.tell(QStringLiteral("не удалось записать результат в стандартный вывод"));
        return Exit::NotWritten;
    }
    return code;
}

int ReadSessions(const QString& journal, std::vector<SessionSummary>* sessions, Console& io) {
    const QString shown = QDir::toNativeSeparators(journal);
    if (!QFileInfo(journal).isFile()) {
        io.tell(QStringLiteral("журнала нет: %1").arg(shown));
        return Exit::NoJournal;
    }
    StoreResult result;
    *sessions = JournalReader(journal).Sessions(&result);
    if (!result.ok()) {
        io.tell(QStringLiteral("журнал %1 не прочитан: %2").arg(shown, result.message));
        return Exit::NoJournal;
    }
    return Exit::Ok;
}

int FindSession(const Invocation& inv, SessionSummary* session, Console& io) {
    std::vector<SessionSummary> sessions;
    if (const int code = ReadSessions(inv.journal, &sessions, io); code != Exit::Ok)
        return code;
    for (const SessionSummary& s : sessions)
        if (s.id == inv.session) {
            *session = s;
            return Exit::Ok;
        }
    io.tell(QStringLiteral("сеанса %1 в журнале нет").arg(inv.session));
    return Exit::NotFound;
}

int LoadSession(const Invocation& inv, MeasurementRun& run, Console& io) {
    SessionSummary found;
    if (const int code = FindSession(inv, &found, io); code != Exit::Ok)
        return code;
    const StoreResult loaded = JournalReader(inv.journal).Load(inv.session, run);
    if (!loaded.ok()) {
        io.tell(QStringLiteral("сеанс %1 не прочитан: %2").arg(inv.session).arg(loaded.message));
        return Exit::NoJournal;
    }
    return Exit::Ok;
}

QString IsoText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString IsoText(Moment m) {
    return IsoText(m.toDateTime());
}

QString EndText(const SessionSummary& s) {
    if (s.live)
        return QStringLiteral("идёт");
    if (s.ended)
        return IsoText(*s.ended);
    if (const auto last = s.lastKept())
        return IsoText(*last) + QStringLiteral(" (прерван)");
    return s.clean == true ? QString() : QStringLiteral("прерван");
}

QString StateKey(const SessionSummary& s) {
    if (s.live)
        return QStringLiteral("live");
    return s.ended || s.clean == true ? QStringLiteral("ended") : QStringLiteral("interrupted");
}

QJsonObject PointJson(const MeasurementPoint& p) {
    return {{QStringLiteral("number"), p.number},
            {QStringLiteral("description"), p.description},
            {QStringLiteral("height"), p.height},
            {QStringLiteral("text"), p.text()}};
}

void RestoreBook(ProtocolBook& book) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zevadav"),
                       QStringLiteral("zevadav"));
    book.restore(settings);
    ProtocolDetails details = book.Details();
    details.number.clear();
    book.SetDetails(details);
}

ServerAccess ServerAccessOf(const Invocation& inv) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zevadav"),
                       QStringLiteral("zevadav"));
    ServerAccess a;
    a.settings = ServerSettings::restore(settings);
    const std::pair<QString*, const QString&> over[] = {{&a.settings.host, inv.host},
                                                        {&a.settings.database, inv.database},
                                                        {&a.settings.user, inv.user},
                                                        {&a.settings.caFile, inv.ca}};
    for (const auto& [setting, given] : over)
        if (!given.isEmpty())
            *setting = given;
    if (inv.port > 0)
        a.settings.port = inv.port;
    for (const char* variable : {"ZEVADAV_SERVER_PASSWORD", "PGPASSWORD"})
        if (qEnvironmentVariableIsSet(variable)) {
            a.password = qEnvironmentVariable(variable);
            break;
        }
    return a;
}

JudgementMethod LaboratoryMethod(const SessionFacts& facts) {
    ProtocolBook book;
    RestoreBook(book);
    return MethodOf(book.Details(), book.Instrument(facts.serialNumber));
}
