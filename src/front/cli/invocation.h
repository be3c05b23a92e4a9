#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// One command as the user typed it, checked before anything is opened.
struct Invocation {
    QString command; // "sessions", "show", ...; empty with help or version
    QString operand; // the session's or the protocol's number, where the command takes one
    std::int64_t session = 0;
    QString journal; // the journal's file
    QString output;  // -o
    bool json = false, force = false, help = false, version = false;
    // --server: the laboratory's register instead of the journal (protocols, reprint), with what the
    // options say of it for this run over the program's settings (empty, 0: as set).
    bool server = false;
    QString host, database, user, ca;
    int port = 0;
};

// The command line (the program's name first). A usage error gives none and the reason.
std::optional<Invocation> ParseArguments(const QStringList& arguments, QString* why);
// The commands that write a document: they need fonts, and so the graphical application object.
bool NeedsFonts(const QString& command);
// What --help prints: the commands, the options and the exit codes.
QString HelpText();
