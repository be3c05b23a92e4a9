#include "cli/console.h"
#include <QIODevice>

void Console::write(const QByteArray& bytes) {
    if (written_ && out_.write(bytes) != bytes.size())
        written_ = false;
}

void Console::tell(const QString& message) {
    err_.write((QStringLiteral("zevadav-journal: ") + message + QLatin1Char('\n')).toUtf8());
}

QString Field(QString text) {
    for (const QChar c : {QLatin1Char('\t'), QLatin1Char('\n'), QLatin1Char('\r')})
        text.replace(c, QLatin1Char(' '));
    return text;
}
