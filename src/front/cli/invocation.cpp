#include "cli/invocation.h"
#include "journal/journal.h"
#include <QCommandLineParser>
#include <QDir>
#include <array>

namespace {
// What each command takes besides the global options.
struct Command {
    const char* name;
    const char* operand; // the name of its one operand; none: it takes none
    bool json, output, force, csv, server;
};
constexpr std::array<Command, 8> Commands{{
    {"sessions", nullptr, true, false, false, false, false},
    {"show", "N", true, false, false, false, false},
    {"readings", "N", false, false, false, true, false},
    {"assess", "N", true, false, false, false, false},
    {"report", "N", true, true, true, false, false},
    {"protocols", nullptr, true, false, false, false, true},
    {"reprint", "НОМЕР", true, true, false, false, true},
    {"check", nullptr, true, false, false, false, false},
}};

const Command* Find(const QString& name) {
    for (const Command& c : Commands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Where libpq looks for a saved password when none is given.
QString PasswordFile() {
#ifdef _WIN32
    return QStringLiteral("%APPDATA%\\postgresql\\pgpass.conf");
#else
    return QStringLiteral("~/.pgpass");
#endif
}
} // namespace

bool NeedsFonts(const QString& command) {
    return command == QLatin1String("report") || command == QLatin1String("reprint");
}

std::optional<Invocation> ParseArguments(const QStringList& arguments, QString* why) {
    QCommandLineParser parser;
    const QCommandLineOption journal(QStringLiteral("journal"), {}, QStringLiteral("file"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, {},
                                    QStringLiteral("file"));
    const QCommandLineOption json(QStringLiteral("json")), csv(QStringLiteral("csv")),
        force(QStringLiteral("force"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption server(QStringLiteral("server")),
        host(QStringLiteral("host"), {}, QStringLiteral("host")),
        port(QStringLiteral("port"), {}, QStringLiteral("port")),
        database(QStringLiteral("database"), {}, QStringLiteral("name")),
        user(QStringLiteral("user"), {}, QStringLiteral("name")),
        ca(QStringLiteral("ca"), {}, QStringLiteral("file"));
    parser.addOptions(
        {journal, output, json, csv, force, help, version, server, host, port, database, user, ca});
    const auto fail = [&](const QString& reason) {
        *why = reason;
        return std::nullopt;
    };
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        return fail(unknown.isEmpty() ? parser.errorText()
                                      : QStringLiteral("неизвестный параметр: %1")
                                            .arg((unknown.first().size() == 1 ? QStringLiteral("-")
                                                                              : QStringLiteral("--")) +
                                                 unknown.first()));
    }
    Invocation inv;
    inv.help = parser.isSet(help);
    inv.version = parser.isSet(version);
    if (inv.help || inv.version)
        return inv;
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return fail(QStringLiteral("не указана команда"));
    const Command* command = Find(words.first());
    if (!command)
        return fail(QStringLiteral("неизвестная команда: %1").arg(words.first()));
    inv.command = words.first();
    const qsizetype operands = command->operand ? 1 : 0;
    if (words.size() - 1 < operands)
        return fail(QStringLiteral("команде %1 нужен аргумент %2")
                        .arg(inv.command, QString::fromUtf8(command->operand)));
    if (words.size() - 1 > operands)
        return fail(QStringLiteral("лишний аргумент: %1").arg(words.at(1 + operands)));
    if (operands) {
        inv.operand = words.at(1);
        if (QLatin1String(command->operand) == QLatin1String("N")) {
            bool number = false;
            inv.session = inv.operand.toLongLong(&number);
            if (!number || inv.session <= 0)
                return fail(
                    QStringLiteral("номер сеанса — целое число больше нуля, а не «%1»").arg(inv.operand));
        }
    }
    const std::pair<const QCommandLineOption&, bool> allowed[] = {{json, command->json},
                                                                  {output, command->output},
                                                                  {force, command->force},
                                                                  {csv, command->csv},
                                                                  {server, command->server}};
    for (const auto& [option, takes] : allowed)
        if (!takes && parser.isSet(option))
            return fail(QStringLiteral("команда %1 не принимает параметр --%2")
                            .arg(inv.command, option.names().last()));
    inv.server = parser.isSet(server);
    for (const QCommandLineOption* o : {&host, &port, &database, &user, &ca})
        if (parser.isSet(*o) && !inv.server)
            return fail(QStringLiteral("параметр --%1 — только вместе с --server").arg(o->names().first()));
    if (parser.isSet(journal) && inv.server)
        return fail(QStringLiteral("--journal и --server вместе не указываются: протоколы берутся из одного "
                                   "реестра"));
    inv.host = parser.value(host);
    inv.database = parser.value(database);
    inv.user = parser.value(user);
    inv.ca = parser.value(ca);
    if (parser.isSet(port)) {
        bool number = false;
        inv.port = parser.value(port).toInt(&number);
        if (!number || inv.port <= 0 || inv.port > 65535)
            return fail(
                QStringLiteral("порт сервера — число от 1 до 65535, а не «%1»").arg(parser.value(port)));
    }
    inv.json = parser.isSet(json);
    inv.force = parser.isSet(force);
    inv.output = parser.value(output);
    if (command->output) {
        if (inv.output.isEmpty())
            return fail(QStringLiteral("команде %1 нужен файл протокола: -o ФАЙЛ.pdf").arg(inv.command));
        if (!inv.output.endsWith(QLatin1String(".pdf")))
            return fail(
                QStringLiteral("имя файла протокола должно оканчиваться на .pdf: %1").arg(inv.output));
    }
    inv.journal = parser.isSet(journal) ? parser.value(journal) : Journal::DefaultPath();
    return inv;
}

QString HelpText() {
    return QStringLiteral(
               "Использование: zevadav-journal [--journal ФАЙЛ | --server] КОМАНДА [АРГУМЕНТ] [ПАРАМЕТРЫ]\n"
               "\n"
               "Журнал замеров программы Zevadav из командной строки: сеансы, их показания и записи,\n"
               "оценка по нормам и протоколы. Читает журнал, не мешая программе, которая его пишет.\n"
               "\n"
               "Команды:\n"
               "  sessions                   все сеансы, новые первыми\n"
               "  show N                     сеанс N: сведения, прибор, точки, отнесения к точкам,\n"
               "                             исправления сведений, выданные протоколы\n"
               "  readings N [--csv]         каждое показание и каждая запись сеанса N, CSV\n"
               "  assess N                   оценка сеанса N по его сведениям, как в окне «Оценка»\n"
               "  report N -o ФАЙЛ.pdf       новый протокол сеанса N (и его копия .odt рядом)\n"
               "  protocols [--server]       реестр выданных протоколов (с --server: всей лаборатории)\n"
               "  reprint НОМЕР -o ФАЙЛ.pdf [--server]\n"
               "                             протокол из реестра, слово в слово\n"
               "  check                      проверка целостности журнала\n"
               "\n"
               "Параметры:\n"
               "  --journal ФАЙЛ   журнал; без него $ZEVADAV_JOURNAL или журнал программы\n"
               "                   (сейчас: %1)\n"
               "  --json           результат в JSON (все команды, кроме readings)\n"
               "  --csv            CSV (readings; он и без параметра)\n"
               "  -o, --output ФАЙЛ.pdf\n"
               "                   файл протокола (report, reprint); существующий файл не перезаписывается\n"
               "  --force          выпустить протокол, хотя проверки перед выпуском что-то нашли;\n"
               "                   протокол скажет об этом\n"
               "  --server         реестр лаборатории на её сервере вместо журнала (protocols, reprint);\n"
               "                   сервер из настроек программы, пароль из $ZEVADAV_SERVER_PASSWORD,\n"
               "                   иначе $PGPASSWORD, иначе из %2\n"
               "  --host АДРЕС, --port ПОРТ, --database БАЗА, --user ИМЯ, --ca ФАЙЛ\n"
               "                   сервер на этот раз иначе, чем в настройках\n"
               "  -h, --help       эта справка\n"
               "  -v, --version    версия программы\n"
               "\n"
               "Коды завершения:\n"
               "  0  выполнено\n"
               "  1  другая ошибка\n"
               "  2  неверная командная строка\n"
               "  3  журнала нет или его не удалось прочитать (для протокола: записать его номер)\n"
               "  4  нет такого сеанса или протокола\n"
               "  5  протокол не выпущен: проверка перед выпуском что-то нашла (без --force)\n"
               "     или в сеансе нет значений для оценки\n"
               "  6  не удалось записать файл или стандартный вывод\n"
               "  7  проверка журнала нашла нарушения\n"
               "  8  сервер лаборатории недоступен, не принял пароль или его реестр не прочитан\n")
        .arg(QDir::toNativeSeparators(Journal::DefaultPath()), PasswordFile());
}
