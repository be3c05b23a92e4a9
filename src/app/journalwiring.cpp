#include "journalwiring.h"
#include "delivery/messages.h"
#include "journal/journal.h"
#include "monitor/formmain.h"
#include <QDir>
#include <utility>

JournalWiring::JournalWiring(Journal& journal, TFMain& main, QObject* parent) : QObject(parent) {
    connect(&journal, &Journal::Opened, this, [&main](int unfinished, const QString& setAside) {
        if (!setAside.isEmpty()) {
            main.ShowNotice(QStringLiteral("Повреждённый журнал отложен, начат новый"));
            Messages::show(QMessageBox::Warning, Caption,
                           QStringLiteral("Файл журнала был повреждён. Он сохранён под именем\n%1\n"
                                          "и начат новый журнал.")
                               .arg(QDir::toNativeSeparators(setAside)));
        } else if (unfinished > 0) {
            main.ShowNotice(TextKept);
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
