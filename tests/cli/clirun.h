#pragma once
// The command line run in-process, its standard output and error caught in buffers.
#include "cli/commands.h"
#include <QBuffer>

struct Ran {
    int code = -1;
    QByteArray out;
    QString err;
    QStringList lines() const { return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts); }
};

inline Ran Cli(const QStringList& arguments) {
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    Console console(out, err);
    Ran r;
    r.code = RunCommandLine(QStringList{QStringLiteral("zevadav-journal")} + arguments, console);
    r.out = out.data();
    r.err = QString::fromUtf8(err.data());
    return r;
}
