#pragma once
#include <QByteArray>
#include <QJsonDocument>
#include <QString>

class QIODevice;

// What a script can rely on: the program's exit codes (the manual page and --help list them).
namespace Exit {
enum : int {
    Ok = 0,
    Failed = 1,     // anything else
    Usage = 2,      // the command line is wrong
    NoJournal = 3,  // the journal is missing or cannot be read (or, for a protocol's number, written)
    NotFound = 4,   // no such session or protocol
    Refused = 5,    // a check before the protocol found something (without --force), or nothing to judge
    NotWritten = 6, // an output file (or standard output) could not be written
    Unsound = 7,    // the journal's check found problems
    NoServer = 8,   // the laboratory's server is unreachable, refused the login, or its register is unread
};
}

// Where a command writes: its results on standard output, its messages on standard error. Text goes out as
// UTF-8, whatever the system's code page.
class Console {
public:
    Console(QIODevice& out, QIODevice& err) : out_(out), err_(err) {}

    void write(const QByteArray& bytes);
    void print(const QString& text) { write(text.toUtf8()); }
    void json(const QJsonDocument& document) { write(document.toJson(QJsonDocument::Indented)); }
    // "zevadav-journal: <message>" on a line of its own.
    void tell(const QString& message);
    // Every write to standard output went through.
    bool written() const { return written_; }

private:
    QIODevice& out_;
    QIODevice& err_;
    bool written_ = true;
};

// A field of a line of tab-separated text: no tab or line break of a value breaks the line.
QString Field(QString text);
