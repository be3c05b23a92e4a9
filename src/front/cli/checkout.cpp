// The journal's soundness: SQLite's own check of the file, and rows that name what is not there.
#include "cli/commands.h"
#include "journal/journalcheck.h"
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

int CheckJournalFile(const Invocation& inv, Console& io) {
    const QString shown = QDir::toNativeSeparators(inv.journal);
    if (!QFileInfo(inv.journal).isFile()) {
        io.tell(QStringLiteral("журнала нет: %1").arg(shown));
        return Exit::NoJournal;
    }
    JournalHealth health;
    if (const StoreResult r = CheckJournal(inv.journal, &health); !r.ok()) {
        io.tell(QStringLiteral("журнал %1 не прочитан: %2").arg(shown, r.message));
        return Exit::NoJournal;
    }
    const auto sessionsText = [](const std::vector<std::int64_t>& ids) {
        QStringList numbers;
        for (const std::int64_t id : ids)
            numbers << QString::number(id);
        return numbers.join(QStringLiteral(", "));
    };
    if (inv.json) {
        QJsonArray findings;
        for (const JournalHealth::Finding& f : health.findings) {
            QJsonArray ids;
            for (const std::int64_t id : f.sessions)
                ids.append(qint64(id));
            findings.append(QJsonObject{{QStringLiteral("what"), f.what},
                                        {QStringLiteral("rows"), qint64(f.rows)},
                                        {QStringLiteral("sessions"), ids}});
        }
        io.json(QJsonDocument(QJsonObject{{QStringLiteral("journal"), shown},
                                          {QStringLiteral("pages"), QJsonArray::fromStringList(health.pages)},
                                          {QStringLiteral("findings"), findings},
                                          {QStringLiteral("sound"), health.sound()}}));
    } else {
        QString t = QStringLiteral("Журнал\t%1\n").arg(shown);
        t += health.pages.isEmpty() ? QStringLiteral("Страницы и индексы файла\tв порядке\n")
                                    : QStringLiteral("Страницы и индексы файла\t%1\n")
                                          .arg(health.pages.join(QStringLiteral("; ")));
        for (const JournalHealth::Finding& f : health.findings)
            t += QStringLiteral("%1\t%2 (сеансы %3)\n").arg(f.what).arg(f.rows).arg(sessionsText(f.sessions));
        t += health.sound() ? QStringLiteral("Итог\tнарушений нет\n")
                            : QStringLiteral("Итог\tнайдены нарушения\n");
        io.print(t);
    }
    return health.sound() ? Exit::Ok : Exit::Unsound;
}
