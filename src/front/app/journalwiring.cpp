#include "app/journalwiring.h"
#include "delivery/messages.h"
#include "journal/journal.h"
#include "journal/journalreader.h"
#include "journalview/sessionlistmodel.h"
#include "monitor/formmain.h"
#include <QDir>
#include <utility>

JournalWiring::JournalWiring(Journal& journal, TFMain& main, QObject* parent) : QObject(parent) {
    connect(&journal, &Journal::Opened, this, [&main, &journal](int unfinished, const QString& setAside) {
        if (!setAside.isEmpty()) {
            main.ShowNotice(QStringLiteral("Повреждённый журнал отложен, начат новый"));
            Messages::show(QMessageBox::Warning, Caption,
                           QStringLiteral("Файл журнала был повреждён. Он сохранён под именем\n%1\n"
                                          "и начат новый журнал.")
                               .arg(QDir::toNativeSeparators(setAside)));
        } else if (unfinished > 0) {
            main.ShowNotice(TextKept);
            // Told in a message the user closes, by session and what it kept, not only in passing.
            Messages::show(QMessageBox::Information, Caption, KeptText(journal));
        }
    });
    // A fault that can pass: one message box in the run, the status bar every time, and when it has passed.
    connect(&journal, &Journal::Held, this, [this, &main](const QString& text) {
        main.ShowNotice(TextHeld);
        if (std::exchange(toldHeld_, true))
            return;
        Messages::show(QMessageBox::Warning, Caption,
                       text + QStringLiteral("\nПоказания и записи хранятся в программе и будут записаны в "
                                             "журнал, как только это станет возможно."));
    });
    connect(&journal, &Journal::Resumed, this, [&main] { main.ShowNotice(TextResumed); });
    connect(&journal, &Journal::Failed, this, [&main](const QString& text) {
        main.ShowNotice(TextOff);
        Messages::show(QMessageBox::Warning, Caption,
                       text + QStringLiteral("\nПрограмма работает дальше, но показания и записи в журнал "
                                             "больше не сохраняются."));
    });
}

QString JournalWiring::KeptText(const Journal& journal) {
    QStringList kept;
    const std::vector<std::int64_t>& ids = journal.Interrupted();
    for (const SessionSummary& s : JournalReader(journal.Path()).Sessions())
        if (std::find(ids.begin(), ids.end(), s.id) != ids.end())
            kept.prepend(QStringLiteral("сеанс № %1 от %2: показаний %3, записей логгера %4")
                             .arg(s.id)
                             .arg(SessionListModel::DateTimeText(s.started))
                             .arg(s.readings)
                             .arg(s.records));
    return TextKept + QStringLiteral(":\n") + kept.join(QLatin1Char('\n'));
}
