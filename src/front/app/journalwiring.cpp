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
    // A fault that can pass: one message box in the run that says where the readings wait, the status bar
    // every time; and its passing the same way, once everything that waited is in the file.
    connect(&journal, &Journal::Held, this, [this, &main, &journal](const QString& text) {
        main.ShowNotice(TextHeld);
        if (std::exchange(toldHeld_, true))
            return;
        tellingHeld_ = true;
        Messages::show(QMessageBox::Warning, Caption, HeldText(text, journal.HeldItems()));
        tellingHeld_ = false;
        // Written again while the box was open: told after it, not on top of it.
        if (const QString resumed = std::exchange(resumedMeanwhile_, {}); !resumed.isEmpty())
            Messages::show(QMessageBox::Information, Caption, resumed);
    });
    connect(&journal, &Journal::Resumed, this,
            [this, &main, &journal](std::int64_t readings, std::int64_t records) {
                main.ShowNotice(TextResumed);
                if (std::exchange(toldResumed_, true))
                    return;
                const QString text = ResumedText(journal.Path(), readings, records);
                if (tellingHeld_)
                    resumedMeanwhile_ = text;
                else
                    Messages::show(QMessageBox::Information, Caption, text);
            });
    connect(&journal, &Journal::Failed, this, [&main](const QString& text) {
        main.ShowNotice(TextOff);
        Messages::show(QMessageBox::Warning, Caption, FailedText(text));
    });
}

QString JournalWiring::HeldText(const QString& fault, std::size_t heldItems) {
    return fault + QStringLiteral("\n\nПоказания и записи логгера, снятые с этой минуты, ждут в памяти "
                                  "программы: до %1 — в очереди журнала, остальные — в таблицах программы. "
                                  "Когда журнал снова можно будет записать, программа сама запишет их все и "
                                  "сообщит об этом.\n\nЕсли до того закрыть программу или начать «Новый "
                                  "замер», не записанные показания в журнал не попадут; сохранить их можно "
                                  "в файл .xlsx («Передать данные в  Excel»).")
                       .arg(heldItems);
}

QString JournalWiring::ResumedText(const QString& path, std::int64_t readings, std::int64_t records) {
    return QStringLiteral("Журнал снова ведётся: всё, что ждало в памяти программы, записано в журнал %1 "
                          "(показаний: %2, записей логгера: %3).")
        .arg(QDir::toNativeSeparators(path))
        .arg(readings)
        .arg(records);
}

QString JournalWiring::FailedText(const QString& fault) {
    return fault + QStringLiteral("\n\nПрограмма работает дальше, но в журнал больше ничего не пишется: "
                                  "показания и записи этого сеанса, не попавшие в журнал, хранятся только в "
                                  "памяти программы, пока она открыта. Сохранить их можно в файл .xlsx "
                                  "(«Передать данные в  Excel»).");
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
